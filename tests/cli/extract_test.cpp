// vantrel-pack --extract run in-process: the round trip pack → files → pack
// over every kind of image the reader takes, checked against an independent
// decoder, and the refusals that must leave nothing half-written behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "bitmap/bitmap_reader.h"
#include "bitmap/pixel_decoder.h"
#include "cli/extract_command.h"
#include "os/text.h"
#include "base/byte_source.h"
#include "pack/pack_check.h"
#include "support/bmp_writer.h"
#include "support/directory_listing.h"
#include "support/hand_built_pack.h"
#include "support/image_magick.h"
#include "support/temp_directory.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Palette indices that stay inside a palette of `entries` colours.
Bytes IndexRows(std::size_t rowBytes, std::size_t rows, unsigned entries, unsigned bitCount) {
    // The loop below fills whole rows, padding included, so the bytes past the last pixel hold
    // pattern values too and not zeros.
    Bytes pixels(rowBytes * rows);
    const unsigned perByte = 8 / bitCount;
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        // Packs the leftmost pixel into the highest bits, as bitmap rows of less than 8 bits do.
        // With 4 bits and 16 entries the first row starts with indices 0, 5, 10, 15, so its first
        // two bytes are 0x05 and 0xAF. The row number is added in so that rows differ: with 5
        // entries the multiple of 5 drops out, and row 1 is all 0x11.
        unsigned byte = 0;
        for (unsigned slot = 0; slot < perByte; ++slot)
            byte = byte << bitCount | static_cast<unsigned>((at * perByte + slot) * 5 + at / rowBytes) % entries;
        pixels[at] = static_cast<std::uint8_t>(byte);
    }
    return pixels;
}

// A run-length stream: every row either one run of its width, or (`noisy`)
// runs of one pixel each, which makes it longer than the raw rows.
Bytes RunLengthStream(int width, int height, bool fourBits, bool noisy) {
    // The stream is a list of count and colour pairs, and a count is one byte, so a plain row can
    // be at most 255 pixels wide.
    Bytes stream;
    for (int row = 0; row < height; ++row) {
        // The remainder keeps each colour within 0 to 15, so it fits half a byte and the same
        // formula serves both depths.
        const auto colour = [&](int x) { return static_cast<std::uint8_t>((x * 3 + row) % 16); };
        if (noisy) {
            for (int x = 0; x < width; ++x) {
                stream.push_back(1);
                // In a 4-bit run the pixels take the high half of the byte first, so a run of one
                // shows just that half and the low half can stay zero.
                stream.push_back(fourBits ? static_cast<std::uint8_t>(colour(x) << 4) : colour(x));
            }
        } else {
            stream.push_back(static_cast<std::uint8_t>(width));
            // A 4-bit run alternates between the two halves of its byte: row 0 gives 0x03, which
            // draws 0, 3, 0, 3 and so on across the width. An 8-bit run repeats one colour.
            stream.push_back(fourBits ? static_cast<std::uint8_t>(colour(0) << 4 | colour(1)) : colour(0));
        }
        stream.push_back(0);  // end of line
        stream.push_back(0);
    }
    stream.push_back(0);  // end of bitmap
    stream.push_back(1);
    return stream;
}

// One file of the skin directory that the tests pack, with what the independent decoder is
// expected to make of it.
struct SkinImage {
    std::wstring name;
    BmpSpec bmp;
    bool decodable = true;  // the independent decoder knows the format
};

// Describes a 13 by 5 bitmap. 13 pixels leave every row short of a multiple of four bytes at 1, 2,
// 4, 8, 16 and 24 bits, so row padding is part of what is tested: at 24 bits a row is 39 bytes of
// pixels and one of padding.
BmpSpec Bitmap(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression = 0,
             std::uint32_t coloursUsed = 0) {
    BmpSpec bmp;
    bmp.headerSize = headerSize;
    bmp.width = 13;
    bmp.height = 5;
    bmp.bitCount = bitCount;
    bmp.compression = compression;
    bmp.coloursUsed = coloursUsed;
    // Pixels are chosen here for palette depths alone, because an index must stay inside the
    // palette. For deeper images the field is left as BmpSpec sets it up.
    if (bitCount <= 8) {
        const unsigned full = 1u << bitCount;
        // A colours-used count of zero stands for the full palette, and one that is not below the
        // full size changes nothing. So 8 bits with 16 colours used gives indices 0 to 15, and 4
        // bits with 5 gives 0 to 4.
        const unsigned entries = coloursUsed != 0 && coloursUsed < full ? coloursUsed : full;
        bmp.pixels = IndexRows(PaddedRowBytes(bmp.width, bitCount), 5, entries, bitCount);
    }
    return bmp;
}

