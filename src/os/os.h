// The few operating-system services that the portable rooms need.
// win32/ makes exactly the Win32 calls the program is known for; posix/ gives
// the native build the nearest equivalent. Nothing here includes a system
// header, so every room above may include it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace os {

using WindowHandle = void*;  // HWND on Windows
using ModuleHandle = void*;  // HINSTANCE / HMODULE on Windows
using FileHandle = void*;    // HANDLE on Windows, a descriptor + 1 natively

constexpr FileHandle kNoFile = nullptr;

// The character that joins a directory and a file name.
#ifdef _WIN32
constexpr wchar_t kPathSeparator = L'\\';
#else
constexpr wchar_t kPathSeparator = L'/';
#endif

// Where the error log lives: the root of the current drive on Windows, the
// current directory natively (a Unix system has no per-drive root a user may
// write to).
extern const wchar_t* const kErrorLogPath;

// ---- files -----------------------------------------------------------------

// Opens for appending, creating the file when missing, shared for reading and
// writing, positioned at the end. kNoFile when it cannot be opened.
FileHandle OpenForAppend(const wchar_t* path);

// Creates (or truncates) a file for writing with no sharing while it is open.
// kNoFile when it cannot be created.
FileHandle CreateForWriting(const wchar_t* path);

// Creates `path` for writing only when nothing carries the name yet, not
// even a link (which is never followed), shared with nothing but its own
// removal (RemoveIfInterrupted) while it is open.
// Natively the new file takes the permission bits of `permissionsOf` when
// that names a regular file (not a link), else those of any new file; on
// Windows it takes the access its directory passes on. kNoFile when it
// cannot be created; `nameTaken` then tells whether the name was in use.
FileHandle CreateNewFile(const wchar_t* path, const wchar_t* permissionsOf, bool& nameTaken);

// Writes all bytes; false on any failure or short write.
bool WriteBytes(FileHandle file, const void* bytes, std::size_t count);

// Writes all bytes at `offset` from the file's start, wherever earlier
// writes left off; false on any failure or short write.
bool WriteBytesAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count);

// Makes what was written through `file` reach the disk; false when the
// system reports that it could not.
bool FlushToDisk(FileHandle file);

// Closes the handle (kNoFile is ignored); false when the system reports a
// failure, which for a file written through may mean lost data.
bool CloseFile(FileHandle file);

bool RemoveFile(const wchar_t* path);

// The file that a write to `path` reaches: `path` itself, or, when it is a
// symbolic link, the file at the end of its links (which need not exist).
std::wstring ResolveLinks(const wchar_t* path);

// Moves `from` over `to`, replacing `to` when it exists; the new name
// reaches the disk when the directory lets itself be synced. The moved
// file's data are the caller's to flush first (FlushToDisk).
bool MoveFileOver(const wchar_t* from, const wchar_t* to);

// Moves `from` to `to` only when no file carries the name `to`, as durably;
// false (the reason: the name is taken) when one does.
bool MoveFileNoReplace(const wchar_t* from, const wchar_t* to);

// A number that no other running process has, for names of its own.
unsigned long CurrentProcessId();

// Removes `path` should the process be interrupted (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE natively; Ctrl+C, Ctrl+Break or closing the console on Windows),
// before it ends as the interrupt ends it. The ticket given back is for
// ForgetRemoval once the file is gone or kept; kNoRemoval when it cannot be
// arranged. Only for files that the process created itself.
using RemovalTicket = int;
constexpr RemovalTicket kNoRemoval = -1;
RemovalTicket RemoveIfInterrupted(const wchar_t* path);
void ForgetRemoval(RemovalTicket ticket);

// What a name given to be read turned out to be.
enum class FileKind { kUnknown, kRegular, kDirectory, kDevice, kFifo, kOther };

