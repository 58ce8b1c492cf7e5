// vantrel-pack: the command-line packer for build pipelines, on Linux and,
// as vantrel-pack.exe, on Windows.
#include <cstdio>
#include <string>
#include <vector>

#include "os/os.h"
#include "tools/pack_tool.h"

#ifdef _WIN32

// Arguments arrive as UTF-16, so every name reaches the file system as typed.
int wmain(int argc, wchar_t** argv) {
    os::UseUtf8StandardStreams();
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        // Windows users ask for help as "/?"; no file name holds a '?'.
        arguments.push_back(argument == L"/?" ? L"--help" : argument);
    }
    return RunPackTool(arguments, stdout, stderr);
}

#else

int main(int argc, char** argv) {
    // Arguments are taken as the file system takes names: bytes that are not
    // UTF-8 survive the round trip, so such a path still opens.
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(os::FromUtf8(argv[i]));
    return RunPackTool(arguments, stdout, stderr);
}

#endif
