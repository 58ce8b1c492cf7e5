// A directory made fresh for one test and removed, with everything in it,
// when the object goes.
#pragma once

#include <filesystem>
#include <string>

class TempDirectory {
public:
    // Created under the system's temporary directory; its name starts with
    // `prefix` (may hold any characters the file system takes, blanks and
    // Cyrillic letters included) and ends in a number no other one has.
    explicit TempDirectory(const std::wstring& prefix = L"vantrel test");
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return root; }
    // `name` inside the directory; PathText() gives it back as the wide text
    // the program takes.
    std::filesystem::path Child(const std::wstring& name) const;

private:
    std::filesystem::path root;
};
