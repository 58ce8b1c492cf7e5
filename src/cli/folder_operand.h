// A folder as an operand names it: "skin/" and "skin" are one folder, and
// the paths made from it read "skin/1.png".
#pragma once

#include <string>

// `folder` without the path separators at its end, unless they are its
// root: "/" and, on Windows, "C:\" and "\\?\C:\" stay as they are.
std::wstring FolderOperand(const std::wstring& folder);
