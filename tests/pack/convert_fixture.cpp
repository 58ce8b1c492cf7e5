/*
 * Shared support for the conversion tests: it writes bitmaps, answers the file chooser from a
 * script and checks what the builder made of them. Expected blocks are computed from the bitmap's
 * description, while the actual ones are inflated with zlib directly, so the two sides meet only
 * in the comparison. The scripted dialog is a global that each ConvertTest resets when it is
 * constructed, so a test must set its answer after that.
 */
#include "convert_fixture.h"

#include <zlib.h>

#include <string>
#include <vector>

// The chooser is a plain function without a context argument, so its script and its record of
// calls have to live in a global.
ScriptedOpenDialog theScriptedDialog;

os::OpenFilesAnswer ScriptedImageFilesChooser(os::WindowHandle window, int mostNames,
                                              os::ChosenFiles& chosen) {
    ScriptedOpenDialog& dialog = theScriptedDialog;
    ++dialog.calls;
    dialog.window = window;
    dialog.mostNames = mostNames;
    // The caller's list is filled only for a real choice; with other answers it stays as it was
    // passed in.
    if (dialog.answer == os::OpenFilesAnswer::kChosen)
        chosen = dialog.chosen;
    return dialog.answer;
}

Bytes ExpectedBlock(const BmpSpec& bmp) {
    const Bytes stored = bmp.palette ? *bmp.palette : DefaultPalette(bmp);
    Bytes block;
    if (bmp.headerSize == kCoreHeaderSize) {
        // Core-header palettes have three bytes per colour, and a pack block has four. The bytes 1
        // 2 3 4 5 6 become 1 2 3 0 4 5 6 0; an incomplete colour at the end is dropped.
        for (std::size_t at = 0; at + 3 <= stored.size(); at += 3) {
            block.insert(block.end(), stored.begin() + at, stored.begin() + at + 3);
            block.push_back(0);
        }
    } else {
        block = stored;
    }
    const Bytes pixels = bmp.pixels ? *bmp.pixels : DefaultPixels(bmp);
    block.insert(block.end(), pixels.begin(), pixels.end());
    return block;
}

Bytes InflateSlot(const ResourceBuilder& builder, std::uint32_t slot) {
    const ResourceEntry& entry = builder.GetEntry(slot);
    const DataBlock& block = builder.GetBlock(slot);
    EXPECT_NE(nullptr, block.data.get()) << "slot " << slot;
    EXPECT_LE(entry.size, block.capacity) << "slot " << slot;
    // The expectation above does not end the function, so a missing block must be caught here
    // before zlib reads from it.
    if (!block.data)
        return {};
    Bytes out;
    z_stream stream{};
    EXPECT_EQ(Z_OK, inflateInit(&stream));
    stream.next_in = block.data.get();
    stream.avail_in = entry.size;
    int result = Z_OK;
    // A stream cut short ends the loop as well: with no input left inflate returns Z_BUF_ERROR,
    // and the check for Z_STREAM_END fails.
    while (result == Z_OK) {
        std::uint8_t chunk[4096];
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    }
    EXPECT_EQ(Z_STREAM_END, result) << "slot " << slot;
    EXPECT_EQ(0u, stream.avail_in) << "slot " << slot << ": bytes behind the stream";
    inflateEnd(&stream);
    return out;
}

// Blocks must lie back to back in slot order: sizes 100 and 50 mean offsets 0 and 100. InflateSlot
// is called for its own checks and its result is dropped.
void ExpectPackInvariants(const ResourceBuilder& builder) {
    std::uint32_t offset = 0;
    for (std::uint32_t slot = 0; slot < builder.GetCount(); ++slot) {
        EXPECT_EQ(offset, builder.GetEntry(slot).offset) << "slot " << slot;
        EXPECT_EQ(0, builder.GetEntry(slot).reserved) << "slot " << slot;
        offset += builder.GetEntry(slot).size;
        InflateSlot(builder, slot);
    }
}

void ConvertTest::ExpectWrittenPackHoldsTheTable() {
    const TempDirectory output{L"vantrel convert out"};
    const std::wstring packPath = output.Child(L"skin.res").wstring();
    ASSERT_TRUE(builder.SetOutputFile(packPath.c_str()));
    ASSERT_TRUE(builder.WritePack());
    // The size must match exactly, so padding or stray bytes in the written pack would show.
    std::uintmax_t expected = kHeaderBytes + kEntryBytes * builder.GetCount();
    for (std::uint32_t slot = 0; slot < builder.GetCount(); ++slot)
        expected += builder.GetEntry(slot).size;
    EXPECT_EQ(expected, std::filesystem::file_size(packPath));
}

ConvertTest::ConvertTest() {
    // Clears the call count and answer that an earlier test may have left behind.
    theScriptedDialog = ScriptedOpenDialog{};
    builder.SetImageFilesChooser(&ScriptedImageFilesChooser);
}

void ConvertTest::WriteImage(const std::wstring& name, const BmpSpec& bmp) const {
    ASSERT_TRUE(WriteBmp(images.Child(name), bmp)) << "cannot write fixture";
}

void ConvertTest::WriteImage(const std::wstring& name, std::int32_t width) const {
    BmpSpec bmp;
    bmp.width = width;
    WriteImage(name, bmp);
}

void ConvertTest::WriteJunk(const std::wstring& name) const {
    // The text does not begin with "BM", the signature of a bitmap file.
    ASSERT_TRUE(WriteFileBytes(images.Child(name), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'}));
}

void ConvertTest::ChooseImages(std::initializer_list<const wchar_t*> names) {
    theScriptedDialog.answer = os::OpenFilesAnswer::kChosen;
    theScriptedDialog.chosen = {Directory(), std::vector<std::wstring>(names.begin(), names.end())};
}
