// Str: a wide-character string with value semantics. Copies share one
// reference-counted buffer and separate on the first change (copy before
// write); the empty string is one static value that costs no allocation.
// Positions and counts are signed; substrings clamp, searches answer -1.
#pragma once

#include "os/types.h"

class Str {
public:
    constexpr Str() noexcept : chars(EmptyChars()) {}
    Str(const wchar_t* text);  // null gives the empty string
    Str(const wchar_t* text, int length);
    Str(const Str& other) noexcept;
    Str(Str&& other) noexcept;
    Str& operator=(const Str& other) noexcept;
    Str& operator=(Str&& other) noexcept;
    Str& operator=(const wchar_t* text);
    ~Str();

    int GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    wchar_t GetAt(int position) const { return chars[position]; }
    const wchar_t* c_str() const { return chars; }
    operator const wchar_t*() const { return chars; }

    int Find(wchar_t character, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t character) const;

    Str Left(int count) const;
    Str Right(int count) const;
    Str Mid(int first, int count) const;

    Str& TrimLeft();
    Str& TrimRight();
    Str& TrimRight(wchar_t character);
    Str& Trim();
    Str& MakeLower();

    Str& operator+=(const Str& text);
    Str& operator+=(const wchar_t* text);
    friend Str operator+(const Str& left, const wchar_t* right);

    bool operator!=(const wchar_t* text) const;
    bool operator==(const wchar_t* text) const { return !(*this != text); }

    // Replaces the content with string `id` of the string table of `module`
    // (none: the resource module). True when the loaded text is not empty.
    bool LoadString(unsigned id, os::ModuleHandle module = nullptr);

    // True when both strings use one buffer (a copy that has not separated).
    bool SharesBufferWith(const Str& other) const { return chars == other.chars; }

private:
    struct Buffer;
    static constexpr const wchar_t* EmptyChars() { return &kEmpty; }
    static constexpr wchar_t kEmpty = L'\0';

    Buffer* GetBuffer() const;
    bool IsStaticEmpty() const { return chars == &kEmpty; }
    bool IsUniqueWithRoom(int capacity) const;
    void Release() noexcept;  // leaves the static empty value
    wchar_t* MakeWritable(int minimumCapacity);  // own, unshared, large enough
    // A new own buffer of at least `capacity` holding the content and `extra`.
    void ReplaceBuffer(int capacity, const wchar_t* extra, int extraLength);
    void SetLength(int length);  // 0 gives the buffer up
    void Append(const wchar_t* text, int length);
    template <typename Predicate>
    Str& TrimTrailing(Predicate matches);

    const wchar_t* chars;
};
