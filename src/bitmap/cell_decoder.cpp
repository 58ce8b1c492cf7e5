/*
 * Draws one entry into its cell from bytes that arrive in windows of any size. The constructor
 * sizes the image, Take gathers the palette, and PaletteComplete then chooses between plain rows
 * and a run-length stream. Plain rows are collected behind the palette in `piece` and drawn singly
 * by DecodePixels, while run-length pixels go straight into the image through a colour table.
 * `filled` counts first palette bytes and then row bytes, so it restarts at 0 between them.
 */
#include "bitmap/cell_decoder.h"

#include <algorithm>
#include <cstring>

#include "bitmap/bitmap_layout.h"
#include "bitmap/pixel_decoder.h"

namespace {

// One stored row of the entry as an image of its own.
BitmapFields OneRow(BitmapFields fields) {
    fields.height = 1;
    return fields;
}

}  // namespace

bool LargerThanDrawn(const BitmapFields& fields) {
    // Widened before the sign changes, since -2^31 has no positive 32-bit counterpart.
    const long long height = fields.height < 0 ? -static_cast<long long>(fields.height) : fields.height;
    return fields.width > 0 && height != 0 && (fields.width > kLargestDrawnSide || height > kLargestDrawnSide);
}

CellDecoder::CellDecoder(const BitmapFields& fields, RgbImage& image) : fields(fields), image(image) {
    const CellSize cell = DrawnSize(fields);
    // The phase keeps its initial kDone on this path, so Take uses no bytes.
    if (cell.width == 0 || !IsDrawableKind(fields)) {
        // Sizes the image and says why nothing of it is drawn.
        problem = DecodePixels(fields, nullptr, 0, image);
        return;
    }
    image.width = cell.width;
    image.height = cell.height;
    image.rgb.assign(static_cast<std::size_t>(cell.width) * cell.height * 3, 0);
    piece.resize(fields.paletteBytes);
    phase = Phase::kPalette;
    // With no palette to wait for, the phase must move on now, or a block without any bytes would
    // be reported by Finish as a short palette.
    if (fields.paletteBytes == 0)
        PaletteComplete();
}

void CellDecoder::PaletteComplete() {
    filled = 0;
    if (IsRunLength(fields.compression)) {
        // Every index through the palette at once, as a row of 256 pixels.
        BitmapFields indices = fields;
        indices.width = 256;
        indices.height = 1;
        indices.bitCount = 8;
        indices.compression = 0;
        // One 8-bit row of 256 pixels is exactly 256 bytes, with no padding. Growing `piece` keeps
        // the palette at its front.
        piece.resize(fields.paletteBytes + 256);
        for (int i = 0; i < 256; ++i) piece[fields.paletteBytes + i] = static_cast<std::uint8_t>(i);
        DecodePixels(indices, piece.data(), piece.size(), row);
        std::memcpy(colours, row.Row(0), sizeof colours);
        // Pixels the stream never sets take the first colour.
        for (std::size_t at = 0; at < image.rgb.size(); at += 3) std::memcpy(&image.rgb[at], colours[0], 3);
        runLength.emplace(fields.compression == kCompressionRle8 ? 8 : 4, image.width, image.height);
        phase = Phase::kRunLength;
        return;
    }
    stride = static_cast<std::size_t>(bitmap_layout::RowBytes(fields.width, fields.bitCount));
    // The zeroed row serves as a trial image for the call below, before any real row has come.
    piece.resize(fields.paletteBytes + stride, 0);
    // What the masks alone keep from being drawn, whatever the rows hold.
    problem = DecodePixels(OneRow(fields), piece.data(), piece.size(), row);
    phase = Phase::kRows;
}

std::uint8_t* CellDecoder::ImageRow(int stored) {
    // A positive height means rows stored bottom up: of 10 rows, stored row 0 lands in image row
    // 9.
    return image.Row(fields.height < 0 ? stored : image.height - 1 - stored);
}

void CellDecoder::TakeRow(const std::uint8_t* bytes, std::size_t count, std::size_t& used) {
    // A row may span windows: with a stride of 12 and 8 bytes filled, a window of 10 gives 4 here
    // and leaves 6 for the next round of Take's loop.
    const std::size_t n = std::min(count - used, stride - filled);
    std::memcpy(piece.data() + fields.paletteBytes + filled, bytes + used, n);
    filled += n;
    used += n;
    if (filled < stride)
        return;
    // The returned message is dropped, since `problem` already holds the one from the trial row.
    DecodePixels(OneRow(fields), piece.data(), piece.size(), row);
    std::memcpy(ImageRow(rowsDrawn), row.Row(0), 3 * static_cast<std::size_t>(image.width));
    filled = 0;
    if (++rowsDrawn == image.height)
        phase = Phase::kDone;
}

void CellDecoder::TakeRunLength(const std::uint8_t* bytes, std::size_t count, std::size_t& used) {
    // The reader counts y in stored order, so ImageRow turns it into the image's row.
    used += runLength->Take(bytes + used, count - used, [this](int x, int y, std::uint8_t index) {
        std::memcpy(ImageRow(y) + 3 * x, colours[index], 3);
    });
    // Once every row is passed nothing more can land in the image.
    if (runLength->Ended() || runLength->Filled())
        phase = Phase::kDone;
}

bool CellDecoder::Take(const std::uint8_t* bytes, std::size_t count) {
    std::size_t used = 0;
    while (used < count && phase != Phase::kDone) {
        switch (phase) {
        case Phase::kPalette: {
            // Stops at the palette's end, so that the rest of the window goes to the next phase:
            // of 4096 bytes with a 1024-byte palette, 3072 remain.
            const std::size_t n = std::min(count - used, fields.paletteBytes - filled);
            std::memcpy(piece.data() + filled, bytes + used, n);
            filled += n;
            used += n;
            if (filled == fields.paletteBytes)
                PaletteComplete();
            break;
        }
        case Phase::kRows: TakeRow(bytes, count, used); break;
        case Phase::kRunLength: TakeRunLength(bytes, count, used); break;
        case Phase::kDone: break;
        }
    }
    return phase != Phase::kDone;
}

std::string CellDecoder::Finish() {
    // Still in this phase only if the block ended before the whole palette came.
    if (phase == Phase::kPalette)
        return kShortPaletteProblem;
    // A problem found before the rows takes precedence over how far the data reached.
    if (!problem.empty() || image.width == 0)
        return problem;
    if (runLength)
        return RunLengthProblem(runLength->Outcome());
    if (rowsDrawn < image.height)
        return RowsEndProblem(rowsDrawn, image.height);
    return {};
}
