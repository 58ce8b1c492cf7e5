// The About box: the icon, the program's name and version, and "Закрыть".
#pragma once

#include "framework/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
