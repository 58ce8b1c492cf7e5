// The conversion of chosen files into entries and compressed blocks.
#include <zlib.h>

#include <filesystem>

#include "convert_fixture.h"

namespace {

using Lines = std::vector<std::wstring>;

// Second log line of the pair that each left-out file gets. It names no file, and the comparison
// is exact, so the trailing space counts.
const wchar_t kExcluding[] = L"      ---Excluding from conversion ";

using ConversionTest = ConvertTest;

// The junk file lies between two good ones, so a slot kept for it would show as a gap in the ids
// or offsets.
TEST_F(ConversionTest, FailingFileTakesNoSlot) {
    WriteImage(L"1.bmp", 1);
    WriteJunk(L"2.bmp");
    WriteImage(L"3.bmp", 3);
    ChooseImages({L"1.bmp", L"2.bmp", L"3.bmp"});

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(2u, builder.GetCount());
    EXPECT_EQ(1, builder.GetEntry(0).id);
    EXPECT_EQ(3, builder.GetEntry(1).id);
    EXPECT_EQ(0u, builder.GetEntry(0).offset);
    // Offsets count from the first block: the second kept block starts where the first ends, with
    // no room left for 2.bmp.
    EXPECT_EQ(builder.GetEntry(0).size, builder.GetEntry(1).offset);
    // Three files were chosen but two taken, so slot 2, the one behind the last entry, must hold
    // no block.
    EXPECT_EQ(nullptr, builder.GetBlock(2).data.get());
    ExpectPackInvariants(builder);
    EXPECT_EQ((Lines{L"!!!Error loading file " + PathOf(L"2.bmp"), kExcluding,
                     L"Data prepared with some errors..."}),
              log.lines);
}

// A name without "." stops the preparation, and the complete images before
// it go with it: nothing is left that a write could put in place of a pack.
TEST_F(ConversionTest, NameWithoutDotStopsAndLeavesNoTable) {
    WriteImage(L"1.bmp", 1);
    WriteImage(L"2.bmp", 2);
    WriteImage(L"noname", 3);
    // The junk file stands behind the name that stops the run. Had it been read, its two failure
    // lines would be in the log too.
    WriteJunk(L"4.bmp");
    ChooseImages({L"1.bmp", L"2.bmp", L"noname", L"4.bmp"});

    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_EQ(Lines{L"Incorrect filename of bitmap!"}, log.lines) << "4.bmp is never read";
    EXPECT_FALSE(builder.HasTable());
    EXPECT_EQ(0u, builder.GetCount());
}

// Loading comes before the look at the name. A name without "." that loads ends the whole run, but
// one that cannot be loaded is treated like any other failed file, and 1.bmp still gets slot 0.
TEST_F(ConversionTest, NameWithoutDotThatFailsToLoadIsOnlyLeftOut) {
    WriteImage(L"1.bmp", 1);
    ChooseImages({L"missing", L"1.bmp"});

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(1, builder.GetEntry(0).id);
    EXPECT_EQ((Lines{L"!!!Error loading file " + PathOf(L"missing"), kExcluding,
                     L"Data prepared with some errors..."}),
              log.lines);
}

// What a listener hears: one event per file in list order, with what the
// reader found as it read the file.
struct HeardImage {
    std::wstring path;
    ImageEvent::Outcome outcome;
    int readResult;
    std::int32_t id;
    BitmapFindings findings;
};

// Keeps a copy of each event, so the test can look at them after the preparation has ended.
class HeardImages : public ConversionListener {
public:
    void ImageMet(const ImageEvent& image) override {
        // The path goes through c_str() into a string of its own, so the record does not depend on
        // the event once this call returns.
        heard.push_back({image.path.c_str(), image.outcome, image.readResult, image.id, image.findings});
    }
    std::vector<HeardImage> heard;
};

TEST_F(ConversionTest, TellsEveryFileInListOrderWithWhatTheReaderFound) {
    BmpSpec later;
    later.headerSize = kVersion4HeaderSize;
    later.bitCount = 32;
    later.compression = kBitFields;
    // Red, green and blue masks with no fourth one, which is why alphaMask is expected to be false
    // below.
    later.palette = ChannelMasks(0xFF0000, 0xFF00, 0xFF);
    WriteImage(L"5.bmp", later);
    BmpSpec shortPixels;
    // The cut leaves 60 bytes: 14 of file header and 40 of info header, then 6 of pixels. These
    // are the 6 got against 24 needed that the findings report.
    shortPixels.truncateTo = 60;
    WriteImage(L"7.bmp", shortPixels);
    WriteImage(L"9.bmp", 3);
    WriteJunk(L"2.bmp");
    ChooseImages({L"5.bmp", L"7.bmp", L"9.bmp", L"2.bmp"});
    // Must be set before the preparation, as 5.bmp has a version 4 header and is expected to be
    // taken.
    builder.SetBitmapHeaders(BitmapHeaders::kWithLaterVersions);
    HeardImages listener;
    builder.SetConversionListener(&listener);

    ASSERT_TRUE(builder.PrepareFromFiles());
    // Stops the test here if events are lacking, since the checks below index up to 3.
    ASSERT_EQ(4u, listener.heard.size());
    const HeardImage& first = listener.heard[0];
    EXPECT_EQ(PathOf(L"5.bmp"), first.path);
    EXPECT_EQ(ImageEvent::Outcome::kTaken, first.outcome);
    EXPECT_EQ(5, first.id);
    EXPECT_TRUE(first.findings.laterHeader);
    EXPECT_EQ(kVersion4HeaderSize, first.findings.headerSize);
    EXPECT_FALSE(first.findings.alphaMask);

    const HeardImage& second = listener.heard[1];
    EXPECT_EQ(ImageEvent::Outcome::kLeftOut, second.outcome);
    EXPECT_EQ(kBitmapBadPixels, second.readResult);
    EXPECT_EQ(BitmapRefusal::kShortPixels, second.findings.refusal);
    EXPECT_EQ(6u, second.findings.got);
    EXPECT_EQ(24u, second.findings.needed);

    EXPECT_EQ(ImageEvent::Outcome::kTaken, listener.heard[2].outcome);
    EXPECT_EQ(9, listener.heard[2].id);
    // 5.bmp set laterHeader two files earlier; false here shows that findings do not carry over
    // from one file to the next.
    EXPECT_FALSE(listener.heard[2].findings.laterHeader);

    EXPECT_EQ(ImageEvent::Outcome::kLeftOut, listener.heard[3].outcome);
    EXPECT_EQ(BitmapRefusal::kNotBitmap, listener.heard[3].findings.refusal);
    // The listener is local to this test while the builder belongs to the fixture and outlives it,
    // so the pointer is taken back before the listener is destroyed.
    builder.SetConversionListener(nullptr);
}

// Files of every kind the reader takes: each stored block inflates to the
// palette block and the pixel bytes, and the entry carries the description.
TEST_F(ConversionTest, EveryBlockInflatesToPaletteAndPixels) {
    // The index in this list serves as file name, id and slot at once, so 0.bmp also covers the id
    // 0.
    std::vector<BmpSpec> specs(8);
    specs[0].bitCount = 8;  // 256 entries
    specs[1].bitCount = 8;
    // 16 colours of 4 bytes make a palette of 64 bytes, where the full 256 entries take 1024.
    specs[1].coloursUsed = 16;
    specs[2].bitCount = 24;
    // A row that needs padding: 33 pixels of 3 bytes are 99 bytes, stored as 100.
    specs[2].width = 33;
    specs[2].height = 17;
    specs[3].bitCount = 16;
    specs[3].compression = kBitFields;
    specs[4].bitCount = 32;
    specs[4].compression = kBitFields;
    specs[5].headerSize = kCoreHeaderSize;
    specs[5].bitCount = 1;
    // 20 pixels of one bit fill 3 bytes, padded to 4.
    specs[5].width = 20;
    specs[6].headerSize = kCoreHeaderSize;
    specs[6].bitCount = 8;
    specs[7].bitCount = 4;
    specs[7].compression = 2;  // run-length data passes through as stored
    specs[7].pixels = Bytes{0x04, 0x12, 0x00, 0x01};
    for (std::size_t k = 0; k < specs.size(); ++k)
        WriteImage(std::to_wstring(k) + L".bmp", specs[k]);
    // The order must stay that of specs, because the loop below finds the spec of an entry by its
    // slot.
    ChooseImages({L"0.bmp", L"1.bmp", L"2.bmp", L"3.bmp", L"4.bmp", L"5.bmp", L"6.bmp", L"7.bmp"});

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(specs.size(), builder.GetCount());
    ExpectPackInvariants(builder);
    for (std::uint32_t slot = 0; slot < builder.GetCount(); ++slot) {
        const BmpSpec& bmp = specs[slot];
        const ResourceEntry& entry = builder.GetEntry(slot);
        const Bytes expected = ExpectedBlock(bmp);
        EXPECT_EQ(static_cast<std::int32_t>(slot), entry.id);
        EXPECT_EQ(bmp.width, entry.width) << "slot " << slot;
        EXPECT_EQ(bmp.height, entry.height) << "slot " << slot;
        EXPECT_EQ(bmp.bitCount, entry.bitCount) << "slot " << slot;
        // A core header has no field for compression or colours used, so the entry must carry 0
        // for both.
        EXPECT_EQ(bmp.headerSize == kCoreHeaderSize ? 0 : bmp.compression, entry.compression)
            << "slot " << slot;
        EXPECT_EQ(bmp.headerSize == kCoreHeaderSize ? 0 : bmp.coloursUsed, entry.coloursUsed)
            << "slot " << slot;
        // The palette size is what remains of the expected block without its pixels: those the
        // spec sets, or else the default ones.
        EXPECT_EQ(expected.size() - (bmp.pixels ? *bmp.pixels : DefaultPixels(bmp)).size(),
                  entry.paletteBytes)
            << "slot " << slot;
        EXPECT_EQ(expected, InflateSlot(builder, slot)) << "slot " << slot;
    }
}

// Each kept block is exactly as long as its stream, compress2's at level 9,
// for blocks that compress and for tiny ones that grow, the empty one too.
TEST_F(ConversionTest, BlocksAreAsLongAsTheirStreams) {
    const struct {
        const wchar_t* name;
        std::int32_t width;
        std::uint16_t bitCount;
        std::uint32_t coloursUsed;
        // Palette plus padded rows. For 2.bmp one pixel of 3 bytes is padded to 4; 3.bmp has no
        // width and no palette, so its block is empty.
        std::uint32_t uncompressedSize;
    } cases[] = {
        {L"1.bmp", 992, 8, 2, 1000},  // 8 palette bytes + one row of 992
        {L"2.bmp", 1, 24, 0, 4},
        {L"3.bmp", 0, 24, 0, 0},
    };
    for (const auto& c : cases) {
        BmpSpec bmp;
        bmp.width = c.width;
        bmp.height = 1;
        bmp.bitCount = c.bitCount;
        bmp.coloursUsed = c.coloursUsed;
        WriteImage(c.name, bmp);
    }
    // Five pixel bytes: the file size field cuts the 8-byte row.
    BmpSpec five;
    five.width = 2;
    five.height = 1;
    // These must be kept as five bytes, not filled up to 8; the last check of the test compares
    // them.
    five.pixels = Bytes{1, 2, 3, 4, 5};
    WriteImage(L"4.bmp", five);
    ChooseImages({L"1.bmp", L"2.bmp", L"3.bmp", L"4.bmp"});

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(4u, builder.GetCount());
    ExpectPackInvariants(builder);
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        const Bytes uncompressed = InflateSlot(builder, slot);
        // The fourth file is not in cases, so indexing by slot must end at 2.
        if (slot < 3) {
            EXPECT_EQ(cases[slot].uncompressedSize, uncompressed.size()) << "slot " << slot;
        }
        // compress2 needs room for the worst case. It takes that room in length and puts the real
        // stream length there, to which the buffer is then cut.
        Bytes expected(compressBound(uncompressed.size()));
        uLongf length = static_cast<uLongf>(expected.size());
        // data() of an empty vector may be null, so the empty block gets a valid address to go
        // with its length of 0.
        const std::uint8_t none = 0;
        ASSERT_EQ(Z_OK, compress2(expected.data(), &length,
                                  uncompressed.empty() ? &none : uncompressed.data(),
                                  uncompressed.size(), 9));
        expected.resize(length);
        const DataBlock& block = builder.GetBlock(slot);
        EXPECT_EQ(length, builder.GetEntry(slot).size) << "slot " << slot;
        // The capacity must equal the stream length too: a block still as large as its worst-case
        // buffer would fail here.
        EXPECT_EQ(length, block.capacity) << "slot " << slot;
        EXPECT_EQ(expected, Bytes(block.data.get(), block.data.get() + block.capacity)) << "slot " << slot;
    }
    EXPECT_EQ(Bytes({1, 2, 3, 4, 5}), InflateSlot(builder, 3));
}

}  // namespace
