// vantrel-pack's own lines about a conversion, run in-process: the reason
// for each image left out (shown even with --quiet), the warnings where the
// pack will surprise, and --strict, which writes no pack when there is
// either. Each case states its files, its command line, every line expected
// on standard error and the exit status.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/reasons.h"
#include "os/text.h"
#include "os/types.h"
#include "support/bmp_writer.h"
#include "support/png_writer.h"
#include "support/temp_directory.h"
#include "support/wide_path.h"
#include "tool_run.h"
#include "support/file_bytes.h"
#include "pack/pack_check.h"

namespace {

// Builds small image files, runs the tool on them through RunTool, and compares its standard error
// text and the pack it wrote with what is expected. Good, Bmp, WithAlphaMask and
// PngWithDamagedText make the bytes. RunCases puts them into a fresh directory for each case,
// fills in the expected text with Expand, and reads a written pack back through CheckPack. Tests
// that do not fit that table, such as those with a link, a held file or an earlier pack, set up
// their own directory and run.
const Bytes kPngStart = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

Bytes Good() { return BuildBmp(BmpSpec{}); }

// A PNG image whose tEXt chunk, behind the pixels, has a bad checksum.
Bytes PngWithDamagedText() {
    // The keyword "Title", its zero terminator and one character of text make a well-formed tEXt
    // body, so the checksum is the one thing wrong with the chunk.
    const Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'x'};
    // The chunk goes in just before IEND, so the damage touches nothing that the picture needs.
    // That is why the cases expect a warning and a packed element 7, not an image left out.
    return InsertChunk(EncodePng(RandomPngPicture(4, 4, 2, 8, false, 1)), PngChunk("tEXt", text, true), "IEND");
}

// Shared by the plain case and the --strict case, which expect the same line and differ in the
// exit status and in whether a pack is written. The text contains 7.png, so a case that uses it
// must give the file that name.
const std::string kDamagedText =
    "vantrel-pack: warning: {skin}/7.png: the PNG's tEXt chunk has a bad checksum, so it was ignored\n";

// Starts from the default BmpSpec, the same image as Good() with 54 bytes of headers and 24 bytes
// of pixels, and lets the caller change fields before the bytes are built. The parameter is a
// plain function pointer, so a lambda passed here must capture nothing.
Bytes Bmp(void (*adjust)(BmpSpec&)) {
    BmpSpec bmp;
    adjust(bmp);
    return BuildBmp(bmp);
}

// A bit-field image behind a 124-byte header, with the alpha mask given.
Bytes WithAlphaMask(std::uint32_t alpha) {
    BmpSpec bmp;
    bmp.headerSize = kVersion5HeaderSize;
    bmp.bitCount = 32;
    bmp.compression = kBitFields;
    // Red, green and blue come first and alpha is appended as the fourth, the order in which the
    // later BMP headers keep their masks.
    Bytes masks = ChannelMasks(0xFF0000, 0x00FF00, 0x0000FF);
    // Appends the alpha mask low byte first, as BMP stores its numbers: 0xFF000000 becomes 00 00
    // 00 FF. An alpha of 0 still appends four bytes, so both cases have the same layout and differ
    // in the mask's value alone.
    for (int shift = 0; shift < 32; shift += 8)
        masks.push_back(static_cast<std::uint8_t>(alpha >> shift));
    bmp.palette = masks;
    return BuildBmp(bmp);
}

struct SkinFile {
    // Wide, because some cases need names outside ASCII, such as Arabic-Indic digits or an
    // ideographic space.
    std::wstring name;
    Bytes bytes;
};

// What joins a directory and a name in the tool's lines: '\\' on Windows.
const std::string kSeparator = os::ToUtf8(std::wstring(1, os::kPathSeparator).c_str());

// The lines of the two a left-out image gets from the builder.
std::string LeftOut(const std::string& name) {
    // The directory is not known until the case runs, so the placeholder stays in the text and the
    // result must pass through Expand before it is compared. The blank before the last line break
    // belongs to the expected line.
    return "!!!Error loading file {skin}/" + name + "\n      ---Excluding from conversion \n";
}

