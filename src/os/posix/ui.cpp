// No windows natively: messages go to standard error.
#include <cstdio>

#include "os/text.h"
#include "os/ui.h"

namespace os {

void RegisterCommonControls() {}

void ShowMessage(const wchar_t* text) {
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

}  // namespace os
