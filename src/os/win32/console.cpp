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

// The C library writes bytes, and neither a console nor the programs that
// read a pipe or a file (cmd's more and find, PowerShell) take them as
// UTF-8: so each descriptor is pointed at a pipe, and a thread passes what
// comes through it on as each destination reads text. A console gets
// UTF-16 through WriteConsoleW; a file or a pipe gets the console's output
// code page (UTF-8 when that is 65001 or there is no console) with CRLF line
// ends.
struct Relay {
    HANDLE target = nullptr;  // where the text goes
    bool console = false;
    UINT codePage = CP_UTF8;  // of a file or a pipe
    HANDLE pipe = nullptr;    // the read end
    HANDLE thread = nullptr;
    DWORD failure = 0;        // the first write to the target that failed
};

// Standard output's, and standard error's when it goes elsewhere; when both
// reach a console they share the one relay, so that their lines keep their
// order there.
Relay outputRelay;
Relay errorRelay;
bool oneRelayForBoth = false;
int savedOutput = -1;  // where descriptors 1 and 2 pointed before
int savedError = -1;

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A handle that leads somewhere: a console, a file, a pipe, a device.
bool IsOpen(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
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

// `text` in `codePage`, a character the code page lacks as '?' rather than
// one that merely looks like it (a full-width "ｓ" is no "s"). Code pages
// that refuse those flags (UTF-7, ISO-2022 and the like) take their own
// substitutes.
std::string InCodePage(const std::wstring& text, UINT codePage) {
    if (codePage == CP_UTF8)
        return ToUtf8(text.c_str());
    const int length = static_cast<int>(text.size());
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    const char* substitute = "?";
    int size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, substitute, nullptr);
    if (size == 0) {
        flags = 0;
        substitute = nullptr;
        size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), length, bytes.data(), size, substitute, nullptr);
    return bytes;
}

void Deliver(Relay& relay, const std::string& bytes) {
    if (bytes.empty() || relay.failure != 0)
        return;
    std::wstring text = FromUtf8(bytes.c_str());
    DWORD written = 0;
    if (relay.console) {
        WriteConsoleW(relay.target, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    std::wstring lines;
    lines.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    const std::string encoded = InCodePage(lines, relay.codePage);
    if (!WriteFile(relay.target, encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr))
        relay.failure = GetLastError();
    else if (written != encoded.size())
        relay.failure = ERROR_HANDLE_DISK_FULL;
}

// Reads the pipe to its end, even after a write failed (a reader that went
// away), so that the program's own writes never wait on a full pipe.
DWORD WINAPI RunRelay(void* parameter) {
    Relay& relay = *static_cast<Relay*>(parameter);
    std::string pending;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(relay.pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        const std::size_t whole = WholeCharacters(pending);
        Deliver(relay, pending.substr(0, whole));
        pending.erase(0, whole);
    }
    Deliver(relay, pending);
    return 0;
}

// Waits for `relay` to pass on the last of its text, once every write end
// of its pipe is closed.
void EndRelay(Relay& relay) {
    if (relay.thread) {
        WaitForSingleObject(relay.thread, INFINITE);
        CloseHandle(relay.thread);
        relay.thread = nullptr;
    }
    if (relay.pipe) {
        CloseHandle(relay.pipe);
        relay.pipe = nullptr;
    }
}

// At exit: giving descriptors 1 and 2 back closes the pipes' last write
// ends, so the relays read to the end of the text, pass it on and stop.
void FinishRelays() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOutput >= 0)
        _dup2(savedOutput, 1);
    if (savedError >= 0)
        _dup2(savedError, 2);
    EndRelay(outputRelay);
    EndRelay(errorRelay);
    for (int* saved : {&savedOutput, &savedError}) {
        if (*saved >= 0)
            _close(*saved);
        *saved = -1;
    }
}

// A pipe whose read end `relay` reads, returned as a descriptor for the
// write end; -1 when there is none.
int OpenPipe(Relay& relay) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0))
        return -1;
    const int pipe = _open_osfhandle(reinterpret_cast<std::intptr_t>(writeEnd), _O_BINARY);
    if (pipe < 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return -1;
    }
    relay.pipe = readEnd;
    return pipe;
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

// The console's output code page, or UTF-8 without a console.
UINT RedirectedCodePage() {
    const UINT codePage = GetConsoleOutputCP();
    return codePage == 0 ? CP_UTF8 : codePage;
}

// Starts `relay` for the descriptors it serves; false, with everything as
// before, when that cannot be done (the bytes then go as they are).
bool StartRelay(Relay& relay, bool console, bool forOutput, bool forError) {
    const int pipe = OpenPipe(relay);
    if (pipe < 0)
        return false;
    relay.console = console;
    relay.codePage = RedirectedCodePage();
    if (forOutput)
        savedOutput = Redirect(1, pipe, stdout);
    if (forError)
        savedError = Redirect(2, pipe, stderr);
    _close(pipe);
    // The target's handle went with the redirection; the saved descriptor
    // holds a copy of it.
    relay.target = reinterpret_cast<HANDLE>(_get_osfhandle(forOutput ? savedOutput : savedError));
    relay.thread = CreateThread(nullptr, 0, RunRelay, &relay, 0, nullptr);
    return relay.thread != nullptr;
}

}  // namespace

void UseUtf8StandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool outputIsConsole = IsConsole(output);
    const bool errorIsConsole = IsConsole(error);
    // A closed stream stays closed, so that writing to it fails as it would.
    bool started = true;
    oneRelayForBoth = outputIsConsole && errorIsConsole;
    if (oneRelayForBoth) {
        started = StartRelay(outputRelay, true, true, true);
    } else {
        if (IsOpen(output))
            started = StartRelay(outputRelay, outputIsConsole, true, false);
        if (started && IsOpen(error))
            started = StartRelay(errorRelay, errorIsConsole, false, true);
    }
    if (!started) {
        FinishRelays();
        return;
    }
    std::atexit(FinishRelays);
}

bool StandardOutputDelivered(Failure& failure) {
    // A console's relay, which standard error still writes to, ends at exit.
    if (oneRelayForBoth)
        return true;
    EndRelay(outputRelay);
    if (outputRelay.failure == 0)
        return true;
    failure = outputRelay.failure;
    return false;
}

}  // namespace os