// The last line of a run that wrote its pack with images left out.
std::string Summary(const std::string& leftOut, const std::string& holds) {
    // The caller words both counts, so singular and plural are its concern: "1 of 2" and "1 entry"
    // give "1 of 2 images left out; {pack} holds 1 entry, qVGA". The resolution is fixed, which
    // fits runs without --hi-res.
    return "vantrel-pack: " + leftOut + " images left out; {pack} holds " + holds + ", qVGA\n";
}

// The tables fill this by position, so a field that is added or moved here changes the meaning of
// every row below.
struct Case {
    const char* what;
    std::vector<SkinFile> files;
    std::vector<std::wstring> options;  // before -o PACK SKIN
    // Compared as a whole, so one extra or missing line fails the case, and an empty text demands
    // a run that says nothing.
    std::string err;                    // {skin}/ stands for the directory and separator
    int status;
    // In the order of the pack's entries, repeats included. With a nonzero status RunCases never
    // looks at it.
    std::vector<std::int32_t> ids;      // of the pack written; none when it is not
};

// "{skin}/" becomes the directory and the separator, "{skin}" the directory
// and "{pack}" the pack.
std::string Expand(std::string text, const std::string& skin, const std::string& pack) {
    // "{skin}/" must be handled before "{skin}". The other way round, the shorter placeholder
    // would match first and leave the '/' behind, which is wrong where the separator is '\\'.
    const std::pair<std::string, std::string> placeholders[] = {
        {"{skin}/", skin + kSeparator}, {"{skin}", skin}, {"{pack}", pack}};
    // Each search starts again from the beginning of the text, so the loop ends only if a value
    // does not contain its own placeholder.
    for (const auto& [placeholder, value] : placeholders)
        for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
            text.replace(at, placeholder.size(), value);
    return text;
}

// Returns nothing because the ASSERT macros leave the function they stand in, which must be void.
// A failed ASSERT therefore also ends the remaining cases of the table, while a failed EXPECT lets
// them run.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Adds the case's description to any failure below, since the line number alone is the
        // same for the whole table.
        SCOPED_TRACE(c.what);
        // A new directory for each case, so neither files nor a pack from an earlier case can be
        // seen by a later one.
        TempDirectory scratch;
        const std::filesystem::path skin = scratch.Child(L"skin");
        std::filesystem::create_directory(skin);
        for (const SkinFile& file : c.files)
            ASSERT_TRUE(WriteFileBytes(WidePath(PathText(skin) + L"/" + file.name), file.bytes));
        // The pack lies beside the skin directory and not in it, so the tool's output never mixes
        // with its input.
        const std::wstring pack = scratch.Child(L"out.res").wstring();
        std::vector<std::wstring> arguments = c.options;
        // The options under test come first, then -o with the pack, then the directory operand.
        arguments.insert(arguments.end(), {L"-o", pack, PathText(skin)});

        const ToolRun run = RunTool(arguments);
        // Both paths are converted to UTF-8 for the comparison, as the expected texts are narrow
        // strings while the tool's arguments are wide.
        EXPECT_EQ(run.err, Expand(c.err, os::ToUtf8(PathText(skin).c_str()), os::ToUtf8(pack.c_str())));
        EXPECT_EQ(run.status, c.status);
        std::vector<std::uint8_t> bytes;
        // A nonzero status must leave no pack behind, and then there is nothing to read back. The
        // cases with status 0 go on to the pack's contents, even when that pack has no entries.
        if (c.status != 0) {
            EXPECT_FALSE(std::filesystem::exists(pack)) << "a pack was written";
            continue;
        }
        ASSERT_TRUE(ReadFileBytes(pack.c_str(), bytes));
        const CheckedPack checked = CheckPack(bytes);
        // The check is independent of the messages: a pack written with images left out must still
        // be a sound one.
        EXPECT_TRUE(checked.IsUndamaged());
        std::vector<std::int32_t> ids;
        for (const CheckedEntry& entry : checked.entries)
            ids.push_back(entry.entry.id);
        // Compares order as well as content. Entries follow the sorted file names, not the element
        // numbers, so 1.bmp and icon_ok.bmp give {1, 0}.
        EXPECT_EQ(ids, c.ids);
    }
}

