#include "framework/placement.h"

namespace {

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

// The start of an extent `size` centred over [low, high), kept inside
// [areaLow, areaHigh) as far as it fits.
LONG CentredStart(LONG low, LONG high, LONG size, LONG areaLow, LONG areaHigh) {
    LONG start = low + (high - low - size) / 2;
    if (start + size > areaHigh) start = areaHigh - size;
    if (start < areaLow) start = areaLow;
    return start;
}

}  // namespace

void CentreOverOwner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    bool overOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
    RECT area = WorkAreaOf(overOwner ? owner : dialog);
    RECT centre = area;
    if (overOwner) GetWindowRect(owner, &centre);

    RECT rect;
    GetWindowRect(dialog, &rect);
    LONG width = rect.right - rect.left;
    LONG height = rect.bottom - rect.top;
    LONG x = CentredStart(centre.left, centre.right, width, area.left, area.right);
    LONG y = CentredStart(centre.top, centre.bottom, height, area.top, area.bottom);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The head of an extended dialog template (DIALOGEX), which the SDK headers
// do not declare; every field lies at its natural alignment.
struct DialogTemplateExHead {
    WORD version;    // 1
    WORD signature;  // 0xFFFF
    DWORD helpId;
    DWORD exStyle;
    DWORD style;
    WORD itemCount;
    short x;
    short y;
    short cx;
    short cy;
};

// The position of a dialog in its template (DLGTEMPLATEEX or DLGTEMPLATE),
// with its style; false when the template cannot be read.
bool ReadTemplatePosition(HINSTANCE instance, UINT templateId, POINT& position, DWORD& style) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const auto* words = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (words == nullptr) return false;
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    const auto* extendedTemplate = reinterpret_cast<const DialogTemplateExHead*>(words);
    const auto* plainTemplate = reinterpret_cast<const DLGTEMPLATE*>(words);
    style = extended ? extendedTemplate->style : plainTemplate->style;
    position.x = extended ? extendedTemplate->x : plainTemplate->x;
    position.y = extended ? extendedTemplate->y : plainTemplate->y;
    return true;
}

}  // namespace

void PlaceAtTemplatePosition(HWND dialog, HINSTANCE instance, UINT templateId) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    POINT position;
    DWORD style;
    if (owner == nullptr || !ReadTemplatePosition(instance, templateId, position, style)) return;
    if (style & (WS_CHILD | DS_ABSALIGN)) return;
    RECT units{position.x, position.y, 0, 0};
    MapDialogRect(dialog, &units);
    POINT origin{units.left, units.top};
    ClientToScreen(owner, &origin);
    SetWindowPos(dialog, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
