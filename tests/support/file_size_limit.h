// A real write failure on demand: while a FileSizeLimit lives, the process
// may not write past `bytes` of any file, and such a write fails with EFBIG
// (SIGXFSZ is ignored meanwhile), much as a full disk makes it fail.
#pragma once

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &previous) != 0 || bytes > previous.rlim_max)
            return;
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        applied = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        if (!applied)
            std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        if (!applied)
            return;
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

    bool Applied() const { return applied; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    bool applied = false;
};
