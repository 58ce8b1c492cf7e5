/*
 * Draws test images by arithmetic, with no random state or clock, and writes them as numbered BMP
 * files. WriteBenchSkin calls DrawBenchImage for each file; that picks a depth from the index,
 * asks a Scene for the colour of each pixel, clamps it and packs it, either directly or as the
 * index of the nearest palette entry. Palette, channel masks and pixel packing must agree on the
 * depth, so a new entry in the list of kinds has to be matched in all of them.
 */
#include "bench/bench_skin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "support/bmp_writer.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The picture of image `index`: on the rendered skin a vertical gradient, two
// flat panels with rounded corners, a ring, and rows of blocky glyphs like
// lines of digits; on the noisy skin a photograph over the whole frame.
class Scene {
public:
    // Both level counts are odd, so the grain centres on zero: 33 gives -16 to 16 and 51 gives -25
    // to 25, as many values as the cube's red and blue step.
    Scene(int index, int width, int height, BenchContent content, bool indexed)
        : index(index), width(width), height(height), noisy(content == BenchContent::kNoisy),
          grainLevels(indexed ? 51 : 33) {}

    // The first shape that matches wins, so the order is the layering: glyphs are tested before
    // the panel they lie on. Channels may leave 0 to 255; the caller has to clamp them.
    Rgb At(int x, int y) const {
        if (noisy)
            return Photograph(x, y);
        if (InGlyphRow(x, y))
            return {235, 235, 200};
        if (InRing(x, y))
            return {40 + 20 * (index % 5), 180, 90};
        if (InPanel(x, y, width / 12, height / 10, width * 11 / 12, height * 3 / 10))
            return {30, 30, 40 + 10 * (index % 7)};
        if (InPanel(x, y, width / 8, height * 6 / 10, width * 7 / 8, height * 9 / 10))
            return {90, 20 + 15 * (index % 4), 30};
        if (InPicture(x, y))
            return Picture(x, y);
        // A diagonal gradient, dithered as rendered artwork is.
        const int t = 255 * (y + x / 3) / std::max(height - 1 + width / 3, 1);
        // The remainder 0 to 4 becomes -2 to 2, shared by the three channels. At t = 0 red can
        // therefore be -2.
        const int dither = static_cast<int>(Hash(x, y) % 5) - 2;
        return {t / 4 + 10 * (index % 3) + dither, t / 3 + dither, 60 + t / 2 + dither};
    }

private:
    static std::uint32_t Hash(int x, int y) {
        std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
        h ^= h >> 13;
        // The multiplication binds before the shift, so the result is the upper 16 bits of the
        // product, 0 to 65535. Unsigned arithmetic makes the wrap-around well defined.
        return h * 0x5bd1e995u >> 16;
    }

    // A photo-like area (a contact's picture): smooth shading in two
    // directions with fine grain.
    bool InPicture(int x, int y) const {
        return x >= width / 3 && x < width * 2 / 3 && y >= height * 32 / 100 && y < height * 58 / 100;
    }
    Rgb Picture(int x, int y) const {
        const double u = x * (0.03 + 0.002 * (index % 5)), v = y * 0.045;
        const int grain = static_cast<int>(Hash(x + index, y) % 9) - 4;
        // The sines keep this within 0 to 220, so the offsets and grain can push a channel below 0
        // (blue down to -24) but not above 254.
        const int light = static_cast<int>(110 + 70 * std::sin(u) * std::cos(v) + 40 * std::sin(u * 0.3 + v));
        return {std::clamp(light + 30 + grain, 0, 255), std::clamp(light + grain, 0, 255),
                std::clamp(light - 20 + grain, 0, 255)};
    }

    // A photographic background over the whole frame: shading in two
    // directions, a dithered gradient across it and grain of up to 16 levels
    // in each channel apart, so that deflate finds short matches far between.
    // In a palette image the grain spans a step of the colour cube, as a
    // photograph dithered to 256 or 16 colours is.
    Rgb Photograph(int x, int y) const {
        const double u = x * (0.011 + 0.001 * (index % 7)), v = y * (0.009 + 0.001 * (index % 3));
        const int light = static_cast<int>(120 + 60 * std::sin(u + index) * std::cos(v) +
                                           40 * std::sin(u * 0.3 + v + index));
        const int t = 60 * (y + x / 2) / std::max(height - 1 + width / 2, 1);
        const int dither = static_cast<int>(Hash(x, y) % 5) - 2;
        // x * 3 + channel gives each channel of neighbouring pixels its own hash input, so the
        // grain is not grey; the index term shifts the pattern from image to image.
        const auto grain = [&](int channel) {
            return static_cast<int>(Hash(x * 3 + channel + index * 7919, y) % grainLevels) -
                   grainLevels / 2;
        };
        return {light + t + dither + grain(0), light + t / 2 + dither + grain(1),
                light - 20 + dither + grain(2)};
    }

