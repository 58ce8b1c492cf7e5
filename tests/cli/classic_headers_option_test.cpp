// --classic-headers: a conversion flag, refused where it has no meaning.
#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace {

// Drops the error text, as these tests ask only whether the arguments are accepted.
bool Parses(const std::vector<std::wstring>& arguments, PackToolOptions& options) {
    std::wstring error;
    return ParseToolArguments(arguments, options, error);
}

TEST(ToolArguments, ClassicHeadersIsAConversionFlag) {
    // One options object serves all the calls, so the default has to be checked before the call
    // that sets the flag.
    PackToolOptions options;
    ASSERT_TRUE(Parses({L"-o", L"x.res", L"dir"}, options));
    EXPECT_FALSE(options.classicHeaders);
    ASSERT_TRUE(Parses({L"--classic-headers", L"-o", L"x.res", L"dir"}, options));
    EXPECT_TRUE(options.classicHeaders);
    EXPECT_FALSE(Parses({L"--classic-headers=1", L"-o", L"x.res", L"dir"}, options));
    EXPECT_FALSE(Parses({L"--list", L"--classic-headers", L"a.res"}, options));
}

}  // namespace
