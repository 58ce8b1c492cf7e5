// Shows the information log's lines in a list box, in the order they come.
#pragma once

#include "base/info_log.h"
#include "os/win32/windows_api.h"

class ListBoxLogTarget : public InfoLogTarget {
public:
    void SetList(HWND listBox) { list = listBox; }
    HWND GetList() const { return list; }
    void AddLine(const Str& text) override;

private:
    HWND list = nullptr;
};