// Starts from the uncompressed description and swaps its rows for a stream. Compression 1 is the
// 8-bit run-length format and 2 the 4-bit one, so the value has to follow the depth.
BmpSpec RunLength(std::uint16_t bitCount, bool noisy) {
    BmpSpec bmp = Bitmap(kInfoHeaderSize, bitCount, bitCount == 8 ? 1 : 2);
    bmp.pixels = RunLengthStream(bmp.width, bmp.height, bitCount == 4, noisy);
    // The length of a stream can't be worked out from width, height and depth, so the header has
    // to state it.
    bmp.imageSize = static_cast<std::uint32_t>(bmp.pixels->size());
    return bmp;
}

// Plain numbered names, so that the directory gives the pack's order back.
std::vector<SkinImage> EveryKindOfImage() {
    // The position in this list matters below, where 14.bmp is picked by index 13, and the length
    // matters in the round trip test, which expects 18 files. Adding an image means looking at
    // both.
    std::vector<SkinImage> images = {
        {L"1.bmp", Bitmap(kInfoHeaderSize, 1)},
        {L"2.bmp", Bitmap(kInfoHeaderSize, 2), false},  // 2 bits: a Windows CE depth
        {L"3.bmp", Bitmap(kInfoHeaderSize, 4)},
        {L"4.bmp", Bitmap(kInfoHeaderSize, 8)},
        {L"5.bmp", Bitmap(kInfoHeaderSize, 8, 0, 16)},  // palette clamped by colours used
        {L"6.bmp", Bitmap(kInfoHeaderSize, 4, 0, 5)},
        {L"7.bmp", Bitmap(kInfoHeaderSize, 16)},
        {L"8.bmp", Bitmap(kInfoHeaderSize, 16, kBitFields)},
        {L"9.bmp", Bitmap(kInfoHeaderSize, 24)},
        {L"10.bmp", Bitmap(kInfoHeaderSize, 32)},
        {L"11.bmp", Bitmap(kInfoHeaderSize, 32, kBitFields)},
        {L"12.bmp", RunLength(8, false)},
        {L"13.bmp", RunLength(4, false)},
        {L"14.bmp", RunLength(8, true)},  // streams longer than the raw pixels
        {L"15.bmp", RunLength(4, true)},
        {L"16.bmp", Bitmap(kCoreHeaderSize, 1)},
        {L"17.bmp", Bitmap(kCoreHeaderSize, 8)},
        {L"18.bmp", Bitmap(kCoreHeaderSize, 24)},
    };
    // Confirms that the noisy images really are longer than raw rows. Each of the 5 rows takes 13
    // pairs and an end-of-line mark, 28 bytes, and the end mark adds 2: 142 bytes against 5 rows
    // of 16, which is 80.
    const Bytes noisy8 = *images[13].bmp.pixels;
    EXPECT_GT(noisy8.size(), PaddedRowBytes(13, 8) * 5);
    return images;
}

// What the reader takes from a file: the block a pack holds and the fields
// its entry gets.
struct ReadBack {
    int result = 0;
    Bytes block;
    BitmapDesc desc;
};

// Runs a file through the program's own reader and joins palette and pixels in the order a pack's
// block has them, so the result can be compared directly with an entry's bytes. Unless the load
// succeeds the block stays empty, so callers that need to know the cause look at the result.
ReadBack Read(const fs::path& path) {
    ReadBack read;
    ByteBlock pixels, palette;
    read.result = ReadBitmapFile(path.wstring().c_str(), pixels, palette, read.desc);
    if (read.result == kBitmapLoaded) {
        if (palette)
            read.block.assign(palette.get(), palette.get() + read.desc.paletteBytes);
        read.block.insert(read.block.end(), pixels.get(), pixels.get() + read.desc.pixelBytes);
    }
    return read;
}

// Gives each test its own scratch directory and the paths in it. Only the scratch directory is
// made here; a test creates the skin directory or the pack when it needs one.
class ExtractTest : public testing::Test {
protected:
    // Has to be declared before the paths, since members are initialised in order of declaration
    // and the paths are built from it. The space in the name puts a space into every path the tool
    // is given.
    const TempDirectory scratch{L"vantrel extract"};
    const fs::path skin = scratch.Child(L"skin");
    const fs::path pack = scratch.Child(L"skin.res");
    // Two levels deep and neither of them exists at first, so a run has to create both. The
    // refusal tests look at the upper one to see that not even that was made.
    const fs::path out = scratch.Child(L"out") / "nested";

    // Puts the command and both paths ahead of the extra options, so a test passes just the
    // switches it is about.
    ToolRun Extract(std::vector<std::wstring> more = {}) {
        more.insert(more.begin(), {L"--extract", pack.wstring(), out.wstring()});
        return RunTool(more);
    }
};

