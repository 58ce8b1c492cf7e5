/*
 * Runs a window made from a dialog template and links it to its CDialog object. DoModal and Create
 * pass `this` as the creation parameter; Route stores it in the window's DWLP_USER slot at
 * WM_INITDIALOG and finds it there for later messages. HandleMessage then serves commands and
 * destruction itself and looks the rest up in the message map. `modal` must be set before the
 * window is created, because initialisation, closing and destruction all branch on it.
 */
#include "framework/dialog.h"

#include <new>
#include <utility>

#include "framework/modeless_keyboard.h"
#include "framework/out_of_memory.h"
#include "framework/placement.h"
#include "framework/win_app.h"

const RuntimeClass CDialog::runtimeClass{L"CDialog", nullptr};

namespace {

// What owns a modal dialog that was given no parent: the last active pop-up
// of the application's main window, or nothing while that has no window.
HWND DefaultModalOwner() {
    CWinApp* app = GetApp();
    CDialog* mainWindow = app ? app->GetMainWindow() : nullptr;
    HWND mainHwnd = mainWindow ? mainWindow->GetSafeHwnd() : nullptr;
    return mainHwnd ? GetLastActivePopup(mainHwnd) : nullptr;
}

}  // namespace

CDialog::CDialog(UINT templateId, HWND parent) : templateId(templateId), parent(parent) {}

CDialog::~CDialog() {
    // WM_NCDESTROY clears `window`, so a window already gone is not destroyed twice. Messages sent
    // from here reach CDialog's own virtuals, since the derived part has already been destroyed.
    if (window != nullptr) DestroyWindow(window);
}

HINSTANCE CDialog::GetResourceInstance() {
    return GetModuleHandleW(nullptr);
}

INT_PTR CDialog::DoModal() {
    modal = true;
    HWND owner = parent ? parent : DefaultModalOwner();
    return DialogBoxParamW(GetResourceInstance(), MAKEINTRESOURCEW(templateId), owner, &DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

bool CDialog::Create(UINT id, HWND owner) {
    templateId = id;
    parent = owner;
    modal = false;
    HWND created = CreateDialogParamW(GetResourceInstance(), MAKEINTRESOURCEW(templateId), parent,
                                      &DialogProc, reinterpret_cast<LPARAM>(this));
    if (created == nullptr) return false;
    RegisterModelessDialog(created);
    return true;
}

BOOL CDialog::OnInitDialog() {
    DoDataExchange();
    return TRUE;
}

void CDialog::OnOK() {
    DoDataExchange();
    End(IDOK);
}

void CDialog::OnCancel() {
    End(IDCANCEL);
}

void CDialog::End(INT_PTR result) {
    if (modal) {
        EndDialog(window, result);
    } else {
        // The window and the object survive and `result` is dropped; the dialog stays registered
        // for keys until it is destroyed.
        ShowWindow(window, SW_HIDE);
    }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // No exception may cross the dialog manager. A failed allocation is
    // reported, the message counts as not handled, and the dialog goes on.
    try {
        return Route(window, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory(window);
        return FALSE;
    }
}

INT_PTR CDialog::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        // Set before HandleInitDialog, whose placement code and OnInitDialog need the handle.
        dialog->window = window;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return dialog->HandleInitDialog();
    }
    // Messages before WM_INITDIALOG and after WM_NCDESTROY find no object.
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleInitDialog() {
    if (!modal) PlaceAtTemplatePosition(window, GetResourceInstance(), templateId);
    RECT before;
    GetWindowRect(window, &before);
    BOOL focusFirstControl = OnInitDialog();
    RECT after;
    GetWindowRect(window, &after);
    // Any change of the rectangle in OnInitDialog counts as placement, even of size alone:
    // (0,0,300,200) grown to (0,0,320,200) is not centred.
    if (modal && EqualRect(&before, &after)) CentreOverOwner(window);
    return focusFirstControl;
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        return HandleCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_NCDESTROY:
        // Unregistering still needs the handle, so `window` is cleared last.
        if (!modal) UnregisterModelessDialog(window);
        SetWindowLongPtrW(window, DWLP_USER, 0);
        window = nullptr;
        return FALSE;
    default:
        break;
    }
    const MessageMap* map = GetMessageMap();
    const MessageMapEntry* entry = map ? map->Find(message, 0) : nullptr;
    return entry ? Dispatch(*entry, wParam, lParam) : FALSE;
}

INT_PTR CDialog::HandleCommand(UINT controlId, UINT notification) {
    // Esc arrives as IDCANCEL (2) with a high word of 0, which equals BN_CLICKED, so it passes
    // like a click.
    if (notification != BN_CLICKED) return FALSE;
    const MessageMap* map = GetMessageMap();
    // A map entry for IDOK or IDCANCEL replaces the OnOK or OnCancel call below.
    if (const MessageMapEntry* entry = map ? map->Find(WM_COMMAND, controlId) : nullptr) {
        return Dispatch(*entry, 0, 0);
    }
    switch (controlId) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CDialog::Dispatch(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam) {
    // Handlers may run nested modal loops that dispatch to this dialog again;
    // the outer handler's request is kept even when an inner one fails.
    struct KeepOuterRequest {
        bool& wanted;
        bool outer;
        // If the outer handler called Default() and then ran a nested loop, the inner dispatch
        // resets the flag to false and this puts true back, on an exception too.
        ~KeepOuterRequest() { wanted = outer; }
    } keep{defaultWanted, std::exchange(defaultWanted, false)};
    INT_PTR result = TRUE;
    switch (entry.message) {
    case WM_SYSCOMMAND:
        (this->*entry.sysCommand)(static_cast<UINT>(wParam), lParam);
        break;
    case WM_QUERYDRAGICON:
        // The dialog manager takes this message's answer straight from the return value.
        result = reinterpret_cast<INT_PTR>((this->*entry.iconQuery)());
        break;
    default:
        (this->*entry.action)();
        break;
    }
    // Read before `keep` restores the outer value, so it reflects this handler's own request.
    return defaultWanted ? FALSE : result;
}
