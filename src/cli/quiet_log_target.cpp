/*
 * Keeps a sliding window of two log lines and prints it on request.
 */
#include "cli/quiet_log_target.h"

#include "os/os.h"

void QuietLogTarget::AddLine(const Str& text) {
    // With A and B held, adding C leaves B and C.
    if (heldCount == 2) {
        held[0] = held[1];
        heldCount = 1;
    }
    held[heldCount++] = text;
}

void QuietLogTarget::ShowHeld() {
    for (int i = 0; i < heldCount; ++i)
        std::fprintf(stream, "%s\n", os::ToUtf8(held[i].c_str()).c_str());
    std::fflush(stream);
    heldCount = 0;
}