// Quiet runs: the two lines and the reason of each image left out, nothing
// else; the pack is written with the others.
TEST(LeftOutImages, EachGetsItsReasonEvenWhenQuiet) {
    // Most rows pair a good 12.bmp with a broken 9.bmp, so the run has something to pack and ends
    // with status 0 and the summary line. The byte counts in the messages follow from the BMP
    // layout: 18 is the 14-byte file header plus the 4-byte size field that opens the next header,
    // and 54 is 14 plus a 40-byte information header.
    RunCases({
        {"a PNG image renamed", {{L"12.bmp", Good()}, {L"9.bmp", kPngStart}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: not a BMP file (it is a PNG image): name it .png to pack it\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"a JPEG image renamed", {{L"12.bmp", Good()}, {L"9.bmp", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: not a BMP file (it is a JPEG image)\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"some other file", {{L"12.bmp", Good()}, {L"9.bmp", {'<', '?', 'x', 'm', 'l', ' '}}}, {L"--quiet"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: not a BMP file (it starts with 3C 3F 78 6D)\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"an empty file", {{L"12.bmp", Good()}, {L"9.bmp", {}}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: not a BMP file (it is empty)\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"a file header cut short", {{L"12.bmp", Good()}, {L"9.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: the header is cut short (12 of 18 bytes)\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"an information header cut short", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) { b.truncateTo = 30; })}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: the header is cut short (30 of 54 bytes)\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"a 124-byte header with --classic-headers",
         {{L"9.bmp", Bmp([](BmpSpec& b) { b.headerSize = kVersion5HeaderSize; })}},
         {L"-q", L"--classic-headers"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: the 124-byte header is taken only without --classic-headers\n" +
             Summary("1 of 1", "0 entries"),
         0, {}},
        {"a later header with JPEG inside", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) {
                                                 // The later header has to be accepted first for the
                                                 // compression to be the reason. With
                                                 // --classic-headers the header's size alone would be
                                                 // refused.
                                                 b.headerSize = kVersion4HeaderSize;
                                                 b.compression = 4;
                                             })}},
         {L"-q"}, LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: compression 4 (JPEG) cannot be packed\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"a header of no known size", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) { b.headerSize = 64; })}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: a 64-byte header is of no kind taken (12 or 40 bytes; "
                            "108 or 124 without --classic-headers)\n" + Summary("1 of 2", "1 entry"),
         0, {12}},
        {"a palette cut short", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) {
                                      // At 8 bits per pixel the palette has 256 entries of 4
                                      // bytes, the 1024 in the message.
                                      b.bitCount = 8;
                                      // The file ends 100 bytes after both headers, that is inside
                                      // the palette, which gives "100 of 1024".
                                      b.truncateTo = kFileHeaderBytes + kInfoHeaderSize + 100;
                                  })}},
         {L"-q"}, LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: the palette is cut short (100 of 1024 bytes)\n" + Summary("1 of 2", "1 entry"),
         0, {12}},
        {"pixel data cut short", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) { b.truncateTo = 54 + 10; })}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: the pixel data is cut short (10 of 24 bytes)\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"a negative width", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) { b.width = -4; })}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: a negative width (-4) is not taken\n" + Summary("1 of 2", "1 entry"), 0, {12}},
        {"rows stored top down", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) { b.height = -2; })}}, {L"-q"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: a negative height (-2, rows stored top down) is not taken\n" + Summary("1 of 2", "1 entry"),
         0, {12}},
        {"a file size below the pixel offset", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) { b.fileSizeField = 20; })}}, {L"-q"},
         LeftOut("9.bmp") +
             "vantrel-pack: {skin}/9.bmp: its file header gives a size (20) below the offset of its pixel data (54)\n" + Summary("1 of 2", "1 entry"),
         0, {12}},
        {"pixel data beyond what a pack can hold", {{L"12.bmp", Good()}, {L"9.bmp", Bmp([](BmpSpec& b) {
                                                         // The size reported does not come from these
                                                         // dimensions, which would need about 30,000,000,000
                                                         // bytes at 24 bits per pixel. It is the file
                                                         // header's size less the 54 bytes before the pixels:
                                                         // 4294967295 - 54 = 4294967241.
                                                         b.width = 100000;
                                                         b.height = 100000;
                                                         b.pixels = Bytes();
                                                         // The largest value the 32-bit field can hold, so
                                                         // the size taken from it lies just below 4 GiB.
                                                         b.fileSizeField = 0xFFFFFFFF;
                                                     })}},
         {L"-q"}, LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: the pixel data is too large (4294967241 bytes)\n" + Summary("1 of 2", "1 entry"),
         0, {12}},
        {"two left out, in their order", {{L"3.bmp", {}}, {L"4.bmp", Good()}, {L"5.bmp", kPngStart}}, {L"-q"},
         LeftOut("3.bmp") + "vantrel-pack: {skin}/3.bmp: not a BMP file (it is empty)\n" + LeftOut("5.bmp") +
             "vantrel-pack: {skin}/5.bmp: not a BMP file (it is a PNG image): name it .png to pack it\n" +
             Summary("2 of 3", "1 entry"),
         0, {4}},
        {"nothing wrong, nothing said", {{L"4.bmp", Good()}}, {L"-q"}, "", 0, {4}},
    });
}

