/*
 * Ties the dialog to its template and leaves all handling to CDialog.
 */
#include "ui/about_dlg.h"

#include "ui/resource_ids.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
