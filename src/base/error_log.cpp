#include "base/error_log.h"

#include <string>

#include "os/clock.h"
#include "os/files.h"
#include "os/text.h"

void LogError(const wchar_t* message, const wchar_t* source, const wchar_t* detail, int line) {
    AppendErrorLine(os::kErrorLogPath, message, source, detail, line);
}

// One clock reading per line; the file is open only while the line is written.
void AppendErrorLine(const wchar_t* path, const wchar_t* message, const wchar_t* source,
                     const wchar_t* detail, int line) {
    const std::wstring timestamp = os::FormatLogTimestamp(os::ReadLocalTime());
    const os::FileHandle file = os::OpenForAppend(path);
    if (file == os::kNoFile)
        return;
    WriteAnsi(file, timestamp.c_str());
    WriteAnsi(file, message);
    if (source != nullptr) {
        WriteAnsi(file, L"\t\t");
        WriteAnsi(file, source);
        WriteAnsi(file, L": ");
        WriteAnsi(file, detail);
        WriteAnsi(file, L" (");
        WriteAnsi(file, std::to_wstring(line).c_str());
        WriteAnsi(file, L")");
    }
    WriteAnsi(file, L"\r\n");
    os::CloseFile(file);
}

// A failed write is not reported: the error log has nowhere to report to.
void WriteAnsi(os::FileHandle file, const wchar_t* text) {
    const std::string bytes = os::ToAnsi(text);
    os::WriteBytes(file, bytes.data(), bytes.size());
}
