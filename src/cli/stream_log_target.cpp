/*
 * Escapes control characters, so a newline inside a log text cannot start another line, and
 * flushes after each line.
 */
#include "cli/stream_log_target.h"

#include "cli/shown_text.h"

void StreamLogTarget::AddLine(const Str& text) {
    std::fprintf(stream, "%s\n", ShownText(text.c_str()).c_str());
    std::fflush(stream);
}
