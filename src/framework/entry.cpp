// The program's entry routine: it hands the instance and the command line to
// the one application object, whose InitInstance does all the work.
#include "framework/win_app.h"

namespace {

bool IsBlank(wchar_t character) {
    return character == L' ' || character == L'\t';
}

}  // namespace

const wchar_t* SkipProgramName(const wchar_t* commandLine) {
    if (commandLine == nullptr)
        return L"";
    const wchar_t* next = commandLine;
    if (*next == L'"') {
        // A quoted name may hold blanks; it ends at the closing quote.
        ++next;
        while (*next != L'\0' && *next != L'"')
            ++next;
        if (*next == L'"')
            ++next;
    } else {
        while (*next != L'\0' && !IsBlank(*next))
            ++next;
    }
    while (IsBlank(*next))
        ++next;
    return next;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CWinApp* app = GetApp();
    if (app == nullptr)
        return 1;
    return app->Run(instance, SkipProgramName(GetCommandLineW()));
}
