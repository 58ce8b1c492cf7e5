/*
 * Writes one checked entry into an open file, inflating its block again rather than using bytes
 * kept from the check. A bitmap is written front to back from the inflater's sink, while a PNG
 * picture asks for its bytes by offset through an InflatedBlockReader. Both paths keep apart a
 * pack that cannot be read, a block that has changed and a failed write.
 */
#include "pack/entry_file.h"

#include "bitmap/extracted_bitmap.h"
#include "bitmap/extracted_png.h"
#include "os/files.h"
#include "pack/block_inflater.h"
#include "pack/inflated_block_reader.h"

namespace {

const char kBlockChanged[] = "its block no longer inflates as it did when the pack was checked";

// Headers, palette and pixels; the block is inflated window by window
// straight into the file.
EntryFileOutcome WriteBitmap(os::FileHandle file, ByteSource& pack, unsigned long long at,
                             const CheckedEntry& checked) {
    EntryFileOutcome outcome;
    const ResourceEntry& entry = checked.entry;
    // The block must hold at least its palette, or this unsigned difference wraps: 3072 inflated
    // bytes with a palette of 1024 leave 2048 for the pixels.
    const auto pixelBytes = static_cast<std::uint32_t>(checked.inflatedBytes - entry.paletteBytes);
    const auto headers = ExtractedBitmapHeaders(entry, pixelBytes);
    if (!os::WriteBytes(file, headers.data(), headers.size()))
        return outcome;
    unsigned long long inflated = 0;
    const auto sink = [file](const std::uint8_t* bytes, std::size_t count) {
        return os::WriteBytes(file, bytes, count);
    };
    const InflateOutcome inflating = InflateBlock(pack, at, entry.size, checked.inflatedBytes, sink, inflated);
    outcome.packUnreadable = inflating == InflateOutcome::kUnreadable;
    // A complete stream is not enough: one that now ends earlier would leave fewer pixels than the
    // headers already written announce.
    outcome.written = inflating == InflateOutcome::kComplete && inflated == checked.inflatedBytes;
    if (!outcome.written && !outcome.packUnreadable && inflating != InflateOutcome::kSinkFailed)
        outcome.problem = kBlockChanged;
    return outcome;
}

// The picture's rows read where each lies in the block as it inflates again.
EntryFileOutcome WritePng(os::FileHandle file, ByteSource& pack, unsigned long long at,
                          const CheckedEntry& checked) {
    EntryFileOutcome outcome;
    InflatedBlockReader block(pack, at, checked.entry.size, checked.inflatedBytes);
    // Tells a block that failed to deliver from a failure of libpng or of the output file, which
    // the result of WriteExtractedPng alone does not.
    bool readFailed = false;
    const BlockRead read = [&](unsigned long long from, std::uint8_t* bytes, std::size_t count) {
        readFailed = !block.Read(from, bytes, count);
        return !readFailed;
    };
    outcome.written = WriteExtractedPng(file, checked.entry, checked.inflatedBytes, read, outcome.problem) ==
                      PngExtraction::kWritten;
    outcome.packUnreadable = block.Unreadable();
    if (readFailed && !outcome.packUnreadable)
        outcome.problem = kBlockChanged;
    return outcome;
}

}  // namespace

EntryFileOutcome WriteEntryFile(os::FileHandle file, ByteSource& pack, unsigned long long at,
                                const CheckedEntry& checked, EntryFileKind kind) {
    return kind == EntryFileKind::kPng ? WritePng(file, pack, at, checked) : WriteBitmap(file, pack, at, checked);
}
