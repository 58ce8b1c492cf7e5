// vantrel-pack --compare run in-process: a pack against its folder and
// against another pack, each difference one line on standard output in the
// pack's order, the sum last, and the status as cmp gives it: 0 the same, 1
// different, 2 trouble or a usage error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/text.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_pages.h"
#include "support/bmp_writer.h"
#include "support/hand_built_pack.h"
#include "support/picture_read_back.h"
#include "support/png_writer.h"
#include "support/temp_directory.h"
#include "support/wide_path.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Expected messages are built through this and not through path::string(), because the folder's
// name is Cyrillic and the tool's output is compared as UTF-8, whatever the narrow encoding of the
// system is.
std::string Utf8(const fs::path& path) {
    return os::ToUtf8(PathText(path).c_str());
}

BmpSpec Picture(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 24) {
    BmpSpec bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    return bmp;
}

// Each test starts from a folder of three images and the pack made of it, so the two agree until
// the test changes one of them. The pack is the first operand and so the old side: a message such
// as "bit depth 8, now 24" reads from the pack to whatever it is compared with.
class CompareTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(skin);
        ASSERT_TRUE(WriteBmp(skin / "1.bmp", Picture(4, 2)));
        ASSERT_TRUE(WriteBmp(skin / "2.bmp", Picture(16, 8)));
        // The one palette image of the three: its 256 entries of 4 bytes are the 1024 palette
        // bytes that the depth change below names.
        ASSERT_TRUE(WriteBmp(skin / "3.bmp", Picture(5, 3, 8)));
        const ToolRun packed = RunTool({L"-q", L"-o", PathText(pack), PathText(skin)});
        // A fatal failure here keeps the test body from running, so no test compares against a
        // pack that was never written.
        ASSERT_EQ(packed.status, 0) << packed.err;
    }

    // Puts the extra arguments in front of --compare and its two operands, which suits options
    // only. A picture is a third operand and has to follow the two, so the tests that draw one
    // call RunTool themselves.
    ToolRun Compare(const fs::path& other, std::vector<std::wstring> more = {}) {
        more.insert(more.end(), {L"--compare", PathText(pack), PathText(other)});
        return RunTool(more);
    }

    // Has to stay the first member: the two paths below are made from it, and members are
    // initialised in the order they are declared.
    const TempDirectory scratch{L"vantrel compare"};
    const fs::path skin = scratch.Child(L"скин");
    const fs::path pack = scratch.Child(L"skin.res");
};

TEST_F(CompareTest, APackIsTheSameAsItsFolderAndAsAnotherPackOfIt) {
    ToolRun run = Compare(skin);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8(pack) + " and " + Utf8(skin) + " are the same: 3 elements\n");
    EXPECT_EQ(run.err, "");
    const fs::path again = scratch.Child(L"again.res");
    // Packed anew on one worker and not copied, so the comparison also shows that the number of
    // workers leaves the elements as they were.
    ASSERT_EQ(RunTool({L"-q", L"-j1", L"-o", PathText(again), PathText(skin)}).status, 0);
    run = Compare(again);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8(pack) + " and " + Utf8(again) + " are the same: 3 elements\n");
}