// With no image to pack, no pack: the reasons and the line that says so, or
// the one line for a directory without a *.bmp, quiet or not.
// --classic-headers keeps vantrel.exe's empty pack (16 bytes, no entry).
TEST(LeftOutImages, NoPackWithoutAnImageToPack) {
    // The start shared by both hints. They differ in the advice, because renaming the file to .png
    // helps only when --classic-headers is not given.
    const std::string png = LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: not a BMP file (it is a PNG image): ";
    const std::string hint = png + "name it .png to pack it\n";
    const std::string classicHint = png + "name it .png to pack it without --classic-headers\n";
    // Ends a run that found images but could pack none; the two lines below are for a directory in
    // which no image was found.
    const std::string notPacked = "vantrel-pack: no image could be packed; {pack} not written\n";
    // With --classic-headers PNG files are not looked for, so the message must not mention them.
    // The last row shows it: a directory with just 12.png counts as having no image.
    const std::string noImage = "vantrel-pack: no *.bmp or *.png file found in {skin}; no pack written\n";
    const std::string noBitmap = "vantrel-pack: no *.bmp file found in {skin}; no pack written\n";
    // The one row with status 0 is the one with --classic-headers, where a pack without entries is
    // written. The row that is not quiet also shows the order: reasons first, then the
    // preparation's summary, then the line about the pack.
    RunCases({
        {"a PNG image renamed", {{L"9.bmp", kPngStart}}, {L"-q"}, hint + notPacked, 1, {}},
        {"two left out, not quiet", {{L"5.bmp", {}}, {L"9.bmp", kPngStart}}, {},
         LeftOut("5.bmp") + "vantrel-pack: {skin}/5.bmp: not a BMP file (it is empty)\n" + hint +
             "Data prepared with some errors...\n" + notPacked,
         1, {}},
        {"--classic-headers", {{L"9.bmp", kPngStart}}, {L"-q", L"--classic-headers"},
         classicHint + Summary("1 of 1", "0 entries"), 0, {}},
        {"no image file", {{L"notes.txt", Good()}}, {}, noImage, 1, {}},
        {"no image file, quiet", {}, {L"-q"}, noImage, 1, {}},
        {"no *.bmp, --classic-headers", {{L"12.png", Good()}}, {L"--classic-headers"}, noBitmap, 1, {}},
    });
}

// Without --quiet the reason follows the builder's two lines, before the
// preparation's summary.
TEST(LeftOutImages, TheReasonFollowsTheTwoLines) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"9.bmp"), kPngStart));
    // A second, good image, so that the conversion goes through and the status is 0 although 9.bmp
    // is left out.
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"12.bmp"), Good()));
    const std::string dir = os::ToUtf8(scratch.Path().wstring().c_str());
    const ToolRun run = RunTool({L"-o", scratch.Child(L"x.res").wstring(), scratch.Path().wstring()});
    EXPECT_EQ(run.status, 0);
    const std::string file = dir + kSeparator + "9.bmp";
    const std::string expected = "!!!Error loading file " + file + "\n      ---Excluding from conversion \n" +
                                 "vantrel-pack: " + file + ": not a BMP file (it is a PNG image): name it .png to pack it\n" +
                                 "Data prepared with some errors...\n";
    // A search and not a comparison of the whole text, since a run without -q prints further
    // progress lines. Because the expected text is one piece, its lines must still follow each
    // other with nothing between them.
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
}