// The C library's buffered reading by wide path ("rb"); null on failure.
// Only a regular file opens: a FIFO, a device (COM1.bmp on Windows) or a
// directory is refused without waiting on it. Where given, `kind` tells what
// a refused name is (kUnknown when it could not be opened at all:
// LastFailureText() says why), and `size` the length of the file opened.
std::FILE* OpenForReading(const wchar_t* path, FileKind* kind = nullptr, std::uint64_t* size = nullptr);

// Opens an existing regular file for reading at offsets, never waiting on
// what the name turns out to be (a FIFO, a device), and gives its size.
// kNoFile when it is something else (`kind` says what) or cannot be opened
// (`kind` is kUnknown and LastFailureText() says why).
FileHandle OpenRegularFile(const wchar_t* path, FileKind& kind, std::uint64_t& size);

// Reads `count` bytes at `offset`: the number read, fewer only where the file
// ends, or -1 on a failure (LastFailureText() says why).
long long ReadBytesAt(FileHandle file, std::uint64_t offset, void* bytes, std::size_t count);

// Bare names of the non-directory entries of `directory` that match "*.bmp"
// (letter case ignored), FIFOs, devices and links that lead nowhere
// included. Natively sorted as NTFS lists a directory, so that a
// pack built from a directory is reproducible and matches the Windows
// program's; on Windows in enumeration order.
std::vector<std::wstring> ListBitmapNames(const wchar_t* directory);

// ---- reasons and directories -----------------------------------------------

// The reason of the last failed call of this seam on this thread, as the
// system words it ("No such file or directory"), in UTF-8 like the tool's
// other messages. Meaningful only right after a call that reported failure.
std::string LastFailureText();

// Whether `directory` can be listed; false with the system's reason when it
// does not exist, is no directory or cannot be read.
bool CanListDirectory(const wchar_t* directory, std::string& reason);

// Whether anything (file, directory, link) carries the name `path`.
bool PathExists(const wchar_t* path);

// Whether `path` names a directory (or a link to one).
bool IsDirectory(const wchar_t* path);

// Creates `directory` and every missing parent; true when it exists
// afterwards as a directory. On failure LastFailureText() says why.
bool CreateDirectories(const wchar_t* directory);

// ---- text ------------------------------------------------------------------

// The executable's own module handle.
ModuleHandle GetOwnModule();

// Copies string `id` of the string table of `module` into `buffer` of
// `capacity` characters (zero-terminated, cut to capacity - 1) and returns
// the number of characters copied; 0 when there is no such text.
int LoadStringRaw(ModuleHandle module, unsigned id, wchar_t* buffer, int capacity);

// Lower-cases a zero-terminated text in place, character for character.
void LowerCaseInPlace(wchar_t* text);

// Converts to the system's ANSI code page; unmappable characters become the
// code page's substitute (UTF-8 natively).
std::string ToAnsi(const wchar_t* text);

// Wide text <-> UTF-8, for text that leaves or enters the program as bytes
// (a console program's arguments and messages; natively every file name).
// On Windows, as the system converts: a lone surrogate, or bytes that are not
// UTF-8, become U+FFFD. Natively a wchar_t holds one code point, and bytes
// that are not valid UTF-8 (file names may hold any bytes) decode to the lone
// surrogates U+DC80..U+DCFF and encode back to the same bytes, so a name read
// from a directory opens the same file again.
std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(const char* text);

// ---- console -------------------------------------------------------------------

// Makes standard output and standard error carry the UTF-8 text a console
// program prints: to a file or a pipe its bytes go as written (newlines
// unchanged); where one of them is a console, the text reaches it through
// WriteConsoleW, so every character shows whatever the console's code page.
// Call once, before anything is printed; all of it is out when the program
// exits. Nothing natively: a terminal takes UTF-8.
void UseUtf8StandardStreams();

// ---- processors --------------------------------------------------------------

// How many processors this process may run on (its affinity mask), at least 1.
int UsableProcessorCount();

// ---- threads -----------------------------------------------------------------