// Six lines are expected before the sum, and the sum counts lines and not elements: element 3
// gives two, one for its format and one for its pixels, and the file left out counts as well.
TEST_F(CompareTest, EachDifferenceIsOneLineInThePacksOrderThenWhatOnlyTheOtherHolds) {
    BmpSpec changed = Picture(16, 8);
    // A row is 16 * 3 = 48 bytes, already a multiple of four, so there is no padding to step over.
    // Stored row 2 is row 8 - 1 - 2 = 5 from the top and stored row 1 is row 6; columns 3 to 9
    // make the box 7 wide and 2 high at 3, 5.
    Bytes pixels = DefaultPixels(changed);
    // Stored bottom row first: rows 5 and 6 from the top, columns 3 to 9.
    pixels[2 * 48 + 3 * 3] ^= 0xff;
    // Touches the middle byte of its pixel where the change above touches the first, so a
    // difference in any single channel has to count as one pixel.
    pixels[1 * 48 + 9 * 3 + 1] ^= 0xff;
    changed.pixels = pixels;
    ASSERT_TRUE(WriteBmp(skin / "2.bmp", changed));
    fs::remove(skin / "3.bmp");
    ASSERT_TRUE(WriteBmp(skin / "3.bmp", Picture(5, 3, 24)));
    ASSERT_TRUE(WriteBmp(skin / "7.bmp", Picture(2, 2)));
    // Takes over identifier 1 with the size the packed image had, which makes the changed 1.bmp
    // the second 1, told as 1.1.
    ASSERT_TRUE(WriteBmp(skin / "1 - Copy.bmp", Picture(4, 2)));
    // Not an image at all: the four letters are the bytes 6A 75 6E 6B that the reason quotes.
    ASSERT_TRUE(WriteFileBytes(skin / "8.bmp", Bytes{'j', 'u', 'n', 'k'}));
    fs::remove(skin / "1.bmp");
    ASSERT_TRUE(WriteBmp(skin / "1.bmp", Picture(4, 3)));

    const ToolRun run = Compare(skin);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string folder = Utf8(skin);
    EXPECT_EQ(run.out,
              // "1 - Copy.bmp" comes first: it is the first 1, the same.
              "element 2: 2 pixels differ, in 7 \u00d7 2 at 3, 5\n"
              "element 3: bit depth 8, now 24; palette bytes 1024, now 0\n"
              "element 3: 15 pixels differ, in 5 \u00d7 3 at 0, 0\n"
              "element 1.1: only in " + Utf8(skin / "1.bmp") + "\n" +
              "element 7: only in " + Utf8(skin / "7.bmp") + "\n" +
              Utf8(skin / "8.bmp") + ": would be left out: not a BMP file (it starts with 6A 75 6E 6B)\n" +
              Utf8(pack) + " and " + folder + " differ: 6 differences\n")
        << run.out;
    EXPECT_EQ(run.err, "");

    // On three workers, for the same outcome.
    const ToolRun quiet = Compare(skin, {L"--quiet", L"-j3"});
    EXPECT_EQ(quiet.status, 1);
    // Quiet drops the line of each difference but keeps the sum, and the status still tells the
    // result.
    EXPECT_EQ(quiet.out, Utf8(pack) + " and " + folder + " differ: 6 differences\n");
}

// Were identifiers given out before the pixels are decoded, 12.b.bmp would become 12.1 and element
// lines would follow. The one difference expected is the damaged file being left out.
TEST_F(CompareTest, AnImageGivenUpForItsPixelsLeavesItsIdentifierToTheNext) {
    // The first 12 is a PNG image whose pixel data turns out damaged only as
    // it is decoded, on a worker: the pack of the folder holds the BMP image
    // as the first 12, and so does the folder compared with it.
    fs::remove_all(skin);
    // The folder is emptied first, so that the three files below are its whole content and the
    // pack is then made over from them.
    fs::create_directory(skin);
    std::vector<std::uint8_t> damaged = EncodePng(RandomPngPicture(9, 5, 2, 8, false, 1));
    // A PNG file ends with an IEND chunk of 12 bytes, and the checksum before it takes 4, so 16
    // from the end is that checksum's first byte. The header and the chunk structure stay whole,
    // which is why the damage shows only in decoding.
    damaged[damaged.size() - 16] ^= 0x55;  // the last IDAT chunk's checksum
    ASSERT_TRUE(WriteFileBytes(skin / "12.a.png", damaged));
    ASSERT_TRUE(WriteBmp(skin / "12.b.bmp", Picture(4, 2)));
    ASSERT_TRUE(WriteBmp(skin / "13.bmp", Picture(3, 3)));
    ASSERT_EQ(RunTool({L"-q", L"-o", PathText(pack), PathText(skin)}).status, 0);
    // One worker and four have to agree: the outcome of the decoding decides the identifiers, so
    // it must not depend on which worker finishes first.
    for (const wchar_t* jobs : {L"-j1", L"-j4"}) {
        const ToolRun run = Compare(skin, {jobs});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string leftOut = Utf8(skin / "12.a.png") + ": would be left out: ";
        // rfind from position 0 can match only at the start, so this asks that the left-out file
        // is the first line.
        EXPECT_EQ(run.out.rfind(leftOut, 0), 0u) << run.out;
        EXPECT_EQ(run.out.find("element"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(" differ: 1 difference\n"), std::string::npos) << run.out;
    }
}

// Both halves expect exactly one line before the sum: the same folder packed at another resolution
// has no element changed, and elements that only moved are told once for the whole pack, not once
// each.
TEST_F(CompareTest, TwoPacksDifferInTheirResolutionAndInTheirOrder) {
    const fs::path hiRes = scratch.Child(L"hi.res");
    ASSERT_EQ(RunTool({L"-q", L"--hi-res", L"-o", PathText(hiRes), PathText(skin)}).status, 0);
    ToolRun run = Compare(hiRes);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "resolution qVGA, now VGA\n" + Utf8(pack) + " and " + Utf8(hiRes) + " differ: 1 difference\n");

    // Built by hand, since here the order is chosen freely. The orders are 1, 2, 3 and 1, 3, 2:
    // they part at the second place, where the first pack holds element 2, and that is the element
    // named.
    const std::vector<HandBuiltImage> images = {MakeImage(1, 4, 2, 24, 1), MakeImage(2, 3, 3, 8, 2),
                                                MakeImage(3, 2, 2, 24, 3)};
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    const fs::path reordered = scratch.Child(L"reordered.res");
    ASSERT_TRUE(WriteFileBytes(reordered, BuildPack({images[0], images[2], images[1]})));
    run = Compare(reordered);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "the elements both hold come in another order, from element 2 on\n" + Utf8(pack) +
                           " and " + Utf8(reordered) + " differ: 1 difference\n");
}

