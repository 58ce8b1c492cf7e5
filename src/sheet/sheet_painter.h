// Painting the contact sheet one pixel line at a time: the neutral
// background, each element's one-pixel frame just outside it, its own
// pixels and its identifier under it.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "sheet/sheet_layout.h"

// Fills `line` (the sheet's width × 3 bytes) with line `y` of `row`, y from
// the row's top; `images` are the row's cells' pixels in the order of its
// cells.
void PaintSheetLine(const SheetRow& row, const std::vector<SheetElement>& elements,
                    const std::vector<RgbImage>& images, int y, std::vector<std::uint8_t>& line);

// A line of the background alone: the margins and the gaps between rows.
void PaintBackground(std::vector<std::uint8_t>& line);
