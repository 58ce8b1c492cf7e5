/*
 * Checks a wide string whose copies share one buffer until one of them changes. Tests therefore
 * look at more than the resulting text: SharesBufferWith and the allocation counter show when a
 * buffer is reused, and a second look at the source shows that a change stayed private.
 * Table-driven tests run each row through the same checks and name the row on failure.
 * Out-of-range positions, null text, empty results and arguments that point into the string itself
 * are covered throughout.
 */
#include "base/str.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../support/heap_probe.h"

namespace {

// Takes the length from GetLength instead of stopping at the first zero, so a wrong length makes
// the comparison fail even where the characters look right.
std::wstring Text(const Str& value) {
    return std::wstring(value.c_str(), static_cast<std::size_t>(value.GetLength()));
}

// Every string ends in a zero right after its last character.
void ExpectTerminated(const Str& value) {
    EXPECT_EQ(value.c_str()[value.GetLength()], L'\0');
}

TEST(StrTest, ConstructionCopiesTextAndTreatsNullAsEmpty) {
    EXPECT_TRUE(Str().IsEmpty());
    EXPECT_TRUE(Str(nullptr).IsEmpty());
    EXPECT_TRUE(Str(L"").IsEmpty());
    EXPECT_TRUE(Str(L"abc", 0).IsEmpty());
    EXPECT_TRUE(Str(nullptr, 3).IsEmpty());

    // A writable array, so that changing it afterwards shows whether the string kept its own copy
    // of the text.
    wchar_t source[] = L"abc";
    const Str copy(source);
    source[0] = L'x';
    EXPECT_EQ(Text(copy), L"abc");
    EXPECT_EQ(copy.GetLength(), 3);
    EXPECT_EQ(copy.GetAt(2), L'c');

    const Str part(L"abcdef", 2);
    EXPECT_EQ(Text(part), L"ab");
    ExpectTerminated(part);
}

TEST(StrTest, EmptyStringsAndSharedCopiesDoNotAllocate) {
    const Str source(L"abcdef");
    // Started after the source is built, so its buffer is not counted and the expected total is
    // exactly zero.
    AllocationCounter counter;
    {
        Str empty;
        Str fromNull(nullptr);
        Str fromEmptyText(L"");
        Str copy(source);
        Str assigned;
        assigned = source;
        Str moved(std::move(copy));
        // After clamping, each of these asks for all six characters, so the source's buffer can be
        // handed out again. Mid(-1, 99) starts at 0 and takes 6.
        Str whole[] = {source.Left(6), source.Right(99), source.Mid(0, 6), source.Mid(-1, 99)};
        Str none[] = {source.Left(0), source.Right(-1), source.Mid(6, 1), source.Mid(2, 0),
                      Str() + L""};
        // The string still shares the source's buffer here. Appending nothing, as empty text, an
        // empty string or null, must not make it take a private copy.
        assigned += L"";
        assigned += Str();
        assigned += nullptr;
        assigned.TrimRight();  // nothing to trim: stays shared
        assigned.TrimLeft();
    }
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(StrTest, EmptyResultsShareTheOneStaticEmptyValue) {
    const Str source(L"abc");
    // The ways to an empty result differ: built empty, cut to no characters, started at the end
    // (position 3 of three), or trimmed down from blanks. None may keep a buffer of its own.
    const Str empties[] = {Str(), Str(L""), source.Left(0), source.Mid(3, 1), Str(L"  ").Trim()};
    for (const Str& empty : empties) {
        EXPECT_TRUE(empty.SharesBufferWith(Str()));
        EXPECT_EQ(empty.c_str()[0], L'\0');
    }
}

// Also used for ReverseFind, which takes no start; its rows leave that field at 0.
struct FindCharacterCase {
    const wchar_t* text;
    wchar_t character;
    int start;
    int expected;
};

TEST(StrTest, FindCharacter) {
    // Results count from the beginning of the text, not from the start position: looking for c in
    // abcabc from 3 gives 5. A start at or past the end finds nothing.
    const FindCharacterCase cases[] = {
        {L"abcabc", L'c', 0, 2}, {L"abcabc", L'c', 3, 5}, {L"abcabc", L'a', 1, 3},
        {L"abc", L'z', 0, -1},   {L"abc", L'a', 3, -1},   {L"abc", L'a', 7, -1},
        {L"", L'a', 0, -1},      {L"abc", L'a', 0, 0},
    };
    for (const FindCharacterCase& c : cases)
        EXPECT_EQ(Str(c.text).Find(c.character, c.start), c.expected)
            << "'" << c.character << "' in \"" << c.text << "\" from " << c.start;
    EXPECT_EQ(Str(L"xay").Find(L'a'), 1);  // start defaults to 0
}

struct FindTextCase {
    const wchar_t* text;
    const wchar_t* wanted;
    int start;
    int expected;
};

TEST(StrTest, FindText) {
    // Empty wanted text is found at the start position itself, up to and including the end: in
    // abc, start 3 gives 3 and start 4 gives -1. In aab, the search for ab must go on after the
    // first a fails to lead to a match, and gives 1.
    const FindTextCase cases[] = {
        {L"abcabc", L"abc", 0, 0}, {L"abcabc", L"bc", 2, 4},  {L"aab", L"ab", 0, 1},
        {L"abc", L"abcd", 0, -1},  {L"abc", L"c", 3, -1},     {L"abc", L"", 1, 1},
        {L"abc", L"", 3, 3},       {L"abc", L"", 4, -1},      {L"", L"", 0, 0},
        {L"abc", L"x", 0, -1},     {L"ab.bmp", L".bmp", 0, 2}, {L"abc", L"c", 2, 2},
    };
    for (const FindTextCase& c : cases)
        EXPECT_EQ(Str(c.text).Find(c.wanted, c.start), c.expected)
            << "\"" << c.wanted << "\" in \"" << c.text << "\" from " << c.start;
    EXPECT_EQ(Str(L"x/in y").Find(L"/in"), 1);
}

TEST(StrTest, ReverseFind) {
    const FindCharacterCase cases[] = {
        {L"C:\\dir\\file.bmp", L'\\', 0, 6},
        {L"file.bmp", L'\\', 0, -1},
        {L"a.b.c", L'.', 0, 3},
        {L"", L'a', 0, -1},
        {L"abc", L'a', 0, 0},
    };
    for (const FindCharacterCase& c : cases)
        EXPECT_EQ(Str(c.text).ReverseFind(c.character), c.expected) << c.text;
}

// The last field is true where the result is the entire source, which must then share its buffer
// rather than copy it.
struct SubstringCase {
    const char* name;
    std::function<Str(const Str&)> take;
    const wchar_t* source;
    const wchar_t* expected;
    bool sharesSource;
};

TEST(StrTest, SubstringsClampTheirArguments) {
    // A negative start becomes 0 without shortening the count: Mid(-3, 2) of abcdef gives ab. A
    // count past the end is cut to what remains, and a negative count gives an empty string. For
    // an empty source even Left(1) shares, since both sides are the static empty value.
    const SubstringCase cases[] = {
        {"Mid(2, 100)", [](const Str& s) { return s.Mid(2, 100); }, L"abcdef", L"cdef", false},
        {"Mid(6, 1)", [](const Str& s) { return s.Mid(6, 1); }, L"abcdef", L"", false},
        {"Mid(7, 1)", [](const Str& s) { return s.Mid(7, 1); }, L"abcdef", L"", false},
        {"Mid(-3, 2)", [](const Str& s) { return s.Mid(-3, 2); }, L"abcdef", L"ab", false},
        {"Mid(1, -1)", [](const Str& s) { return s.Mid(1, -1); }, L"abcdef", L"", false},
        {"Mid(1, 3)", [](const Str& s) { return s.Mid(1, 3); }, L"abcdef", L"bcd", false},
        {"Mid(0, 6)", [](const Str& s) { return s.Mid(0, 6); }, L"abcdef", L"abcdef", true},
        {"Mid(-1, 99)", [](const Str& s) { return s.Mid(-1, 99); }, L"abcdef", L"abcdef", true},
        {"Mid(0, 5)", [](const Str& s) { return s.Mid(0, 5); }, L"abcdef", L"abcde", false},
        {"Left(0)", [](const Str& s) { return s.Left(0); }, L"abc", L"", false},
        {"Left(-2)", [](const Str& s) { return s.Left(-2); }, L"abc", L"", false},
        {"Left(2)", [](const Str& s) { return s.Left(2); }, L"abc", L"ab", false},
        {"Left(3)", [](const Str& s) { return s.Left(3); }, L"abc", L"abc", true},
        {"Left(5)", [](const Str& s) { return s.Left(5); }, L"abc", L"abc", true},
        {"Right(2)", [](const Str& s) { return s.Right(2); }, L"abc", L"bc", false},
        {"Right(0)", [](const Str& s) { return s.Right(0); }, L"abc", L"", false},
        {"Right(-1)", [](const Str& s) { return s.Right(-1); }, L"abc", L"", false},
        {"Right(9)", [](const Str& s) { return s.Right(9); }, L"abc", L"abc", true},
        {"Left(1) of empty", [](const Str& s) { return s.Left(1); }, L"", L"", true},
    };
    for (const SubstringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Str source(c.source);
        const Str result = c.take(source);
        EXPECT_EQ(Text(result), c.expected);
        EXPECT_EQ(result.GetLength(), static_cast<int>(std::wcslen(c.expected)));
        ExpectTerminated(result);
        EXPECT_EQ(result.SharesBufferWith(source), c.sharesSource);
        EXPECT_EQ(Text(source), c.source);
    }
}

TEST(StrTest, ChangingAWholeSubstringLeavesItsSourceAlone) {
    const std::function<Str(const Str&)> wholes[] = {
        [](const Str& s) { return s.Left(99); },
        [](const Str& s) { return s.Right(99); },
        [](const Str& s) { return s.Mid(0, 99); },
    };
    for (const auto& take : wholes) {
        const Str source(L"Path\\");
        Str whole = take(source);
        // Without sharing at this point, an unchanged source would prove nothing about the copy
        // made on change.
        ASSERT_TRUE(whole.SharesBufferWith(source));
        // The append must move the text to a separate buffer first; lowering then works on that
        // one, which turns Path\X into path\x and leaves the source's capital P.
        whole += L"X";
        whole.MakeLower();
        EXPECT_EQ(Text(whole), L"path\\x");
        EXPECT_EQ(Text(source), L"Path\\");
    }
}

struct TrimCase {
    const char* name;
    std::function<void(Str&)> trim;
    const wchar_t* input;
    const wchar_t* expected;
};

TEST(StrTest, Trimming) {
    const auto both = [](Str& s) { s.Trim(); };
    const auto left = [](Str& s) { s.TrimLeft(); };
    const auto right = [](Str& s) { s.TrimRight(); };
    // The overload with a character removes only that character, so a blank after a backslash
    // stops it at once and the text stays whole.
    const auto backslashes = [](Str& s) { s.TrimRight(L'\\'); };
    const TrimCase cases[] = {
        {"outer blanks go, the inner stays", both, L"  a b  ", L"a b"},
        {"blanks only", both, L"    ", L""},
        {"nothing to trim", both, L"abc", L"abc"},
        {"empty", both, L"", L""},
        {"tabs and line ends count", both, L"\t\r\n x \n", L"x"},
        {"left keeps the end", left, L" \t ab ", L"ab "},
        {"left of blanks only", left, L"   ", L""},
        {"right keeps the start", right, L" ab \t", L" ab"},
        {"trailing backslashes", backslashes, L"C:\\dir\\\\\\", L"C:\\dir"},
        {"inner backslashes stay", backslashes, L"\\a\\b", L"\\a\\b"},
        {"backslashes only", backslashes, L"\\\\", L""},
        {"only that character", backslashes, L"a\\ ", L"a\\ "},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        Str value(c.input);
        c.trim(value);
        EXPECT_EQ(Text(value), c.expected);
        EXPECT_EQ(value.GetLength(), static_cast<int>(std::wcslen(c.expected)));
        ExpectTerminated(value);
    }
}

TEST(StrTest, TrimmingWorksInPlaceAndLeavesRoomForAppending) {
    // Six characters are allocated for; trimming leaves two, and the two appended make four. The
    // string must be the sole owner of its buffer for this, as a shared one may not be changed in
    // place.
    Str value(L"  ab  ");
    const AllocationCounter counter;
    value.Trim();
    value += L"cd";  // fits in the room the blanks left
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(Text(value), L"abcd");
    ExpectTerminated(value);
}

TEST(StrTest, MakeLowerKeepsLengthAndPositions) {
    Str ascii(L"A:\\Dir\\FILE.BMP");
    ascii.MakeLower();
    EXPECT_EQ(Text(ascii), L"a:\\dir\\file.bmp");

    // Lowering maps one character to one, so the five letters, the blank and the last two letters
    // still make eight, and an index into the lowered text fits the original. Ё lies outside the
    // contiguous А to Я range, so shifting that range alone would miss it.
    Str cyrillic(L"ПАПКА Ёж");
    cyrillic.MakeLower();
    EXPECT_EQ(Text(cyrillic), L"папка ёж");
    EXPECT_EQ(cyrillic.GetLength(), 8);

    Str empty;
    empty.MakeLower();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(StrTest, Appending) {
    Str value(L"ab");
    value += L"cd";
    value += Str(L"ef");
    EXPECT_EQ(Text(value), L"abcdef");
    ExpectTerminated(value);

    const Str other(L"xy");
    Str empty;
    empty += other;
    EXPECT_TRUE(empty.SharesBufferWith(other));  // nothing to join: the other is shared

    // The same address before and after shows that appending nothing neither reallocates nor
    // switches buffers.
    const wchar_t* before = value.c_str();
    value += L"";
    value += Str();
    EXPECT_EQ(value.c_str(), before);
    EXPECT_EQ(Text(value), L"abcdef");
}

TEST(StrTest, AppendingItselfOrPartOfItself) {
    Str doubled(L"ab");
    // Source and destination are one object, so the old text and its length must stay available
    // until both halves are written.
    doubled += doubled;
    EXPECT_EQ(Text(doubled), L"abab");

    Str tail(L"abc");
    tail += tail.c_str() + 1;  // its own buffer must outlive the copy
    EXPECT_EQ(Text(tail), L"abcbc");

    // Trimming leaves ab in a buffer with room for six, so the four characters of the result fit.
    // The first appended character overwrites the zero that ended the source text, so its length
    // must be known before copying begins.
    Str roomy(L"    ab");
    roomy.TrimLeft();
    roomy += roomy.c_str();  // in place, within the room trimming left
    EXPECT_EQ(Text(roomy), L"abab");
    ExpectTerminated(roomy);
}

TEST(StrTest, Concatenation) {
    const Str left(L"Output file was set as ");
    const Str joined = left + L"C:\\out.res";
    EXPECT_EQ(Text(joined), L"Output file was set as C:\\out.res");
    EXPECT_EQ(Text(left), L"Output file was set as ");
    // Joining with nothing returns the left side's buffer, be it the static empty value or
    // ordinary text.
    EXPECT_TRUE((Str() + L"").SharesBufferWith(Str()));
    EXPECT_TRUE((left + L"").SharesBufferWith(left));
}

struct DifferenceCase {
    Str value;
    const wchar_t* text;
    bool differs;
};

TEST(StrTest, InequalityComparesEveryCharacter) {
    // Null text compares as empty. The string of three characters with a zero in the middle
    // differs from a, because its full length counts; a comparison that stopped at the first zero
    // would call them equal.
    const DifferenceCase cases[] = {
        {Str(L"abc"), L"abc", false}, {Str(L"abc"), L"abd", true}, {Str(L"abc"), L"ab", true},
        {Str(L"ab"), L"abc", true},   {Str(), L"", false},         {Str(), L"a", true},
        {Str(L"a"), L"", true},       {Str(L"ABC"), L"abc", true}, {Str(), nullptr, false},
        {Str(L"a\0b", 3), L"a", true},
    };
    for (const DifferenceCase& c : cases)
        EXPECT_EQ(c.value != c.text, c.differs) << "\"" << c.value.c_str() << "\" vs " << c.text;
}

TEST(StrTest, AssignmentHandlesAliases) {
    Str value(L"abc");
    const Str& same = value;
    // The reference makes this a self-assignment, which must not release the buffer before taking
    // it over again.
    value = same;
    EXPECT_EQ(Text(value), L"abc");

    // The text assigned lies inside the string's own buffer, so the new value has to be built
    // before the old buffer is let go.
    value = value.c_str() + 1;
    EXPECT_EQ(Text(value), L"bc");

    Str moved(std::move(value));
    EXPECT_EQ(Text(moved), L"bc");
}

struct MutationCase {
    const char* name;
    const wchar_t* source;
    std::function<void(Str&)> change;
};

TEST(StrTest, ChangingACopyNeverChangesTheOriginal) {
    // Each change really alters the text, since a change with nothing to do could rightly leave
    // the buffer shared.
    const MutationCase cases[] = {
        {"+= text", L"abc", [](Str& s) { s += L"d"; }},
        {"+= Str", L"abc", [](Str& s) { s += Str(L"d"); }},
        {"TrimLeft", L" abc", [](Str& s) { s.TrimLeft(); }},
        {"TrimRight", L"abc ", [](Str& s) { s.TrimRight(); }},
        {"TrimRight(character)", L"abc\\", [](Str& s) { s.TrimRight(L'\\'); }},
        {"Trim to empty", L"   ", [](Str& s) { s.Trim(); }},
        {"MakeLower", L"ABC", [](Str& s) { s.MakeLower(); }},
        {"assign text", L"abc", [](Str& s) { s = L"xyz"; }},
    };
    for (const MutationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Str original(c.source);
        Str copy(original);
        ASSERT_TRUE(copy.SharesBufferWith(original));
        c.change(copy);
        EXPECT_FALSE(copy.SharesBufferWith(original));
        // Guards against a change that did nothing to the copy's text, where an intact original
        // would mean little.
        EXPECT_TRUE(copy != c.source);
        EXPECT_EQ(Text(original), c.source);
    }
}

TEST(StrTest, CopiesOnManyThreadsKeepTheCountRight) {
    // The blank at the end gives TrimRight something to remove below. With nothing to trim it
    // would keep the buffer even if the count were wrong, and comparing addresses would prove
    // nothing.
    Str shared(L"shared by every thread ");
    std::vector<std::thread> threads;
    // Each round adds two owners and drops them again, so eight threads make 320000 increments and
    // as many decrements on one count. An update lost between threads would leave it off balance.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                Str copy(shared);
                Str another = copy;
            }
        });
    // Every thread must be finished before the buffer is changed, since they all copy from the
    // same string by reference.
    for (std::thread& thread : threads)
        thread.join();
    // Sole owner again, so trimming works in the same buffer; a count left
    // too high would make it copy, one left too low would have freed it.
    const wchar_t* before = shared.c_str();
    shared.TrimRight();
    EXPECT_EQ(shared.c_str(), before);
    EXPECT_EQ(Text(shared), L"shared by every thread");
}

}  // namespace
