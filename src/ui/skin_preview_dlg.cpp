/*
 * Ties the pane to its template and leaves its behaviour to CDialog.
 */
#include "ui/skin_preview_dlg.h"

#include "ui/resource_ids.h"

const RuntimeClass SkinPreviewDlg::runtimeClass{L"SkinPreviewDlg", &CDialog::runtimeClass};

SkinPreviewDlg::SkinPreviewDlg() : CDialog(IDD_SKIN_PREVIEW) {}
