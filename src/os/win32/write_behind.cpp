// Windows has no request to begin writing a range; its cache writes dirty
// data only about a second later, and under Wine not before the flush. So a
// pool thread flushes the file while the caller goes on writing; a request
// that comes while a flush runs is served by the next one.
#include "os/write_behind.h"

#include <atomic>

#include "os/win32/windows_api.h"

namespace os {

struct WriteBehind::Flusher {
    PTP_WORK work = nullptr;
    std::atomic<bool> requested{false};

    static void CALLBACK Flush(PTP_CALLBACK_INSTANCE, void* context, PTP_WORK) {
        const auto* const behind = static_cast<const WriteBehind*>(context);
        if (behind->flusher->requested.exchange(false))
            FlushFileBuffers(static_cast<HANDLE>(behind->file));  // only ahead of time: FlushToDisk still checks
    }
};

WriteBehind::WriteBehind(FileHandle file) : file(file) {}

WriteBehind::~WriteBehind() {
    if (flusher && flusher->work) {
        WaitForThreadpoolWorkCallbacks(flusher->work, FALSE);
        CloseThreadpoolWork(flusher->work);
    }
}

void WriteBehind::Written(std::uint64_t, std::uint64_t) {
    if (!flusher) {
        flusher = std::make_unique<Flusher>();
        flusher->work = CreateThreadpoolWork(&Flusher::Flush, this, nullptr);
    }
    if (flusher->work && !flusher->requested.exchange(true))
        SubmitThreadpoolWork(flusher->work);
}

}  // namespace os
