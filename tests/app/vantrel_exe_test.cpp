// The Windows program itself, started the way a user starts it: for each kind
// of command line, which windows appear, the exit status and what is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/win32/windows_api.h"
#include "skin_fixture.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Covers the whole run, the answering of windows included. RunProgram leaves its loop as soon as
// the process ends, so the full time passes just when the program hangs or shows a window that
// nobody answers.
constexpr DWORD kPatienceMs = 30000;
// IsRefusalBox compares this with a whole label. If the wording differs by one character the box
// is not recognised, gets no answer, and the run fails by timeout.
constexpr wchar_t kRefusalText[] = L"Need a filename for output!";

// Starts from the folder of the running test executable, so the result does not depend on the
// current directory. lexically_normal folds any ".." parts without touching the disk.
fs::path ProgramPath() {
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    return (fs::path(own).parent_path() / VANTREL_PROGRAM_FROM_TEST).lexically_normal();
}

// Text of a window of another process: WM_GETTEXT is carried across.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    DWORD_PTR ignored = 0;
    // The wait is bounded so that a hung program cannot block the test. If the call fails, the
    // zeroed buffer yields an empty string; 256 counts the terminator, so at most 255 characters
    // arrive.
    SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &ignored);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// EnumWindows calls back before it returns, so the address of the local search can travel through
// the LPARAM. The process id is what separates the program's windows from the rest of the desktop.
std::vector<HWND> VisibleTopLevelWindowsOf(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId && IsWindowVisible(window))
                s->found.push_back(window);
            // TRUE asks for the next window; FALSE would end the enumeration at the first one.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> VisibleChildrenOf(HWND parent, const wchar_t* className) {
    std::vector<HWND> found;
    // Passing the last child back resumes the search behind it, hidden children included, until
    // null ends the walk. It covers direct children of the given class, with any text.
    for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child != nullptr;
         child = FindWindowExW(parent, child, className, nullptr))
        if (IsWindowVisible(child))
            found.push_back(child);
    return found;
}

// A window as it looked when it first appeared.
struct ShownWindow {
    // Identifies the window while RunProgram polls. After the run it no longer names a live
    // window, so the checks use the copied texts and ids instead.
    HWND window;
    std::wstring className;
    std::wstring caption;
    std::vector<std::wstring> labels;  // texts of the visible static controls
    std::vector<int> buttonIds;        // the visible buttons
};

// Must run before the window is answered, because a dismissed dialog takes its labels and buttons
// with it.
ShownWindow Snapshot(HWND window) {
    ShownWindow shown{window, ClassOf(window), TextOf(window), {}, {}};
    for (HWND label : VisibleChildrenOf(window, L"Static"))
        shown.labels.push_back(TextOf(label));
    for (HWND button : VisibleChildrenOf(window, L"Button"))
        shown.buttonIds.push_back(GetDlgCtrlID(button));
    return shown;
}

// The defaults also describe a program that could not be started: endedByItself stays false, so
// the zero in exitCode is not mistaken for success as long as endedByItself is checked first.
struct RunResult {
    bool endedByItself = false;
    DWORD exitCode = 0;
    std::vector<ShownWindow> windows;
};

