/*
 * Sets up the main window and connects it to the shared builder and information log.
 * Initialisation gives the builder its owner window and busy callback, creates the panes and
 * routes the log into the output pane's list; destruction undoes that routing. Messages then
 * arrive through the message map, and those not handled here go on to Default().
 */
#include "ui/vantrel_dlg.h"

#include "pack/resource_builder.h"
#include "ui/about_dlg.h"
#include "ui/icon_placement.h"
#include "ui/resource_ids.h"
#include "ui/skin_build_dlg.h"
#include "ui/while_busy.h"

#include <iterator>

#include "base/string_table.h"

// LoadIconW returns a shared icon, so nothing here destroys it.
CVantrelDlg::CVantrelDlg(HWND parent)
    : CDialog(IDD_VANTREL_DIALOG, parent),
      icon(LoadIconW(GetResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

// The table and the map are static because the caller receives a pointer that must outlive this
// call.
const MessageMap* CVantrelDlg::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        MapSysCommand(&CVantrelDlg::OnSysCommand),
        MapPaint(&CVantrelDlg::OnPaint),
        MapQueryDragIcon(&CVantrelDlg::OnQueryDragIcon),
        MapClick(IDC_MAIN_SOURCE_DIRECTORY, &CVantrelDlg::OnSourceDirectory),
        MapClick(IDC_MAIN_CREATE_SKIN, &CVantrelDlg::OnCreateSkin),
    };
    static const MessageMap map = MakeMessageMap(entries);
    return &map;
}

BOOL CVantrelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND window = GetSafeHwnd();
    AddAboutToSystemMenu();
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    theBuilder.SetOwnerWindow(window);
    theBuilder.SetWhileBusy(&ShowBusyAndRepaint);

    previewPane.Create(IDD_SKIN_PREVIEW, window);
    outputPane.Create(IDD_SKIN_OUTPUT, window);
    ShowWindow(previewPane.GetSafeHwnd(), SW_SHOW);
    ShowWindow(outputPane.GetSafeHwnd(), SW_SHOW);
    // Attached before the LogInfo call below, so that its line reaches the list.
    if (HWND list = GetDlgItem(outputPane.GetSafeHwnd(), IDC_OUTPUT_LIST)) {
        infoList.SetList(list);
        theInfoLog.Attach(&infoList);
    }

    CheckRadioButton(window, IDC_MAIN_PORTRAIT, IDC_MAIN_SQUARE, IDC_MAIN_PORTRAIT);
    CheckRadioButton(window, IDC_MAIN_LOW_RES, IDC_MAIN_HIGH_RES, IDC_MAIN_LOW_RES);
    // CheckRadioButton sends no click to the dialog, so the builder is told of the low resolution
    // separately.
    theBuilder.SetHiRes(0);
    CheckRadioButton(window, IDC_MAIN_MAIN_VIEW, IDC_MAIN_CALLER_ID_VIEW, IDC_MAIN_MAIN_VIEW);
    LogInfo(L"All initialized successfully...");
    return TRUE;
}

void CVantrelDlg::AddAboutToSystemMenu() {
    HMENU systemMenu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (systemMenu == nullptr) return;
    wchar_t text[256];
    // Loaded before the menu is touched: a missing text leaves no stray separator behind.
    if (LoadStringW(GetResourceInstance(), IDS_ABOUTBOX, text, static_cast<int>(std::size(text))) <= 0) {
        return;
    }
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, text);
}

void CVantrelDlg::OnDestroy() {
    // The panes, and with them the list, go with this window.
    if (infoList.GetList() != nullptr) {
        // The log lets go of the target first, so no later line is sent to a list that is being
        // destroyed.
        theInfoLog.Attach(nullptr);
        infoList.SetList(nullptr);
    }
}

void CVantrelDlg::OnSysCommand(UINT command, LPARAM) {
    // The system uses the low four bits of the command itself, so they are masked off: 0xF012
    // compares as 0xF010. IDM_ABOUTBOX must therefore have those bits clear.
    if ((command & ~0xFu) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        Default();
    }
}

void CVantrelDlg::OnPaint() {
    HWND window = GetSafeHwnd();
    if (!IsIconic(window)) {
        Default();
        return;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    int iconWidth = GetSystemMetrics(SM_CXICON);
    int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(window, &client);
    // A 36-pixel client area and a 32-pixel icon give an offset of (36 - 32 + 1) / 2 = 2.
    DrawIcon(dc, CentredIconOffset(client.right - client.left, iconWidth),
             CentredIconOffset(client.bottom - client.top, iconHeight), icon);
    EndPaint(window, &paint);
}

HICON CVantrelDlg::OnQueryDragIcon() {
    return icon;
}

void CVantrelDlg::OnSourceDirectory() {
    // Laid out for a later version; the button has no action yet.
}

void CVantrelDlg::OnCreateSkin() {
    SkinBuildDlg build;
    build.DoModal();
}
