// A folder operand without its trailing separators, its root kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/folder_operand.h"
#include "os/types.h"

namespace {

// The cases are written with '/', which stands for the platform's separator.
std::wstring Native(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', os::kPathSeparator);
    return path;
}

TEST(FolderOperand, DropsTrailingSeparatorsButNotARoot) {
    const struct {
        const wchar_t* given;
        const wchar_t* folder;
    } cases[] = {
        {L"skin", L"skin"},
        {L"skin/", L"skin"},
        {L"skin//", L"skin"},
        {L"art/skin1/", L"art/skin1"},
        {L"/", L"/"},
        {L"//", L"/"},
        {L"C:/", L"C:/"},            // a drive's root
        {L"//?/C:/", L"//?/C:/"},    // the same, long-path form
        {L"C:/skin/", L"C:/skin"},
        {L"//server/share/", L"//server/share"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOperand(Native(c.given)), Native(c.folder)) << c.given;
}

}  // namespace
