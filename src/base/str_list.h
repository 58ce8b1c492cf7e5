// StrList: a growable array of Str, appended to only. Storage grows by a step
// of a eighth of the elements (4 to 1024), and elements move bit for bit.
#pragma once

#include "base/str.h"

class StrList {
public:
    StrList() = default;
    StrList(const StrList&) = delete;
    StrList& operator=(const StrList&) = delete;
    ~StrList();

    int Append(const Str& value);  // returns the new element's position
    Str GetAt(int position) const;
    int GetSize() const { return size; }
    bool IsEmpty() const { return size == 0; }
    int GetCapacity() const { return capacity; }  // allocated slots

private:
    void Grow(int required);

    Str* items = nullptr;
    int size = 0;
    int capacity = 0;
    int growBy = 0;  // 0 lets the list choose its step
};
