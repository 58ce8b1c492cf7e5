// Presses Ctrl+C on a program's console while a file it writes exists, and
// tells how the program ended.
// Usage: console_interrupt <file pattern> <program> [arguments...]
// Prints "sent" once the event went out, then "exit <code>" in hex; the
// exit status is 0 when both happened.
// Ctrl+C alone: Wine (8) refuses CTRL_BREAK_EVENT with ERROR_INVALID_HANDLE,
// to a process group of its own or to the whole console, and its console
// closed by WM_CLOSE ends its programs without CTRL_CLOSE_EVENT.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// One argument as CommandLineToArgvW splits it back.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += character;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

bool Exists(const wchar_t* pattern) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    std::wstring commandLine = Quoted(argv[2]);
    for (int i = 3; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);

    // A console of its own, which the program shares: the one Wine gives a
    // program started from a Unix shell takes no control events.
    FreeConsole();
    if (!AllocConsole())
        return 2;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child))
        return 2;
    // Ctrl+C reaches every process of the console; this one ignores it, and
    // only now, so that the program does not inherit the ignoring.
    SetConsoleCtrlHandler(nullptr, TRUE);

    bool sent = false;
    for (int tries = 0; tries < 6000 && !sent; ++tries) {
        if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0)
            break;
        if (Exists(argv[1])) {
            // The file is armed for removal just after it is created; the
            // write is held back far longer than this.
            Sleep(200);
            sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
        } else {
            Sleep(10);
        }
    }
    if (sent)
        std::printf("sent\n");
    DWORD code = 0;
    const bool ended = WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(child.hProcess, &code);
    if (!ended)
        TerminateProcess(child.hProcess, 1);
    std::printf("exit %08lX\n", static_cast<unsigned long>(code));
    return sent && ended ? 0 : 1;
}
