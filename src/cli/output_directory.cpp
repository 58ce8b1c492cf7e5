/*
 * Finds the directory part of an output path and reports when it is missing or is not a directory.
 */
#include "cli/output_directory.h"

#include "cli/shown_text.h"
#include "os/paths.h"
#include "os/types.h"

std::wstring OutputPath(const std::wstring& output) {
    if (output.find(os::kPathSeparator) != std::wstring::npos)
        return output;
    return std::wstring{L'.', os::kPathSeparator} + output;
}

std::wstring OutputDirectory(const std::wstring& output) {
    const std::wstring path = OutputPath(output);
    // There is a separator to find even for a bare name, because OutputPath puts one in front of
    // it.
    const std::size_t separator = path.rfind(os::kPathSeparator);
    // A root keeps its separator: without it "/a" would leave an empty path, and "C:\a" would
    // leave "C:", the drive's current directory.
    const bool root = separator == 0 || path[separator - 1] == L':';
    return path.substr(0, root ? separator + 1 : separator);
}

bool OutputDirectoryExists(const std::wstring& output, const char* whose, const char* what, std::FILE* err) {
    const std::wstring directory = OutputDirectory(output);
    if (os::IsDirectory(directory.c_str()))
        return true;
    std::fprintf(err, "vantrel-pack: the %s directory %s %s; no %s written\n", whose,
                 ShownText(directory).c_str(),
                 os::PathExists(directory.c_str()) ? "is not a directory" : "does not exist", what);
    return false;
}
