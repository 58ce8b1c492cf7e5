// The warnings of a conversion: what the pack will do that its maker may not
// expect, one line each on standard error, the pack unchanged.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Warns about the images of `directory` that went into the pack, in their
// order: a name without a number (element 0), an element that several files
// give, a header that the Windows program leaves out, and an alpha mask that
// the pack drops. Returns how many warnings were given.
int WarnAboutPackedImages(const std::wstring& directory, const std::vector<std::wstring>& names,
                          std::FILE* err);