TEST_F(ExtractTest, RoundTripIsExactForEveryKindOfImage) {
    const std::vector<SkinImage> images = EveryKindOfImage();
    fs::create_directory(skin);
    // A set sorts the names as text, 10.bmp before 2.bmp, which is the order the directory listing
    // is compared in further down.
    std::set<std::wstring> names;
    for (const SkinImage& image : images) {
        ASSERT_TRUE(WriteBmp(skin / image.name, image.bmp));
        names.insert(image.name);
    }
    const ToolRun packed = RunTool({L"-q", L"--hi-res", L"-o", pack.wstring(), skin.wstring()});
    ASSERT_EQ(packed.status, 0) << packed.err;

    const ToolRun extracted = Extract();
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_NE(extracted.err.find("18 of 18 files written"), std::string::npos) << extracted.err;
    // The tool has to mention the switch, because the files by themselves don't tell that the pack
    // was a high-resolution one, and packing them again without it would not be the same request.
    EXPECT_NE(extracted.err.find("--hi-res"), std::string::npos) << extracted.err;
    // One file each, and nothing else.
    EXPECT_EQ(NamesIn(out), std::vector<std::wstring>(names.begin(), names.end()));

    for (const SkinImage& image : images) {
        SCOPED_TRACE(os::ToUtf8(image.name.c_str()));
        const ReadBack original = Read(skin / image.name);
        const ReadBack copy = Read(out / image.name);
        ASSERT_EQ(original.result, kBitmapLoaded);
        ASSERT_EQ(copy.result, kBitmapLoaded);
        EXPECT_EQ(copy.block, original.block);
        EXPECT_EQ(copy.desc.width, original.desc.width);
        EXPECT_EQ(copy.desc.height, original.desc.height);
        EXPECT_EQ(copy.desc.bitCount, original.desc.bitCount);
        EXPECT_EQ(copy.desc.compression, original.desc.compression);
        EXPECT_EQ(copy.desc.coloursUsed, original.desc.coloursUsed);

#ifndef _WIN32  // ImageMagick's decoder is a Linux program
#ifndef _WIN32  // ImageMagick's decoder is a Linux program
        // An image the decoder can't read gives an empty optional. The 2-bit image is such a case:
        // both the original and the copy must then be undecodable, and comparing the two optionals
        // covers that as well as equal pixels.
        const std::optional<std::string> seen = DecodeWithImageMagick(skin / image.name, "rgba");
        EXPECT_EQ(seen.has_value(), image.decodable);
        EXPECT_EQ(DecodeWithImageMagick(out / image.name, "rgba"), seen);
#endif
#endif
    }

    // The strictest check of the round trip: packing the extracted files with the same switch has
    // to give the first pack byte for byte. That covers names, order and fields together, so any
    // field lost on the way out shows up here.
    const fs::path again = scratch.Child(L"again.res");
    const ToolRun repacked = RunTool({L"-q", L"--hi-res", L"-o", again.wstring(), out.wstring()});
    ASSERT_EQ(repacked.status, 0) << repacked.err;
    EXPECT_EQ(ReadWholeFile(again), ReadWholeFile(pack));
}

