// The program's main window, with its two panes: the preview and the
// information list that receives the information log.
#pragma once

#include "framework/dialog.h"
#include "ui/list_box_log_target.h"
#include "ui/skin_output_dlg.h"
#include "ui/skin_preview_dlg.h"

class CVantrelDlg : public CDialog {
public:
    explicit CVantrelDlg(HWND parent = nullptr);

    BOOL OnInitDialog() override;

    const SkinPreviewDlg& GetPreviewPane() const { return previewPane; }
    const SkinOutputDlg& GetOutputPane() const { return outputPane; }

protected:
    const MessageMap* GetMessageMap() const override;
    void OnDestroy() override;

private:
    void AddAboutToSystemMenu();

    void OnSysCommand(UINT command, LPARAM parameter);
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnSourceDirectory();
    void OnCreateSkin();

    HICON icon;
    SkinPreviewDlg previewPane;
    SkinOutputDlg outputPane;
    ListBoxLogTarget infoList;
};
