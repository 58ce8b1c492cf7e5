#include "ui/skin_build_dlg.h"

#include "base/str.h"
#include "base/string_table.h"
#include "os/file_dialogs.h"
#include "pack/resource_builder.h"
#include "ui/about_dlg.h"
#include "ui/choose_directory.h"
#include "ui/resource_ids.h"
#include "ui/while_busy.h"

const RuntimeClass SkinBuildDlg::runtimeClass{L"SkinBuildDlg", &CDialog::runtimeClass};

SkinBuildDlg::SkinBuildDlg(HWND parent) : CDialog(IDD_SKIN_BUILD, parent) {}

const MessageMap* SkinBuildDlg::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        MapClick(IDC_BUILD_INPUT_FILES, &SkinBuildDlg::OnInputFiles),
        MapClick(IDC_BUILD_INPUT_DIRECTORY, &SkinBuildDlg::OnInputDirectory),
        MapClick(IDC_BUILD_OUTPUT_FILE, &SkinBuildDlg::OnOutputFile),
        MapClick(IDC_BUILD_ABOUT, &SkinBuildDlg::OnAbout),
        MapClick(IDC_BUILD_LOW_RES, &SkinBuildDlg::OnLowRes),
        MapClick(IDC_BUILD_HIGH_RES, &SkinBuildDlg::OnHighRes),
        MapClick(IDC_BUILD_CREATE_PACK, &SkinBuildDlg::OnCreatePack),
    };
    static const MessageMap map = MakeMessageMap(entries);
    return &map;
}

BOOL SkinBuildDlg::OnInitDialog() {
    // No control is bound to data: the default initialisation has nothing to do.
    CheckRadioButton(GetSafeHwnd(), IDC_BUILD_LOW_RES, IDC_BUILD_HIGH_RES, IDC_BUILD_LOW_RES);
    theBuilder.SetHiRes(0);
    return FALSE;
}

void SkinBuildDlg::SetLabelFromStringTable(int labelId, unsigned stringId) {
    Str text;
    text.LoadString(stringId);  // a text that cannot be loaded leaves the label empty
    SetDlgItemTextW(GetSafeHwnd(), labelId, text);
}

void SkinBuildDlg::OnInputFiles() {
    BusyScope busy;
    if (!theBuilder.PrepareFromFiles()) return;
    SetLabelFromStringTable(IDC_BUILD_INPUT_FILES_LABEL, IDS_FILES_SET);
    SetLabelFromStringTable(IDC_BUILD_INPUT_DIRECTORY_LABEL, IDS_DIRECTORY_NOT_SET);
}

void SkinBuildDlg::OnInputDirectory() {
    Str directory;
    // Owned like the builder's own choosers, by the window active over the
    // main window: this dialog.
    if (!ChooseDirectory(static_cast<HWND>(os::ActivePopupOf(theBuilder.GetOwnerWindow())), directory)) return;
    BusyScope busy;
    if (!theBuilder.PrepareFromDirectory(directory)) return;
    SetDlgItemTextW(GetSafeHwnd(), IDC_BUILD_INPUT_DIRECTORY_LABEL, directory);
    SetLabelFromStringTable(IDC_BUILD_INPUT_FILES_LABEL, IDS_FILES_NOT_SET);
}

void SkinBuildDlg::OnOutputFile() {
    if (!theBuilder.SetOutputFile()) return;
    SetDlgItemTextW(GetSafeHwnd(), IDC_BUILD_OUTPUT_FILE_LABEL, theBuilder.GetOutputFile());
}

void SkinBuildDlg::OnAbout() {
    // The radio group is left as it is: it keeps showing the builder's
    // resolution.
    CAboutDlg about;
    about.DoModal();
}

void SkinBuildDlg::OnLowRes() {
    theBuilder.SetHiRes(0);
}

void SkinBuildDlg::OnHighRes() {
    theBuilder.SetHiRes(1);
}

void SkinBuildDlg::OnCreatePack() {
    BusyScope busy;
    theBuilder.WritePack();  // the builder reports the outcome in the information list
}
