/*
 * Manages a raw block in which each slot up to the capacity holds a constructed Str, so Append can
 * assign to the next one.
 */
#include "base/str_list.h"

#include <algorithm>
#include <cstring>
#include <new>

StrList::~StrList() {
    // Slots past `size` still hold the static empty value, which owns no buffer.
    for (int position = 0; position < size; ++position)
        items[position].~Str();
    ::operator delete(items);
}

int StrList::Append(const Str& value) {
    if (size == capacity)
        Grow(size + 1);
    items[size] = value;
    return size++;
}

Str StrList::GetAt(int position) const {
    return items[position];
}

void StrList::Grow(int required) {
    int slots = required;
    if (items != nullptr) {
        // A full list of 100 steps by 12 to 112 slots; the first allocation takes just what is
        // required.
        const int step = growBy != 0 ? growBy : std::clamp(size / 8, 4, 1024);
        slots = std::max(capacity + step, required);
    }
    Str* storage = static_cast<Str*>(::operator new(sizeof(Str) * static_cast<std::size_t>(slots)));
    // A Str is one pointer to its counted buffer, so moving its bits moves it.
    if (size > 0)
        std::memcpy(static_cast<void*>(storage), items, sizeof(Str) * static_cast<std::size_t>(size));
    for (int position = size; position < slots; ++position)
        new (storage + position) Str();
    ::operator delete(items);
    items = storage;
    capacity = slots;
}