// Without --quiet a warning comes once the images are read, before the pack's
// file is named.
TEST(ConversionWarnings, ComeBeforeTheOutputFile) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"icon.bmp"), Good()));
    const std::string dir = os::ToUtf8(scratch.Path().wstring().c_str());
    const std::string pack = os::ToUtf8(scratch.Child(L"x.res").wstring().c_str());
    const ToolRun run = RunTool({L"-o", scratch.Child(L"x.res").wstring(), scratch.Path().wstring()});
    EXPECT_EQ(run.status, 0);
    // Three lines in one string, so the test pins the warning's place between the preparation's
    // summary and the output file's name, not merely its presence.
    const std::string expected = "Data prepared successfull...\nvantrel-pack: warning: " + dir + kSeparator +
                                 "icon.bmp: the name starts with no digit, so the image becomes element 0\n" +
                                 "Output file was set as " + pack + "\n";
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
}

#ifndef _WIN32
// A name that leads nowhere is named with the system's reason (links and
// this reason's text are the POSIX build's; Wine makes no links).
TEST(LeftOutImages, ALinkToNothingCannotBeOpened) {
    TempDirectory scratch;
    // The target is never created. The link is still listed by its own name, and so counts as one
    // of the 2 images, but opening it fails.
    std::filesystem::create_symlink(scratch.Child(L"gone"), scratch.Child(L"9.bmp"));
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"12.bmp"), Good()));  // so that a pack is written
    const std::string dir = os::ToUtf8(scratch.Path().wstring().c_str());
    const ToolRun run = RunTool({L"-q", L"-o", scratch.Child(L"x.res").wstring(), scratch.Path().wstring()});
    EXPECT_EQ(run.status, 0);
    // The '/' can be written out here because this test is built for POSIX systems only. The text
    // is compared whole, so -q must hide everything but these lines.
    EXPECT_EQ(run.err, "!!!Error loading file " + dir + "/9.bmp\n      ---Excluding from conversion \n" +
                           "vantrel-pack: " + dir + "/9.bmp: cannot open: No such file or directory\n" +
                           "vantrel-pack: 1 of 2 images left out; " + os::ToUtf8(scratch.Child(L"x.res").wstring().c_str()) +
                           " holds 1 entry, qVGA\n");
}
#endif

#ifdef _WIN32
// A file that another program holds open without sharing is listed but cannot
// be opened; the reason is Windows' own words for it (Windows and Wine word
// it differently).
TEST(LeftOutImages, AFileHeldUnsharedCannotBeOpened) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"12.bmp"), Good()));  // so that a pack is written
    const std::wstring held = scratch.Child(L"9.bmp").wstring();
    // This handle stays open during the tool's run, and that is what makes 9.bmp impossible to
    // open.
    const os::FileHandle holder = os::CreateForWriting(held.c_str());
    ASSERT_NE(holder, os::kNoFile);
    const Bytes bytes = Good();
    // The file gets the bytes of a good image, so being held open is the only reason left for
    // leaving it out.
    ASSERT_TRUE(os::WriteBytes(holder, bytes.data(), bytes.size()));
    os::FileKind kind = os::FileKind::kUnknown;
    std::uint64_t size = 0;
    os::Failure failure = 0;
    // Opens the file here first, to see that it really is refused and to learn the failure code.
    // Its text then serves as the expected reason, so the test does not depend on the system's
    // wording.
    ASSERT_EQ(os::OpenRegularFile(held.c_str(), os::LookFirst::kYes, kind, size, failure), os::kNoFile);
    const std::string reason = os::FailureText(failure);
    ASSERT_FALSE(reason.empty());
    const std::string file = os::ToUtf8(held.c_str());
    const ToolRun run = RunTool({L"-q", L"-o", scratch.Child(L"x.res").wstring(), scratch.Path().wstring()});
    // Closed only after the run, as the tool must meet the file while it is held, and before the
    // directory is removed, since Windows does not delete a file held open in this way.
    os::CloseFile(holder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "!!!Error loading file " + file + "\n      ---Excluding from conversion \n" +
                           "vantrel-pack: " + file + ": cannot open: " + reason + "\n" +
                           "vantrel-pack: 1 of 2 images left out; " + os::ToUtf8(scratch.Child(L"x.res").wstring().c_str()) +
                           " holds 1 entry, qVGA\n");
}
#endif

