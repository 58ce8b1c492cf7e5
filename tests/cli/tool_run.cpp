#include "tool_run.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "cli/pack_tool.h"
#include "support/temp_directory.h"

namespace {

// A C stream whose text can be read back. Its file lies in a directory of its
// own: under Wine std::tmpfile() names its files in the temporary directory
// that all processes share, and with test programs running side by side it
// gave null streams, which the tool then crashed on.
class CapturedStream {
public:
    CapturedStream() : stream(std::fopen(directory.Child(L"stream").string().c_str(), "w+b")) {
        if (!stream)
            throw std::runtime_error("no file to capture a stream in");
    }
    ~CapturedStream() { std::fclose(stream); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* Get() const { return stream; }
    std::string Text() const {
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        for (int c; (c = std::fgetc(stream)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    TempDirectory directory;
    std::FILE* stream;
};

}  // namespace

ToolRun RunTool(const std::vector<std::wstring>& arguments) {
    CapturedStream out, err;
    const int status = RunPackTool(arguments, out.Get(), err.Get());
    return {status, out.Text(), err.Text()};
}

bool SaysWithReason(const std::string& text, const std::string& start,
                    const std::string& posixReason) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, start.size(), start) != 0)
            continue;
#ifdef _WIN32
        (void)posixReason;
        if (line.size() > start.size())
            return true;
#else
        if (line.compare(start.size(), std::string::npos, posixReason) == 0)
            return true;
#endif
    }
    return false;
}
