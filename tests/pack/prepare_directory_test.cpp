// Preparation from every bitmap of a directory.
#include <filesystem>
#include <fstream>
#include <map>

#include "convert_fixture.h"

namespace {

using Lines = std::vector<std::wstring>;

// Tests compare log lines whole, so this text has to match the builder's letter for letter, the
// odd spelling and the three dots included.
const wchar_t kSuccess[] = L"Data prepared successfull...";
const wchar_t kWithErrors[] = L"Data prepared with some errors...";

using PrepareFromDirectoryTest = ConvertTest;

TEST_F(PrepareFromDirectoryTest, IdentifiersComeFromTheFileNames) {
    // Each file has its own width, so its entry can be found in any order.
    const std::map<std::int32_t, std::int32_t> idByWidth = {
        {1, 12}, {2, 7}, {3, 12}, {4, 0}, {5, -3}, {6, 5}, {7, 5}, {8, 2147483647}, {9, -2147483647 - 1},
    };
    // The identifier is the number the name starts with. Leading zeros and a leading blank do not
    // count, and reading stops at the first character that is not a digit: 007 gives 7, 12.old
    // gives 12, 5a gives 5, and abc, with no number, gives 0.
    WriteImage(L"12.bmp", 1);
    WriteImage(L"007.bmp", 2);
    WriteImage(L"12.old.bmp", 3);
    WriteImage(L"abc.bmp", 4);
    WriteImage(L"-3.bmp", 5);
    WriteImage(L" 5.bmp", 6);
    WriteImage(L"5a.bmp", 7);
    // A number too large for 32 bits stops at the nearest limit instead of wrapping: this one
    // gives 2147483647, the negative one below gives -2147483648.
    WriteImage(L"99999999999.bmp", 8);
    WriteImage(L"-99999999999.bmp", 9);

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(idByWidth.size(), builder.GetCount());
    for (std::uint32_t slot = 0; slot < builder.GetCount(); ++slot) {
        const ResourceEntry& entry = builder.GetEntry(slot);
        // A width that was never written makes at() throw, so a stray entry fails the test.
        EXPECT_EQ(idByWidth.at(entry.width), entry.id) << "width " << entry.width;
    }
    ExpectPackInvariants(builder);
    EXPECT_EQ(Lines{kSuccess}, log.lines);
}

TEST_F(PrepareFromDirectoryTest, DirectoryNameDoesNotGiveTheIdentifier) {
    // An identifier taken from the whole path or from the directory would be 42 here; the expected
    // 0 can only come from abc.
    const TempDirectory numbered{L"42.skin"};
    BmpSpec bmp;
    ASSERT_TRUE(WriteBmp(numbered.Child(L"abc.bmp"), bmp));

    ASSERT_TRUE(builder.PrepareFromDirectory(numbered.Path().wstring().c_str()));
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(0, builder.GetEntry(0).id);
}

TEST_F(PrepareFromDirectoryTest, DuplicateIdentifiersKeepBothEntries) {
    WriteImage(L"5.bmp", 1);
    WriteImage(L"05.bmp", 2);

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(2u, builder.GetCount());
    EXPECT_EQ(5, builder.GetEntry(0).id);
    EXPECT_EQ(5, builder.GetEntry(1).id);
    // The order of the two entries is left open, so only their different widths show that neither
    // file replaced the other.
    EXPECT_NE(builder.GetEntry(0).width, builder.GetEntry(1).width);
    ExpectPackInvariants(builder);
}

TEST_F(PrepareFromDirectoryTest, OnlyRegularBitmapFilesAreTaken) {
    // A directory with a perfect bitmap name: the name alone must not be enough.
    std::filesystem::create_directory(images.Child(L"7.bmp"));
    WriteImage(L"notes.txt", 1);
    WriteImage(L"8.png", 1);
    WriteImage(L"bmp", 1);
    WriteImage(L"9.bmp.old", 1);

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    // Finding no bitmap counts as success but leaves no table, unlike a directory where all files
    // fail to load.
    EXPECT_FALSE(builder.HasTable());
    EXPECT_EQ(0u, builder.GetCount());
    EXPECT_EQ(Lines{kSuccess}, log.lines);
}

#ifndef _WIN32
// A native file name may hold any bytes; it must reach the reader unchanged.
TEST_F(PrepareFromDirectoryTest, NameThatIsNotUtf8IsLoaded) {
    // The bytes 0xff and 0xfe occur in no valid UTF-8 text. They stand before the 9, so the name
    // starts with no number and the identifier is 0.
    const std::filesystem::path name(std::string("\xff\xfe 9.bmp"));
    ASSERT_TRUE(WriteBmp(images.Path() / name, BmpSpec{}));

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(0, builder.GetEntry(0).id);
    EXPECT_EQ(Lines{kSuccess}, log.lines);
}
#endif

TEST_F(PrepareFromDirectoryTest, MissingDirectoryGivesNoTable) {
    ASSERT_TRUE(builder.PrepareFromDirectory(PathOf(L"nowhere").c_str()));
    EXPECT_FALSE(builder.HasTable());
    EXPECT_EQ(Lines{kSuccess}, log.lines);
}

TEST_F(PrepareFromDirectoryTest, EveryFileFailingLeavesAnEmptyTable) {
    WriteJunk(L"1.bmp");
    WriteJunk(L"2.bmp");

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    // A table with no entries still counts as a table, and the call still returns true; only the
    // log tells of the failures.
    EXPECT_TRUE(builder.HasTable());
    EXPECT_EQ(0u, builder.GetCount());
    ASSERT_EQ(5u, log.lines.size());
    EXPECT_EQ(kWithErrors, log.lines.back());
}

TEST_F(PrepareFromDirectoryTest, EmptyDirectoryStringKeepsTheEarlierTable) {
    WriteImage(L"1.bmp", 1);
    WriteImage(L"2.bmp", 2);
    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    log.lines.clear();

    // The empty string is refused before anything is touched: no line is logged and both earlier
    // entries can still be written.
    EXPECT_FALSE(builder.PrepareFromDirectory(Str()));
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(2u, builder.GetCount());
    ExpectWrittenPackHoldsTheTable();
}

TEST_F(PrepareFromDirectoryTest, NewPreparationReplacesTheTable) {
    WriteImage(L"1.bmp", 1);
    WriteImage(L"2.bmp", 2);
    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(2u, builder.GetCount());

    const TempDirectory other{L"vantrel convert other"};
    ASSERT_TRUE(WriteBmp(other.Child(L"3.bmp"), BmpSpec{}));
    ASSERT_TRUE(builder.PrepareFromDirectory(other.Path().wstring().c_str()));
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(3, builder.GetEntry(0).id);
    // Offsets start again at 0, so nothing of the two earlier blocks is counted in.
    EXPECT_EQ(0u, builder.GetEntry(0).offset);
}

}  // namespace
