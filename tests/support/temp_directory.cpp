/*
 * Claims a randomly numbered directory by creating it, and deletes the whole tree in the
 * destructor.
 */
#include "temp_directory.h"

#include <random>
#include <stdexcept>

#include "wide_path.h"

TempDirectory::TempDirectory(const std::wstring& prefix) {
    std::mt19937 numbers{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // Bounded, so that a run of taken names ends in an exception rather than an endless loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        root = base / WidePath(prefix + L" " + std::to_wstring(numbers()));
        // create_directory is false when the name is taken: try another.
        if (std::filesystem::create_directory(root))
            return;
    }
    throw std::runtime_error("no fresh temporary directory");
}

TempDirectory::~TempDirectory() {
    // With an error code remove_all reports failure without throwing from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path TempDirectory::Child(const std::wstring& name) const {
    return root / WidePath(name);
}
