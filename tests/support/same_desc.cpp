/*
 * Compares the descriptions member by member, stopping at the first difference; a field added to
 * BitmapDesc is ignored until it is compared here.
 */
#include "same_desc.h"

bool SameDesc(const BitmapDesc& a, const BitmapDesc& b) {
    return a.paletteBytes == b.paletteBytes && a.width == b.width && a.height == b.height &&
           a.planes == b.planes && a.bitCount == b.bitCount && a.compression == b.compression &&
           a.pixelBytes == b.pixelBytes && a.xPelsPerMeter == b.xPelsPerMeter &&
           a.yPelsPerMeter == b.yPelsPerMeter && a.coloursUsed == b.coloursUsed &&
           a.coloursImportant == b.coloursImportant;
}
