// Where each element of a contact sheet goes: left to right in table order,
// in rows that wrap before the sheet grows wider than kSheetWidthLimit (a
// wider element gets a row of its own), each element inside a one-pixel
// frame with its identifier under it; elements kept together wrap as one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int kSheetWidthLimit = 2000;
constexpr int kSheetMargin = 8;  // around the whole sheet and between cells and rows
constexpr int kLabelGap = 3;     // between an element's frame and its identifier

struct SheetElement {
    int width = 0;  // the element's own pixels
    int height = 0;
    std::string label;
    // How many of the elements after it go on its row with it: the row
    // wraps before the first of them when all would not fit.
    int keptWith = 0;
};

struct PlacedElement {
    std::size_t element;  // index into the elements laid out
    int x = 0;            // the element's top-left pixel, inside its frame
    int y = 0;            // from the top of its row
    int labelY = 0;       // the identifier's top, from the top of its row
};

struct SheetRow {
    int top = 0;
    int height = 0;
    std::vector<PlacedElement> cells;
};

struct SheetLayout {
    int width = 0;
    int height = 0;
    std::vector<SheetRow> rows;
};

SheetLayout LayOutSheet(const std::vector<SheetElement>& elements);
