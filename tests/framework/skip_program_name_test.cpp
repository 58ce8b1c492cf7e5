// What the entry routine hands the application: the command line after the
// program's own name and the blanks behind it.
#include <gtest/gtest.h>

#include <string>

#include "framework/win_app.h"

namespace {

struct NameCase {
    const wchar_t* commandLine;
    const wchar_t* tail;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << (c.commandLine ? testing::PrintToString(std::wstring(c.commandLine)) : "null");
}

const NameCase kNameCases[] = {
    {L"\"C:\\Program Files\\Vantrel\\vantrel.exe\" /s /in C:\\bmp", L"/s /in C:\\bmp"},
    {L"\"C:\\vantrel.exe\"", L""},
    {L"\"C:\\vantrel.exe\"   ", L""},
    {L"\"C:\\vantrel.exe\" \t /s", L"/s"},
    {L"\"C:\\My Dir\\vantrel.exe\"/s", L"/s"},
    {L"C:\\vantrel.exe /s", L"/s"},
    {L"vantrel.exe\t/s", L"/s"},
    {L"vantrel.exe   /s  /in  C:\\My Images  ", L"/s  /in  C:\\My Images  "},
    {L"vantrel.exe", L""},
    {L"\"C:\\My Dir\\vantrel.exe /s", L""},  // no closing quote: all of it is the name
    {L"", L""},
    {nullptr, L""},
};

class SkipProgramNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(SkipProgramNameCases, LeavesTheTextAfterTheName) {
    EXPECT_STREQ(SkipProgramName(GetParam().commandLine), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Lines, SkipProgramNameCases, testing::ValuesIn(kNameCases));

// An application object that remembers what start-up handed it.
class RecordingApp : public CWinApp {
public:
    bool InitInstance() override {
        seenInstance = GetInstance();
        seenTail = GetCommandLineTail();
        return false;
    }

    HINSTANCE seenInstance = nullptr;
    std::wstring seenTail;
};

TEST(WinApp, RunHandsInstanceAndLineToInitInstanceAndEndsWithZeroUnlessToldOtherwise) {
    {
        RecordingApp app;
        EXPECT_EQ(GetApp(), &app);
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        EXPECT_EQ(app.Run(instance, L"/s /in C:\\bmp"), 0);
        EXPECT_EQ(app.seenInstance, instance);
        EXPECT_EQ(app.seenTail, L"/s /in C:\\bmp");

        EXPECT_EQ(app.Run(instance, nullptr), 0);
        EXPECT_EQ(app.seenTail, L"");

        app.SetExitCode(2);
        EXPECT_EQ(app.Run(instance, L""), 2) << "the status that InitInstance leaves";
    }
    EXPECT_EQ(GetApp(), nullptr);
}

}  // namespace
