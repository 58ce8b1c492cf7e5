#include "cli/stream_log_target.h"

#include "os/text.h"

void StreamLogTarget::AddLine(const Str& text) {
    std::fprintf(stream, "%s\n", os::ToUtf8(text.c_str()).c_str());
    std::fflush(stream);
}
