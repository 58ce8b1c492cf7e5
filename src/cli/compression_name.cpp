/*
 * A plain lookup without state; a code that has no case here comes out as "unknown", not as an
 * error.
 */
#include "cli/compression_name.h"

#include "bitmap/bitmap_layout.h"

const char* CompressionName(std::uint32_t compression) {
    switch (compression) {
    case 0: return "none";
    case kCompressionRle8: return "RLE8";
    case kCompressionRle4: return "RLE4";
    case kCompressionBitFields: return "bit fields";
    default: return "unknown";
    }
}