    bool InPanel(int x, int y, int x0, int y0, int x1, int y1) const {
        // dx and dy measure how far the point lies outside the rectangle inset by the radius, and
        // are 0 inside it, so the circle test bites only at the corners. For the top panel at 480
        // x 640 (x from 40, y from 64, radius 25), corner (40, 64) gives 1250 > 625 and is cut
        // off, while (40, 128) gives 625 and stays.
        const int radius = std::min(x1 - x0, y1 - y0) / 5;
        const int dx = std::max({x0 + radius - x, 0, x - (x1 - radius)});
        const int dy = std::max({y0 + radius - y, 0, y - (y1 - radius)});
        return x >= x0 && x < x1 && y >= y0 && y < y1 && dx * dx + dy * dy <= radius * radius;
    }

    bool InRing(int x, int y) const {
        // The ring is 8 pixels thick: at width 480 the radii are 96 and 88. Comparing squares
        // avoids a root but expects inner not to be negative, that is a width of at least 40.
        const int cx = width / 2, cy = height * 45 / 100, outer = width / 5, inner = outer - 8;
        const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    }

    // Glyph cells of 6 × 10 pixels inside the top panel; a cell's strokes
    // come from the digit it stands for.
    bool InGlyphRow(int x, int y) const {
        const int left = width / 8, top = height / 8;
        // The five rows of 14 pixels match the five strings of kStrokes; cellY indexes them
        // unchecked, so change both together.
        if (x < left || x >= width * 7 / 8 || y < top || y >= top + 5 * 14)
            return false;
        const int cellX = (x - left) / 8, cellY = (y - top) / 14;
        const int u = (x - left) % 8, v = (y - top) % 14;
        if (u >= 6 || v >= 10)
            return false;
        static const char* const kStrokes[] = {"0123456789", "5551234567", "8675309000",
                                               "3141592653", "2718281828"};
        // Adding the index scrolls the digits between images: for index 3, cell 9 of row 1 reads
        // position 12 % 10 = 2, a 5.
        const int digit = kStrokes[cellY][(cellX + index) % 10] - '0';
        // Rows 0, 5 and 9 are the top, middle and bottom strokes, columns 0 and 5 the sides, which
        // run the full height. A 1 keeps just its right side; a 7 adds the top.
        const bool horizontal = (v == 0 && digit != 1 && digit != 4) ||
                                (v == 9 && digit % 3 != 1) || (v == 5 && digit > 1 && digit != 7);
        const bool vertical = (u == 0 && digit != 1 && digit != 2 && digit != 3 && digit != 7) ||
                              (u == 5 && digit != 5 && digit != 6);
        return horizontal || vertical;
    }

    int index, width, height;
    bool noisy;
    int grainLevels;
};

// Needed before the casts to bytes, where -2 would turn into 254.
Rgb Clamped(const Rgb& c) {
    return {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)};
}

// Low byte first, as BMP stores its numbers.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The palette of an indexed image: a colour cube for 8 bits, a ramp of
// greys and primaries for 4.
std::vector<Rgb> PaletteFor(std::uint16_t bitCount) {
    std::vector<Rgb> palette;
    if (bitCount == 8) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.push_back({r * 51, g * 42, b * 51});
    } else {
        // Bits 0 to 2 switch red, green and blue on at 200, and bit 3 adds 48 to each: entry 9 is
        // (248, 48, 48).
        for (int i = 0; i < 16; ++i)
            palette.push_back({(i & 1) * 200 + (i & 8) * 6, (i >> 1 & 1) * 200 + (i & 8) * 6,
                               (i >> 2 & 1) * 200 + (i & 8) * 6});
    }
    // The cube fills 6 x 7 x 6 = 252 entries; black pads it to 256. The 16 entries of the other
    // palette are already complete.
    palette.resize(std::size_t{1} << bitCount, Rgb{0, 0, 0});
    return palette;
}

