// The builder's output path: the separator rule, the forced ".res" and the
// save dialog through which the user chooses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/types.h"
#include "pack/resource_builder.h"
#include "support/recording_log.h"

namespace {

const std::wstring kSeparator(1, os::kPathSeparator);
// The separator the platform does not use. The refusal test needs it, because a path holding only
// this one counts as having no separator.
const wchar_t kOtherSeparator = os::kPathSeparator == L'\\' ? L'/' : L'\\';

std::wstring OutputFileLine(const std::wstring& path) {
    return L"Output file was set as " + path;
}

class BuilderOutputFileTest : public ::testing::Test {
protected:
    // Copies the path into a std::wstring so that comparisons go by content and not by pointer.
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
    // The last four characters decide, whatever their case: Skin.RES stays as it is, while
    // skin.resx ends in "resx" and becomes skin.resx.res. An extension is added and never swapped,
    // so skin.bmp becomes skin.bmp.res.
    for (const ExtensionCase& c : cases) {
        log.lines.clear();
        EXPECT_TRUE(builder.SetOutputFile(c.given.c_str()));
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(log.lines, std::vector<std::wstring>{OutputFileLine(c.stored)});
    }
}

TEST_F(BuilderOutputFileTest, PathWithoutThePlatformSeparatorIsRefusedSilently) {
    const std::wstring first = L"out" + kSeparator + L"first.res";
    // A path is stored first, so that a refusal that cleared or overwrote it would show.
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
    static bool Choose(os::WindowHandle window, std::wstring& path) {
        ++calls;
        askedWindow = window;
        if (answer == nullptr)
            return false;
        path = answer;
        return true;
    }

    // The static members outlive a test, so each use of the dialog starts here. The asked values
    // are not cleared; they mean something only once calls is above 0.
    static void Reset(const wchar_t* newAnswer) {
        answer = newAnswer;
        calls = 0;
    }

    static inline const wchar_t* answer = nullptr;
    static inline int calls = 0;
    static inline os::WindowHandle askedWindow = nullptr;
};

class BuilderSaveDialogTest : public BuilderOutputFileTest {
protected:
    void SetUp() override { builder.SetPackFileChooser(&SaveDialogStandIn::Choose); }
};

// The chooser is handed the program's window, whose active pop-up it
// belongs to.
TEST_F(BuilderSaveDialogTest, AsksWithTheOwnerWindow) {
    int ownerStandIn = 0;
    builder.SetOwnerWindow(&ownerStandIn);
    SaveDialogStandIn::Reset(L"chosen");  // a dialog's answer needs no separator
    ASSERT_TRUE(builder.SetOutputFile());

    EXPECT_EQ(SaveDialogStandIn::calls, 1);
    EXPECT_EQ(SaveDialogStandIn::askedWindow, &ownerStandIn);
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
