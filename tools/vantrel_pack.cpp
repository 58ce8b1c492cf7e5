// vantrel-pack: the command-line packer for Linux users and build pipelines.
#include <cstdio>
#include <string>
#include <vector>

#include "os/os.h"
#include "tools/pack_tool.h"

int main(int argc, char** argv) {
    // Arguments are taken as the file system takes names: bytes that are not
    // UTF-8 survive the round trip, so such a path still opens.
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(os::FromUtf8(argv[i]));
    return RunPackTool(arguments, stdout, stderr);
}
