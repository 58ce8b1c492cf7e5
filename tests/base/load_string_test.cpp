/*
 * Loads string-table texts into Str and checks the text, the returned flag, the error log and the
 * module asked. The first tests go through the real loader to the program's own table. The
 * RawLoadTest ones swap in a fake that records each call, so buffer growth and module choice can
 * be read from its arguments. The resource module and the raw loader are shared by the whole
 * process, so whatever a test sets there has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/load_string.h"
#include "base/raw_string_loader.h"
#include "base/str.h"
#include "error_log_fixture.h"
#include "base/string_table.h"
#include "os/text.h"

namespace {

// Copies by GetLength(), not up to the first null, so a wrong stored length shows up as a text
// mismatch.
std::wstring Text(const Str& value) {
    return std::wstring(value.c_str(), static_cast<std::size_t>(value.GetLength()));
}

struct TableCase {
    unsigned id;
    const wchar_t* text;
};

TEST(LoadStringTest, LoadsTheProgramsOwnTable) {
    const TableCase cases[] = {
        {IDS_ABOUTBOX, L"&О Vantrel..."},
        {IDS_FILES_NOT_SET, L"Не установлены"},
        {IDS_DIRECTORY_NOT_SET, L"Не установлен"},
        {IDS_FILES_SET, L"Установлены"},
    };
    for (const TableCase& c : cases) {
        Str text(L"previous content");
        EXPECT_TRUE(text.LoadString(c.id)) << c.id;
        EXPECT_EQ(Text(text), c.text);
        // Text() never looks past the length, so the terminator needs its own check.
        EXPECT_EQ(text.c_str()[text.GetLength()], L'\0');
    }
    EXPECT_EQ(IDS_FILES_NOT_SET, 102);
}

TEST(LoadStringTest, ANamedModuleIsUsedInsteadOfTheResourceModule) {
    Str text;
    EXPECT_TRUE(text.LoadString(IDS_FILES_SET, os::GetOwnModule()));
    EXPECT_EQ(Text(text), L"Установлены");
}

TEST(LoadStringTest, LoadingIntoACopyLeavesTheOriginalAlone) {
    const Str original(L"original");
    Str copy(original);
    ASSERT_TRUE(copy.LoadString(IDS_FILES_NOT_SET));
    EXPECT_EQ(Text(original), L"original");
}

TEST(ResourceModuleTest, DefaultsToTheOwnModuleAndKeepsWhatIsSet) {
    EXPECT_EQ(GetResourceModule(), os::GetOwnModule());
    // Only the address matters: it serves as a handle distinct from the own module and nothing is
    // loaded from it.
    static char otherModule;
    SetResourceModule(&otherModule);
    EXPECT_EQ(GetResourceModule(), &otherModule);
    SetResourceModule(os::GetOwnModule());
    EXPECT_EQ(GetResourceModule(), os::GetOwnModule());
}

using LoadStringFailureTest = ErrorLogTest;

TEST_F(LoadStringFailureTest, AMissingIdGivesEmptyFalseAndOneErrorLogLine) {
    constexpr unsigned kMissingId = 4242;
    Str text(L"previous content");
    EXPECT_FALSE(text.LoadString(kMissingId));
    EXPECT_TRUE(text.IsEmpty());
    // A failed load drops the previous content and ends on the same buffer as a
    // default-constructed Str.
    EXPECT_TRUE(text.SharesBufferWith(Str()));

    // The id is written in decimal and the module handle in hex, because std::hex takes effect
    // only after the id.
    std::ostringstream expected;
    expected << "Resource loading fail (id: 4242 hInst: " << std::hex
             << reinterpret_cast<std::uintptr_t>(GetResourceModule())
             << ")\t\t..\\Quillara\\Str:  (229)\r\n";
    const std::string appended = AppendedToFixedLog();
    // Must stop the test on failure: substr below throws when the line is shorter than the
    // timestamp.
    ASSERT_TRUE(StartsWithTimestamp(appended)) << appended;
    EXPECT_EQ(appended.substr(kTimestampLength), expected.str());
}

// A stand-in for the platform's loader with its contract: it copies at most
// capacity - 1 characters of a text of a chosen length and counts its calls.
class RawLoadTest : public ::testing::Test {
protected:
    // The fake is a plain function pointer without state of its own, so its settings and records
    // are static members. TearDown clears the records but not textLength, which each test sets
    // itself.
    void SetUp() override { previous = SetRawStringLoader(&FakeLoad); }
    void TearDown() override {
        SetRawStringLoader(previous);
        capacities.clear();
        modules.clear();
    }

    static int FakeLoad(os::ModuleHandle module, unsigned id, wchar_t* buffer, int capacity) {
        capacities.push_back(capacity);
        modules.push_back(module);
        // A full buffer looks the same whether the text fitted exactly or was cut: with capacity
        // 256, lengths 255 and 1000 both return 255.
        const int count = std::min(textLength, capacity - 1);
        for (int i = 0; i < count; ++i)
            buffer[i] = static_cast<wchar_t>(L'a' + (i + static_cast<int>(id)) % 26);
        buffer[count] = L'\0';
        return count;
    }

    static std::wstring Expected(unsigned id, int length) {
        std::wstring text;
        for (int i = 0; i < length; ++i)
            text += static_cast<wchar_t>(L'a' + (i + static_cast<int>(id)) % 26);
        return text;
    }

    static inline int textLength = 0;
    static inline std::vector<int> capacities;
    static inline std::vector<os::ModuleHandle> modules;

private:
    RawStringLoader previous = nullptr;
};

struct GrowthCase {
    int textLength;
    std::vector<int> capacities;
};

// A result of capacity - 1 may be cut, so the load repeats with 256 more characters until the
// count is smaller. Length 254 stops at once; 255 needs 512; 511 fills 512 as well and needs 768.
TEST_F(RawLoadTest, LongTextsAreLoadedAgainIntoLargerBuffers) {
    const GrowthCase cases[] = {
        {1, {256}},
        {254, {256}},
        {255, {256, 512}},
        {256, {256, 512}},
        {510, {256, 512}},
        {511, {256, 512, 768}},
        {1000, {256, 512, 768, 1024}},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.textLength);
        textLength = c.textLength;
        capacities.clear();
        Str text;
        EXPECT_TRUE(text.LoadString(7));
        EXPECT_EQ(capacities, c.capacities);
        EXPECT_EQ(text.GetLength(), c.textLength);
        EXPECT_EQ(Text(text), Expected(7, c.textLength));
        EXPECT_EQ(text.c_str()[text.GetLength()], L'\0');
    }
}

TEST_F(RawLoadTest, TheModuleIsTheNamedOneOrElseTheResourceModule) {
    // Short enough for the first buffer, so each load makes one call and records one module.
    textLength = 3;
    static char namedModule;
    static char resourceModule;
    SetResourceModule(&resourceModule);
    Str text;
    text.LoadString(1, &namedModule);
    text.LoadString(1);
    SetResourceModule(os::GetOwnModule());
    EXPECT_EQ(modules, (std::vector<os::ModuleHandle>{&namedModule, &resourceModule}));
}

TEST_F(RawLoadTest, LoadingALongTextIntoACopyLeavesTheOriginalAlone) {
    textLength = 600;
    const Str original(L"original");
    Str copy(original);
    EXPECT_TRUE(copy.LoadString(3));
    EXPECT_EQ(Text(copy), Expected(3, 600));
    EXPECT_EQ(Text(original), L"original");
}

}  // namespace
