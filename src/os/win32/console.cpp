#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/console.h"
#include "os/text.h"
#include "os/win32/windows_api.h"

namespace os {
namespace {

// The C library writes bytes, and a console shows bytes in its own code
// page; so the descriptors that reach a console are pointed at a pipe, and
// one thread passes what comes through it to the console as UTF-16.
struct ConsoleRelay {
    HANDLE console = nullptr;
    HANDLE pipe = nullptr;  // the read end
    HANDLE thread = nullptr;
    int savedOutput = -1;   // where descriptors 1 and 2 pointed before
    int savedError = -1;
};

ConsoleRelay relay;

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The length of `bytes` without a UTF-8 sequence cut short at its end: the
// rest of that character comes with the next read.
std::size_t WholeCharacters(const std::string& bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

void WriteToConsole(const std::string& bytes) {
    if (bytes.empty())
        return;
    const std::wstring text = FromUtf8(bytes.c_str());
    DWORD written = 0;
    WriteConsoleW(relay.console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

DWORD WINAPI RelayToConsole(void*) {
    std::string pending;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(relay.pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        const std::size_t whole = WholeCharacters(pending);
        WriteToConsole(pending.substr(0, whole));
        pending.erase(0, whole);
    }
    WriteToConsole(pending);
    return 0;
}

// At exit: giving descriptors 1 and 2 back closes the pipe's last write
// ends, so the relay reads to the end of the text, writes it and stops.
void FinishRelay() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (relay.savedOutput >= 0)
        _dup2(relay.savedOutput, 1);
    if (relay.savedError >= 0)
        _dup2(relay.savedError, 2);
    if (relay.thread) {
        WaitForSingleObject(relay.thread, INFINITE);
        CloseHandle(relay.thread);
    }
    CloseHandle(relay.pipe);
    for (const int saved : {relay.savedOutput, relay.savedError}) {
        if (saved >= 0)
            _close(saved);
    }
    relay = ConsoleRelay();
}

// Points `descriptor` at the pipe and returns where it pointed.
int Redirect(int descriptor, int pipe, std::FILE* stream) {
    const int saved = _dup(descriptor);
    _dup2(pipe, descriptor);
    // Each message goes into the pipe whole, in the order printed, as to a
    // terminal natively.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return saved;
}

}  // namespace

void UseUtf8StandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const bool outputIsConsole = IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errorIsConsole = IsConsole(GetStdHandle(STD_ERROR_HANDLE));
    if (!outputIsConsole && !errorIsConsole)
        return;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0))
        return;  // the console then gets the bytes as they are
    const int pipe = _open_osfhandle(reinterpret_cast<std::intptr_t>(writeEnd), _O_BINARY);
    if (pipe < 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return;
    }
    relay.pipe = readEnd;
    if (outputIsConsole)
        relay.savedOutput = Redirect(1, pipe, stdout);
    if (errorIsConsole)
        relay.savedError = Redirect(2, pipe, stderr);
    _close(pipe);
    // The console's own handle went with the redirection; the saved
    // descriptor holds a copy of it.
    relay.console = reinterpret_cast<HANDLE>(
        _get_osfhandle(outputIsConsole ? relay.savedOutput : relay.savedError));
    relay.thread = CreateThread(nullptr, 0, RelayToConsole, nullptr, 0, nullptr);
    if (!relay.thread) {
        FinishRelay();
        return;
    }
    std::atexit(FinishRelay);
}

}  // namespace os