// A 4 x 3 picture as an 8-bit palette image (each pixel its own entry) or
// as a 24-bit one.
HandBuiltImage PalettePicture(std::int32_t id) {
    HandBuiltImage image;
    image.entry.id = id;
    image.entry.width = 4;
    image.entry.height = 3;
    image.entry.bitCount = 8;
    image.entry.paletteBytes = 1024;
    // Entries 12 to 255 stay zero and no pixel points at them, which leaves room to change one
    // without changing the picture.
    image.bytes.assign(1024, 0);
    for (std::uint8_t i = 0; i < 12; ++i) {
        // The largest value is 11 * 20 + 2 = 222, so no entry wraps round and the 12 colours are
        // all different. The fourth byte of an entry stays 0.
        for (int c = 0; c < 3; ++c)
            image.bytes[i * 4 + c] = static_cast<std::uint8_t>(i * 20 + c);
    }
    // The indices 0 to 11 in order, in rows of 4 bytes that need no padding.
    for (std::uint8_t i = 0; i < 12; ++i)
        image.bytes.push_back(i);
    return image;
}

// Writes the very colours of PalettePicture straight into the pixels, in the same stored order, so
// the two draw alike though no byte of their layout agrees. A row is 4 * 3 = 12 bytes, again
// without padding.
HandBuiltImage TrueColourPicture(std::int32_t id) {
    HandBuiltImage image;
    image.entry.id = id;
    image.entry.width = 4;
    image.entry.height = 3;
    image.entry.bitCount = 24;
    for (std::uint8_t i = 0; i < 12; ++i)
        for (int c = 0; c < 3; ++c)
            image.bytes.push_back(static_cast<std::uint8_t>(i * 20 + c));
    return image;
}

TEST_F(CompareTest, ChangesThatDrawAlikeSaySo) {
    HandBuiltImage unusedEntry = PalettePicture(4);
    // Entry 100 starts at byte 400, past the 12 entries in use, so the palettes differ and no
    // pixel does: element 4 gets its palette line and no line of pixels.
    unusedEntry.bytes[100 * 4] = 1;
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack({PalettePicture(3), PalettePicture(4)})));
    const fs::path other = scratch.Child(L"other.res");
    ASSERT_TRUE(WriteFileBytes(other, BuildPack({TrueColourPicture(3), unusedEntry})));
    const ToolRun run = Compare(other);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "element 3: bit depth 8, now 24; palette bytes 1024, now 0; every pixel drawn alike\n"
                       "element 4: palette differs\n" +
                           Utf8(pack) + " and " + Utf8(other) + " differ: 2 differences\n");
}

