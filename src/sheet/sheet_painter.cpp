/*
 * Paints one pixel line of a row of cells into a buffer of RGB bytes. The line starts as plain
 * background, and each cell then adds its part, chosen by comparing `y`, counted from the row's
 * top, with the cell's positions.
 */
#include "sheet/sheet_painter.h"

#include <cstring>

#include "sheet/sheet_font.h"

namespace {

constexpr std::uint8_t kBackground[3] = {0x9C, 0x9C, 0x9C};
constexpr std::uint8_t kFrame[3] = {0x30, 0x30, 0x30};
constexpr std::uint8_t kLabel[3] = {0x00, 0x00, 0x00};

void Fill(std::uint8_t* rgb, int pixels, const std::uint8_t (&colour)[3]) {
    for (int x = 0; x < pixels; ++x) std::memcpy(rgb + 3 * x, colour, 3);
}

}  // namespace

void PaintBackground(std::vector<std::uint8_t>& line) {
    Fill(line.data(), static_cast<int>(line.size() / 3), kBackground);
}

void PaintSheetLine(const SheetRow& row, const std::vector<SheetElement>& elements,
                    const std::vector<RgbImage>& images, int y, std::vector<std::uint8_t>& line) {
    PaintBackground(line);
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const PlacedElement& cell = row.cells[i];
        // `images` runs parallel to this row's cells, while `elements` is indexed through
        // cell.element.
        const RgbImage& image = images[i];
        std::uint8_t* const frameLeft = line.data() + 3 * (cell.x - 1);
        if (y == cell.y - 1 || y == cell.y + image.height) {
            Fill(frameLeft, image.width + 2, kFrame);
        } else if (y >= cell.y && y < cell.y + image.height) {
            Fill(frameLeft, 1, kFrame);
            std::memcpy(frameLeft + 3, image.Row(y - cell.y), 3 * static_cast<std::size_t>(image.width));
            Fill(frameLeft + 3 * (image.width + 1), 1, kFrame);
        } else if (y >= cell.labelY && y < cell.labelY + kGlyphHeight) {
            DrawTextRow(elements[cell.element].label, y - cell.labelY, kLabel, frameLeft);
        }
    }
}
