/*
 * Asks the system whether two names lead to one file, and prints the refusal if so; the caller has
 * to stop on true.
 */
#include "cli/overwritten_input.h"

#include "cli/shown_text.h"
#include "os/files.h"

bool IsTheInput(const std::wstring& output, const std::wstring& input, const char* what, const char* notWritten,
                std::FILE* err) {
    if (!os::SameFile(input.c_str(), output.c_str()))
        return false;
    std::fprintf(err, "vantrel-pack: %s is the %s %s itself; %s\n", ShownText(output).c_str(), what,
                 ShownText(input).c_str(), notWritten);
    return true;
}
