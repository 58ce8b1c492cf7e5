/*
 * Forwards each line straight to the attached target, a borrowed pointer that must be detached
 * before the target dies.
 */
#include "base/info_log.h"

InfoLog theInfoLog;

void InfoLog::Attach(InfoLogTarget* target) {
    list = target;
}

void InfoLog::Add(const Str& text) {
    if (list != nullptr)
        list->AddLine(text);
}

void LogInfo(const wchar_t* text) {
    if (text == nullptr || *text == L'\0')
        return;
    theInfoLog.Add(Str(text));
}
