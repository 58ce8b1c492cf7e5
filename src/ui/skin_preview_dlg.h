// The preview pane: an empty window beside the main window.
#pragma once

#include "framework/dialog.h"

class SkinPreviewDlg : public CDialog {
public:
    static const RuntimeClass runtimeClass;

    SkinPreviewDlg();
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
};
