// The console's control routine (Ctrl+C, Ctrl+Break, closing the console)
// ends the process only between the steps that give or take a temporary
// file's name: each such step runs inside a NameChange, which the routine
// waits for. Between them the system deletes the file itself when the
// process ends (the delete disposition on its handle).
#pragma once

#include <mutex>

namespace os {

class NameChange {
public:
    NameChange();
    NameChange(const NameChange&) = delete;
    NameChange& operator=(const NameChange&) = delete;

private:
    std::unique_lock<std::mutex> hold;
};

}  // namespace os
