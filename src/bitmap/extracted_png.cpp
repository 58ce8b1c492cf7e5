#include "bitmap/extracted_png.h"

#include <algorithm>
#include <vector>

#include "bitmap/bitmap_layout.h"
#include "bitmap/pixel_decoder.h"
#include "bitmap/png_writer.h"
#include "bitmap/run_length_stream.h"

namespace {

// Run-length streams are read in pieces of this.
constexpr std::size_t kStreamPieceBytes = 64 * 1024;

long long HeightOf(const BitmapFields& fields) {
    return fields.height < 0 ? -static_cast<long long>(fields.height) : fields.height;
}

bool IsPaletteKind(const BitmapFields& fields) {
    return fields.compression == 0 && fields.bitCount <= 8 && IsDrawableKind(fields);
}

// The rows of an uncompressed or bit-field entry, stored bottom-up unless
// the height is negative, read one at a time.
class StoredRows {
public:
    StoredRows(const BitmapFields& fields, const BlockRead& read)
        : fields(fields),
          read(read),
          height(static_cast<std::size_t>(HeightOf(fields))),
          row(static_cast<std::size_t>(bitmap_layout::RowBytes(fields.width, fields.bitCount))) {}

    std::size_t Height() const { return height; }
    // Row `y` from the top; null when it cannot be read.
    const std::uint8_t* FromTop(std::size_t y) { return Stored(fields.height < 0 ? y : height - 1 - y); }
    // Row `stored` in the block's order.
    const std::uint8_t* Stored(std::size_t stored) {
        const unsigned long long at = fields.paletteBytes + static_cast<unsigned long long>(stored) * row.size();
        return read(at, row.data(), row.size()) ? row.data() : nullptr;
    }

private:
    const BitmapFields& fields;
    const BlockRead& read;
    std::size_t height;
    std::vector<std::uint8_t> row;
};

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

// A read of the block failed: the caller knows why.
PngExtraction Unread(std::string& problem) {
    problem.clear();
    return PngExtraction::kFailed;
}

// The highest index that the pixels use, when it can lie beyond the stored
// palette: every row read once, in the block's order. -1 when a read failed.
int HighestIndexUsed(const BitmapFields& fields, StoredRows& rows, int stored) {
    const int bits = fields.bitCount;
    if (stored >= 1 << bits)
        return stored - 1;
    int highest = 0;
    for (std::size_t y = 0; y < rows.Height(); ++y) {
        const std::uint8_t* row = rows.Stored(y);
        if (!row)
            return -1;
        for (std::size_t x = 0; x < static_cast<std::size_t>(fields.width); ++x) {
            const std::size_t bit = x * bits;
            highest = std::max(highest, row[bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1));
        }
    }
    return highest;
}

PngExtraction WritePalettePicture(PngWriter& png, const BitmapFields& fields, const std::uint8_t* paletteBytes,
                                  StoredRows& rows, std::string& problem) {
    const int stored = static_cast<int>(std::min<std::uint32_t>(fields.paletteBytes / 4, 1u << fields.bitCount));
    const int highest = HighestIndexUsed(fields, rows, stored);
    if (highest < 0)
        return Unread(problem);
    const int entries = std::max({stored, highest + 1, 1});
    std::vector<std::uint8_t> palette(static_cast<std::size_t>(entries) * 3, 0);
    for (int entry = 0; entry < stored; ++entry) {
        palette[3 * entry] = paletteBytes[4 * entry + 2];
        palette[3 * entry + 1] = paletteBytes[4 * entry + 1];
        palette[3 * entry + 2] = paletteBytes[4 * entry];
    }
    if (!png.BeginPalette(static_cast<std::uint32_t>(fields.width), static_cast<std::uint32_t>(rows.Height()),
                          fields.bitCount, palette.data(), entries))
        return Failed(png, problem);
    for (std::size_t y = 0; y < rows.Height(); ++y) {
        const std::uint8_t* row = rows.FromTop(y);
        if (!row)
            return Unread(problem);
        if (!png.WriteRow(row))
            return Failed(png, problem);
    }
    return Finished(png, problem, {});
}

PngExtraction WriteColourRows(PngWriter& png, const BitmapFields& fields, const std::uint8_t* paletteBytes,
                              StoredRows& rows, std::string& problem) {
    const auto width = static_cast<std::size_t>(fields.width);
    if (!png.Begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows.Height())))
        return Failed(png, problem);
    std::vector<std::uint8_t> rgb(width * 3);
    for (std::size_t y = 0; y < rows.Height(); ++y) {
        const std::uint8_t* row = rows.FromTop(y);
        if (!row)
            return Unread(problem);
        DrawStoredRow(fields, paletteBytes, row, rgb.data());
        if (!png.WriteRow(rgb.data()))
            return Failed(png, problem);
    }
    return Finished(png, problem, {});
}

// Rows of a run-length picture are held this many at a time.
constexpr int kBandRows = 64;

// A band of rows of a run-length picture as indices, the rows as the stream
// counts them; pixels the stream never sets keep the first colour.
class IndexBand {
public:
    IndexBand(int width, int band)
        : width(width), first(band * kBandRows), indices(static_cast<std::size_t>(kBandRows) * width, 0) {}

    void Put(int x, int y, std::uint8_t index) {
        if (y >= first && y < first + kBandRows)
            indices[static_cast<std::size_t>(y - first) * width + x] = index;
    }
    // No byte after this can set a pixel of the band.
    bool PassedBy(const RunLengthReader& stream) const { return stream.Row() >= first + kBandRows; }
    const std::uint8_t* Row(int y) const { return indices.data() + static_cast<std::size_t>(y - first) * width; }

private:
    int width;
    int first;
    std::vector<std::uint8_t> indices;
};

