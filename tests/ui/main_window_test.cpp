// The main window and its panes, driven through their real controls.
#include <cstdlib>

#include "framework/modal_driver.h"
#include "pack/resource_builder.h"
#include "ui/about_dlg.h"
#include "ui/resource_ids.h"
#include "ui_fixture.h"

namespace {

constexpr wchar_t kAboutCaption[] = L"О Vantrel";

// Centres that differ by rounding only.
void ExpectCentredOver(HWND window, HWND owner) {
    POINT centre = WindowCentre(window);
    POINT ownerCentre = WindowCentre(owner);
    EXPECT_LE(std::abs(centre.x - ownerCentre.x), 1);
    EXPECT_LE(std::abs(centre.y - ownerCentre.y), 1);
}

std::wstring MenuItemText(HMENU menu, int position) {
    // The zeroed buffer turns a failed lookup into an empty string. Text beyond 127 characters is
    // cut.
    wchar_t text[128] = {};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

}  // namespace

TEST_F(MainWindowTest, StartsWithOneLogLineAndTheFirstButtonOfEachGroupChecked) {
    // The builder is put into high resolution first, so the check for 0 below shows that opening
    // the window resets it. Without this line the value could have been 0 all along.
    theBuilder.SetHiRes(1);
    RunMainWindow({[&](HWND main) {
        EXPECT_EQ(InfoLines(), std::vector<std::wstring>{L"All initialized successfully..."});
        for (int checked : {IDC_MAIN_PORTRAIT, IDC_MAIN_LOW_RES, IDC_MAIN_MAIN_VIEW}) {
            EXPECT_TRUE(IsChecked(main, checked)) << checked;
        }
        for (int unchecked : {IDC_MAIN_LANDSCAPE, IDC_MAIN_SQUARE, IDC_MAIN_HIGH_RES, IDC_MAIN_CALLER_ID_VIEW}) {
            EXPECT_FALSE(IsChecked(main, unchecked)) << unchecked;
        }
        EXPECT_EQ(theBuilder.GetHiRes(), 0);
        // The control the dialog manager focuses first (which process holds
        // the display's focus decides whether it really has it).
        EXPECT_EQ(GetNextDlgTabItem(main, nullptr, FALSE), GetDlgItem(main, IDOK));
    }});
}

TEST_F(MainWindowTest, PanesAreOwnedPopUpsAtTheClientOriginTheMainWindowHadBeforeCentring) {
    RunMainWindow({[&](HWND main) {
        wchar_t caption[64] = {};
        GetWindowTextW(main, caption, 64);
        EXPECT_STREQ(caption, L"Vantrel");

        struct Pane {
            HWND window;
            const wchar_t* caption;
        };
        // Before centring the main window lay at the screen's origin.
        POINT clientOffset{ClientOrigin(main).x - WindowOrigin(main).x,
                           ClientOrigin(main).y - WindowOrigin(main).y};
        // Centring moves the main window but not the panes, so their expected origin is the offset
        // of its client area from its corner. If the window is now at (400, 300) and its client
        // area at (408, 331), the panes should be at (8, 31).
        for (Pane pane : {Pane{mainWindow.GetPreviewPane().GetSafeHwnd(), L"Предпросмотр"},
                          Pane{mainWindow.GetOutputPane().GetSafeHwnd(), L"Информация"}}) {
            ASSERT_NE(pane.window, nullptr);
            GetWindowTextW(pane.window, caption, 64);
            EXPECT_STREQ(caption, pane.caption);
            EXPECT_TRUE(IsWindowVisible(pane.window));
            EXPECT_TRUE(IsWindowEnabled(pane.window));
            EXPECT_EQ(GetWindow(pane.window, GW_OWNER), main);
            EXPECT_EQ(GetWindowLongW(pane.window, GWL_STYLE) & WS_CHILD, 0);
            EXPECT_EQ(WindowOrigin(pane.window).x, clientOffset.x) << caption;
            EXPECT_EQ(WindowOrigin(pane.window).y, clientOffset.y) << caption;
        }

        // The main window itself has no owner and is centred on the screen.
        EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
        // The work area leaves out the taskbar and need not start at 0, so both edges go into the
        // middle. Integer halving drops half a pixel, as (0 + 1365) / 2 gives 682, which the
        // tolerance of 1 absorbs.
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        POINT centre = WindowCentre(main);
        EXPECT_LE(std::abs(centre.x - (work.left + work.right) / 2), 1);
        EXPECT_LE(std::abs(centre.y - (work.top + work.bottom) / 2), 1);
    }});
}

TEST_F(MainWindowTest, ControlsWithoutActionChangeNothingElse) {
    RunMainWindow({[&](HWND main) {
        // Counted before the clicks, so a window that one of them opens and leaves visible shows
        // up as a difference.
        int windowsBefore = CountVisibleThreadWindows();
        for (int button : {IDC_MAIN_SOURCE_DIRECTORY, IDC_MAIN_SOURCE_FILES, IDC_MAIN_SOURCE_PACK,
                           IDC_MAIN_REFRESH_VIEW, IDC_MAIN_LOAD_SETTINGS, IDC_MAIN_LOAD_LANGUAGE,
                           IDC_MAIN_HIGH_RES, IDC_MAIN_SQUARE, IDC_MAIN_CALLER_ID_VIEW}) {
            Click(main, button);
        }
        SetDlgItemTextW(main, IDC_MAIN_FIRST_NAME, L"Иван");
        EXPECT_TRUE(IsChecked(main, IDC_MAIN_HIGH_RES));
        EXPECT_FALSE(IsChecked(main, IDC_MAIN_LOW_RES));
        EXPECT_EQ(theBuilder.GetHiRes(), 0) << "the main window's resolution is not the builder's";
        EXPECT_EQ(InfoLines().size(), 1u);
        EXPECT_EQ(CountVisibleThreadWindows(), windowsBefore);
        EXPECT_NE(mainWindow.GetSafeHwnd(), nullptr);
    }});
}

// A pane's close box or Esc only hides it; the log still fills its list.
TEST_F(MainWindowTest, ClosingThePanesOnlyHidesThem) {
    // Esc is posted as a key press because the dialog manager turns it into a cancel only when a
    // message loop fetches it; sent straight to the window procedure, it would bypass that. Posted
    // messages are handled after the step returns, so the results are checked in a later step.
    RunMainWindow({
        [&](HWND) { PostMessageW(mainWindow.GetOutputPane().GetSafeHwnd(), WM_CLOSE, 0, 0); },
        [&](HWND) { PostMessageW(InfoList(), WM_KEYDOWN, VK_ESCAPE, 0); },
        [&](HWND) { PostMessageW(mainWindow.GetPreviewPane().GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0); },
        [&](HWND main) {
            HWND output = mainWindow.GetOutputPane().GetSafeHwnd();
            // This tells hidden from destroyed: IsWindowVisible is false for both.
            ASSERT_TRUE(IsWindow(output));
            EXPECT_FALSE(IsWindowVisible(output));
            EXPECT_FALSE(IsWindowVisible(mainWindow.GetPreviewPane().GetSafeHwnd()));
            EXPECT_TRUE(IsWindowVisible(main));
            LogInfo(L"Logged while hidden");
            EXPECT_EQ(InfoLines(), (std::vector<std::wstring>{L"All initialized successfully...",
                                                              L"Logged while hidden"}));
        },
    });
}

TEST_F(MainWindowTest, EndsWithOkFromCloseAndCancelFromEscOrTheCloseBox) {
    struct Ending {
        const char* name;
        void (*end)(HWND main);
        INT_PTR result;
    };
    // The first ending presses the button, the second sends Esc through the message loop, and the
    // third is the system command that a click on the close box produces. The lambdas capture
    // nothing, which lets them convert to the plain function pointer in Ending.
    const Ending endings[] = {
        {"Закрыть", [](HWND main) { Click(main, IDOK); }, IDOK},
        {"Esc", [](HWND main) { PostMessageW(GetDlgItem(main, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }, IDCANCEL},
        {"close box", [](HWND main) { PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    };
    for (const Ending& ending : endings) {
        // The second step runs only if the window outlives the first, and then clears the flag. A
        // window that ignored its ending is thus reported, even if it closes later with the right
        // result.
        bool endedBeforeTheNextStep = true;
        INT_PTR result = RunMainWindow({ending.end, [&](HWND) { endedBeforeTheNextStep = false; }});
        EXPECT_TRUE(endedBeforeTheNextStep) << ending.name;
        EXPECT_EQ(result, ending.result) << ending.name;
        // The same window object serves all three rounds, so each round must leave it, and its
        // output pane, without a handle.
        EXPECT_EQ(mainWindow.GetSafeHwnd(), nullptr) << ending.name;
        EXPECT_EQ(mainWindow.GetOutputPane().GetSafeHwnd(), nullptr) << ending.name;
    }
    LogInfo(L"no list is attached any more");  // must not reach a destroyed list
}

TEST_F(MainWindowTest, SystemMenuEndsWithSeparatorAndAboutEntry) {
    RunMainWindow({[&](HWND main) {
        // FALSE asks for the window's own copy of the system menu; TRUE would reset it to the
        // default and lose the added entries.
        HMENU menu = GetSystemMenu(main, FALSE);
        ASSERT_NE(menu, nullptr);
        int count = GetMenuItemCount(menu);
        // The checks below index from the end, so at least two items are needed. With 9 items, the
        // About entry is at position 8 and the separator at 7.
        ASSERT_GE(count, 2);
        EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
        EXPECT_EQ(MenuItemText(menu, count - 1), L"&О Vantrel...");
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, count - 2, TRUE, &item);
        EXPECT_TRUE(item.fType & MFT_SEPARATOR);
    }});
}

TEST_F(MainWindowTest, SystemCommandsSixteenToThirtyOneOpenTheAboutBoxOverTheMainWindow) {
    RunMainWindow({[&](HWND main) {
        // Windows uses the low four bits of a system command itself, so a handler compares the
        // value with those bits masked off. Commands 16 to 31 all become 16 that way, as 23 &
        // 0xFFF0 does, while 15 gives 0 and 32 stays 32. The range therefore covers the matching
        // block and 16 commands on either side of it.
        for (UINT command = 0; command < 48; ++command) {
            bool opened = SendIntoDialog(main, WM_SYSCOMMAND, command, kAboutCaption, [&](HWND about) {
                EXPECT_EQ(GetWindow(about, GW_OWNER), main);
                EXPECT_FALSE(IsWindowEnabled(main));
                ExpectCentredOver(about, main);
                EXPECT_EQ(ControlText(about, IDOK), L"Закрыть");
            });
            EXPECT_EQ(opened, command >= 16 && command <= 31) << command;
            // Checked after each command, whether or not it opened the box: the main window is
            // disabled only while the box is up.
            EXPECT_TRUE(IsWindowEnabled(main));
        }
    }});
}

TEST_F(MainWindowTest, DraggingMinimisedShowsTheApplicationIcon) {
    RunMainWindow({[&](HWND main) {
        HICON dragIcon = reinterpret_cast<HICON>(SendMessageW(main, WM_QUERYDRAGICON, 0, 0));
        // The null check gives the two comparisons below their meaning, since three missing icons
        // would also be equal.
        EXPECT_NE(dragIcon, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, ICON_BIG, 0)), dragIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, ICON_SMALL, 0)), dragIcon);
    }});
}

