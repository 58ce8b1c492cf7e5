#include "app/command_line_switches.h"

namespace {

constexpr wchar_t kValueEnd = L'/';
constexpr wchar_t kQuote = L'"';

// Shortcuts, cmd's completion and "start" put paths with blanks in double
// quotes. A Windows path never holds one, so one enclosing pair is dropped.
void RemoveEnclosingQuotes(Str& value) {
    const int length = value.GetLength();
    if (length >= 2 && value.GetAt(0) == kQuote && value.GetAt(length - 1) == kQuote)
        value = value.Mid(1, length - 2);
}

// The text after the switch found at `position` in `search`, up to the next
// "/" or the end, cut from `original`, trimmed and unquoted. Lower-casing
// keeps every character in its place, so positions in one copy are positions
// in the other.
Str ValueAfter(const Str& search, const Str& original, int position, int switchLength) {
    int end = search.Find(kValueEnd, position + 1);
    if (end < 0)
        end = search.GetLength();
    const int first = position + switchLength;
    Str value = original.Mid(first, end - first);
    value.Trim();
    RemoveEnclosingQuotes(value);
    return value;
}

bool EndsWithSeparator(const Str& path) {
    return !path.IsEmpty() && path.GetAt(path.GetLength() - 1) == os::kPathSeparator;
}

}  // namespace

int CommandLineSwitches::ParseCommandLine(const wchar_t* text) {
    if (text == nullptr || *text == L'\0')
        return 1;
    const Str original = text;
    Str search = text;
    search.MakeLower();

    if (search.Find(L"/s") >= 0)
        silent = 1;

    const int inPosition = search.Find(L"/in");
    if (inPosition >= 0) {
        inputDir = ValueAfter(search, original, inPosition, 3);
        // One separator only: "C:\" becomes "C:", a doubled one stays single.
        if (EndsWithSeparator(inputDir))
            inputDir = inputDir.Left(inputDir.GetLength() - 1);
    }

    const int outPosition = search.Find(L"/out");
    if (outPosition >= 0) {
        outputFile = ValueAfter(search, original, outPosition, 4);
        if (outputFile.Find(L'.') < 0) {
            showMessage(L"Need a filename for output!");
            return 0;
        }
    }

    if (search.Find(L"/hi-res") >= 0)
        hiRes = 1;

    if (outputFile.IsEmpty() || inputDir.IsEmpty())
        return 0;
    batchReady = 1;
    return 1;
}
