#include "tool_run.h"

#include <cstdio>

#include "tools/pack_tool.h"

namespace {

// A C stream whose text can be read back.
class CapturedStream {
public:
    CapturedStream() : stream(std::tmpfile()) {}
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
    std::FILE* stream;
};

}  // namespace

ToolRun RunTool(const std::vector<std::wstring>& arguments) {
    CapturedStream out, err;
    const int status = RunPackTool(arguments, out.Get(), err.Get());
    return {status, out.Text(), err.Text()};
}
