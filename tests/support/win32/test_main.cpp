// The main of the Windows test programs. Every case of a program runs in one
// process under Wine, so a case must leave no window of its own behind for
// the next one to meet; and a crash must end the run at once, saying where,
// rather than wait for a debugger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "os/win32/windows_api.h"

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* crash) {
    const EXCEPTION_RECORD& record = *crash->ExceptionRecord;
    HMODULE module = nullptr;
    wchar_t moduleName[MAX_PATH] = L"an unknown module";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(record.ExceptionAddress), &module))
        GetModuleFileNameW(module, moduleName, MAX_PATH);
    const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    std::fprintf(stderr, "CRASH: exception %08lX at %p, %ls+0x%llx\n", record.ExceptionCode,
                 record.ExceptionAddress, moduleName,
                 static_cast<unsigned long long>(address - reinterpret_cast<std::uintptr_t>(module)));
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;  // ends the process with the exception's code
}

std::vector<HWND> WindowsOfThisProcess() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == GetCurrentProcessId())
                reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A window that a case leaves behind would own, activate or be found by a
// later case's dialogs.
class LeftoverWindowsCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before = WindowsOfThisProcess(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        for (HWND window : WindowsOfThisProcess()) {
            wchar_t className[64] = {}, caption[128] = {};
            GetClassNameW(window, className, 64);
            // The system gives each thread with windows an input method
            // window of its own, which stays with the thread.
            if (std::find(before.begin(), before.end(), window) != before.end() ||
                std::wstring(className) == L"IME")
                continue;
            GetWindowTextW(window, caption, 128);
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " left a window behind: class \"" << Narrow(className) << "\", caption \""
                          << Narrow(caption) << "\"";
        }
    }
    static std::string Narrow(const wchar_t* text) {
        char bytes[512] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
        return bytes;
    }
    std::vector<HWND> before;
};

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(ReportCrash);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverWindowsCheck);
    return RUN_ALL_TESTS();
}
