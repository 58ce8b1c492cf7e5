// The builder's output path: the separator rule, the forced ".res" and the
// save dialog through which the user chooses it.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "os/types.h"
#include "pack/resource_builder.h"
#include "support/recording_log.h"

namespace {

const std::wstring kSeparator(1, os::kPathSeparator);
const wchar_t kOtherSeparator = os::kPathSeparator == L'\\' ? L'/' : L'\\';

std::wstring OutputFileLine(const std::wstring& path) {
    return L"Output file was set as " + path;
}

class BuilderOutputFileTest : public ::testing::Test {
protected:
    std::wstring Stored() const { return builder.GetOutputFile().c_str(); }

    RecordingLog log;
    ResourceBuilder builder;
};

struct ExtensionCase {
    std::wstring given;
    std::wstring stored;
};

TEST_F(BuilderOutputFileTest, ForcesTheResExtensionWithoutChangingThePath) {
    const std::wstring dir = L"out" + kSeparator;
    const ExtensionCase cases[] = {
        {dir + L"skin.res", dir + L"skin.res"},
        {dir + L"Skin.RES", dir + L"Skin.RES"},
        {dir + L"skin.rEs", dir + L"skin.rEs"},
        {dir + L"skin.bmp", dir + L"skin.bmp.res"},
        {dir + L"skin", dir + L"skin.res"},
        {dir + L"skin.resx", dir + L"skin.resx.res"},
        {L"a" + kSeparator + L"b", L"a" + kSeparator + L"b.res"},          // fewer than 4
        {kSeparator + L"res", kSeparator + L"res.res"},                    // 4, not ".res"
    };
    for (const ExtensionCase& c : cases) {
        log.lines.clear();
        EXPECT_TRUE(builder.SetOutputFile(c.given.c_str()));
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(log.lines, std::vector<std::wstring>{OutputFileLine(c.stored)});
    }
}

TEST_F(BuilderOutputFileTest, PathWithoutThePlatformSeparatorIsRefusedSilently) {
    const std::wstring first = L"out" + kSeparator + L"first.res";
    ASSERT_TRUE(builder.SetOutputFile(first.c_str()));
    log.lines.clear();

    const std::wstring refused[] = {L"skin.res", L"out" + std::wstring(1, kOtherSeparator) + L"skin.res",
                                    L""};
    for (const std::wstring& path : refused) {
        EXPECT_FALSE(builder.SetOutputFile(path.c_str()));
        EXPECT_EQ(Stored(), first);
    }
    EXPECT_TRUE(log.lines.empty());
}

// The stand-in for the user at the save dialog: remembers how it was asked
// and answers with `answer`, or cancels when there is none.
struct SaveDialogStandIn {
    static bool Show(os::WindowHandle owner, const wchar_t* title, const wchar_t* initialDirectory,
                     const wchar_t* filter, wchar_t* path, int capacity) {
        ++calls;
        askedOwner = owner;
        askedTitle = title;
        askedInitialDirectory = initialDirectory;
        askedFilter = ReadFilter(filter);
        askedCapacity = capacity;
        bufferStartedEmpty = path[0] == L'\0';
        if (answer == nullptr)
            return false;
        std::wcsncpy(path, answer, capacity - 1);
        path[capacity - 1] = L'\0';
        return true;
    }

    // The description/pattern pairs, each with its zero, up to the extra zero.
    static std::wstring ReadFilter(const wchar_t* filter) {
        std::wstring pairs;
        for (const wchar_t* part = filter; *part != L'\0'; part += std::wcslen(part) + 1)
            pairs.append(part, std::wcslen(part) + 1);
        return pairs;
    }

    static void Reset(const wchar_t* newAnswer) {
        answer = newAnswer;
        calls = 0;
    }

    static inline const wchar_t* answer = nullptr;
    static inline int calls = 0;
    static inline os::WindowHandle askedOwner = nullptr;
    static inline std::wstring askedTitle;
    static inline std::wstring askedInitialDirectory;
    static inline std::wstring askedFilter;
    static inline int askedCapacity = 0;
    static inline bool bufferStartedEmpty = false;
};

class BuilderSaveDialogTest : public BuilderOutputFileTest {
protected:
    void SetUp() override { builder.SetSaveDialog(&SaveDialogStandIn::Show); }
};

TEST_F(BuilderSaveDialogTest, AsksWithTheOwnerTitleInitialDirectoryAndFilter) {
    int ownerStandIn = 0;
    builder.SetOwnerWindow(&ownerStandIn);
    SaveDialogStandIn::Reset(L"chosen");  // a dialog's answer needs no separator
    ASSERT_TRUE(builder.SetOutputFile());

    EXPECT_EQ(SaveDialogStandIn::calls, 1);
    EXPECT_EQ(SaveDialogStandIn::askedOwner, &ownerStandIn);
    EXPECT_EQ(SaveDialogStandIn::askedTitle, L"Сохранить");
    EXPECT_EQ(SaveDialogStandIn::askedInitialDirectory, L"." + kSeparator);
    const wchar_t expectedFilter[] = L"Файл ресурса (*.res)\0*.res\0";
    EXPECT_EQ(SaveDialogStandIn::askedFilter,
              std::wstring(expectedFilter, sizeof expectedFilter / sizeof *expectedFilter - 1));
    EXPECT_EQ(SaveDialogStandIn::askedCapacity, 32768);
    EXPECT_TRUE(SaveDialogStandIn::bufferStartedEmpty);

    EXPECT_EQ(Stored(), L"chosen.res");
    EXPECT_EQ(log.lines, std::vector<std::wstring>{OutputFileLine(L"chosen.res")});
}

// The program takes long paths: a chosen path past the classic 260
// characters is kept whole, not cut.
TEST_F(BuilderSaveDialogTest, AChosenPathOfAnyLengthIsKeptWhole) {
    for (const std::size_t length : {255u, 259u, 308u, 1000u}) {
        SCOPED_TRACE(length);
        const std::wstring chosen = L"out" + kSeparator + std::wstring(length - 9, L'd') + L"a.res";
        ASSERT_EQ(chosen.size(), length);
        SaveDialogStandIn::Reset(chosen.c_str());
        ASSERT_TRUE(builder.SetOutputFile());
        EXPECT_EQ(Stored(), chosen);
    }
}

TEST_F(BuilderSaveDialogTest, CancelledOrEmptyChoiceKeepsThePathAndSaysNothing) {
    const std::wstring first = L"out" + kSeparator + L"first.res";
    ASSERT_TRUE(builder.SetOutputFile(first.c_str()));
    log.lines.clear();

    for (const wchar_t* answer : {static_cast<const wchar_t*>(nullptr), L""}) {
        SaveDialogStandIn::Reset(answer);
        EXPECT_FALSE(builder.SetOutputFile());
        EXPECT_EQ(SaveDialogStandIn::calls, 1);
        EXPECT_EQ(Stored(), first);
    }
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
