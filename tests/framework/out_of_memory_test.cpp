// An allocation that fails in the program's code while the framework runs
// it: the framework's out-of-memory message comes up, and the dialog goes on
// (a failure that reaches the entry routine ends the program).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/message_map.h"
#include "framework/win_app.h"
#include "message_box_answerer.h"
#include "modal_driver.h"
#include "os/win32/windows_api.h"
#include "support/heap_probe.h"
#include "ui/resource_ids.h"

namespace {

constexpr wchar_t kOutOfMemoryText[] = L"Out of memory.";

// Where the program's code meets the failed allocation.
enum class FailingStep { kNone, kInitDialog, kMappedClick };

// The build dialog's template with handlers of its own: the one named by
// `failIn` allocates once with that allocation failing.
class AllocatingDialog : public CDialog {
public:
    explicit AllocatingDialog(FailingStep failIn) : CDialog(IDD_SKIN_BUILD), failIn(failIn) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        Allocate(FailingStep::kInitDialog);
        return TRUE;
    }

    int clicksHandled = 0;

protected:
    const MessageMap* GetMessageMap() const override {
        static const MessageMapEntry entries[] = {
            MapClick(IDC_BUILD_CREATE_PACK, &AllocatingDialog::OnCreatePack),
            MapSysCommand(&AllocatingDialog::OnSysCommand),
        };
        static const MessageMap map = MakeMessageMap(entries);
        return &map;
    }

private:
    // Asks for the default handling (the close box closes the dialog), then
    // clicks "Создать" from inside the handler: a nested dispatch.
    void OnSysCommand(UINT, LPARAM) {
        Default();
        SendMessageW(GetDlgItem(GetSafeHwnd(), IDC_BUILD_CREATE_PACK), BM_CLICK, 0, 0);
    }

    void OnCreatePack() {
        Allocate(FailingStep::kMappedClick);
        ++clicksHandled;
    }

    void Allocate(FailingStep step) {
        if (step == failIn) {
            failIn = FailingStep::kNone;
            FailNextAllocation();
        }
        held = std::make_unique<std::wstring>(L"a text that is kept past the small-string buffer");
    }

    FailingStep failIn;
    std::unique_ptr<std::wstring> held;
};

void Click(HWND dialog, int controlId) {
    SendMessageW(GetDlgItem(dialog, controlId), BM_CLICK, 0, 0);
}

struct DialogCase {
    const char* name;
    FailingStep failIn;
    int clicksHandled;  // of two clicks on "Создать"
};

const DialogCase kDialogCases[] = {
    {"nothing fails", FailingStep::kNone, 2},
    {"OnInitDialog", FailingStep::kInitDialog, 2},
    {"a mapped click", FailingStep::kMappedClick, 1},
};

TEST(FrameworkOutOfMemoryTest, AFailedAllocationInADialogIsReportedAndTheDialogGoesOn) {
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer answerer;
        AllocatingDialog dialog(c.failIn);
        HWND window = nullptr;
        bool visibleAndEnabled = false;
        INT_PTR result = RunModal(dialog, {
            [&](HWND d) {
                window = d;
                Click(d, IDC_BUILD_CREATE_PACK);
                Click(d, IDC_BUILD_CREATE_PACK);
            },
            [&](HWND d) {
                visibleAndEnabled = IsWindowVisible(d) && IsWindowEnabled(d);
                Click(d, IDOK);
            },
        });

        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(visibleAndEnabled);
        EXPECT_EQ(dialog.clicksHandled, c.clicksHandled);
        if (c.failIn == FailingStep::kNone) {
            EXPECT_TRUE(answerer.seen.empty());
            continue;
        }
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, kOutOfMemoryText);
        EXPECT_EQ(answerer.seen[0].owner, window);
        EXPECT_FALSE(answerer.seen[0].ownerEnabled);
    }
}

TEST(FrameworkOutOfMemoryTest, AFailureInANestedHandlerKeepsTheOuterHandlersDefaultHandling) {
    MessageBoxAnswerer answerer;
    AllocatingDialog dialog(FailingStep::kMappedClick);
    bool stayedOpen = false;
    INT_PTR result = RunModal(dialog, {
        [](HWND d) { SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [&](HWND) { stayedOpen = true; },
    });

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(dialog.clicksHandled, 0);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, kOutOfMemoryText);
}

// An application whose InitInstance sets a status and then allocates, with
// that allocation failing when asked to.
class AllocatingApp : public CWinApp {
public:
    explicit AllocatingApp(bool fail) : fail(fail) {}

    bool InitInstance() override {
        SetExitCode(7);
        SetMainWindow(&mainWindow);
        if (fail)
            FailNextAllocation();
        held = std::make_unique<std::wstring>(L"a text that is kept past the small-string buffer");
        SetMainWindow(nullptr);
        return false;
    }

private:
    bool fail;
    CDialog mainWindow;
    std::unique_ptr<std::wstring> held;
};

struct EntryCase {
    const char* name;
    bool fail;
    int exitStatus;
    std::size_t messages;
};

const EntryCase kEntryCases[] = {
    {"nothing fails", false, 7, 0},
    {"an allocation fails", true, CWinApp::kExitOutOfMemory, 1},
};

TEST(FrameworkOutOfMemoryTest, AFailedAllocationThatReachesTheEntryEndsTheProgramWithAMessage) {
    EXPECT_NE(CWinApp::kExitOutOfMemory, 0);
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer answerer;
        AllocatingApp app(c.fail);

        EXPECT_EQ(app.Run(GetModuleHandleW(nullptr), L""), c.exitStatus);
        EXPECT_EQ(app.GetMainWindow(), nullptr);
        ASSERT_EQ(answerer.seen.size(), c.messages);
        if (c.messages != 0) {
            EXPECT_EQ(answerer.seen[0].text, kOutOfMemoryText);
            EXPECT_EQ(answerer.seen[0].owner, nullptr);
        }
    }
}

}  // namespace
