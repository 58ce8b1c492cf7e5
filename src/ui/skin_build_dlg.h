// The "Build Skin" dialog: every button hands one choice to the builder at
// once; the labels show what has been chosen. It keeps nothing itself.
#pragma once

#include "framework/dialog.h"

class SkinBuildDlg : public CDialog {
public:
    static const RuntimeClass runtimeClass;

    explicit SkinBuildDlg(HWND parent = nullptr);
    const RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    BOOL OnInitDialog() override;

protected:
    const MessageMap* GetMessageMap() const override;

private:
    void SetLabelFromStringTable(int labelId, unsigned stringId);

    void OnInputFiles();
    void OnInputDirectory();
    void OnOutputFile();
    void OnAbout();
    void OnLowRes();
    void OnHighRes();
    void OnCreatePack();
};