// Where the pixels of a band can begin: the reader as it was there.
struct BandStart {
    unsigned long long from;
    RunLengthReader stream;
};

// A run-length stream read in pieces, each handed to a reader.
class StreamPieces {
public:
    StreamPieces(const BlockRead& read, unsigned long long blockBytes)
        : read(read), blockBytes(blockBytes), piece(kStreamPieceBytes) {}

    // Feeds `stream` the piece at `from`, its pixels to `band`, and moves
    // `from` past it; false when it cannot be read.
    bool Feed(unsigned long long& from, RunLengthReader& stream, IndexBand& band) {
        const auto count = static_cast<std::size_t>(std::min<unsigned long long>(piece.size(), blockBytes - from));
        if (!read(from, piece.data(), count))
            return false;
        stream.Take(piece.data(), count, [&band](int x, int y, std::uint8_t index) { band.Put(x, y, index); });
        from += count;
        return true;
    }
    // Whether `stream` at `from` can set a pixel yet.
    bool Goes(unsigned long long from, const RunLengthReader& stream) const {
        return from < blockBytes && !stream.Ended() && !stream.Filled();
    }

private:
    const BlockRead& read;
    unsigned long long blockBytes;
    std::vector<std::uint8_t> piece;
};

// A run-length stream is decoded as the sheet decodes it, a band of rows at
// a time: its first row is the picture's last. The stream is read once,
// keeping where each band begins and the band the picture starts with, then
// again from where each other band begins until it passes the band.
PngExtraction WriteRunLength(PngWriter& png, const BitmapFields& fields, const std::uint8_t* paletteBytes,
                             unsigned long long blockBytes, const BlockRead& read, std::string& problem) {
    const int width = fields.width;
    const int height = static_cast<int>(HeightOf(fields));
    const int bands = (height + kBandRows - 1) / kBandRows;
    const bool topDown = fields.height < 0;
    StreamPieces pieces(read, blockBytes);

    const int firstBand = topDown ? 0 : bands - 1;
    IndexBand band(width, firstBand);
    std::vector<BandStart> starts;
    RunLengthReader stream(fields.compression == kCompressionRle8 ? 8 : 4, width, height);
    for (unsigned long long from = fields.paletteBytes; pieces.Goes(from, stream);) {
        const BandStart before{from, stream};
        if (!pieces.Feed(from, stream, band))
            return Unread(problem);
        // A band begins, at the latest, where the piece in which the pen
        // reached it does.
        while (static_cast<int>(starts.size()) < bands &&
               stream.Row() >= static_cast<int>(starts.size()) * kBandRows)
            starts.push_back(before);
    }

    if (!png.Begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)))
        return Failed(png, problem);
    // Each row of indices drawn through the palette as an 8-bit row.
    BitmapFields indexRow = fields;
    indexRow.bitCount = 8;
    indexRow.compression = 0;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (int written = 0; written < bands; ++written) {
        const int at = topDown ? written : bands - 1 - written;
        if (at != firstBand) {
            band = IndexBand(width, at);
            if (at < static_cast<int>(starts.size())) {
                RunLengthReader again = starts[at].stream;
                for (unsigned long long from = starts[at].from; pieces.Goes(from, again) && !band.PassedBy(again);)
                    if (!pieces.Feed(from, again, band))
                        return Unread(problem);
            }
        }
        const int top = at * kBandRows;
        const int end = std::min(height, top + kBandRows);
        for (int row = 0; row < end - top; ++row) {
            DrawStoredRow(indexRow, paletteBytes, band.Row(topDown ? top + row : end - 1 - row), rgb.data());
            if (!png.WriteRow(rgb.data()))
                return Failed(png, problem);
        }
    }
    return Finished(png, problem, RunLengthProblem(stream.Outcome()));
}

}  // namespace

std::string ExtractedPngRefusal(const BitmapFields& fields, unsigned long long blockBytes) {
    const long long height = HeightOf(fields);
    if (fields.width <= 0 || height == 0)
        return "a " + std::to_string(fields.width) + " x " + std::to_string(fields.height) +
               " image makes no PNG picture";
    if (!IsDrawableKind(fields))
        return std::to_string(fields.bitCount) + "-bit pixels with compression " +
               std::to_string(fields.compression) + " make no PNG picture";
    if (blockBytes < fields.paletteBytes)
        return kShortPaletteProblem;
    if (!IsRunLength(fields.compression)) {
        const auto stride = static_cast<unsigned long long>(bitmap_layout::RowBytes(fields.width, fields.bitCount));
        const unsigned long long held = (blockBytes - fields.paletteBytes) / stride;
        if (held < static_cast<unsigned long long>(height))
            return RowsEndProblem(static_cast<long long>(held), height);
    }
    if (fields.width > kLargestExtractedSide || height > kLargestExtractedSide)
        return "larger than " + std::to_string(kLargestExtractedSide) + " pixels a side";
    return {};
}

PngExtraction WriteExtractedPng(os::FileHandle file, const BitmapFields& fields, unsigned long long blockBytes,
                                const BlockRead& read, std::string& problem) {
    std::vector<std::uint8_t> palette(fields.paletteBytes);
    if (!palette.empty() && !read(0, palette.data(), palette.size()))
        return Unread(problem);
    PngWriter png(file, PngPreset::kKept);
    if (IsRunLength(fields.compression))
        return WriteRunLength(png, fields, palette.data(), blockBytes, read, problem);
    StoredRows rows(fields, read);
    if (IsPaletteKind(fields))
        return WritePalettePicture(png, fields, palette.data(), rows, problem);
    return WriteColourRows(png, fields, palette.data(), rows, problem);
}