// Starts the program with `tail` after its quoted name and waits for it to
// end; every visible window it shows is handed once to `answer`, which may
// dismiss it. A program that has not ended in time is killed.
RunResult RunProgram(const std::wstring& tail, const fs::path& currentDirectory,
                     const std::function<void(const ShownWindow&)>& answer) {
    const std::wstring program = ProgramPath().wstring();
    // The quotes keep blanks in the program's path from splitting its name. An empty tail adds not
    // even a blank, so the row EmptyLine really passes nothing after the name. The string is not
    // const because CreateProcessW may write into its command line.
    std::wstring commandLine = L"\"" + program + L"\"" + (tail.empty() ? L"" : L" " + tail);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    RunResult result;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentDirectory.c_str(), &startup, &process)) {
        ADD_FAILURE() << "cannot start " << testing::PrintToString(program);
        return result;
    }
    const DWORD start = GetTickCount();
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    while (!result.endedByItself && GetTickCount() - start < kPatienceMs) {
        for (HWND window : VisibleTopLevelWindowsOf(process.dwProcessId)) {
            // A window stays visible over several rounds while it closes. Without this check it
            // would be recorded and answered again in each of them.
            const bool known = std::any_of(result.windows.begin(), result.windows.end(),
                                           [window](const ShownWindow& w) { return w.window == window; });
            if (known)
                continue;
            result.windows.push_back(Snapshot(window));
            answer(result.windows.back());
        }
        // Serves as both the end test and the pause between polls: it returns at once when the
        // process has ended and otherwise after 20 ms.
        result.endedByItself = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
    }
    if (!result.endedByItself) {
        // TerminateProcess merely starts the end of the process, so the wait gives it time to
        // finish before the exit code is read.
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    // Needs the process handle, so it comes before the handles are closed.
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

// Posts the notification that a click on OK would cause. Posting returns at once, so the polling
// goes on while the other process handles the message.
void PressOk(HWND dialog) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Windows gives message boxes and ordinary dialogs the same class, #32770, so the class alone
// cannot tell this box from the main window; the label decides.
bool IsRefusalBox(const ShownWindow& shown) {
    return shown.className == L"#32770" &&
           std::find(shown.labels.begin(), shown.labels.end(), kRefusalText) != shown.labels.end();
}

bool IsMainWindow(const ShownWindow& shown) {
    return shown.className == L"#32770" && shown.caption == L"Vantrel";
}

// Opens the key rather than creating it, so that looking for it does not bring it into being. A
// failed open counts as absent.
bool SettingsKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vantrel_2.0", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

enum class Outcome {
    kEndsAtOnce,      // no window, no message, nothing written; status 2
    kRefusesOutput,   // the message box, then the end; nothing written; status 2
    kMainWindow,      // the main window until it is closed; nothing written; status 0
    kWritesPack,      // no window; the pack of the input directory; status 0
    kWritesNothing,   // no window; the run stops before a pack exists; status 1
};

// What a script that started the program is told.
constexpr DWORD kStatusDone = 0;
constexpr DWORD kStatusNoPack = 1;
// Shared by lines that end the run silently and lines that end it after the refusal box; the two
// differ in the windows shown.
constexpr DWORD kStatusRejected = 2;

struct ProgramCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const wchar_t* tail;  // {in} and {out} stand for the fixture's directories
    Outcome outcome;
    // Read for kWritesPack rows; the other rows carry 0.
    std::uint8_t hiRes;  // byte 6 of the pack
};

// GoogleTest finds this by argument type and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << c.name;
}

// Some rows depend on the fixture. BatchFirstInputCounts names the empty output folder as second
// input, which could give no pack, as BatchDirectoryWithoutImages shows.
// BatchOutputWithoutBackslash gives a relative name, and since the output folder is also the
// current directory, a file written there would be noticed.
const ProgramCase kProgramCases[] = {
    {"EmptyLine", L"", Outcome::kMainWindow, 0},
    {"OnlyBlanks", L"   ", Outcome::kMainWindow, 0},
    {"PathsWithoutSilent", L"/in {in} /out {out}\\skin.res", Outcome::kMainWindow, 0},
    {"SilentAlone", L"/s", Outcome::kEndsAtOnce, 0},
    {"HiResAlone", L"/hi-res", Outcome::kEndsAtOnce, 0},
    {"NoOutput", L"/s /in {in}", Outcome::kEndsAtOnce, 0},
    {"BareFileName", L"picture.bmp", Outcome::kEndsAtOnce, 0},
    {"EmptyInput", L"/s /in /out {out}\\pack.res", Outcome::kEndsAtOnce, 0},
    {"OutputWithoutDot", L"/s /in {in} /out {out}\\skin", Outcome::kRefusesOutput, 0},
    {"OutputWithoutDotOrSilent", L"/in {in} /out {out}\\skin", Outcome::kRefusesOutput, 0},
    {"OutputEmpty", L"/s /in {in} /out", Outcome::kRefusesOutput, 0},
    {"OutputCutAtSlash", L"/s /in {in} /out C:/packs/a.res", Outcome::kRefusesOutput, 0},
    {"Batch", L"/s /in {in} /out {out}\\pack.res", Outcome::kWritesPack, 0},
    {"BatchUpperCaseTrailingBackslashHiRes", L"/S /IN {in}\\ /OUT {out}\\pack.res /HI-RES", Outcome::kWritesPack, 1},
    {"BatchAnyOrderSilentInsideWord", L"/out {out}\\pack.res /hi-res /silent /in {in}", Outcome::kWritesPack, 1},
    {"BatchFirstInputCounts", L"/s /in {in} /in {out} /out {out}\\pack.res", Outcome::kWritesPack, 0},
    {"BatchQuotedInput", L"/s /in \"{in}\" /out {out}\\pack.res", Outcome::kWritesPack, 0},
    {"BatchQuotedWithTrailingBackslash", L"/s /in \"{in}\\\" /out \"{out}\\pack.res\" /hi-res", Outcome::kWritesPack, 1},
    {"BatchQuotedOutputWithoutDot", L"/s /in \"{in}\" /out \"{out}\\skin\"", Outcome::kRefusesOutput, 0},
    {"BatchOutputWithoutBackslash", L"/s /in {in} /out pack.res", Outcome::kWritesNothing, 0},
    {"BatchOutputFolderMissing", L"/s /in {in} /out {out}\\missing\\pack.res", Outcome::kWritesNothing, 0},
    {"BatchDirectoryWithoutImages", L"/s /in {out} /out {out}\\pack.res", Outcome::kWritesNothing, 0},
};

