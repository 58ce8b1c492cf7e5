// vantrel-pack --contact-sheet run in-process: the sheet written and told,
// elements drawn in part or not at all reported, damaged packs and
// unwritable sheets refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "cli/command_line.h"
#include "os/text.h"
#include "sheet/sheet_layout.h"
#include "support/bmp_writer.h"
#include "support/hand_built_pack.h"
#include "support/image_magick.h"
#include "support/temp_directory.h"
#include "support/wide_path.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// The path as the tool prints it.
std::string Utf8(const fs::path& path) {
    // Wide text first and then UTF-8, so that the sheet's Cyrillic name compares equal to what the
    // tool prints.
    return os::ToUtf8(PathText(path).c_str());
}

// Makes only the directory and the names: a test writes the pack it needs, and one that writes
// none has a missing pack.
class ContactSheetTest : public testing::Test {
protected:
    const TempDirectory scratch{L"vantrel sheet"};
    const fs::path pack = scratch.Child(L"skin.res");
    const fs::path sheet = scratch.Child(L"скин sheet.png");

    // Puts the command and its two operands first and the extra options after them, so these tests
    // also show that options may follow operands.
    ToolRun Draw(std::vector<std::wstring> more = {}) {
        more.insert(more.begin(), {L"--contact-sheet", PathText(pack), PathText(sheet)});
        return RunTool(more);
    }
};

// Four images at four bit depths, 24, 8, 1 and 32. Two share the identifier 12 and one is
// negative, which is what the labels below turn on; the tests also rely on the order, as they
// change images by index.
std::vector<HandBuiltImage> Images() {
    return {MakeImage(12, 7, 5, 24, 1), MakeImage(12, 3, 2, 8, 2), MakeImage(4, 20, 3, 1, 3),
            MakeImage(-2, 1, 1, 32, 4)};
}

// What is drawn where is the sheet's own test (tests/sheet); here the
// command writes one picture of the laid-out size, which another decoder
// reads, and says so.
TEST_F(ContactSheetTest, ASheetOfTheLaidOutSizeIsWrittenAndTold) {
    const std::vector<HandBuiltImage> images = Images();
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    const ToolRun run = Draw();
    ASSERT_EQ(run.status, 0) << run.err;
    // What was written is told on standard error, so standard output stays empty even on success.
    EXPECT_EQ(run.out, "");

    // The second 12 in the pack's order is labelled 12.1, and the negative identifier keeps its
    // sign.
    const std::vector<std::string> labels = {"12", "12.1", "4", "-2"};
    std::vector<SheetElement> elements;
    for (std::size_t i = 0; i < images.size(); ++i)
        elements.push_back({images[i].entry.width, images[i].entry.height, labels[i]});
    const SheetLayout layout = LayOutSheet(elements);
    EXPECT_EQ(run.err, Utf8(sheet) + ": 4 elements on a sheet of " + std::to_string(layout.width) +
                           " x " + std::to_string(layout.height) + " pixels\n");
    const auto decoded = DecodeWithImageMagick(sheet, "rgb");
    ASSERT_TRUE(decoded);
    // Three bytes a pixel with no padding, so a sheet of another area than the laid-out one fails.
    EXPECT_EQ(decoded->size(), 3u * layout.width * layout.height);
}

TEST_F(ContactSheetTest, AnEntryDrawnInPartIsReportedAndTheSheetWritten) {
    std::vector<HandBuiltImage> images = Images();
    // A row of 20 pixels at 1 bit takes 3 bytes, padded to 4. The palette comes first in the
    // bytes, so palette plus 4 keeps it whole and leaves one row of pixels.
    images[2].bytes.resize(images[2].entry.paletteBytes + 4);  // one row of three
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    const ToolRun run = Draw({L"--quiet"});
    // Status 1 although the sheet is there: a sheet drawn in part is not a success, and --quiet
    // does not silence the report.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantrel-pack: " + Utf8(pack) +
                           ": element 4: its pixel rows end after 1 of 3; drawn as far as it goes\n");
    EXPECT_TRUE(DecodeWithImageMagick(sheet, "rgb"));
}

TEST_F(ContactSheetTest, AnElementTooLargeToDrawIsReportedAsNotDrawn) {
    std::vector<HandBuiltImage> images = Images();
    // One pixel past the limit in width alone, which is enough to leave the element undrawn; the
    // others are still drawn and the sheet is written.
    images.push_back(MakeImage(9, kLargestDrawnSide + 1, 2, 24, 5));
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(images)));
    const ToolRun run = Draw({L"--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantrel-pack: " + Utf8(pack) + ": element 9: not drawn: larger than 4096 pixels a side\n");
    EXPECT_TRUE(fs::exists(sheet));
}

