// The program's own command line, case by case: which lines are accepted,
// what each switch leaves in its field, and when the user is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_switches.h"

namespace {

// On Windows the backslash is the separator that "/in" loses at its end.
// Natively the separator is "/", which already ends every value, so nothing
// is ever removed there.
constexpr bool kBackslashIsSeparator = os::kPathSeparator == L'\\';

std::vector<std::wstring> shownMessages;

void RecordMessage(const wchar_t* text) {
    shownMessages.emplace_back(text);
}

struct LineCase {
    const wchar_t* line;
    int accepted;
    const wchar_t* inputDir;
    const wchar_t* outputFile;
    int silent;
    int hiRes;
    int batchReady;
    bool refusedOutput;  // "Need a filename for output!" is shown
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << (c.line ? testing::PrintToString(std::wstring(c.line)) : "null");
}

const LineCase kLineCases[] = {
    // The window path.
    {nullptr, 1, L"", L"", 0, 0, 0, false},
    {L"", 1, L"", L"", 0, 0, 0, false},
    {L"/in C:\\bmp /out C:\\out\\skin.res", 1, L"C:\\bmp", L"C:\\out\\skin.res", 0, 0, 1, false},
    // Rejected without a word.
    {L"/s", 0, L"", L"", 1, 0, 0, false},
    {L"/hi-res", 0, L"", L"", 0, 1, 0, false},
    {L"/s /in C:\\bmp", 0, L"C:\\bmp", L"", 1, 0, 0, false},
    {L"picture.bmp", 0, L"", L"", 0, 0, 0, false},
    {L"/s /in  /out C:\\x.res", 0, L"", L"C:\\x.res", 1, 0, 0, false},
    // An output name without ".": the message, then rejection; "/hi-res"
    // is no longer looked at.
    {L"/s /in C:\\bmp /out C:\\out\\skin", 0, L"C:\\bmp", L"C:\\out\\skin", 1, 0, 0, true},
    {L"/s /in C:\\bmp /out", 0, L"C:\\bmp", L"", 1, 0, 0, true},
    {L"/out C:\\out\\skin", 0, L"", L"C:\\out\\skin", 0, 0, 0, true},
    {L"/s /in C:\\bmp /out C:/packs/a.res", 0, L"C:\\bmp", L"C:", 1, 0, 0, true},
    {L"/s /in C:\\bmp /out C:\\x /hi-res", 0, L"C:\\bmp", L"C:\\x", 1, 0, 0, true},
    // Batch lines.
    {L"/s /in C:\\My Images /out C:\\My Packs\\a.res", 1, L"C:\\My Images", L"C:\\My Packs\\a.res", 1, 0, 1, false},
    // Quoted values, as shortcuts and cmd's completion give them: one
    // enclosing pair goes after trimming, then the one trailing separator.
    {L"/s /in \"C:\\My Images\" /out C:\\a.res", 1, L"C:\\My Images", L"C:\\a.res", 1, 0, 1, false},
    {L"/s /in \"C:\\My Skins\\\" /out \"C:\\My Packs\\a.res\"", 1,
     kBackslashIsSeparator ? L"C:\\My Skins" : L"C:\\My Skins\\", L"C:\\My Packs\\a.res", 1, 0, 1, false},
    {L"/s /in   \"C:\\bmp\"\t /out\t\"C:\\x.res\"  /hi-res", 1, L"C:\\bmp", L"C:\\x.res", 1, 1, 1, false},
    {L"/s /in \"\"C:\\bmp\"\" /out C:\\x.res", 1, L"\"C:\\bmp\"", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /in \"C:\\bmp /out C:\\x.res\"", 1, L"\"C:\\bmp", L"C:\\x.res\"", 1, 0, 1, false},
    {L"/s /in \" /out C:\\x.res", 1, L"\"", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /in \"C:\\My \"Images\" /out C:\\x.res", 1, L"C:\\My \"Images", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /in \"\" /out C:\\x.res", 0, L"", L"C:\\x.res", 1, 0, 0, false},
    // The "." test looks at the unquoted value.
    {L"/s /in C:\\bmp /out \"C:\\My Packs\\skin\"", 0, L"C:\\bmp", L"C:\\My Packs\\skin", 1, 0, 0, true},
    {L"/s /in C:\\bmp /out \"\"", 0, L"C:\\bmp", L"", 1, 0, 0, true},
    {L"/out C:\\out\\a.res /s /in C:\\bmp", 1, L"C:\\bmp", L"C:\\out\\a.res", 1, 0, 1, false},
    {L"/s /in C:\\a /in C:\\b /out C:\\x.res", 1, L"C:\\a", L"C:\\x.res", 1, 0, 1, false},
    {L"/silent /in C:\\bmp /out C:\\x.res", 1, L"C:\\bmp", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /input C:\\bmp /out C:\\x.res", 1, L"put C:\\bmp", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /in C:\\ /out C:\\x.res", 1, kBackslashIsSeparator ? L"C:" : L"C:\\", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /in C:\\bmp\\\\ /out C:\\x.res", 1, kBackslashIsSeparator ? L"C:\\bmp\\" : L"C:\\bmp\\\\", L"C:\\x.res", 1, 0, 1, false},
    {L"/s /in C:\\bmp /out C:\\my.dir\\pack", 1, L"C:\\bmp", L"C:\\my.dir\\pack", 1, 0, 1, false},
    {L"/s /in C:\\bmp /out skin.res", 1, L"C:\\bmp", L"skin.res", 1, 0, 1, false},
    {L"/s\t/in\tC:\\bmp\t/out\tC:\\x.res\t/hi-res", 1, L"C:\\bmp", L"C:\\x.res", 1, 1, 1, false},
    // Switches in any letter case; values keep theirs.
    {L"/S /IN C:\\Bmp\\ /OUT C:\\Out\\Skin.res /HI-RES", 1, kBackslashIsSeparator ? L"C:\\Bmp" : L"C:\\Bmp\\",
     L"C:\\Out\\Skin.res", 1, 1, 1, false},
    {L"/S /In D:\\Скины\\Зима /OuT D:\\Паки\\Зима.RES", 1, L"D:\\Скины\\Зима", L"D:\\Паки\\Зима.RES", 1, 0, 1, false},
};

class CommandLineCases : public testing::TestWithParam<LineCase> {
protected:
    void SetUp() override {
        shownMessages.clear();
        switches.SetMessageFunction(&RecordMessage);
    }

    CommandLineSwitches switches;
};

TEST_P(CommandLineCases, FillsTheFieldsAndAnswers) {
    const LineCase& c = GetParam();
    EXPECT_EQ(switches.ParseCommandLine(c.line) != 0, c.accepted != 0);
    EXPECT_STREQ(switches.inputDir, c.inputDir);
    EXPECT_STREQ(switches.outputFile, c.outputFile);
    EXPECT_EQ(switches.silent, c.silent);
    EXPECT_EQ(switches.hiRes, c.hiRes);
    EXPECT_EQ(switches.batchReady, c.batchReady);
    const std::vector<std::wstring> expectedMessages =
        c.refusedOutput ? std::vector<std::wstring>{L"Need a filename for output!"} : std::vector<std::wstring>{};
    EXPECT_EQ(shownMessages, expectedMessages);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineCases, testing::ValuesIn(kLineCases));

#ifndef _WIN32
// Without a stand-in the refusal goes through the platform's message, which
// natively is a line on standard error. (On Windows the real box is checked
// with the program itself.)
TEST(CommandLineMessage, GoesToThePlatformMessageByDefault) {
    CommandLineSwitches switches;
    testing::internal::CaptureStderr();
    EXPECT_EQ(switches.ParseCommandLine(L"/s /in C:\\bmp /out C:\\out\\skin"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Need a filename for output!\n");
}
#endif

}  // namespace
