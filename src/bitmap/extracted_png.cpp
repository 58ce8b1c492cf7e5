#include "bitmap/extracted_png.h"

#include <algorithm>
#include <vector>

#include "bitmap/bitmap_layout.h"
#include "bitmap/pixel_decoder.h"
#include "bitmap/png_writer.h"

namespace {

// The rows as stored, bottom-up unless the height is negative; those the
// block does not hold are null.
class StoredRows {
public:
    StoredRows(const BitmapFields& fields, const std::uint8_t* block, std::size_t size)
        : fields(fields),
          height(fields.height < 0 ? -static_cast<std::size_t>(fields.height) : static_cast<std::size_t>(fields.height)),
          stride(static_cast<std::size_t>(bitmap_layout::RowBytes(fields.width, fields.bitCount))),
          pixels(block + fields.paletteBytes),
          held(std::min(height, (size - fields.paletteBytes) / stride)) {}

    std::size_t Height() const { return height; }
    // What the rows the block does not hold keep from the picture; empty
    // when it holds them all.
    std::string Missing() const {
        return held < height ? RowsEndProblem(static_cast<long long>(held), static_cast<long long>(height)) : "";
    }
    // The row `y` from the top.
    const std::uint8_t* Row(std::size_t y) const {
        const std::size_t stored = fields.height < 0 ? y : height - 1 - y;
        return stored < held ? pixels + stored * stride : nullptr;
    }

private:
    const BitmapFields& fields;
    std::size_t height;
    std::size_t stride;
    const std::uint8_t* pixels;
    std::size_t held;
};

bool IsPaletteKind(const BitmapFields& fields) {
    return fields.compression == 0 && fields.bitCount <= 8 && IsDrawableKind(fields);
}

PngExtraction Finished(PngWriter& png, std::string& problem, std::string whole) {
    if (!png.Finish()) {
        problem = png.Failure();
        return PngExtraction::kFailed;
    }
    problem = std::move(whole);
    return PngExtraction::kWritten;
}

PngExtraction Failed(const PngWriter& png, std::string& problem) {
    problem = png.Failure();
    return PngExtraction::kFailed;
}

PngExtraction WritePalettePicture(PngWriter& png, const BitmapFields& fields, const std::uint8_t* block,
                                  const StoredRows& rows, std::string& problem) {
    const int bits = fields.bitCount;
    const auto width = static_cast<std::size_t>(fields.width);
    int highest = -1;
    for (std::size_t y = 0; y < rows.Height(); ++y)
        if (const std::uint8_t* row = rows.Row(y))
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t bit = x * bits;
                highest = std::max(highest, row[bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1));
            }
    const int stored = static_cast<int>(std::min<std::uint32_t>(fields.paletteBytes / 4, 1u << bits));
    const int entries = std::max({stored, highest + 1, 1});
    std::vector<std::uint8_t> palette(static_cast<std::size_t>(entries) * 3, 0);
    for (int entry = 0; entry < stored; ++entry) {
        palette[3 * entry] = block[4 * entry + 2];
        palette[3 * entry + 1] = block[4 * entry + 1];
        palette[3 * entry + 2] = block[4 * entry];
    }
    if (!png.BeginPalette(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows.Height()), bits,
                          palette.data(), entries))
        return Failed(png, problem);
    const std::vector<std::uint8_t> missing((width * bits + 7) / 8, 0);
    for (std::size_t y = 0; y < rows.Height(); ++y) {
        const std::uint8_t* row = rows.Row(y);
        if (!png.WriteRow(row ? row : missing.data()))
            return Failed(png, problem);
    }
    return Finished(png, problem, rows.Missing());
}

PngExtraction WriteColourRows(PngWriter& png, const BitmapFields& fields, const std::uint8_t* block,
                              const StoredRows& rows, std::string& problem) {
    const auto width = static_cast<std::size_t>(fields.width);
    if (!png.Begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows.Height())))
        return Failed(png, problem);
    std::vector<std::uint8_t> rgb(width * 3);
    for (std::size_t y = 0; y < rows.Height(); ++y) {
        std::fill(rgb.begin(), rgb.end(), 0);
        if (const std::uint8_t* row = rows.Row(y))
            DrawStoredRow(fields, block, row, rgb.data());
        if (!png.WriteRow(rgb.data()))
            return Failed(png, problem);
    }
    return Finished(png, problem, rows.Missing());
}

// A run-length stream is decoded whole, as the sheet decodes it, within the
// sides the sheet draws.
PngExtraction WriteDecodedRunLength(PngWriter& png, const BitmapFields& fields, const std::uint8_t* block,
                                    std::size_t size, std::string& problem) {
    RgbImage image;
    std::string drawn = DecodePixels(fields, block, size, image);
    if (image.width == 0) {
        problem = std::move(drawn);
        return PngExtraction::kNoPngForm;
    }
    if (!png.Begin(static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height)))
        return Failed(png, problem);
    for (int y = 0; y < image.height; ++y)
        if (!png.WriteRow(image.Row(y)))
            return Failed(png, problem);
    return Finished(png, problem, std::move(drawn));
}

}  // namespace

PngExtraction WriteExtractedPng(os::FileHandle file, const BitmapFields& fields, const std::uint8_t* block,
                                std::size_t size, std::string& problem) {
    if (fields.width <= 0 || fields.height == 0) {
        problem = "a " + std::to_string(fields.width) + " x " + std::to_string(fields.height) +
                  " image makes no PNG picture";
        return PngExtraction::kNoPngForm;
    }
    if (!IsDrawableKind(fields)) {
        problem = std::to_string(fields.bitCount) + "-bit pixels with compression " +
                  std::to_string(fields.compression) + " make no PNG picture";
        return PngExtraction::kNoPngForm;
    }
    if (size < fields.paletteBytes) {
        problem = kShortPaletteProblem;
        return PngExtraction::kNoPngForm;
    }
    PngWriter png(file, PngPreset::kKept);
    if (IsRunLength(fields.compression))
        return WriteDecodedRunLength(png, fields, block, size, problem);
    const StoredRows rows(fields, block, size);
    if (IsPaletteKind(fields))
        return WritePalettePicture(png, fields, block, rows, problem);
    return WriteColourRows(png, fields, block, rows, problem);
}