// Every row ends with status 0 and a pack: notes and warnings do not keep an image out. A number
// beyond the range is held at its nearest end and does not wrap, so 4294967296 becomes 2147483647
// and not 0. It then shares that element with 2147483648.bmp, which brings the warning about 2
// files. One name can earn two warnings, as -2147483649 does for its sign and its range. Leading
// zeros do not count towards the range.
TEST(ConversionWarnings, OneLineEachAndThePackUnchanged) {
    // The rows put "note" before this text and not "warning". The difference matters to --strict,
    // which counts warnings but lets a note pass.
    const std::string later108 = "a 108-byte header: vantrel.exe leaves this file out "
                                 "(--classic-headers gives its pack; vantrel-pack.exe gives this one)\n";
    const std::string later124 = "a 124-byte header: vantrel.exe leaves this file out "
                                 "(--classic-headers gives its pack; vantrel-pack.exe gives this one)\n";
    RunCases({
        {"a name without a number", {{L"1.bmp", Good()}, {L"icon_ok.bmp", Good()}}, {L"-q"},
         "vantrel-pack: warning: {skin}/icon_ok.bmp: the name starts with no digit, so the image becomes element 0\n",
         0, {1, 0}},
        {"a sign and no digit", {{L"-x.bmp", Good()}}, {L"-q"},
         "vantrel-pack: warning: {skin}/-x.bmp: the name starts with no digit, so the image becomes element 0\n", 0,
         {0}},
        {"0 and other scripts' digits are numbers", {{L"0.bmp", Good()}, {L"\u0661\u0662.bmp", Good()}}, {L"-q"}, "",
         0, {0, 12}},
        {"a number after blanks", {{L" 7.bmp", Good()}, {L"\u3000 8.bmp", Good()}}, {L"-q"},
         "vantrel-pack: warning: {skin}/ 7.bmp: the name's number comes after blanks, so the image becomes element 7\n"
         "vantrel-pack: warning: {skin}/\u3000 8.bmp: the name's number comes after blanks, so the image becomes "
         "element 8\n",
         0, {7, 8}},
        {"a signed number", {{L"-5.bmp", Good()}, {L"+6.bmp", Good()}}, {L"-q"},
         "vantrel-pack: warning: {skin}/+6.bmp: the name's number carries a sign, so the image becomes element 6\n"
         "vantrel-pack: warning: {skin}/-5.bmp: the name's number carries a sign, so the image becomes element -5\n",
         0, {6, -5}},
        {"numbers held at the ends of the range",
         {{L"4294967296.bmp", Good()}, {L"2147483648.bmp", Good()}, {L"-2147483649.bmp", Good()}}, {L"-q"},
         "vantrel-pack: warning: {skin}/-2147483649.bmp: the name's number carries a sign, so the image becomes "
         "element -2147483648\n"
         "vantrel-pack: warning: {skin}/-2147483649.bmp: the name's number lies beyond the 32-bit range, so the "
         "image becomes element -2147483648\n"
         "vantrel-pack: warning: {skin}/2147483648.bmp: the name's number lies beyond the 32-bit range, so the "
         "image becomes element 2147483647\n"
         "vantrel-pack: warning: {skin}/4294967296.bmp: the name's number lies beyond the 32-bit range, so the "
         "image becomes element 2147483647\n"
         "vantrel-pack: warning: element 2147483647 comes from 2 files: {skin}/2147483648.bmp, "
         "{skin}/4294967296.bmp\n",
         0, {INT32_MIN, INT32_MAX, INT32_MAX}},
        {"the ends of the range themselves", {{L"2147483647.bmp", Good()}, {L"0000000002147483647.bmp", Good()}},
         {L"-q"}, "vantrel-pack: warning: element 2147483647 comes from 2 files: {skin}/0000000002147483647.bmp, "
                  "{skin}/2147483647.bmp\n",
         0, {2147483647, 2147483647}},
        {"one element from several files",
         {{L"12.bmp", Good()}, {L"12 - Copy.bmp", Good()}, {L"12.old.bmp", Good()}, {L"13.bmp", Good()}}, {L"-q"},
         "vantrel-pack: warning: element 12 comes from 3 files: {skin}/12 - Copy.bmp, {skin}/12.bmp, "
         "{skin}/12.old.bmp\n",
         0, {12, 12, 12, 13}},
        {"a file left out gives no element", {{L"12.bmp", Good()}, {L"12.old.bmp", kPngStart}}, {L"-q"},
         LeftOut("12.old.bmp") + "vantrel-pack: {skin}/12.old.bmp: not a BMP file (it is a PNG image): name it .png to pack it\n" +
             Summary("1 of 2", "1 entry"),
         0, {12}},
        {"a 108-byte header", {{L"3.bmp", Bmp([](BmpSpec& b) { b.headerSize = kVersion4HeaderSize; })}}, {L"-q"},
         "vantrel-pack: note: {skin}/3.bmp: " + later108, 0, {3}},
        {"a 124-byte bit-field header with an alpha mask", {{L"4.bmp", WithAlphaMask(0xFF000000)}}, {L"-q"},
         "vantrel-pack: note: {skin}/4.bmp: " + later124 +
             "vantrel-pack: warning: {skin}/4.bmp: the header carries an alpha mask; the pack keeps three masks, "
             "so the transparency is lost\n",
         0, {4}},
        {"a 124-byte bit-field header without one", {{L"4.bmp", WithAlphaMask(0)}}, {L"-q"},
         "vantrel-pack: note: {skin}/4.bmp: " + later124, 0, {4}},
        {"the classic headers say nothing", {{L"4.bmp", Bmp([](BmpSpec& b) { b.headerSize = kCoreHeaderSize; })}},
         {L"-q"}, "", 0, {4}},
        {"a damaged ancillary chunk, ignored", {{L"7.png", PngWithDamagedText()}}, {L"-q"}, kDamagedText, 0, {7}},
    });
}

