// The information pane: the list that shows the information log.
#pragma once

#include "framework/dialog.h"

class SkinOutputDlg : public CDialog {
public:
    static const RuntimeClass runtimeClass;

    SkinOutputDlg();
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
};
