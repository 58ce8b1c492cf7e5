// The local clock, and the moment as the error log writes it.
#pragma once

#include <string>

namespace os {

struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One reading of the local clock.
LocalTime ReadLocalTime();

// "yyyy.MM.dd HH:mm:ss - " for the given moment, in the system locale.
std::wstring FormatLogTimestamp(const LocalTime& time);

}  // namespace os
