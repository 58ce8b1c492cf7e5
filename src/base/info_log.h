// The information log: one line per event, shown in the list that is
// attached (the information pane's list box, or standard error for the
// command-line tool). Lines are dropped while nothing is attached.
#pragma once

#include "base/str.h"

// What a list must do to receive the log's lines.
class InfoLogTarget {
public:
    virtual void AddLine(const Str& text) = 0;

protected:
    ~InfoLogTarget() = default;
};

class InfoLog {
public:
    constexpr InfoLog() = default;
    void Attach(InfoLogTarget* list);  // none detaches
    void Add(const Str& text);

private:
    InfoLogTarget* list = nullptr;
};

// The program's one sink.
extern InfoLog theInfoLog;

// Adds one line to theInfoLog; a null or empty text is ignored.
void LogInfo(const wchar_t* text);
