// Message boxes answered as they come up, and what they showed.
#pragma once

#include <string>
#include <vector>

#include "os/win32/windows_api.h"

// A message box as it came up, before it was answered.
struct SeenBox {
    std::wstring text;
    HWND owner;
    bool ownerEnabled;
};

// While it exists, answers every message box of this thread with OK as soon
// as the box is activated, and records what it showed. A dialog of the test
// must have no control with the message box's text id.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<SeenBox> seen;

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);

    static MessageBoxAnswerer* current;
    HHOOK hook = nullptr;
};
