// Failure reasons through POSIX calls: errno as the failed call left it.
#include <cerrno>
#include <cstring>
#include <string>

#include "os/reasons.h"

namespace os {

std::string FailureText(Failure failure) {
    return std::strerror(static_cast<int>(failure));
}

Failure LastFailure() {
    return static_cast<Failure>(errno);
}

void RestoreFailure(Failure failure) {
    errno = static_cast<int>(failure);
}

}  // namespace os
