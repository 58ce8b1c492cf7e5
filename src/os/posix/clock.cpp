/*
 * Takes the local time apart into calendar fields and turns such fields into zero-padded text.
 */
#include <ctime>
#include <cwchar>
#include <iterator>

#include "os/clock.h"

namespace os {

LocalTime ReadLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    LocalTime time;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    return time;
}

std::wstring FormatLogTimestamp(const LocalTime& time) {
    wchar_t text[64];
    const int length = std::swprintf(text, std::size(text), L"%04d.%02d.%02d %02d:%02d:%02d - ",
                                     time.year, time.month, time.day, time.hour, time.minute,
                                     time.second);
    // A negative length means that swprintf failed; cast to size_t it would be huge, so the text
    // is empty instead.
    return length < 0 ? std::wstring() : std::wstring(text, static_cast<std::size_t>(length));
}

}  // namespace os
