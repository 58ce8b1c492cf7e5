/*
 * Attaches a recording target to the global theInfoLog and checks which lines reach it, and in
 * what order. LogInfo drops null and empty texts before they reach the target, whereas
 * theInfoLog.Add passes an empty text on. The sink is shared by all tests here, so each relies on
 * the one before having detached its target.
 */
#include "base/info_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingList final : public InfoLogTarget {
public:
    // Keeps a copy of the characters, so the record does not depend on the caller's Str.
    void AddLine(const Str& text) override { lines.emplace_back(text.c_str()); }

    std::vector<std::wstring> lines;
};

using Lines = std::vector<std::wstring>;

// Every test leaves the one sink detached, as the program starts.
class InfoLogTest : public ::testing::Test {
protected:
    // The attached list was a local of the test body and is gone by now, so the sink must not keep
    // its address.
    void TearDown() override { theInfoLog.Attach(nullptr); }
};

TEST_F(InfoLogTest, NullAndEmptyTextsAreDroppedButBlanksAreALine) {
    RecordingList list;
    theInfoLog.Attach(&list);
    LogInfo(nullptr);
    LogInfo(L"");
    LogInfo(L"   ");
    EXPECT_EQ(list.lines, (Lines{L"   "}));
}

TEST_F(InfoLogTest, LinesKeepTheOrderInWhichTheyWereLogged) {
    RecordingList list;
    theInfoLog.Attach(&list);
    LogInfo(L"one");
    LogInfo(L"three");
    LogInfo(L"two");
    EXPECT_EQ(list.lines, (Lines{L"one", L"three", L"two"}));
}

TEST_F(InfoLogTest, LinesAreDroppedWhileDetachedAndNeverShownLater) {
    // Nothing is attached yet; the line must not be stored and delivered to the list attached
    // next.
    LogInfo(L"before attaching");
    RecordingList list;
    theInfoLog.Attach(&list);
    LogInfo(L"attached");
    theInfoLog.Attach(nullptr);
    LogInfo(L"after detaching");
    EXPECT_EQ(list.lines, (Lines{L"attached"}));
}

TEST_F(InfoLogTest, AttachingAgainRedirectsLaterLines) {
    RecordingList first;
    RecordingList second;
    theInfoLog.Attach(&first);
    LogInfo(L"to the first");
    theInfoLog.Attach(&second);
    LogInfo(L"to the second");
    EXPECT_EQ(first.lines, (Lines{L"to the first"}));
    EXPECT_EQ(second.lines, (Lines{L"to the second"}));
}

TEST_F(InfoLogTest, AddItselfPassesEmptyTextsOn) {
    RecordingList list;
    theInfoLog.Attach(&list);
    theInfoLog.Add(Str());
    theInfoLog.Add(Str(L"x"));
    EXPECT_EQ(list.lines, (Lines{L"", L"x"}));
}

}  // namespace
