/*
 * Ties the pane to its template and names its runtime class.
 */
#include "ui/skin_output_dlg.h"

#include "ui/resource_ids.h"

const RuntimeClass SkinOutputDlg::runtimeClass{L"SkinOutputDlg", &CDialog::runtimeClass};

SkinOutputDlg::SkinOutputDlg() : CDialog(IDD_SKIN_OUTPUT) {}
