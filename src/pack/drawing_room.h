// The pixels that the workers' drawings of a comparison hold at once: about
// a contact sheet's row of full-screen VGA elements, so that comparing on
// many workers takes no more memory for its drawings than the sheet does. A
// pair that needs more is drawn alone.
#pragma once

#include <cstddef>
#include <mutex>

#include "os/threads.h"

class DrawingRoom {
public:
    static constexpr std::size_t kBytesAtOnce = std::size_t{4} << 20;

    // Waits until `bytes` more fit, or nothing else is drawn.
    void Take(std::size_t bytes) {
        std::unique_lock<os::Lock> lock(mutex);
        freed.wait(lock, [&] { return inUse == 0 || inUse + bytes <= kBytesAtOnce; });
        inUse += bytes;
    }

    void GiveBack(std::size_t bytes) {
        {
            const std::lock_guard<os::Lock> lock(mutex);
            inUse -= bytes;
        }
        freed.notify_all();
    }

private:
    os::Lock mutex;
    os::Condition freed;
    std::size_t inUse = 0;
};
