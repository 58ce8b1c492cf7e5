// Whether two bitmap descriptions hold the same value in every field. Field
// by field: the record has padding between its fields, which a comparison of
// its bytes would take in.
#pragma once

#include "bitmap/bitmap_reader.h"

bool SameDesc(const BitmapDesc& a, const BitmapDesc& b);
