// The checker reads a pack where its bytes lie: the header and the table
// first, then each block a window at a time. What it reads of a huge file
// that is no pack stays small, a real pack gets the same verdict as in
// memory, and a read that fails is a problem of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_check.h"
#include "support/hand_built_pack.h"
#include "watched_bytes.h"

namespace {

constexpr unsigned long long kGiB = 1ULL << 30;
constexpr std::size_t kWindow = 64 * 1024;

std::vector<PackFault> Faults(const CheckedPack& pack) {
    std::vector<PackFault> faults;
    for (const PackProblem& problem : pack.problems)
        faults.push_back(problem.fault);
    return faults;
}

// A 24-bit image whose block spans many windows.
HandBuiltImage LargeImage(std::int32_t id) {
    HandBuiltImage image;
    image.entry.id = id;
    image.entry.width = 100;
    image.entry.height = 1000;
    image.entry.bitCount = 24;
    image.bytes = Incompressible(300 * 1000);
    return image;
}

TEST(PackReading, AHugeFileThatIsNoPackIsToldApartFromWhatItsHeaderSays) {
    std::vector<std::uint8_t> everyEntry(kHeaderBytes);
    PutU16(everyEntry, 8, 0xFFFF);  // the most entries a header can count
    struct Case {
        const char* name;
        std::vector<std::uint8_t> start;  // then zeros to the size
        unsigned long long mostRead;
    } cases[] = {
        {"zeros", {}, kHeaderBytes},
        {"a header counting 65535 entries", everyEntry, kHeaderBytes + kEntryBytes * 0xFFFF},
    };
    for (const Case& c : cases) {
        WatchedBytes file(c.start, 40 * kGiB);
        const CheckedPack pack = CheckPack(file, BlockBytes::kCount);
        EXPECT_FALSE(pack.IsUndamaged()) << c.name;
        EXPECT_EQ(Faults(pack).back(), PackFault::kTrailingBytes) << c.name;
        EXPECT_LE(file.BytesRead(), c.mostRead) << c.name;
    }
}

TEST(PackReading, APackReadInWindowsGetsTheVerdictItGetsInMemory) {
    const std::vector<std::uint8_t> bytes =
        BuildPack({LargeImage(3), MakeImage(4, 13, 5, 8, 1), LargeImage(5)});
    WatchedBytes file(bytes, bytes.size());
    const CheckedPack read = CheckPack(file);
    const CheckedPack inMemory = CheckPack(bytes);
    ASSERT_TRUE(read.IsUndamaged());
    ASSERT_EQ(read.entries.size(), inMemory.entries.size());
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        EXPECT_EQ(read.entries[i].bytes, inMemory.entries[i].bytes) << i;

    // The header, the table, then every block in pieces of one window.
    const std::vector<WatchedBytes::Piece>& reads = file.Reads();
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0].at, 0u);
    EXPECT_EQ(reads[0].count, kHeaderBytes);
    EXPECT_EQ(reads[1].at, kHeaderBytes);
    EXPECT_EQ(reads[1].count, 3 * kEntryBytes);
    for (std::size_t i = 2; i < reads.size(); ++i)
        EXPECT_LE(reads[i].count, kWindow) << i;
    EXPECT_EQ(file.BytesRead(), bytes.size());
}

TEST(PackReading, AReadThatFailsIsReportedWhereItFailed) {
    const std::vector<std::uint8_t> bytes = BuildPack({LargeImage(3), LargeImage(4)});
    const unsigned long long secondBlock = kHeaderBytes + 2 * kEntryBytes + GetU32(bytes, kHeaderBytes + 4);
    struct Case {
        const char* name;
        unsigned long long failFrom;
        int entry;
        std::string text;
    } cases[] = {
        {"the header", 0, -1, "header cannot be read: failed on purpose"},
        {"the table", kHeaderBytes + 1, -1, "entry table cannot be read: failed on purpose"},
        {"inside the second block", secondBlock + kWindow + 1, 1,
         "block at byte " + std::to_string(secondBlock) + " cannot be read: failed on purpose"},
    };
    for (const Case& c : cases) {
        WatchedBytes file(bytes, bytes.size(), c.failFrom);
        const CheckedPack pack = CheckPack(file, BlockBytes::kCount);
        ASSERT_EQ(pack.problems.size(), 1u) << c.name;
        EXPECT_EQ(pack.problems[0].fault, PackFault::kUnreadable) << c.name;
        EXPECT_EQ(pack.problems[0].entry, c.entry) << c.name;
        EXPECT_EQ(pack.problems[0].text, c.text) << c.name;
    }
}

}  // namespace
