// The information log of a quiet run: its progress lines are dropped, but
// the last two are held, so that the two lines telling of an image left out
// (the builder's listener hears of it right after them) can still be shown.
#pragma once

#include <cstdio>

#include "base/info_log.h"
#include "base/str.h"

class QuietLogTarget : public InfoLogTarget {
public:
    explicit QuietLogTarget(std::FILE* stream) : stream(stream) {}
    void AddLine(const Str& text) override;
    // Prints the held lines, older first, and forgets them.
    void ShowHeld();

private:
    std::FILE* stream;
    Str held[2];
    int heldCount = 0;
};
