// The contact sheet's lettering: a built-in 5 × 7 pixel font of the digits,
// '.' and '-', each font pixel drawn as a square of kFontScale sheet pixels
// so that identifiers read well at 1:1.
#pragma once

#include <cstdint>
#include <string>

constexpr int kFontScale = 2;
constexpr int kGlyphWidth = 5 * kFontScale;
constexpr int kGlyphHeight = 7 * kFontScale;
constexpr int kGlyphAdvance = kGlyphWidth + kFontScale;

// Pixels from the first glyph's left edge to the last one's right edge.
int TextWidth(const std::string& text);

// Draws row `y` (0 to kGlyphHeight - 1) of `text` into `rgb` (TextWidth
// pixels of 3 bytes) in `colour`; other pixels are left as they are.
// Characters outside the font leave a blank.
void DrawTextRow(const std::string& text, int y, const std::uint8_t (&colour)[3], std::uint8_t* rgb);