// The last line counts images left out and warnings separately, and either one is enough for
// status 1. A repeated element is one warning however many files share it. The two rows with a
// 108-byte header show what the options change together: alone, --strict packs the file with a
// note, but with --classic-headers the image is left out and so no pack is written.
TEST(StrictConversion, WritesNoPackWhenAnythingIsAmiss) {
    RunCases({
        {"an image left out", {{L"12.bmp", Good()}, {L"9.bmp", kPngStart}}, {L"-q", L"--strict"},
         LeftOut("9.bmp") + "vantrel-pack: {skin}/9.bmp: not a BMP file (it is a PNG image): name it .png to pack it\n" +
             "vantrel-pack: --strict: 1 image left out, 0 warnings; no pack written\n",
         1, {}},
        {"a warning", {{L"12.bmp", Good()}, {L"icon.bmp", Good()}}, {L"--strict", L"-q"},
         "vantrel-pack: warning: {skin}/icon.bmp: the name starts with no digit, so the image becomes element 0\n"
         "vantrel-pack: --strict: 0 images left out, 1 warning; no pack written\n",
         1, {}},
        {"both", {{L"3.bmp", {}}, {L"12.bmp", Good()}, {L"12.old.bmp", Good()}}, {L"--strict"},
         LeftOut("3.bmp") + "vantrel-pack: {skin}/3.bmp: not a BMP file (it is empty)\n" +
             "Data prepared with some errors...\n"
             "vantrel-pack: warning: element 12 comes from 2 files: {skin}/12.bmp, {skin}/12.old.bmp\n"
             "vantrel-pack: --strict: 1 image left out, 1 warning; no pack written\n",
         1, {}},
        {"a signed number", {{L"12.bmp", Good()}, {L"-5.bmp", Good()}}, {L"--strict", L"-q"},
         "vantrel-pack: warning: {skin}/-5.bmp: the name's number carries a sign, so the image becomes element -5\n"
         "vantrel-pack: --strict: 0 images left out, 1 warning; no pack written\n",
         1, {}},
        {"a later header is a note, and packed", {{L"3.bmp", Bmp([](BmpSpec& b) { b.headerSize = kVersion4HeaderSize; })}},
         {L"--strict", L"-q"},
         "vantrel-pack: note: {skin}/3.bmp: a 108-byte header: vantrel.exe leaves this file out "
         "(--classic-headers gives its pack; vantrel-pack.exe gives this one)\n",
         0, {3}},
        {"a later header with --classic-headers is left out",
         {{L"3.bmp", Bmp([](BmpSpec& b) { b.headerSize = kVersion4HeaderSize; })}, {L"4.bmp", Good()}},
         {L"--strict", L"--classic-headers", L"-q"},
         LeftOut("3.bmp") + "vantrel-pack: {skin}/3.bmp: the 108-byte header is taken only without --classic-headers\n" +
             "vantrel-pack: --strict: 1 image left out, 0 warnings; no pack written\n",
         1, {}},
        {"a damaged ancillary chunk", {{L"7.png", PngWithDamagedText()}}, {L"--strict", L"-q"},
         kDamagedText + "vantrel-pack: --strict: 0 images left out, 1 warning; no pack written\n", 1, {}},
        {"nothing amiss", {{L"12.bmp", Good()}, {L"13.bmp", Good()}}, {L"--strict", L"-q"}, "", 0, {12, 13}},
    });
}

