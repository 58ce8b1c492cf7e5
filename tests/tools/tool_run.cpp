#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/temp_directory.h"
#include "tools/pack_tool.h"

namespace {

// A C stream whose text can be read back, in a file of the run's own
// directory: std::tmpfile() under Wine picks its names in a way that two
// test processes starting at once may collide on, and then gives a null
// stream, on which the run would crash.
class CapturedStream {
public:
    explicit CapturedStream(const std::filesystem::path& path)
        : stream(std::fopen(path.string().c_str(), "w+b")) {}
    ~CapturedStream() {
        if (stream)
            std::fclose(stream);
    }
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
    std::FILE* stream;
};

}  // namespace

ToolRun RunTool(const std::vector<std::wstring>& arguments) {
    const TempDirectory streams(L"vantrel tool run");
    CapturedStream out(streams.Child(L"out")), err(streams.Child(L"err"));
    if (!out.Get() || !err.Get()) {
        ADD_FAILURE() << "the run's output cannot be captured in " << streams.Path().string();
        return {-1, "", ""};
    }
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
