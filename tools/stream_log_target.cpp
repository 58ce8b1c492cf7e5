/*
 * Writes each log line as UTF-8 and flushes it, so it appears at once.
 */
#include "tools/stream_log_target.h"

#include "tools/utf8.h"

void StreamLogTarget::AddLine(const Str& text) {
    std::fprintf(stream, "%s\n", EncodeUtf8(text.c_str()).c_str());
    std::fflush(stream);
}
