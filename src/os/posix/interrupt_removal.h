// Files removed when a signal ends the process. Each temporary name has a
// slot; a name is given or taken (create, link, rename, unlink) only inside a
// NameChange, which holds the terminating signals off this thread and makes
// a handler on any other thread wait for its end, so that the handler always
// knows whether the name is the process's own to remove.
#pragma once

#include <signal.h>

#include <string>

namespace os {

// A slot for `path`, with the handlers installed by then; -1 when none is
// free or the path is too long (the file is then not removed by a signal).
int ReserveRemoval(const std::string& path);

// Gives the slot another path; only outside a NameChange.
void RenameRemoval(int slot, const std::string& path);

// Frees the slot; only outside a NameChange, once its file is gone or kept.
void ReleaseRemoval(int slot);

// While it lives no terminating signal runs on this thread and a handler on
// another waits for it. Should the process already be ending, it waits for
// the end instead of letting the name change. `armed` says what the slot's
// path is once it ends: a file to remove, or nothing of the process's.
class NameChange {
public:
    explicit NameChange(int slot);
    ~NameChange();
    NameChange(const NameChange&) = delete;
    NameChange& operator=(const NameChange&) = delete;

    bool armed = false;

private:
    int slot;
    sigset_t previous;
};

}  // namespace os