// A plain scan by squared distance. The strict comparison keeps the lowest index on a tie, so the
// black padding never displaces entry 0.
int NearestIndex(const std::vector<Rgb>& palette, const Rgb& colour) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].r - colour.r, dg = palette[i].g - colour.g,
                   db = palette[i].b - colour.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void AppendPixel(std::vector<std::uint8_t>& row, const BenchImageKind& kind, const Rgb& c) {
    switch (kind.bitCount) {
    case 16:
        // Compression 3 packs 5-6-5 bits, to fit the masks DrawBenchImage writes; otherwise it is
        // 5-5-5. (235, 235, 200) becomes 0xEF59 in the first case.
        Put16(row, kind.compression == 3 ? (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3
                                         : (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
        break;
    case 24:
        row.insert(row.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.r)});
        break;
    default:
        row.insert(row.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.r), 0});
        break;
    }
}

}  // namespace

const std::vector<BenchImageKind>& BenchImageKinds() {
    // The order decides which image gets which depth: index 8 takes entry 2, 16-bit with bit
    // fields. pack_bench prints this order as fixed text.
    static const std::vector<BenchImageKind> kinds = {{24, 0}, {8, 0}, {16, 3}, {32, 0}, {4, 0},
                                                      {16, 0}};
    return kinds;
}

std::vector<std::uint8_t> DrawBenchImage(int index, std::int32_t width, std::int32_t height,
                                         BenchContent content) {
    const BenchImageKind kind = BenchImageKinds()[index % BenchImageKinds().size()];
    const bool indexed = kind.bitCount <= 8;
    const std::vector<Rgb> palette = indexed ? PaletteFor(kind.bitCount) : std::vector<Rgb>();
    const std::size_t stride = PaddedRowBytes(width, kind.bitCount);

    BmpSpec bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = kind.bitCount;
    bmp.compression = kind.compression;
    if (indexed) {
        Bytes table;
        for (const Rgb& c : palette)
            table.insert(table.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                                       static_cast<std::uint8_t>(c.r), 0});
        bmp.palette = table;
    } else if (kind.compression == kBitFields) {
        bmp.palette = ChannelMasks(0xF800, 0x07E0, 0x001F);
    }

    const Scene scene(index, width, height, content, indexed);
    std::unordered_map<std::uint32_t, int> nearest;  // colours seen, each looked up once
    Bytes pixels;
    pixels.reserve(stride * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> row;
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        // Palette indexes are ORed into place, so an indexed row starts zeroed at full length; the
        // other depths append to an empty row.
        row.assign(indexed ? stride : 0, 0);
        for (int x = 0; x < width; ++x) {
            const Rgb colour = Clamped(scene.At(x, y));
            if (!indexed) {
                AppendPixel(row, kind, colour);
                continue;
            }
            // Clamped channels fit 8 bits each, so distinct colours cannot share a key.
            const std::uint32_t key = colour.r << 16 | colour.g << 8 | colour.b;
            const auto known = nearest.find(key);
            const int value = known != nearest.end()
                                  ? known->second
                                  : nearest.emplace(key, NearestIndex(palette, colour)).first->second;
            const int perByte = 8 / kind.bitCount;
            // The leftmost pixel takes the high bits: with 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0; with 8 bits the shift is 0.
            const int shift = 8 - kind.bitCount * (x % perByte + 1);
            row[x / perByte] |= static_cast<std::uint8_t>(value << shift);
        }
        // Pads appended rows to the stride; an indexed row already has that length.
        row.resize(stride, 0);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    bmp.pixels = std::move(pixels);
    return BuildBmp(bmp);
}

// File names start at 1 and image indexes at 0, so 1.bmp holds image 0. The first failed write
// throws and leaves the earlier files in place.
void WriteBenchSkin(const std::filesystem::path& directory, int count, std::int32_t width,
                    std::int32_t height, BenchContent content) {
    for (int i = 0; i < count; ++i)
        if (!WriteFileBytes(directory / (std::to_string(i + 1) + ".bmp"),
                            DrawBenchImage(i, width, height, content)))
            throw std::runtime_error("cannot write the benchmark's images");
}
