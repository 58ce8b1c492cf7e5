// The names entries go by outside the pack: the identifier, and a running
// number behind a dot for the second and later entries of one identifier.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/entry_names.h"

namespace {

TEST(EntryNames, RepeatedIdentifiersCountOnBehindADot) {
    EntryNames names;
    const std::vector<std::int32_t> ids = {12, 12, 7, 12, -3, 7, -3};
    const std::vector<std::wstring> expected = {L"12", L"12.1", L"7", L"12.2", L"-3", L"7.1", L"-3.1"};
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(names.Next(ids[i]), expected[i]);
}

}  // namespace
