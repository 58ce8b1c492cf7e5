// The conversion: every named file is read, checked and named on the calling
// thread in list order, so the log lines keep their order; the compression of
// its block, which is where the time goes, runs on a pool of workers (or on
// the calling thread for one job). Each block is compressed on its own, so
// the pack does not depend on the number of jobs.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "base/info_log.h"
#include "base/str_list.h"
#include "bitmap/bitmap_reader.h"
#include "pack/block_compression.h"
#include "pack/element_id.h"
#include "pack/resource_builder.h"
#include "pack/worker_pool.h"

namespace {

constexpr wchar_t kSeparatorText[] = {os::kPathSeparator, L'\0'};

enum class ImageOutcome { kRead, kLeftOut, kBadName };

// The reader's two lines for a file that is left out; an image for which
// memory runs short later on gets them too.
void ReportLeftOut(const Str& path) {
    LogInfo(Str(L"!!!Error loading file ") + path);
    LogInfo(L"      ---Excluding from conversion ");
}

// Palette bytes, then pixel bytes: the block that the pack compresses. Null
// when the memory for it cannot be had.
ByteBlock JoinImageBytes(const ByteBlock& palette, const ByteBlock& pixels, const BitmapDesc& desc) {
    ByteBlock joined(new (std::nothrow) std::uint8_t[desc.paletteBytes + desc.pixelBytes]);
    if (!joined)
        return joined;
    if (palette)
        std::memcpy(joined.get(), palette.get(), desc.paletteBytes);
    std::memcpy(joined.get() + desc.paletteBytes, pixels.get(), desc.pixelBytes);
    return joined;
}

// Loads the file at `path` and turns it into `entry` (all but its size and
// offset) and its uncompressed block of `size` bytes; the reader's blocks are
// released. `entry` stays untouched unless the image is read.
ImageOutcome ReadImage(const Str& path, const Str& name, BitmapHeaders headers,
                       ResourceEntry& entry, ByteBlock& joined, std::uint32_t& size) {
    BitmapDesc desc;
    ByteBlock pixels;
    ByteBlock palette;
    if (ReadBitmapFile(path, pixels, palette, desc, headers) != kBitmapLoaded) {
        ReportLeftOut(path);
        return ImageOutcome::kLeftOut;
    }
    std::int32_t id = 0;
    if (!ParseElementId(name, id)) {
        LogInfo(L"Incorrect filename of bitmap!");
        return ImageOutcome::kBadName;
    }
    joined = JoinImageBytes(palette, pixels, desc);
    if (!joined) {
        ReportLeftOut(path);
        return ImageOutcome::kLeftOut;
    }
    entry.id = id;
    entry.width = desc.width;
    entry.height = desc.height;
    entry.bitCount = desc.bitCount;
    entry.paletteBytes = desc.paletteBytes;
    entry.coloursUsed = desc.coloursUsed;
    entry.compression = desc.compression;
    size = desc.paletteBytes + desc.pixelBytes;
    return ImageOutcome::kRead;
}

// Where the blocks are compressed. With several jobs, at most one block per
// worker waits in the queue besides the ones being compressed, which bounds
// the uncompressed images in flight to about two per worker.
class BlockCompressor {
public:
    BlockCompressor(int jobs, ResourceBuilder::BusyCallback whileBusy) {
        // A caller that stays responsive while it waits has even one image
        // compressed on a worker.
        if (jobs > 1 || whileBusy)
            pool = std::make_unique<WorkerPool>(jobs, static_cast<std::size_t>(jobs));
        if (pool && whileBusy)
            pool->SetWhileWaiting(whileBusy);
    }

