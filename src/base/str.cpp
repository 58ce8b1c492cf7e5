/*
 * Implements the string as a single pointer to characters, with a reference-counted header
 * directly in front of them. Methods that change text first obtain an unshared buffer through
 * MakeWritable or ReplaceBuffer, then write the characters and record the new length with its
 * terminator. The static empty value has no header, so it must be ruled out before GetBuffer's
 * result is used. The atomic counter lets threads hold copies of one buffer, but a single Str
 * object has no lock of its own.
 */
#include "base/str.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <cwctype>
#include <new>

#include "os/text.h"

// The characters follow the header in one allocation, so `chars` points just
// past it.
struct Str::Buffer {
    explicit Buffer(int capacity) : references(1), length(0), capacity(capacity) {}

    std::atomic<int> references;
    int length;
    int capacity;  // characters, without the terminating zero

    wchar_t* Chars() { return reinterpret_cast<wchar_t*>(this + 1); }

    static Buffer* Allocate(int capacity) {
        void* memory = ::operator new(sizeof(Buffer) + (static_cast<std::size_t>(capacity) + 1) *
                                                           sizeof(wchar_t));
        return new (memory) Buffer(capacity);
    }
};

namespace {

int TextLength(const wchar_t* text) {
    return text ? static_cast<int>(std::wcslen(text)) : 0;
}

}  // namespace

Str::Str(const wchar_t* text) : Str(text, TextLength(text)) {}

Str::Str(const wchar_t* text, int length) : chars(EmptyChars()) {
    if (text == nullptr || length <= 0)
        return;
    Buffer* buffer = Buffer::Allocate(length);
    std::wmemcpy(buffer->Chars(), text, static_cast<std::size_t>(length));
    // This must precede SetLength, which finds the header through `chars`.
    chars = buffer->Chars();
    SetLength(length);
}

Str::Str(const Str& other) noexcept : chars(other.chars) {
    // Relaxed order is enough: `other` holds a reference throughout, so the count cannot reach
    // zero meanwhile.
    if (!IsStaticEmpty())
        GetBuffer()->references.fetch_add(1, std::memory_order_relaxed);
}

Str::Str(Str&& other) noexcept : chars(other.chars) {
    other.chars = EmptyChars();
}

Str& Str::operator=(const Str& other) noexcept {
    Str copy(other);  // counted before this one lets go: safe for self-assignment
    return *this = std::move(copy);
}

Str& Str::operator=(Str&& other) noexcept {
    // Without this test a self-move would release the very buffer it is about to take over.
    if (this != &other) {
        Release();
        chars = other.chars;
        other.chars = EmptyChars();
    }
    return *this;
}

Str& Str::operator=(const wchar_t* text) {
    return *this = Str(text);  // `text` may point into this string
}

Str::~Str() {
    Release();
}

int Str::GetLength() const {
    return IsStaticEmpty() ? 0 : GetBuffer()->length;
}

Str::Buffer* Str::GetBuffer() const {
    return reinterpret_cast<Buffer*>(const_cast<wchar_t*>(chars)) - 1;
}

void Str::Release() noexcept {
    if (IsStaticEmpty())
        return;
    Buffer* buffer = GetBuffer();
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last owner.
    // The acquire-release order makes the other owners' earlier accesses complete before the
    // buffer is destroyed.
    if (buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        buffer->~Buffer();
        ::operator delete(buffer);
    }
    chars = EmptyChars();
}

bool Str::IsUniqueWithRoom(int capacity) const {
    if (IsStaticEmpty())
        return false;
    const Buffer* buffer = GetBuffer();
    // A count of 1 means that no other Str can read the buffer, so it may be changed in place. The
    // acquire load pairs with the decrement in Release.
    return buffer->references.load(std::memory_order_acquire) == 1 &&
           buffer->capacity >= capacity;
}

void Str::ReplaceBuffer(int capacity, const wchar_t* extra, int extraLength) {
    const int length = GetLength();
    // The size is exact, with no spare room for later growth: appending 3 characters to a full
    // string of 5 gives a capacity of 8, and the next append allocates again.
    Buffer* buffer = Buffer::Allocate(std::max(capacity, length + extraLength));
    std::wmemcpy(buffer->Chars(), chars, static_cast<std::size_t>(length));
    if (extraLength > 0)
        std::wmemcpy(buffer->Chars() + length, extra, static_cast<std::size_t>(extraLength));
    buffer->length = length + extraLength;
    buffer->Chars()[buffer->length] = L'\0';
    Release();
    chars = buffer->Chars();
}

wchar_t* Str::MakeWritable(int minimumCapacity) {
    // Even the static empty value gets a real buffer here, with length 0. LoadString relies on
    // this: it fills the buffer first and calls SetLength afterwards.
    if (!IsUniqueWithRoom(minimumCapacity))
        ReplaceBuffer(minimumCapacity, nullptr, 0);
    return const_cast<wchar_t*>(chars);
}

