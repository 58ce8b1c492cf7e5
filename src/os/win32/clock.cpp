/*
 * Reads the local clock into a LocalTime and turns such a value into the text "yyyy.MM.dd HH:mm:ss
 * - ". The two functions share no state, so a time can be read once and formatted later.
 */
#include "os/clock.h"
#include "os/win32/windows_api.h"

namespace os {

LocalTime ReadLocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    LocalTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    return time;
}

std::wstring FormatLogTimestamp(const LocalTime& time) {
    SYSTEMTIME moment = {};
    moment.wYear = static_cast<WORD>(time.year);
    moment.wMonth = static_cast<WORD>(time.month);
    moment.wDay = static_cast<WORD>(time.day);
    moment.wHour = static_cast<WORD>(time.hour);
    moment.wMinute = static_cast<WORD>(time.minute);
    moment.wSecond = static_cast<WORD>(time.second);
    wchar_t date[64];
    wchar_t clock[64];
    // Each call counts the terminating zero; 0 means it failed.
    const int dateLength =
        GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &moment, L"yyyy.MM.dd ", date, 64);
    const int clockLength =
        GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &moment, L"HH:mm:ss - ", clock, 64);
    // A half that failed is left out, so the result can be the date alone, the time alone or
    // empty. A full date reports 12: 11 characters, its trailing space included, and the zero that
    // is dropped here.
    std::wstring text;
    if (dateLength > 0)
        text.append(date, dateLength - 1);
    if (clockLength > 0)
        text.append(clock, clockLength - 1);
    return text;
}

}  // namespace os
