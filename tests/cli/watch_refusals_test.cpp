// vantrel-pack --watch refuses, before it packs anything, what it could not
// watch: a pack inside the folder, however the folder is spelled, which
// would repack itself, a pack with no directory to go to, and a folder that
// is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/types.h"
#include "support/bmp_writer.h"
#include "os/text.h"
#include "support/wide_path.h"
#include "support/temp_directory.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

TEST(WatchRefusals, APackInsideTheFolderIsRefusedAndNothingWritten) {
    TempDirectory scratch;
    const fs::path skin = scratch.Child(L"skin");
    fs::create_directory(skin);
    ASSERT_TRUE(WriteTestBitmap(skin / L"1.bmp", 4, 4, 8));
    const std::wstring separator(1, os::kPathSeparator);
    // By its own name, and through ".." from a folder beside it.
    for (const std::wstring& pack :
         {PathText(skin / L"skin"), PathText(scratch.Path()) + separator + L"other" + separator + L".." + separator +
                                        L"skin" + separator + L"p.res"}) {
        fs::create_directory(scratch.Child(L"other"));
        const ToolRun run = RunTool({L"--watch", L"-o", pack, PathText(skin)});
        EXPECT_EQ(run.status, 1);
        const std::string shown = os::ToUtf8((pack.size() > 4 && pack.compare(pack.size() - 4, 4, L".res") == 0
                                                  ? pack
                                                  : pack + L".res")
                                                 .c_str());
        EXPECT_EQ(run.err, "vantrel-pack: --watch: the pack " + shown + " is inside " + os::ToUtf8(PathText(skin).c_str()) +
                               ", which it watches; give a pack outside it\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(skin), fs::directory_iterator()), 1);
    }
}

TEST(WatchRefusals, APackWithNowhereToGoIsRefusedBeforeTheWatch) {
    TempDirectory scratch;
    const fs::path pack = scratch.Child(L"none") / L"p.res";
    const ToolRun run = RunTool({L"--watch", L"-o", PathText(pack), PathText(scratch.Path())});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantrel-pack: the pack's directory " + os::ToUtf8(PathText(scratch.Child(L"none")).c_str()) +
                           " does not exist; no pack written\n");
}

TEST(WatchRefusals, AFolderThatIsNotThereCannotBeWatched) {
    TempDirectory scratch;
    const fs::path missing = scratch.Child(L"missing");
    const ToolRun run = RunTool({L"--watch", L"-o", PathText(scratch.Child(L"p.res")), PathText(missing)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(SaysWithReason(run.err, "vantrel-pack: cannot watch directory " + os::ToUtf8(PathText(missing).c_str()) + ": ",
                               "No such file or directory"))
        << run.err;
    EXPECT_FALSE(fs::exists(scratch.Child(L"p.res")));
}

}  // namespace