void Str::SetLength(int length) {
    if (length <= 0) {
        // Only this string's reference is dropped, so cutting to nothing is allowed on a shared
        // buffer too.
        Release();
        return;
    }
    Buffer* buffer = GetBuffer();
    // From here on the buffer must be unshared and its capacity at least `length`; neither is
    // checked.
    buffer->length = length;
    buffer->Chars()[length] = L'\0';
}

void Str::Append(const wchar_t* text, int length) {
    if (length <= 0)
        return;
    const int oldLength = GetLength();
    if (IsUniqueWithRoom(oldLength + length)) {
        std::wmemcpy(const_cast<wchar_t*>(chars) + oldLength, text,
                     static_cast<std::size_t>(length));
        SetLength(oldLength + length);
    } else {
        // `text` may lie in the old buffer, so it is copied before that goes.
        ReplaceBuffer(oldLength + length, text, length);
    }
}

int Str::Find(wchar_t character, int start) const {
    const int length = GetLength();
    for (int position = start; position < length; ++position)
        if (chars[position] == character)
            return position;
    return -1;
}

int Str::Find(const wchar_t* text, int start) const {
    const int length = GetLength();
    const int textLength = TextLength(text);
    // Looking for "cd" in "abcd" tries positions 0 to 2. A text longer than the string makes the
    // limit negative, so a search from 0 ends at once with -1.
    for (int position = start; position <= length - textLength; ++position)
        if (std::wmemcmp(chars + position, text, static_cast<std::size_t>(textLength)) == 0)
            return position;
    return -1;
}

int Str::ReverseFind(wchar_t character) const {
    for (int position = GetLength() - 1; position >= 0; --position)
        if (chars[position] == character)
            return position;
    return -1;
}

Str Str::Left(int count) const {
    return Mid(0, count);
}

Str Str::Right(int count) const {
    const int length = GetLength();
    // Clamping first keeps the start from going negative: Right(10) of a string of 4 becomes
    // Mid(0, 4), the whole string.
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
}

Str Str::Mid(int first, int count) const {
    const int length = GetLength();
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcdef" gives
    // "abc".
    first = std::max(first, 0);
    if (first >= length || count <= 0)
        return Str();
    // Comparing with the remaining length avoids the sum first + count, which could overflow for a
    // huge count.
    count = std::min(count, length - first);
    // The whole string is returned as a copy that shares the buffer, so nothing is allocated.
    if (count == length)
        return *this;
    return Str(chars + first, count);
}

Str& Str::TrimLeft() {
    const int length = GetLength();
    int first = 0;
    while (first < length && std::iswspace(chars[first]))
        ++first;
    if (first == length) {
        Release();
    } else if (first > 0) {
        // MakeWritable may switch to a new buffer, so the move works on its result. Source and
        // target overlap, which wmemmove permits: "  ab" moves 2 characters down by 2.
        wchar_t* own = MakeWritable(length);
        std::wmemmove(own, own + first, static_cast<std::size_t>(length - first));
        SetLength(length - first);
    }
    return *this;
}

template <typename Predicate>
Str& Str::TrimTrailing(Predicate matches) {
    const int length = GetLength();
    int end = length;
    while (end > 0 && matches(chars[end - 1]))
        --end;
    // When nothing matches, the buffer stays shared. When everything matches, SetLength(0) merely
    // releases it, so a private copy is made only if some text remains.
    if (end < length) {
        if (end > 0)
            MakeWritable(length);
        SetLength(end);
    }
    return *this;
}

Str& Str::TrimRight() {
    return TrimTrailing([](wchar_t c) { return std::iswspace(c) != 0; });
}

Str& Str::TrimRight(wchar_t character) {
    return TrimTrailing([character](wchar_t c) { return c == character; });
}

Str& Str::Trim() {
    return TrimLeft().TrimRight();
}

Str& Str::MakeLower() {
    // The test spares an empty string the allocation that MakeWritable would make.
    if (!IsEmpty())
        os::LowerCaseInPlace(MakeWritable(GetLength()));
    return *this;
}

Str& Str::operator+=(const Str& text) {
    // An empty left side takes a share of the other buffer instead of copying its characters.
    if (IsEmpty())
        return *this = text;
    Append(text.chars, text.GetLength());
    return *this;
}

Str& Str::operator+=(const wchar_t* text) {
    Append(text, TextLength(text));
    return *this;
}

Str operator+(const Str& left, const wchar_t* right) {
    Str result(left);
    result += right;
    return result;
}

bool Str::operator!=(const wchar_t* text) const {
    if (text == nullptr)
        return !IsEmpty();
    const int length = GetLength();
    // The loop stops at the zero of a shorter `text` and so never reads beyond it. A longer one
    // shows in the final test: "ab" against "abc" passes the loop, then finds 'c' at position 2.
    for (int position = 0; position < length; ++position)
        if (text[position] == L'\0' || text[position] != chars[position])
            return true;
    return text[length] != L'\0';
}
