// vantrel-pack: the command-line packer for build pipelines, on Linux and,
// as vantrel-pack.exe, on Windows.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/pack_tool.h"
#include "os/console.h"
#include "os/text.h"
#include "os/types.h"

#ifdef _WIN32

// Arguments arrive as UTF-16, so every name reaches the file system as typed.
int wmain(int argc, wchar_t** argv) {
    os::UseUtf8StandardStreams();
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        if (argument == L"/?") {  // help as Windows users ask for it; no name holds a '?'
            argument = L"--help";
        } else {
            // No Windows name holds a '"': one at the end is a backslash
            // that quoted the closing quote, as completion in cmd and
            // PowerShell writes a folder ("my skin\").
            if (!argument.empty() && argument.back() == L'"')
                argument.back() = os::kPathSeparator;
            // Windows takes '/' for a separator too; the builder, which names
            // the pack's folder, and the messages speak '\'. No option holds
            // a '/'.
            std::replace(argument.begin(), argument.end(), L'/', os::kPathSeparator);
        }
        arguments.push_back(argument);
    }
    return FinishStandardOutput(RunPackTool(arguments, stdout, stderr), stdout, stderr);
}

#else

int main(int argc, char** argv) {
    // Arguments are taken as the file system takes names: bytes that are not
    // UTF-8 survive the round trip, so such a path still opens.
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(os::FromUtf8(argv[i]));
    return FinishStandardOutput(RunPackTool(arguments, stdout, stderr), stdout, stderr);
}

#endif
