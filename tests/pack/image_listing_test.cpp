// The images of a directory, which PrepareFromDirectory converts: the
// listing of the platform, and the endings that are images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "os/files.h"
#include "os/types.h"
#include "pack/image_files.h"
#include "support/temp_directory.h"

namespace {

using Names = std::vector<std::wstring>;

Names Listed(const std::wstring& directory, ImageFiles files = ImageFiles::kBmp) {
    const ImageListing listing = ListImages(directory.c_str(), files);
    EXPECT_TRUE(listing.listed) << listing.failure;
    Names names;
    for (const os::DirectoryEntry& image : listing.images)
        names.push_back(image.name);
    return names;
}

// Through the platform's own file calls, which take any name natively too.
void Touch(const TempDirectory& directory, const std::wstring& name) {
    const std::wstring path = directory.Path().wstring() + os::kPathSeparator + name;
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(os::kNoFile, file) << "cannot create a fixture file";
    os::CloseFile(file);
}

TEST(ListImages, TakesFilesEndingInBmpInAnyCase) {
    const TempDirectory directory{L"vantrel list"};
    for (const wchar_t* name : {L"b.bmp", L"A.BMP", L"c.Bmp", L"Ж 1.bmp", L".bmp", L"notes.txt",
                                L"x.bmp.txt", L"bmp", L"y.bm"})
        Touch(directory, name);
    std::filesystem::create_directory(directory.Child(L"sub.bmp"));

    Names names = Listed(directory.Path().wstring());
#ifdef _WIN32
    // The file system decides the order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((Names{L".bmp", L"A.BMP", L"b.bmp", L"c.Bmp", L"Ж 1.bmp"}), names);
#else
    // In the order NTFS lists them, the same on every machine.
    EXPECT_EQ((Names{L".bmp", L"A.BMP", L"b.bmp", L"c.Bmp", L"Ж 1.bmp"}), names);
#endif
}

// PNG files, where asked for, in the one order of all the names: a PNG
// never comes behind the BMP files as a group.
TEST(ListImages, TakesPngFilesInTheOneOrderWhereAsked) {
    const TempDirectory directory{L"vantrel list"};
    for (const wchar_t* name : {L"b.png", L"A.BMP", L"c.PnG", L"a.png", L"b.bmp", L"x.png.txt", L"png",
                                L"y.pn"})
        Touch(directory, name);
    std::filesystem::create_directory(directory.Child(L"sub.png"));
    const std::wstring path = directory.Path().wstring();
    Names both = Listed(path, ImageFiles::kBmpAndPng);
    Names bmpOnly = Listed(path, ImageFiles::kBmp);
#ifdef _WIN32
    // The file system decides the order.
    std::sort(both.begin(), both.end());
    std::sort(bmpOnly.begin(), bmpOnly.end());
    EXPECT_EQ((Names{L"A.BMP", L"a.png", L"b.bmp", L"b.png", L"c.PnG"}), both);
#else
    EXPECT_EQ((Names{L"A.BMP", L"a.png", L"b.bmp", L"b.png", L"c.PnG"}), both);
#endif
    EXPECT_EQ((Names{L"A.BMP", L"b.bmp"}), bmpOnly);
}

TEST(ListImages, MissingDirectoryGivesNothingAndTellsWhy) {
    const TempDirectory directory{L"vantrel list"};
    for (const ImageFiles files : {ImageFiles::kBmp, ImageFiles::kBmpAndPng}) {
        const ImageListing listing = ListImages(directory.Child(L"nowhere").wstring().c_str(), files);
        EXPECT_FALSE(listing.listed);
        EXPECT_FALSE(listing.failure.empty());
        EXPECT_TRUE(listing.images.empty());
    }
}

// What the listing found each image to be goes with it, for the reader.
TEST(ListImages, ImagesCarryTheirKind) {
    const TempDirectory directory{L"vantrel list"};
    Touch(directory, L"1.bmp");
    Touch(directory, L"2.png");
    const ImageListing listing = ListImages(directory.Path().wstring().c_str(), ImageFiles::kBmpAndPng);
    ASSERT_EQ(2u, listing.images.size());
    for (const os::DirectoryEntry& image : listing.images)
        EXPECT_EQ(os::FileKind::kRegular, image.kind);
}

#ifndef _WIN32
TEST(ListImages, OrderIsTotalAndIgnoresCase) {
    const TempDirectory directory{L"vantrel list"};
    for (const wchar_t* name : {L"b.bmp", L"B.bmp", L"a.BMP", L"C.bmp", L"a.bmp"})
        Touch(directory, name);
    EXPECT_EQ((Names{L"a.BMP", L"a.bmp", L"B.bmp", L"b.bmp", L"C.bmp"}),
              Listed(directory.Path().wstring()));
}

// NTFS compares the UTF-16 units of the upper-cased names: the signs between
// the upper- and lower-case letters sort behind the letters, Cyrillic letters
// are upper-cased too, and a character beyond U+FFFF counts as its surrogates.
TEST(ListImages, OrderIsTheOneNtfsLists) {
    const TempDirectory directory{L"vantrel list"};
    const Names ntfsOrder = {L"1.bmp", L"a.bmp", L"Z.bmp", L"[.bmp", L"^.bmp", L"_1.bmp", L"`.bmp",
                             L"{.bmp", L"ё.bmp", L"а.bmp", L"Я.bmp", L"\U0001F600.bmp", L"\uFF01.bmp"};
    for (auto name = ntfsOrder.rbegin(); name != ntfsOrder.rend(); ++name)
        Touch(directory, *name);
    EXPECT_EQ(ntfsOrder, Listed(directory.Path().wstring()));
}

// Links are followed as Windows would see the files they point to; a link
// that leads nowhere is listed, for the reader to refuse.
TEST(ListImages, FollowsLinksToFiles) {
    const TempDirectory directory{L"vantrel list"};
    Touch(directory, L"real.bmp");
    std::filesystem::create_directory(directory.Child(L"folder"));
    std::filesystem::create_symlink(directory.Child(L"real.bmp"), directory.Child(L"link.bmp"));
    std::filesystem::create_symlink(directory.Child(L"folder"), directory.Child(L"folder.bmp"));
    std::filesystem::create_symlink(directory.Child(L"gone"), directory.Child(L"broken.bmp"));
    EXPECT_EQ((Names{L"broken.bmp", L"link.bmp", L"real.bmp"}),
              Listed(directory.Path().wstring()));
}

// Every match that is not a directory, as Windows lists it: what cannot be
// read as a file is the reader's to refuse, with lines that name it.
TEST(ListImages, ListsEverythingButDirectories) {
    const TempDirectory directory{L"vantrel list"};
    const auto child = [&directory](const wchar_t* name) { return directory.Child(name); };
    ASSERT_EQ(0, mkfifo(child(L"fifo.bmp").c_str(), 0600));
    std::filesystem::create_symlink("/dev/null", child(L"device.bmp"));
    std::filesystem::create_symlink(child(L"loop.bmp"), child(L"loop.bmp"));
    std::filesystem::create_symlink(child(L"gone"), child(L"dangling.bmp"));
    std::filesystem::create_symlink(child(L"a"), child(L"cycle 1.bmp"));
    std::filesystem::create_symlink(child(L"cycle 1.bmp"), child(L"a"));
    std::filesystem::create_directory(child(L"folder.bmp"));
    std::filesystem::create_directory(child(L"folder"));
    std::filesystem::create_symlink(child(L"folder"), child(L"folder link.bmp"));
    EXPECT_EQ((Names{L"cycle 1.bmp", L"dangling.bmp", L"device.bmp", L"fifo.bmp", L"loop.bmp"}),
              Listed(directory.Path().wstring()));
}
#endif

}  // namespace
