// Message maps: a static table per dialog class that binds button clicks (by
// control id), WM_SYSCOMMAND, WM_PAINT and WM_QUERYDRAGICON to handlers.
//
//   const MessageMap* MyDlg::GetMessageMap() const {
//       static const MessageMapEntry entries[] = {
//           MapClick(IDC_GO, &MyDlg::OnGo),
//           MapPaint(&MyDlg::OnPaint),
//       };
//       static const MessageMap map = MakeMessageMap(entries);
//       return &map;
//   }
#pragma once

#include <cstddef>

#include "os/win32/windows_api.h"

class CDialog;

struct MessageMapEntry {
    using Action = void (CDialog::*)();
    using SysCommandHandler = void (CDialog::*)(UINT command, LPARAM parameter);
    using IconQuery = HICON (CDialog::*)();

    constexpr MessageMapEntry(UINT message, UINT controlId, Action handler)
        : message(message), controlId(controlId), action(handler) {}
    constexpr explicit MessageMapEntry(SysCommandHandler handler)
        : message(WM_SYSCOMMAND), controlId(0), sysCommand(handler) {}
    constexpr explicit MessageMapEntry(IconQuery handler)
        : message(WM_QUERYDRAGICON), controlId(0), iconQuery(handler) {}

    UINT message;
    UINT controlId;  // WM_COMMAND only
    // The message decides which one is set.
    union {
        Action action;  // WM_COMMAND, WM_PAINT
        SysCommandHandler sysCommand;
        IconQuery iconQuery;
    };
};

struct MessageMap {
    const MessageMapEntry* entries;
    std::size_t count;

    const MessageMapEntry* Find(UINT message, UINT controlId) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (entries[i].message == message && entries[i].controlId == controlId) return &entries[i];
        }
        return nullptr;
    }
};

template <std::size_t N>
constexpr MessageMap MakeMessageMap(const MessageMapEntry (&entries)[N]) {
    return MessageMap{entries, N};
}

// A click on the button `controlId` (BN_CLICKED).
template <class Dialog>
constexpr MessageMapEntry MapClick(UINT controlId, void (Dialog::*handler)()) {
    return MessageMapEntry(WM_COMMAND, controlId, static_cast<MessageMapEntry::Action>(handler));
}

template <class Dialog>
constexpr MessageMapEntry MapSysCommand(void (Dialog::*handler)(UINT, LPARAM)) {
    return MessageMapEntry(static_cast<MessageMapEntry::SysCommandHandler>(handler));
}

template <class Dialog>
constexpr MessageMapEntry MapPaint(void (Dialog::*handler)()) {
    return MessageMapEntry(WM_PAINT, 0, static_cast<MessageMapEntry::Action>(handler));
}

template <class Dialog>
constexpr MessageMapEntry MapQueryDragIcon(HICON (Dialog::*handler)()) {
    return MessageMapEntry(static_cast<MessageMapEntry::IconQuery>(handler));
}