// The search resumes behind the inserted value, so a value that contains the placeholder is not
// expanded again and the loop ends. In "/s /in {in}" the placeholder is at 7; after a value of 5
// characters the search goes on at 12.
std::wstring Replace(std::wstring text, const std::wstring& placeholder, const std::wstring& value) {
    for (std::size_t at = text.find(placeholder); at != std::wstring::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// Directories with blanks in their names, as users have them: the images,
// and an empty one for the output that is also the current directory.
class ProgramCases : public testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        input = scratch.Child(L"skin images");
        output = scratch.Child(L"packs out");
        fs::create_directories(input);
        fs::create_directories(output);
        ASSERT_EQ(output.wstring().find(L'.'), std::wstring::npos) << "the refusal rows need a path without a dot";
        // A slash in the scratch path would get into each inserted path, and the row
        // OutputCutAtSlash expects a slash inside an output path to change the outcome.
        ASSERT_EQ(scratch.Path().wstring().find(L'/'), std::wstring::npos);
        // The images go into the input folder alone, so the output folder starts empty, as
        // NothingWritten requires.
        WriteSkinImages(input);
    }

    std::wstring Tail() const {
        // Both folder names contain a blank, so rows without quotation marks also test that an
        // unquoted path may contain blanks.
        return Replace(Replace(GetParam().tail, L"{in}", input.wstring()), L"{out}", output.wstring());
    }
    bool NothingWritten() const { return fs::is_empty(output); }

    TempDirectory scratch{L"vantrel app"};
    fs::path input, output;
};

TEST_P(ProgramCases, ShowsWritesAndEndsAsTheLineAsks) {
    const ProgramCase& c = GetParam();
    // A window of another kind gets no answer. It stays open until the time runs out and so fails
    // the test at the next assertion.
    const RunResult run = RunProgram(Tail(), output, [](const ShownWindow& shown) {
        if (IsRefusalBox(shown) || IsMainWindow(shown))
            PressOk(shown.window);  // OK, or the main window's "Закрыть"
    });
    // Stops here because the exit status of a killed process says nothing about the command line.
    ASSERT_TRUE(run.endedByItself) << "the program did not end after its windows were answered";

    switch (c.outcome) {
    case Outcome::kEndsAtOnce:
    case Outcome::kWritesNothing:
        EXPECT_TRUE(run.windows.empty());
        // These two outcomes look the same from outside except for the status, which is how a
        // calling script tells a rejected line from a failed run.
        EXPECT_EQ(run.exitCode, c.outcome == Outcome::kEndsAtOnce ? kStatusRejected : kStatusNoPack);
        EXPECT_TRUE(NothingWritten());
        break;
    case Outcome::kRefusesOutput:
        // Fatal, because the checks below index the first window.
        ASSERT_EQ(run.windows.size(), 1u);
        EXPECT_TRUE(IsRefusalBox(run.windows[0]));
        EXPECT_EQ(run.windows[0].caption, L"Error") << "the platform's default caption";
        EXPECT_EQ(run.windows[0].buttonIds, std::vector<int>{IDOK}) << "OK only";
        EXPECT_EQ(run.exitCode, kStatusRejected);
        EXPECT_TRUE(NothingWritten());
        break;
    case Outcome::kMainWindow:
        EXPECT_TRUE(std::any_of(run.windows.begin(), run.windows.end(), IsMainWindow));
        EXPECT_EQ(run.exitCode, kStatusDone);
        EXPECT_TRUE(NothingWritten());
        // Looks in the real registry of the current user, so the account that runs the test must
        // not hold the key beforehand.
        EXPECT_FALSE(SettingsKeyExists()) << "the settings key is named, never written";
        break;
    case Outcome::kWritesPack:
        EXPECT_TRUE(run.windows.empty());
        EXPECT_EQ(run.exitCode, kStatusDone);
        // Each kWritesPack row names pack.res in the output folder, so one fixed path serves them
        // all.
        ExpectCompleteSkinPack(output / "pack.res", c.hiRes);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramCases, testing::ValuesIn(kProgramCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

}  // namespace