TEST_F(ExtractTest, RepeatedIdentifiersKeepTheirNumberInTheName) {
    // Identifier 12 comes three times with another entry between, so the running number has to be
    // kept per identifier and not just against the previous entry.
    const std::vector<HandBuiltImage> images = {MakeImage(12, 3, 2, 8, 1), MakeImage(-5, 4, 4, 24, 2),
                                                MakeImage(12, 2, 2, 1, 3), MakeImage(12, 5, 1, 4, 4)};
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    const ToolRun run = Extract({L"-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    // With -q a run that succeeds in full says nothing at all.
    EXPECT_EQ(run.err, "");
    // Listed in pack order, so that index i belongs to images[i] in the loop below. The listing of
    // the directory is compared with a sorted copy instead.
    const std::wstring expected[] = {L"12.bmp", L"-5.bmp", L"12.1.bmp", L"12.2.bmp"};
    std::vector<std::wstring> sorted(std::begin(expected), std::end(expected));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(NamesIn(out), sorted);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ReadBack read = Read(out / expected[i]);
        ASSERT_EQ(read.result, kBitmapLoaded) << os::ToUtf8(expected[i].c_str());
        EXPECT_EQ(read.block, images[i].bytes);
    }

    // Packed again, the directory's order decides, but the entries are the same.
    const fs::path again = scratch.Child(L"again.res");
    ASSERT_EQ(RunTool({L"-q", L"-o", again.wstring(), out.wstring()}).status, 0);
    const CheckedPack repacked = CheckPack(ReadWholeFile(again));
    ASSERT_TRUE(repacked.IsUndamaged());
    // A multiset ignores order yet still counts repeats. The three entries of 12 are told apart by
    // their bytes, and the files 12.1.bmp and 12.2.bmp have to come back as plain 12 for the two
    // sides to match.
    std::multiset<std::pair<std::int32_t, Bytes>> before, after;
    for (const HandBuiltImage& image : images)
        before.insert({image.entry.id, image.bytes});
    for (const CheckedEntry& checked : repacked.entries)
        after.insert({checked.entry.id, checked.bytes});
    EXPECT_EQ(after, before);
}

// One way to spoil a good pack, with a piece of the message it must cause. The damage is a plain
// function pointer, so the lambdas in the table can't capture anything.
struct DamagedPack {
    const char* name;
    void (*damage)(Bytes& pack);
    const char* complaint;
};

// The damage is applied to a pack of two entries, so cutting or flipping the last bytes hits entry
// 2, counted from one. The magic is read low byte first: R, E, S and zero make 0x00534552, and a P
// in front turns the low byte into 0x50.
const DamagedPack kDamagedPacks[] = {
    {"Truncated", [](Bytes& p) { p.resize(p.size() - 5); }, "entry 2: block ends at byte"},
    {"WrongMagic", [](Bytes& p) { p[0] = 'P'; }, "magic is 0x00534550, not 0x00534552"},
    {"ShorterThanItsTable", [](Bytes& p) { p.resize(40); }, "ends inside the table"},
    {"BrokenStream", [](Bytes& p) { p.back() ^= 0xFF; }, "entry 2: block of"},
};

// Takes the paths and the Extract helper from the fixture and adds the table row as the test's
// parameter.
class ExtractDamaged : public ExtractTest, public testing::WithParamInterface<DamagedPack> {};

TEST_P(ExtractDamaged, IsRefusedBeforeAnythingIsWritten) {
    Bytes bytes = BuildPack({MakeImage(1, 4, 4, 8, 1), MakeImage(2, 3, 3, 24, 2)});
    GetParam().damage(bytes);
    ASSERT_TRUE(WriteFileBytes(pack, bytes));
    const ToolRun run = Extract();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing extracted"), std::string::npos) << run.err;
    // The upper directory must be missing too, which shows that the whole pack is checked before
    // the first directory is made. A check done entry by entry would have written entry 1 by then.
    EXPECT_FALSE(fs::exists(out.parent_path()));
}

// The name of the row becomes part of the test's name, so it has to be unique in the table and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, ExtractDamaged, testing::ValuesIn(kDamagedPacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractTest, AFileThatIsNoPackIsSaidToBeNone) {
    // A file with a bitmap's first two letters and zeros after them, to see that the message names
    // the likely mix-up and not merely a wrong magic.
    Bytes bitmap(70, 0);
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    ASSERT_TRUE(WriteFileBytes(pack, bitmap));
    const ToolRun run = Extract();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": not a pack: it starts with BM, a bitmap?; nothing extracted\n"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out.parent_path()));
}

