// vantrel-pack: the command-line packer for Linux users and build pipelines.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/pack_tool.h"
#include "tools/utf8.h"

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument;
        if (!DecodeUtf8(argv[i], argument)) {
            std::fprintf(stderr, "vantrel-pack: argument %d is not valid UTF-8\n", i);
            return 2;
        }
        arguments.push_back(argument);
    }
    return RunPackTool(arguments, stdout, stderr);
}