    // Compresses `size` bytes into `block`; `compressedSize` and `stored`
    // are set once it is done (only want of memory leaves `stored` false).
    // The three stay untouched by the caller until Finish. Throws
    // std::bad_alloc, with nothing handed over, when the task cannot be made.
    void Compress(ByteBlock bytes, std::uint32_t size, DataBlock& block,
                  std::uint32_t& compressedSize, bool& stored) {
        if (!pool) {
            stored = CompressImageBlock(bytes.get(), size, block, compressedSize);
            return;
        }
        // std::function needs a copyable task; the block is freed as soon as
        // the worker is done with it.
        std::shared_ptr<std::uint8_t[]> shared(bytes.release());
        pool->Submit([shared = std::move(shared), size, &block, &compressedSize, &stored] {
            stored = CompressImageBlock(shared.get(), size, block, compressedSize);
        });
    }

    // Waits for every block handed over so far.
    void Finish() {
        if (pool)
            pool->Wait();
    }

private:
    std::unique_ptr<WorkerPool> pool;
};

}  // namespace

int ResourceBuilder::GetJobs() const {
    return jobs > 0 ? jobs : os::UsableProcessorCount();
}

bool ResourceBuilder::Convert(const Str& directory, const StrList& names) {
    bool anyLeftOut = false;
    bool badName = false;
    const int nameCount = names.GetSize();
    if (nameCount > 0) {
        os::KeepLargeBlocksApart();
        entries = std::make_unique<ResourceEntry[]>(nameCount);
        blocks = std::make_unique<DataBlock[]>(nameCount);
        count = 0;
        const std::unique_ptr<bool[]> stored = std::make_unique<bool[]>(nameCount);
        const std::unique_ptr<int[]> nameOfSlot = std::make_unique<int[]>(nameCount);
        std::uint32_t taken = 0;
        {
            // Declared in this scope so that, whatever happens, the workers
            // are done with the slots before they are compacted or released.
            // More workers than images would only wait.
            BlockCompressor compressor(std::min(GetJobs(), nameCount), whileBusy);
            Busy();
            for (int i = 0; i < nameCount && !badName; ++i) {
                ResourceEntry& entry = entries[taken];
                const Str path = directory + kSeparatorText + names.GetAt(i);
                ByteBlock joined;
                std::uint32_t size = 0;
                switch (ReadImage(path, names.GetAt(i), bitmapHeaders, entry, joined, size)) {
                case ImageOutcome::kRead:
                    try {
                        compressor.Compress(std::move(joined), size, blocks[taken], entry.size,
                                            stored[taken]);
                    } catch (const std::bad_alloc&) {
                        ReportLeftOut(path);
                        entry = ResourceEntry();
                        anyLeftOut = true;
                        break;
                    }
                    nameOfSlot[taken] = i;
                    ++taken;
                    break;
                case ImageOutcome::kLeftOut:
                    anyLeftOut = true;
                    break;
                case ImageOutcome::kBadName:
                    // The images taken so far stay complete and counted.
                    badName = true;
                    break;
                }
                Busy();
            }
            compressor.Finish();
        }
        // Chain the offsets in slot order; an image that could not be
        // compressed for want of memory gives up its slot to the ones behind
        // it. Its lines come here, in slot order, so that they do not depend
        // on the number of jobs.
        std::uint32_t offset = 0;
        for (std::uint32_t slot = 0; slot < taken; ++slot) {
            if (!stored[slot]) {
                ReportLeftOut(directory + kSeparatorText + names.GetAt(nameOfSlot[slot]));
                anyLeftOut = true;
                continue;
            }
            entries[slot].offset = offset;
            offset += entries[slot].size;
            if (slot != count) {
                entries[count] = entries[slot];
                blocks[count] = std::move(blocks[slot]);
            }
            ++count;
        }
        for (std::uint32_t slot = count; slot < taken; ++slot) {
            entries[slot] = ResourceEntry();
            blocks[slot] = DataBlock();
        }
    }
    if (badName) {
        // With no image complete there is nothing to write: an empty table
        // would replace a pack with an empty one.
        if (count == 0)
            ReleaseData();
        return false;
    }
    LogInfo(anyLeftOut ? L"Data prepared with some errors..." : L"Data prepared successfull...");
    return true;
}
