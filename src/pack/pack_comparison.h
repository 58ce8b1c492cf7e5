// Two sets of elements compared as the dialer would see them: two packs, or
// a pack and the pack a folder would make. Elements are matched by
// identifier and occurrence (the first 12 with the first 12); two are the
// same when their fields and their inflated palette and pixels are, however
// their blocks were deflated. The differences are returned as data, for the
// caller to word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_source.h"
#include "bitmap/bitmap_fields.h"
#include "pack/shared_source.h"

// One element and where its block lies: deflated, as a pack holds it, or
// as an image file was read (`deflated` false: `size` bytes of palette and
// pixels).
struct ComparedElement {
    BitmapFields fields;
    std::int32_t id = 0;
    ByteSource* blocks = nullptr;
    unsigned long long at = 0;           // where the block starts in `blocks`
    std::uint32_t size = 0;              // its bytes in `blocks`
    unsigned long long inflatedBytes = 0;  // what it inflates to, as a check found
    bool deflated = true;
};

// The rectangle of the differing pixels, from the top left.
struct PixelRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The fields in which two elements differ, one bit each.
enum FieldDifference : unsigned {
    kSizeDiffers = 1,
    kBitCountDiffers = 2,
    kPaletteBytesDiffers = 4,
    kColoursUsedDiffers = 8,
    kCompressionDiffers = 16,
};

struct ElementDifference {
    enum class Kind { kOnlyInFirst, kOnlyInSecond, kChanged };
    Kind kind = Kind::kChanged;
    std::size_t first = 0;   // the element's place on the first side (not for kOnlyInSecond)
    std::size_t second = 0;  // on the second side (not for kOnlyInFirst)
    // kChanged:
    unsigned fields = 0;           // FieldDifference bits
    bool paletteDiffers = false;   // the same length of palette (or masks), other bytes
    bool storedDiffers = false;    // the pixels as stored differ, or their length does
    bool pixelsCounted = false;    // both were drawn at one size, and their colours compared
    unsigned long long differingPixels = 0;
    PixelRectangle within;         // where they lie, when there are any

    // kChanged: whether the pair differs at all.
    bool Differs() const { return fields != 0 || paletteDiffers || storedDiffers; }
};

struct ElementComparison {
    std::vector<ElementDifference> differences;  // in the first side's order, then the second's alone
    // The elements both sides hold come in another order: the first side's
    // first element whose place among them differs.
    bool orderDiffers = false;
    std::size_t firstMoved = 0;
    // A block that could not be read or inflated again (the file changed or
    // failed since it was checked): the comparison stopped there.
    bool failed = false;
    std::size_t failedElement = 0;  // on the side `failedFirst` says
    bool failedFirst = true;
    std::string failure;

    bool Same() const { return !failed && !orderDiffers && differences.empty(); }
};

// Compares `first` with `second`, one pair of elements at a time on each of
// `jobs` workers (on the calling thread for one): each block inflated once
// to compare its bytes, and, where they differ, once more on each side to
// draw both as the contact sheet draws them. The outcome does not depend on
// `jobs`; a failure is the first in the first side's order.
ElementComparison CompareElements(const std::vector<ComparedElement>& first,
                                  const std::vector<ComparedElement>& second, int jobs = 1);

// What comparing one matched pair found: how it differs (kind kChanged), or,
// when a block could not be taken again, on which side and why.
struct PairComparison {
    ElementDifference difference;
    bool compared = false;
    bool failedFirst = true;
    std::string failure;
};

class DrawingRoom;

// Compares `a` with `b`, a pack's element (deflated) with one of either
// kind; their drawings take their room in `room` (none: no other thread
// draws).
PairComparison ComparePair(const ComparedElement& a, const ComparedElement& b, DrawingRoom* room);

// The comparison of `first` with `second` from what `pairOf` gives for each
// matched pair, from the places of its two elements: CompareElements with
// the pairs compared elsewhere already.
using PairLookup = std::function<PairComparison(std::size_t first, std::size_t second)>;
ElementComparison ComparisonOfPairs(const std::vector<ComparedElement>& first,
                                    const std::vector<ComparedElement>& second, const PairLookup& pairOf);

// Each element's identifier and its occurrence among those before it (the
// first 12 is 0, the next 1), by which two sides' elements are matched.
using ElementKey = std::pair<std::int32_t, int>;
std::vector<ElementKey> KeysOf(const std::vector<ComparedElement>& elements);

// `elements` reading through a stand-in for each of their sources, held in
// `shared`, that several workers may read at once.
std::vector<ComparedElement> SharedReading(std::vector<ComparedElement> elements,
                                           std::map<ByteSource*, std::unique_ptr<SharedSource>>& shared);

struct CheckedPack;
class ResourceBuilder;

// The elements of a checked pack whose bytes `file` reads.
std::vector<ComparedElement> PackElements(const CheckedPack& pack, ByteSource& file);

// The elements a builder prepared, the pack a folder would make: each block
// read from memory through one of `blocks`, which this fills and which must
// outlive them (a block that an inspection dropped is empty).
std::vector<ComparedElement> PreparedElements(const ResourceBuilder& builder, std::vector<BytesInMemory>& blocks);
