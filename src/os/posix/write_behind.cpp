#include "os/write_behind.h"

#include <fcntl.h>

#include "os/posix/descriptor.h"

namespace os {

struct WriteBehind::Flusher {};

WriteBehind::WriteBehind(FileHandle file) : file(file) {}

WriteBehind::~WriteBehind() = default;

void WriteBehind::Written(std::uint64_t offset, std::uint64_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
    // Only a request: FlushToDisk still checks that the data arrived.
    sync_file_range(ToDescriptor(file), static_cast<off_t>(offset), static_cast<off_t>(length),
                    SYNC_FILE_RANGE_WRITE);
#else
    (void)offset, (void)length;
#endif
}

}  // namespace os
