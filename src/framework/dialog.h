// A dialog box made from a template of the program's resources, run modally
// or created modeless: a thin object over one dialog procedure.
#pragma once

#include "framework/message_map.h"
#include "framework/runtime_class.h"
#include "os/win32/windows_api.h"

class CDialog {
public:
    static const RuntimeClass runtimeClass;

    explicit CDialog(UINT templateId = 0, HWND parent = nullptr);
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;
    // Destroys a modeless window that is still open.
    virtual ~CDialog();

    virtual const RuntimeClass* GetRuntimeClass() const { return &runtimeClass; }
    bool IsKindOf(const RuntimeClass* type) const { return GetRuntimeClass()->IsDerivedFrom(type); }

    // Runs the dialog until it ends and returns the code it ended with (-1
    // when it could not be created). Without a parent it belongs to the last
    // active pop-up of the application's main window; the owner is disabled
    // while it runs. Unless OnInitDialog moved it, it opens centred over its
    // owner, or on the screen when it has none.
    INT_PTR DoModal();

    // Creates the dialog modeless, owned by `parent`, at its template
    // position. False when the window could not be created.
    bool Create(UINT templateId, HWND parent = nullptr);
    bool Create(HWND parent = nullptr) { return Create(templateId, parent); }

    HWND GetSafeHwnd() const { return window; }

    // True lets the dialog manager focus the first tab-stop control.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange() {}

    // The module that holds the templates, icons and strings of the windows.
    static HINSTANCE GetResourceInstance();

protected:
    // The default handling of OK and Cancel: a modal dialog ends with IDOK or
    // IDCANCEL, a modeless one is hidden.
    virtual void OnOK();
    virtual void OnCancel();
    // The window is being destroyed; its children still exist.
    virtual void OnDestroy() {}

    virtual const MessageMap* GetMessageMap() const { return nullptr; }

    // Called from a message handler: the dialog manager's default handling
    // of the message runs after the handler returns.
    void Default() { defaultWanted = true; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleInitDialog();
    INT_PTR HandleCommand(UINT controlId, UINT notification);
    INT_PTR Dispatch(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam);
    void End(INT_PTR result);

    UINT templateId;
    HWND parent;
    HWND window = nullptr;
    bool modal = false;
    bool defaultWanted = false;
};
