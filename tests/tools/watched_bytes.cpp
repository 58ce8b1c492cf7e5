/*
 * Serves reads from memory and totals the requests, refused ones included.
 */
#include "watched_bytes.h"

#include <algorithm>

bool WatchedBytes::Read(unsigned long long at, std::uint8_t* copy, std::size_t count) {
    reads.push_back({at, count});
    // Subtracting keeps the size check from overflowing. With failFrom 10, four bytes at 6 succeed
    // and five fail, as the fifth is byte 10.
    if (at > size || count > size - at || at + count > failFrom)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        copy[i] = at + i < bytes.size() ? bytes[at + i] : 0;
    return true;
}

unsigned long long WatchedBytes::BytesRead() const {
    unsigned long long total = 0;
    for (const Piece& piece : reads)
        total += piece.count;
    return total;
}

std::size_t WatchedBytes::LargestRead() const {
    std::size_t largest = 0;
    for (const Piece& piece : reads)
        largest = std::max(largest, piece.count);
    return largest;
}