// The lock and the condition that a conversion's threads wait on, used as
// std::mutex and std::condition_variable are. On Windows they are the
// system's slim lock and condition variable, which wait within the process
// (under Wine, on a futex): the C++ library's wait on kernel objects, each
// wait and wake a round trip to the Wine server, which has to find a
// processor among the busy workers.
#ifdef _WIN32
class Lock {
public:
    constexpr Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock();
    void unlock();

private:
    friend class Condition;
    void* state = nullptr;  // an SRWLOCK
};

class Condition {
public:
    constexpr Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    template <class Ready>
    void wait(std::unique_lock<Lock>& lock, Ready ready) {
        while (!ready())
            Sleep(lock, nullptr);
    }
    // Waits at most `period` in all; returns what `ready` says last.
    template <class Ready>
    bool wait_for(std::unique_lock<Lock>& lock, std::chrono::milliseconds period, Ready ready) {
        const auto end = std::chrono::steady_clock::now() + period;
        while (!ready()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left <= std::chrono::milliseconds::zero())
                return ready();
            Sleep(lock, &left);
        }
        return true;
    }
    void notify_one();
    void notify_all();

private:
    // Releases the lock while it sleeps, until woken (or not: the callers
    // ask again) or `period` has passed; without a period, until woken.
    void Sleep(std::unique_lock<Lock>& lock, const std::chrono::milliseconds* period);

    void* state = nullptr;  // a CONDITION_VARIABLE
};
#else
using Lock = std::mutex;
using Condition = std::condition_variable;
#endif

// ---- memory ------------------------------------------------------------------

// Makes the heap give every large block pages of its own, returned to the
// system when the block is freed. A conversion keeps one output buffer per
// image of which the stream fills only a part: carved from a freed block, the
// whole buffer would stay resident. Called before a conversion; idempotent.
void KeepLargeBlocksApart();

// ---- time ------------------------------------------------------------------

struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One reading of the local clock.
LocalTime ReadLocalTime();

// "yyyy.MM.dd HH:mm:ss - " for the given moment, in the system locale.
std::wstring FormatLogTimestamp(const LocalTime& time);

// ---- user interface ----------------------------------------------------------

// Registers the common control classes (ICC_WIN95_CLASSES); nothing natively.
void RegisterCommonControls();

// A message box with no owner, the default caption, OK only and no icon.
// Natively the text goes to standard error.
void ShowMessage(const wchar_t* text);

// The window that a chooser opened for `window`'s program belongs to: the
// pop-up of `window` that was active last (a modal dialog running over it),
// or `window` itself. A chooser owned by a window that another modal dialog
// disabled would enable that window again when it closes. Null stays null.
WindowHandle ActivePopupOf(WindowHandle window);

// The platform's save-file dialog: a new name in an existing folder, or an
// existing file, is accepted; a folder that does not exist is refused in the
// dialog. `filter` holds description/pattern pairs, each zero-terminated,
// with an extra zero at the end. On confirmation the chosen path is copied
// into `path` (room for `capacity` characters) and true is returned; on
// cancel or failure `path` is left alone.
// Natively there is no dialog: it returns false.
bool ShowSaveDialog(WindowHandle owner, const wchar_t* title, const wchar_t* initialDirectory,
                    const wchar_t* filter, wchar_t* path, int capacity);

enum class OpenFilesAnswer {
    kChosen,
    kCancelled,       // or failed for any other reason
    kBufferTooSmall,  // the chosen names did not fit into the buffer
};

// The platform's multi-select open-file dialog. On kChosen `buffer`
// (`capacity` characters) holds what the dialog returned and `nameOffset`
// where the first chosen name starts in it: behind the zero that ends the
// directory when several names follow it, behind the last separator of the
// one file's full path otherwise. Natively there is no dialog: it cancels.
OpenFilesAnswer ShowOpenFilesDialog(WindowHandle owner, const wchar_t* title,
                                    const wchar_t* initialDirectory, const wchar_t* filter,
                                    wchar_t* buffer, int capacity, int* nameOffset);

using SaveDialogFunction = decltype(&ShowSaveDialog);
using OpenFilesDialogFunction = decltype(&ShowOpenFilesDialog);

}  // namespace os
