// Any bytes as one pack entry (its 36-byte record) and its inflated block
// (the rest): drawing it never reads or writes outside the block and the
// image, and gives an image of exactly the size the sheet lays out for it.
#include <cstdint>
#include <string>

#include "bitmap/pixel_decoder.h"
#include "fuzz_require.h"
#include "pack/pack_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kEntryBytes)
        return 0;
    const BitmapFields fields = DecodeEntry(data);
    // The checker holds an undamaged entry's palette to what its kind needs; any
    // other value is the decoder's to survive as well.
    RgbImage image;
    const std::string problem = DecodePixels(fields, data + kEntryBytes, size - kEntryBytes, image);
    const CellSize cell = DrawnSize(fields);
    FUZZ_REQUIRE(image.width == cell.width && image.height == cell.height);
    FUZZ_REQUIRE(image.rgb.size() == 3ULL * cell.width * cell.height);
    FUZZ_REQUIRE(cell.width <= kLargestDrawnSide && cell.height <= kLargestDrawnSide);
    FUZZ_REQUIRE(cell.width > 0 || !problem.empty());
    return 0;
}
