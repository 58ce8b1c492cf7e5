/*
 * Draws text one pixel row at a time from a table of small bitmaps, so a caller that builds its
 * picture line by line needs no buffer for whole letters. Both functions advance equally for each
 * character, in the font or not, so the measured width matches the drawn one.
 */
#include "sheet/sheet_font.h"

#include <cstring>

namespace {

// Seven rows of five bits each, the leftmost pixel in the highest bit.
struct Glyph {
    char character;
    std::uint8_t rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

const Glyph* FindGlyph(char character) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == character)
            return &glyph;
    return nullptr;
}

}  // namespace

int TextWidth(const std::string& text) {
    // The gap after the last glyph is taken off: three characters take 3 * 12 - 2 = 34 pixels.
    return text.empty() ? 0 : static_cast<int>(text.size()) * kGlyphAdvance - kFontScale;
}

void DrawTextRow(const std::string& text, int y, const std::uint8_t (&colour)[3], std::uint8_t* rgb) {
    const int fontRow = y / kFontScale;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* const glyph = FindGlyph(text[i]);
        if (!glyph)
            continue;
        for (int x = 0; x < kGlyphWidth; ++x) {
            // Bit 4 is the leftmost font pixel. At x = 5 the font column is 5 / 2 = 2, so the row
            // is shifted right by 2.
            if ((glyph->rows[fontRow] >> (4 - x / kFontScale) & 1) == 0)
                continue;
            std::memcpy(rgb + 3 * (static_cast<int>(i) * kGlyphAdvance + x), colour, 3);
        }
    }
}