// Trouble is 2, with its reason, as is an option that only a folder takes.
TEST_F(CompareTest, WhatCannotBeComparedEndsWithStatus2AndItsReason) {
    const fs::path other = scratch.Child(L"other.res");
    fs::copy_file(pack, other);
    // The copy is the same as the pack, so without the option this would end with 0; the refusal
    // comes from the option alone.
    ToolRun run = Compare(other, {L"--hi-res"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vantrel-pack: --hi-res with --compare goes only with a folder, and " + Utf8(other) +
                           " is none\nTry 'vantrel-pack --help'.\n");
    run = Compare(other, {L"--classic-headers"});
    EXPECT_EQ(run.status, 2);

    run = Compare(scratch.Child(L"missing"));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(SaysWithReason(run.err, "vantrel-pack: cannot read " + Utf8(scratch.Child(L"missing")) + ": ",
                               "No such file or directory"))
        << run.err;

    Bytes damaged = ReadWholeFile(other);
    // One flipped byte at the very end is enough for the pack to count as damaged, and the
    // comparison has to stop without a single line on standard output.
    damaged.back() ^= 0xff;
    ASSERT_TRUE(WriteFileBytes(other, damaged));
    // The damaged pack stands once as the first operand and once as the second, since either side
    // has to be checked before anything is compared.
    for (const bool otherSide : {false, true}) {
        run = otherSide ? Compare(other) : RunTool({L"--compare", PathText(other), PathText(skin)});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Searched for and not compared whole, as the report may hold other lines about the
        // damage.
        EXPECT_NE(run.err.find("vantrel-pack: " + Utf8(other) + " is damaged; not compared\n"), std::string::npos)
            << run.err;
    }

    // An option may be shortened as long as one name fits; --co begins two of them, and the
    // message lists both.
    const ToolRun ambiguous = RunTool({L"--co", PathText(pack), PathText(skin)});
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_EQ(ambiguous.err,
              "vantrel-pack: option --co is ambiguous: --contact-sheet, --compare\nTry 'vantrel-pack --help'.\n");
}

// The picture of differences: what the cells hold is the sheet's own test
// (tests/sheet); here the command draws one of the laid-out size, with red
// exactly at the pixels that differ, and says where.
TEST_F(CompareTest, ThePictureShowsTheChangesAndNoDifferencesDrawNone) {
    const fs::path picture = scratch.Child(L"различия.png");
    // A byte copy has nothing to draw, so the picture's name must stay unused and the sum says
    // that none was drawn.
    fs::copy_file(pack, scratch.Child(L"same.res"));
    ToolRun run = RunTool({L"--compare", PathText(pack), PathText(scratch.Child(L"same.res")), PathText(picture)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Utf8(pack) + " and " + Utf8(scratch.Child(L"same.res")) +
                           " are the same: 3 elements; no picture drawn\n");
    EXPECT_FALSE(fs::exists(picture));

    BmpSpec changed = Picture(16, 8);
    Bytes pixels = DefaultPixels(changed);
    // The same two pixels as in the test of the lines above: column 3 of row 5 and column 9 of row
    // 6, counted from the top.
    pixels[2 * 48 + 3 * 3] ^= 0xff;
    pixels[1 * 48 + 9 * 3 + 1] ^= 0xff;
    changed.pixels = pixels;
    ASSERT_TRUE(WriteBmp(skin / "2.bmp", changed));
    ASSERT_TRUE(WriteBmp(skin / "7.bmp", Picture(2, 2)));
    const fs::path other = scratch.Child(L"other.res");
    ASSERT_EQ(RunTool({L"-q", L"-o", PathText(other), PathText(skin)}).status, 0);
    run = RunTool({L"--compare", L"-q", PathText(pack), PathText(other), PathText(picture)});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, Utf8(pack) + " and " + Utf8(other) + " differ: 2 differences, drawn in " + Utf8(picture) + "\n");
    EXPECT_EQ(run.err, "");

    // Element 2 old, new and marked, 7 alone.
    const SheetLayout layout = LayOutSheet({{16, 8, "2", 2}, {16, 8, "2"}, {16, 8, "2"}, {2, 2, "7"}});
    PictureReadBack drawn;
    ASSERT_TRUE(drawn.Read(PathText(picture)));
    ASSERT_EQ(drawn.desc.width, layout.width);
    ASSERT_EQ(drawn.desc.height, layout.height);
    // Gathered over the whole sheet, row by row, so that red anywhere else, in the old or new cell
    // or in a label, fails the comparison as well.
    std::vector<std::pair<int, int>> red;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            if (drawn.At(x, y) == std::string("\xff\x00\x00", 3))
                red.emplace_back(x, y);
    const SheetRow& row = layout.rows.at(0);
    // The third cell is the marked one. Its place is the row's top plus the cell's own offset, and
    // the image is drawn there at its own size, so image pixel 3, 5 is sheet pixel left + 3, top +
    // 5.
    const int left = row.cells.at(2).x, top = row.top + row.cells.at(2).y;
    // Ordered as the loops above find them, the upper row first.
    EXPECT_EQ(red, (std::vector<std::pair<int, int>>{{left + 3, top + 5}, {left + 9, top + 6}}));

    // The folder itself, whose images are compared as they are read and only
    // those drawn kept, gives the same picture, on one worker and on three.
    for (const wchar_t* jobs : {L"-j1", L"-j3"}) {
        const fs::path fromFolder = scratch.Child(L"from folder.png");
        run = RunTool({L"--compare", L"-q", jobs, PathText(pack), PathText(skin), PathText(fromFolder)});
        EXPECT_EQ(run.status, 1) << run.err;
        // The folder holds what the other pack was made from, so the files have to match byte for
        // byte. The second round writes over the picture of the first.
        EXPECT_EQ(ReadWholeFile(fromFolder), ReadWholeFile(picture));
    }
}

// Each element gives a palette line and a pixel line, hence 4 * 2 = 8 differences, and one row of
// three cells, old, new and marked.
TEST_F(CompareTest, ATallPictureIsWrittenInPagesAsTheSheetIs) {
    // Four elements of the tallest side drawn, their palettes and pixels
    // changed: a row each, more than a page.
    std::vector<HandBuiltImage> old, now;
    for (std::int32_t id = 1; id <= 4; ++id) {
        old.push_back(MakeImage(id, 600, 4096, 1, 1));
        now.push_back(MakeImage(id, 600, 4096, 1, 2));
    }
    const fs::path other = scratch.Child(L"other.res");
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(old)));
    ASSERT_TRUE(WriteFileBytes(other, BuildPack(now)));
    const fs::path picture = scratch.Child(L"tall.png");
    const ToolRun run = RunTool({L"--compare", L"-q", PathText(pack), PathText(other), PathText(picture)});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, Utf8(pack) + " and " + Utf8(other) + " differ: 8 differences, drawn in " + Utf8(picture) +
                           " and 1 more page\n");
    std::vector<SheetElement> cells;
    // Mirrors the cells the command lays out, so the expected page heights come from the same
    // layout code and not from numbers written here.
    for (int i = 0; i < 4; ++i)
        cells.insert(cells.end(), {{600, 4096, std::to_string(i + 1), 2}, {600, 4096, std::to_string(i + 1)},
                                   {600, 4096, std::to_string(i + 1)}});
    const std::vector<SheetLayout> pages = SplitIntoPages(LayOutSheet(cells));
    ASSERT_EQ(pages.size(), 2u);
    for (int page = 1; page <= 2; ++page) {
        PictureReadBack drawn;
        ASSERT_TRUE(drawn.Read(PageName(PathText(picture), page))) << page;
        EXPECT_EQ(drawn.desc.height, pages[page - 1].height) << page;
    }
    // No third page either, so the count told and the files on disk agree.
    EXPECT_FALSE(fs::exists(PageName(PathText(picture), 3)));
}