TEST(RuntimeClassTest, PanesAndBuildDialogNameThemselvesAndDeriveFromCDialog) {
    SkinPreviewDlg preview;
    SkinOutputDlg output;
    EXPECT_STREQ(preview.GetRuntimeClass()->className, L"SkinPreviewDlg");
    EXPECT_STREQ(output.GetRuntimeClass()->className, L"SkinOutputDlg");
    // The casts give both pointers one type, which the braced list needs to deduce its element
    // type. The calls then go through the base class, so they also show that the lookup is
    // virtual.
    for (const CDialog* dialog : {static_cast<const CDialog*>(&preview), static_cast<const CDialog*>(&output)}) {
        // Class records are compared by address, so this requires the one shared CDialog record
        // and not merely an equal name.
        EXPECT_EQ(dialog->GetRuntimeClass()->base, &CDialog::runtimeClass);
        EXPECT_TRUE(dialog->IsKindOf(&CDialog::runtimeClass));
    }
    // The two panes are siblings under CDialog, and neither may pass for the other.
    EXPECT_FALSE(preview.IsKindOf(&SkinOutputDlg::runtimeClass));
    CAboutDlg about;
    // The About box has no record of its own and reports the one it inherits from CDialog.
    EXPECT_EQ(about.GetRuntimeClass(), &CDialog::runtimeClass);
}