TEST_F(ContactSheetTest, ADamagedPackIsRefusedBeforeAnythingIsWritten) {
    std::vector<std::uint8_t> bytes = BuildPack(Images());
    // The byte taken away belongs to the last image, so the fault is told of entry 4, counting
    // from 1.
    bytes.pop_back();
    ASSERT_TRUE(WriteFileBytes(pack, bytes));
    const ToolRun run = Draw();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vantrel-pack: " + Utf8(pack) + ": entry 4: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("vantrel-pack: " + Utf8(pack) + " is damaged; no sheet written\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(sheet));
    // The pack is the one thing in the directory, so no half-written or temporary file was left
    // behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
}

TEST_F(ContactSheetTest, AMissingPackIsRefused) {
    const ToolRun run = Draw();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("vantrel-pack: cannot read " + Utf8(pack) + ": ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(sheet));
}

TEST_F(ContactSheetTest, AnUnwritableSheetLeavesWhatWasThere) {
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(Images())));
    const fs::path nowhere = scratch.Child(L"missing") / "sheet.png";
    const ToolRun missing = RunTool({L"--contact-sheet", PathText(pack), PathText(nowhere)});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "vantrel-pack: the sheet's directory " + Utf8(nowhere.parent_path()) +
                               " does not exist; no sheet written\n");
    // The missing directory must not be made for the sheet's sake.
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));

    // A directory at the sheet's name is not replaced.
    fs::create_directory(sheet);
    const ToolRun directory = Draw();
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.err.rfind("vantrel-pack: cannot write " + Utf8(sheet) + ": ", 0), 0u)
        << directory.err;
    EXPECT_TRUE(fs::is_directory(sheet));
    // The pack and the directory at the sheet's name: the failed write has left nothing beside
    // them.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 2);
}

TEST_F(ContactSheetTest, AnExistingSheetIsReplacedWhole) {
    ASSERT_TRUE(WriteFileBytes(pack, BuildPack(Images())));
    // Longer than the new sheet, so that writing over it without cutting it off would leave old
    // bytes at its end and the size check below would catch them.
    ASSERT_TRUE(WriteFileBytes(sheet, Bytes(100000, 7)));
    EXPECT_EQ(Draw({L"-q"}).status, 0);
    const Bytes written = ReadWholeFile(sheet);
    ASSERT_GT(written.size(), 8u);
    // The eight bytes that begin every PNG file.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_LT(written.size(), 100000u);
}

TEST(ContactSheetArguments, TakeAPackAndAPicture) {
    PackToolOptions options;
    std::wstring error;
    ASSERT_TRUE(ParseToolArguments({L"-q", L"--contact-sheet", L"a.res", L"a.png"}, options, error));
    EXPECT_EQ(options.action, PackToolOptions::Action::kContactSheet);
    EXPECT_EQ(options.operand, L"a.res");
    EXPECT_EQ(options.sheet, L"a.png");
    EXPECT_TRUE(options.quiet);

    // Too few and too many operands, a second action beside this one, options that do not go with
    // a sheet, and a value given to an option that takes none.
    const std::vector<std::wstring> refused[] = {
        {L"--contact-sheet", L"a.res"},
        {L"--contact-sheet", L"a.res", L"a.png", L"b.png"},
        {L"--contact-sheet", L"--list", L"a.res", L"a.png"},
        {L"--contact-sheet", L"--extract", L"a.res", L"a.png"},
        {L"--contact-sheet", L"-o", L"x", L"a.res", L"a.png"},
        {L"--contact-sheet", L"--hi-res", L"a.res", L"a.png"},
        {L"--contact-sheet", L"--force", L"a.res", L"a.png"},
        {L"--contact-sheet=a.res", L"a.png"},
    };
    for (const std::vector<std::wstring>& arguments : refused) {
        EXPECT_FALSE(ParseToolArguments(arguments, options, error));
        EXPECT_FALSE(error.empty());
        // The whole tool gives 2 for a command it cannot accept, apart from the 1 that the tests
        // above expect when an accepted command fails.
        EXPECT_EQ(RunTool(arguments).status, 2);
    }
}

}  // namespace