TEST_F(ExtractTest, ExistingFilesStayUnlessForced) {
    const std::vector<HandBuiltImage> images = {MakeImage(12, 3, 2, 8, 1), MakeImage(40, 4, 4, 24, 2)};
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    fs::create_directories(out);
    // Contents no image file could have, so that a replaced file would be noticed.
    const Bytes mine = {'m', 'i', 'n', 'e'};
    ASSERT_TRUE(WriteFileBytes(out / "12.bmp", mine));

    const ToolRun kept = Extract();
    // One file kept back is enough for a failing status, though the other entry is still written.
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("12.bmp exists; not replaced"), std::string::npos) << kept.err;
    EXPECT_NE(kept.err.find("1 of 2 files written"), std::string::npos) << kept.err;
    EXPECT_EQ(ReadWholeFile(out / "12.bmp"), mine);
    EXPECT_EQ(Read(out / "40.bmp").block, images[1].bytes);
    EXPECT_EQ(NamesIn(out), (std::vector<std::wstring>{L"12.bmp", L"40.bmp"}));

    // The second run finds both names taken, its own 40.bmp among them, and has to replace the two
    // of them.
    const ToolRun forced = Extract({L"--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(Read(out / "12.bmp").block, images[0].bytes);
    EXPECT_EQ(NamesIn(out), (std::vector<std::wstring>{L"12.bmp", L"40.bmp"}));
}

// A name that a directory holds cannot take a file even with --force: that
// entry is reported with the reason, the others are written, and no
// temporary file is left.
TEST_F(ExtractTest, AnEntryThatCannotBeWrittenLeavesNoTrace) {
    const std::vector<HandBuiltImage> images = {MakeImage(7, 3, 2, 8, 1), MakeImage(8, 2, 2, 24, 2)};
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    // Creates the output directory along the way, with a directory in the place where the first
    // entry's file should go.
    fs::create_directories(out / "7.bmp");

    const ToolRun run = Extract({L"--force", L"--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(SaysWithReason(
        run.err, "vantrel-pack: cannot write " + (out / "7.bmp").string() + ": ", "Is a directory"))
        << run.err;
    EXPECT_TRUE(fs::is_directory(out / "7.bmp"));
    EXPECT_EQ(Read(out / "8.bmp").block, images[1].bytes);
    EXPECT_EQ(NamesIn(out), (std::vector<std::wstring>{L"7.bmp", L"8.bmp"}));
}

TEST_F(ExtractTest, SaysWhyThePackOrTheDirectoryFails) {
    // Has to come first, while no pack exists at that path.
    const ToolRun missing = Extract();
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(SaysWithReason(missing.err, "vantrel-pack: cannot read " + pack.string() + ": ",
                               "No such file or directory"))
        << missing.err;

    ASSERT_TRUE(WriteFileBytes(pack, BuildPack({MakeImage(1, 2, 2, 24, 0)})));
    // A plain file where the upper directory should be makes creating the nested one fail. Writing
    // it also depends on the run above having left no directory of that name.
    ASSERT_TRUE(WriteFileBytes(out.parent_path(), {'x'}));
    const ToolRun blocked = Extract();
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(SaysWithReason(blocked.err,
                               "vantrel-pack: cannot create directory " + out.string() + ": ",
                               "Not a directory"))
        << blocked.err;
}

#ifndef _WIN32  // ImageMagick's decoder is a Linux program
// Every kind of image as a PNG file shows the pixels the contact sheet draws
// of its entry: palette depths, colours used, bit fields, run lengths.
TEST_F(ExtractTest, PngOfEveryKindShowsThePixelsTheSheetDraws) {
    fs::create_directory(skin);
    for (const SkinImage& image : EveryKindOfImage()) ASSERT_TRUE(WriteBmp(skin / image.name, image.bmp));
    ASSERT_EQ(RunTool({L"-q", L"-o", pack.wstring(), skin.wstring()}).status, 0);
    const ToolRun extracted = Extract({L"-q", L"--png"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;

    const CheckedPack checked = CheckPack(ReadWholeFile(pack));
    ASSERT_TRUE(checked.IsUndamaged());
    for (const CheckedEntry& entry : checked.entries) {
        SCOPED_TRACE(entry.entry.id);
        RgbImage drawn;
        // An empty text from the decoder means success; anything else is the reason it failed.
        ASSERT_EQ(DecodePixels(entry.entry, entry.bytes.data(), entry.bytes.size(), drawn), "");
        EXPECT_EQ(DecodeWithImageMagick(out / (std::to_string(entry.entry.id) + ".png"), "rgb"),
                  std::string(drawn.rgb.begin(), drawn.rgb.end()));
    }
}
#endif

// Run-length pictures taller than the rows held at a time: every band shows
// what the sheet draws, whether the stream runs row by row, jumps over bands
// with a delta, or ends early.
TEST_F(ExtractTest, PngOfATallRunLengthImageShowsWhatTheSheetDraws) {
    // A palette entry's image with `stream` for its pixels.
    const auto runLength = [](std::int32_t id, int width, int height, bool fourBits, const Bytes& stream) {
        // Made as a 1 by 1 image just to get a palette of the right depth; the size and
        // compression are then overwritten and everything after the palette is replaced by the
        // stream.
        HandBuiltImage image = MakeImage(id, 1, 1, fourBits ? 4 : 8, static_cast<std::uint32_t>(id));
        image.entry.width = width;
        image.entry.height = height;
        image.entry.compression = fourBits ? 2 : 1;
        image.bytes.resize(image.entry.paletteBytes);
        image.bytes.insert(image.bytes.end(), stream.begin(), stream.end());
        return image;
    };
    // Row 0 and row 150 of 200 drawn, a delta between them.
    Bytes jumping = {3, 7, 0, 0, 0, 2, 0, 150, 5, 9, 0, 0, 0, 1};
    // The full stream has 150 rows of 42 bytes and an end mark, 6302 bytes. Half of it is 3151: 75
    // whole rows and the first byte of a pair, so it breaks off inside a pair with no end mark.
    Bytes cut = RunLengthStream(20, 150, false, true);
    cut.resize(cut.size() / 2);
    const std::vector<HandBuiltImage> images = {
        runLength(1, 250, 150, false, RunLengthStream(250, 150, false, true)),  // 75 KB: two pieces
        runLength(2, 21, 130, true, RunLengthStream(21, 130, true, false)),
        runLength(3, 30, 200, false, jumping),
        runLength(4, 20, 150, false, cut),
    };
    const Bytes bytes = BuildPack(images);
    const CheckedPack checked = CheckPack(bytes);
    // The pack check has to accept the cut stream, or the run would be refused as a whole and
    // never reach the warning.
    ASSERT_TRUE(checked.IsUndamaged());
    ASSERT_TRUE(WriteFileBytes(pack, bytes));

    const ToolRun run = Extract({L"-q", L"--png"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A stream that ends early is a warning: it is shown in spite of -q, but the file is written
    // and the status stays 0.
    EXPECT_EQ(run.err, "vantrel-pack: warning: " + (out / "4.png").string() + ": its run-length stream ends early\n");
#ifndef _WIN32  // ImageMagick's decoder is a Linux program
    for (const HandBuiltImage& image : images) {
        SCOPED_TRACE(image.entry.id);
        RgbImage drawn;
        DecodePixels(image.entry, image.bytes.data(), image.bytes.size(), drawn);
        EXPECT_EQ(DecodeWithImageMagick(out / (std::to_string(image.entry.id) + ".png"), "rgb"),
                  std::string(drawn.rgb.begin(), drawn.rgb.end()));
    }
#endif
}

// An entry that claims more than its block holds, or a side beyond what is
// written, is refused by itself before its block is read or memory is
// asked for; the entry beside them is written.
TEST_F(ExtractTest, PngRefusesWhatItCannotWriteBeforeReadingIt) {
    // The entry's fields as claimed, over a block of its palette and
    // `pixelBytes` bytes.
    const auto claim = [](std::int32_t id, std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                          std::size_t pixelBytes) {
        // The 1 by 1 image supplies the palette. The new size is then claimed without the bytes
        // for it, and whatever the block gains is filled with 0x55.
        HandBuiltImage image = MakeImage(id, 1, 1, bitCount, static_cast<std::uint32_t>(id));
        image.entry.width = width;
        image.entry.height = height;
        image.bytes.resize(image.entry.paletteBytes + pixelBytes, 0x55);
        return image;
    };
    // A two-byte stream is complete however large the picture claims to be, so missing rows can't
    // be the reason here and the limit on a side has to do it.
    HandBuiltImage runLength = claim(5, 16385, 2, 8, 2);
    runLength.entry.compression = 1;
    runLength.bytes.back() = 1;  // the stream: an end-of-bitmap mark
    runLength.bytes.end()[-2] = 0;
    const HandBuiltImage whole = MakeImage(6, 5, 3, 24, 6);
    // The refusals are worked out from padded rows. Width 10245 at 8 bits takes 10248 bytes a row,
    // so 10348 bytes hold one row; 5 pixels at 24 bits take 16, so 47 bytes hold two. Case 4 has
    // its full row of 49156 bytes and fails on width alone, one past 16384. The widths of cases 1
    // and 2 times their bits a pixel exceed a signed 32-bit number.
    const struct {
        HandBuiltImage image;
        std::string refusal;
    } cases[] = {
        {claim(1, 2147483647, 2, 24, 12), "its pixel rows end after 0 of 2"},
        {claim(2, 1073741829, 3, 2, 56), "its pixel rows end after 0 of 3"},
        {claim(3, 10245, 822149131, 8, 10248 + 100), "its pixel rows end after 1 of 822149131"},
        {claim(4, 16385, 1, 24, 49156), "larger than 16384 pixels a side"},
        {runLength, "larger than 16384 pixels a side"},
        {whole, ""},
        {claim(7, 5, 3, 24, 3 * 16 - 1), "its pixel rows end after 2 of 3"},
    };
    std::vector<HandBuiltImage> images;
    // Gathered in the order of the entries, which is the order the tool has to report them in.
    std::string said;
    for (const auto& one : cases) {
        images.push_back(one.image);
        if (!one.refusal.empty())
            said += "vantrel-pack: " + (out / (std::to_string(one.image.entry.id) + ".png")).string() +
                    " not written: " + one.refusal + "\n";
    }
    const Bytes bytes = BuildPack(images);
    // The check of the whole pack must find nothing wrong with these claims. Otherwise extraction
    // would stop before any entry, and the refusal of single entries would go untested.
    for (const PackProblem& problem : CheckPack(bytes).problems) ADD_FAILURE() << problem.entry << ": " << problem.text;
    ASSERT_TRUE(WriteFileBytes(pack, bytes));

    const ToolRun run = Extract({L"-q", L"--png"});
    EXPECT_EQ(run.status, 1);
    // The closing count appears even with -q, since not all of the files were written.
    EXPECT_EQ(run.err, said + "vantrel-pack: 1 of 7 files written to " + out.string() + " (a low-resolution pack)\n");
    EXPECT_EQ(NamesIn(out), std::vector<std::wstring>{L"6.png"});
#ifndef _WIN32
    RgbImage drawn;
    ASSERT_EQ(DecodePixels(whole.entry, whole.bytes.data(), whole.bytes.size(), drawn), "");
    EXPECT_EQ(DecodeWithImageMagick(out / "6.png", "rgb"), std::string(drawn.rgb.begin(), drawn.rgb.end()));
#endif
}

// A pack whose bytes from `cut` on fail to read, as a disk that gives way
// after the pack was checked.
class PackCutAt : public ByteSource {
public:
    PackCutAt(const Bytes& bytes, unsigned long long cut) : whole(bytes.data(), bytes.size()), cut(cut) {}

    unsigned long long Size() const override { return whole.Size(); }
    bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) override {
        // A read that crosses the cut fails as a whole and hands over nothing. With a cut at 100,
        // four bytes from 96 are read and five are refused.
        if (at + count <= cut)
            return whole.Read(at, bytes, count);
        ++failures;
        return false;
    }
    std::string FailureText() const override { return "Input/output error"; }

    // Counts refused reads, so a test can tell whether the tool tries again or goes on to later
    // blocks after the first failure.
    int failures = 0;

private:
    BytesInMemory whole;
    unsigned long long cut;
};

TEST_F(ExtractTest, APackThatFailsToReadMidwayStopsWithOneLine) {
    const std::vector<HandBuiltImage> images = {MakeImage(1, 3, 2, 8, 1), MakeImage(2, 4, 4, 24, 2),
                                                MakeImage(3, 2, 2, 1, 3), MakeImage(4, 5, 1, 4, 4)};
    const Bytes bytes = BuildPack(images);
    const CheckedPack checked = CheckPack(bytes);
    ASSERT_TRUE(checked.IsUndamaged());
    // The third block and all after it are gone.
    PackCutAt cutPack(bytes, checked.header.dataOffset + checked.entries[2].entry.offset);

    // The options are filled in by hand because the function is called directly, past the command
    // line. No file is written at the operand's path in this test; the bytes come from the source
    // object, and the path turns up in the messages.
    PackToolOptions options;
    options.operand = pack.wstring();
    options.directory = out.wstring();
    options.quiet = true;
    const fs::path errPath = scratch.Child(L"err.txt");
    std::FILE* err = std::fopen(errPath.string().c_str(), "wb");
    ASSERT_NE(err, nullptr);
    const int status = ExtractCheckedPack(cutPack, checked, options, err);
    // Must be closed before the file is read back, or text still in the stream's buffer would be
    // missing from the comparison.
    std::fclose(err);
    const Bytes said = ReadWholeFile(errPath);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "vantrel-pack: cannot read " + pack.string() + " further: Input/output error\n"
              "vantrel-pack: 2 of 4 files written to " + out.string() + " (a low-resolution pack)\n");
    // The fourth block was never asked for.
    EXPECT_EQ(cutPack.failures, 1);
    // The files written stay whole; the one cut short left no temporary file.
    EXPECT_EQ(NamesIn(out), (std::vector<std::wstring>{L"1.bmp", L"2.bmp"}));
    // Entries finished before the failure have to be complete, not merely present.
    EXPECT_EQ(Read(out / "1.bmp").block, images[0].bytes);
    EXPECT_EQ(Read(out / "2.bmp").block, images[1].bytes);
}

// A block that no longer inflates as it did when the pack was checked (the
// file changed in between) is told so for its one file, BMP or PNG, and the
// others are written.
TEST_F(ExtractTest, ABlockChangedSinceTheCheckIsToldForItsFile) {
    const std::vector<HandBuiltImage> images = {MakeImage(1, 3, 2, 24, 1), MakeImage(2, 4, 4, 8, 2)};
    const Bytes bytes = BuildPack(images);
    CheckedPack checked = CheckPack(bytes);
    ASSERT_TRUE(checked.IsUndamaged());
    // The bytes stay as they are and the record of the check is altered instead: it now expects 16
    // bytes more than the first block gives, which looks the same to the extraction as a block
    // that changed.
    checked.entries[0].inflatedBytes += 16;
    // Both rounds write to the same directory, and the different extensions keep their files
    // apart. Opening the message file for writing empties it, so each round sees its own messages
    // alone.
    for (const bool png : {false, true}) {
        SCOPED_TRACE(png ? "--png" : "BMP");
        BytesInMemory file(bytes.data(), bytes.size());
        PackToolOptions options;
        options.operand = pack.wstring();
        options.directory = out.wstring();
        options.png = png;
        options.force = true;
        options.quiet = true;
        const fs::path errPath = scratch.Child(L"err.txt");
        std::FILE* err = std::fopen(errPath.string().c_str(), "wb");
        ASSERT_NE(err, nullptr);
        const int status = ExtractCheckedPack(file, checked, options, err);
        std::fclose(err);
        const Bytes said = ReadWholeFile(errPath);

        EXPECT_EQ(status, 1);
        EXPECT_EQ(std::string(said.begin(), said.end()),
                  "vantrel-pack: cannot write " + (out / (png ? "1.png" : "1.bmp")).string() +
                      ": its block no longer inflates as it did when the pack was checked\n"
                      "vantrel-pack: 1 of 2 files written to " + out.string() + " (a low-resolution pack)\n");
        EXPECT_TRUE(fs::exists(out / (png ? "2.png" : "2.bmp")));
        // The failure shows only while the block is being inflated, so this also checks that a
        // file begun for it is not left under its final name.
        EXPECT_FALSE(fs::exists(out / (png ? "1.png" : "1.bmp")));
    }
}

// A pack that removes the directory being extracted into the first time
// the block at `at` is read, as another program might while the run goes on.
class PackRemovingDirectory : public ByteSource {
public:
    PackRemovingDirectory(const Bytes& bytes, unsigned long long at, fs::path directory)
        : whole(bytes.data(), bytes.size()), at(at), directory(std::move(directory)) {}

    unsigned long long Size() const override { return whole.Size(); }
    bool Read(unsigned long long from, std::uint8_t* bytes, std::size_t count) override {
        // Fires on a read that starts exactly at the given offset. The test for existence makes
        // later reads from there harmless.
        if (from == at && fs::exists(directory))
            fs::remove_all(directory);
        // The read itself still succeeds, so the failure that follows comes from writing the file
        // and not from the pack.
        return whole.Read(from, bytes, count);
    }
    std::string FailureText() const override { return whole.FailureText(); }

private:
    BytesInMemory whole;
    unsigned long long at;
    fs::path directory;
};

// Natively alone: Windows removes no directory that holds the open file.
#ifndef _WIN32
TEST_F(ExtractTest, ADirectoryThatVanishesMidwayStopsAtTheFirstFileItFails) {
    std::vector<HandBuiltImage> images;
    // Four entries follow the one that fails, enough to show that the run stops there and doesn't
    // repeat the same error for each.
    for (int id = 1; id <= 6; ++id) images.push_back(MakeImage(id, 3, 2, 8, id));
    const Bytes bytes = BuildPack(images);
    const CheckedPack checked = CheckPack(bytes);
    ASSERT_TRUE(checked.IsUndamaged());
    for (const bool png : {false, true}) {
        SCOPED_TRACE(png ? "--png" : "BMP");
        // Offsets in the table count from the start of the data, so the data offset is added to
        // get the place of the second block in the pack. A new object is needed for each round,
        // and the second round has to create the directory again after the first one lost it.
        PackRemovingDirectory vanishing(bytes, checked.header.dataOffset + checked.entries[1].entry.offset, out);
        PackToolOptions options;
        options.operand = pack.wstring();
        options.directory = out.wstring();
        options.png = png;
        const fs::path errPath = scratch.Child(L"err.txt");
        std::FILE* err = std::fopen(errPath.string().c_str(), "wb");
        ASSERT_NE(err, nullptr);
        const int status = ExtractCheckedPack(vanishing, checked, options, err);
        std::fclose(err);
        const Bytes bytesSaid = ReadWholeFile(errPath);
        const std::string said(bytesSaid.begin(), bytesSaid.end());

        EXPECT_EQ(status, 1);
        const std::string second = (out / (png ? "2.png" : "2.bmp")).string();
        // Without the quiet option each written file is named on a line of its own. The first file
        // still counts as written, though it went away with the directory.
        const std::string lines[] = {
            (out / (png ? "1.png" : "1.bmp")).string() + "\n",
            "vantrel-pack: cannot write " + second + ": No such file or directory\n",
            "vantrel-pack: the directory " + out.string() + " is gone; nothing more is extracted\n",
            "vantrel-pack: 1 of 6 files written to " + out.string() + " (a low-resolution pack)\n"};
        EXPECT_EQ(said, lines[0] + lines[1] + lines[2] + lines[3]);
        // The directory must not be made anew for the entries that were left.
        EXPECT_FALSE(fs::exists(out));
    }
}
#endif

}  // namespace