// A refused pack leaves the one already there as it was.
TEST(StrictConversion, KeepsTheEarlierPack) {
    TempDirectory scratch;
    const std::filesystem::path skin = scratch.Child(L"skin");
    std::filesystem::create_directory(skin);
    ASSERT_TRUE(WriteFileBytes(skin / L"9.bmp", kPngStart));
    // Four bytes that no conversion would write as a whole pack, so any rewriting of the file
    // would show in the comparison.
    const Bytes earlier = {'R', 'E', 'S', 0};
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"out.res"), earlier));
    const ToolRun run = RunTool({L"--strict", L"-q", L"-o", scratch.Child(L"out.res").wstring(), skin.wstring()});
    EXPECT_EQ(run.status, 1);
    // The status alone would not show a pack that was emptied or replaced before the refusal, so
    // the bytes themselves are compared.
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"out.res")), earlier);
}

// --list names an element that is in several entries, by the positions its
// first column shows; the pack is still undamaged.
TEST(ListRepeatedElements, AreNamedWithTheirEntries) {
    TempDirectory scratch;
    const std::filesystem::path skin = scratch.Child(L"skin");
    std::filesystem::create_directory(skin);
    // Entries follow the sorted names. "12 - Copy" comes before "12.bmp", because a blank sorts
    // before a dot, and these two become entries 1 and 2; the three files for element 13 become 3,
    // 4 and 5.
    for (const wchar_t* name : {L"12.bmp", L"12 - Copy.bmp", L"13.bmp", L"13.a.bmp", L"13.b.bmp"})
        ASSERT_TRUE(WriteFileBytes(skin / name, Good()));
    const std::wstring pack = scratch.Child(L"out.res").wstring();
    // This run warns about the repeated elements as well, but only its status matters here.
    ASSERT_EQ(RunTool({L"-q", L"-o", pack, skin.wstring()}).status, 0);

    const ToolRun run = RunTool({L"--list", pack});
    EXPECT_EQ(run.status, 0);
    const std::string name = os::ToUtf8(pack.c_str());
    // The warnings go to standard error, while the table and the verdict go to standard output.
    EXPECT_EQ(run.err, "vantrel-pack: warning: " + name + ": element 12 is in 2 entries: 1, 2\n" +
                           "vantrel-pack: warning: " + name + ": element 13 is in 3 entries: 3, 4, 5\n");
    // The blanks are part of the match: the position is right-aligned in 5 columns and the
    // identifier in the 12 after it.
    for (const char* row : {"\n    1          12 ", "\n    2          12 ", "\n    5          13 "})
        EXPECT_NE(run.out.find(row), std::string::npos) << row << run.out;
    EXPECT_NE(run.out.find(name + ": all checks passed\n"), std::string::npos) << run.out;
}

}  // namespace