// A page that would replace what is compared, or go into the compared folder
// for its next pack to take in, is refused by name before anything is drawn.
TEST_F(CompareTest, APictureThatIsOrJoinsWhatIsComparedIsRefused) {
    const fs::path other = scratch.Child(L"other.res");
    // Changed after the pack was made, so the pack differs from both the folder and the new pack;
    // without a difference no picture would be called for.
    ASSERT_TRUE(WriteBmp(skin / "2.bmp", Picture(16, 9)));
    ASSERT_EQ(RunTool({L"-q", L"-o", PathText(other), PathText(skin)}).status, 0);
    const fs::path linked = scratch.Child(L"linked.png");
    // A second name for the first image, outside the folder: only the identity of the file, not
    // its path, shows that writing it would replace an image being compared.
    fs::create_hard_link(skin / "1.bmp", linked);
    // A pack named as the second page of a tall picture.
    std::vector<HandBuiltImage> tall;
    for (std::int32_t id = 1; id <= 4; ++id) tall.push_back(MakeImage(id, 600, 4096, 1, id));
    const fs::path tallPack = scratch.Child(L"t-2.png");
    ASSERT_TRUE(WriteFileBytes(tallPack, BuildPack(tall)));
    std::vector<HandBuiltImage> tallChanged = tall;
    // One flipped bit makes every element differ, so all four get a row of their own and the
    // picture needs a second page, t-2.png, which is the pack itself.
    for (HandBuiltImage& image : tallChanged) image.bytes[0] ^= 1;
    const fs::path tallOther = scratch.Child(L"t.res");
    ASSERT_TRUE(WriteFileBytes(tallOther, BuildPack(tallChanged)));
    const std::string folder = Utf8(skin);
    struct Case {
        fs::path first, second, picture;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {pack, other, pack, Utf8(pack) + " is the pack " + Utf8(pack) + " itself"},
        {pack, other, scratch.Child(L"sub") / ".." / "other.res",
         Utf8(scratch.Child(L"sub") / ".." / "other.res") + " is the pack " + Utf8(other) + " itself"},
        {pack, skin, skin / "d.png",
         "the picture " + Utf8(skin / "d.png") + " is inside " + folder + ", which is compared; give a picture outside it"},
        {pack, skin, linked, Utf8(linked) + " is the image " + Utf8(skin / "1.bmp") + " itself"},
        {tallPack, tallOther, scratch.Child(L"t.png"), Utf8(tallPack) + " is the pack " + Utf8(tallPack) + " itself"},
    };
    // The case above only spells sub/.. as text; the directory has to exist for that path to
    // resolve where the system walks it part by part.
    fs::create_directory(scratch.Child(L"sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.picture));
        // Some of the pictures are files that exist and some are new names; a refusal has to leave
        // the first unchanged and the second absent.
        const bool existed = fs::exists(c.picture);
        const Bytes before = existed ? ReadWholeFile(c.picture) : Bytes();
        const ToolRun run = RunTool({L"--compare", PathText(c.first), PathText(c.second), PathText(c.picture)});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // The refusal that ends in "outside it" is a whole message already; the ones that end in
        // "itself" are followed by the note that no picture was drawn.
        EXPECT_EQ(run.err, "vantrel-pack: " + c.refusal + (c.refusal.back() == 't' ? "" : "; no picture drawn") + "\n");
        EXPECT_EQ(fs::exists(c.picture), existed);
        if (existed) {
            EXPECT_EQ(ReadWholeFile(c.picture), before);
        }
    }
    // The loop looks only at the name given, which is t.png in the last case; the pack its second
    // page would have replaced is checked here.
    EXPECT_EQ(ReadWholeFile(tallPack), BuildPack(tall));
}

TEST_F(CompareTest, APictureDrawnOnlyInPartIsTrouble) {
    std::vector<HandBuiltImage> images = {MakeImage(5, 4, 3, 24, 1)};
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    // A row is 4 * 3 = 12 bytes of the 36 the picture needs. The shortened pack still reads as a
    // pack, so the fault comes out in the drawing and not as damage.
    images[0].bytes.resize(12);  // one row of three
    const fs::path other = scratch.Child(L"other.res");
    ASSERT_TRUE(WriteFileBytes(other, BuildPack(images)));
    const fs::path picture = scratch.Child(L"part.png");
    const ToolRun run = RunTool({L"--compare", L"-q", PathText(pack), PathText(other), PathText(picture)});
    // Status 2 outranks the 1 for different, although the picture was written.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vantrel-pack: " + Utf8(other) + ": element 5: its pixel rows end after 1 of 3; drawn as far as it goes\n");
    EXPECT_TRUE(fs::exists(picture));
}

}  // namespace
