#include "pack/pack_comparison.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

#include "bitmap/cell_decoder.h"
#include "pack/block_inflater.h"
#include "pack/element_drawing.h"
#include "pack/inflated_block_reader.h"
#include "pack/pack_check.h"
#include "pack/resource_builder.h"

namespace {

using Key = std::pair<std::int32_t, int>;  // identifier and occurrence

std::vector<Key> KeysOf(const std::vector<ComparedElement>& elements) {
    std::map<std::int32_t, int> seen;
    std::vector<Key> keys;
    keys.reserve(elements.size());
    for (const ComparedElement& element : elements)
        keys.emplace_back(element.id, seen[element.id]++);
    return keys;
}

unsigned FieldsThatDiffer(const BitmapFields& a, const BitmapFields& b) {
    unsigned differ = 0;
    if (a.width != b.width || a.height != b.height)
        differ |= kSizeDiffers;
    if (a.bitCount != b.bitCount)
        differ |= kBitCountDiffers;
    if (a.paletteBytes != b.paletteBytes)
        differ |= kPaletteBytesDiffers;
    if (a.coloursUsed != b.coloursUsed)
        differ |= kColoursUsedDiffers;
    if (a.compression != b.compression)
        differ |= kCompressionDiffers;
    return differ;
}

// Why a block that was checked once could not be taken again.
struct Unread {
    bool first = true;
    std::string reason;
};

// Compares the inflated bytes of two blocks in one pass over each: the first
// inflated window by window, the second read at the same places.
bool CompareBytes(const ComparedElement& a, const ComparedElement& b, ElementDifference& difference,
                  Unread& unread) {
    InflatedBlockReader other(*b.blocks, b.at, b.size, b.inflatedBytes);
    const unsigned long long common = std::min(a.inflatedBytes, b.inflatedBytes);
    const bool samePaletteLength = a.fields.paletteBytes == b.fields.paletteBytes;
    std::vector<std::uint8_t> window;
    unsigned long long position = 0;
    bool otherRead = true;
    const auto sink = [&](const std::uint8_t* bytes, std::size_t count) {
        const std::size_t compared =
            static_cast<std::size_t>(std::min<unsigned long long>(count, common - std::min(common, position)));
        window.resize(compared);
        if (compared > 0 && !other.Read(position, window.data(), compared)) {
            otherRead = false;
            return false;
        }
        for (std::size_t i = 0; i < compared; ++i) {
            if (bytes[i] == window[i])
                continue;
            if (samePaletteLength && position + i < a.fields.paletteBytes)
                difference.paletteDiffers = true;
            else
                difference.storedDiffers = true;
        }
        position += count;
        return true;
    };
    unsigned long long inflated = 0;
    const InflateOutcome outcome = InflateBlock(*a.blocks, a.at, a.size, a.inflatedBytes, sink, inflated);
    if (!otherRead) {
        unread = {false, other.Unreadable() ? "its block could not be read again: " + b.blocks->FailureText()
                                            : "its block no longer inflates as it did when it was checked"};
        return false;
    }
    if (outcome != InflateOutcome::kComplete || inflated != a.inflatedBytes) {
        unread = {true, outcome == InflateOutcome::kUnreadable
                            ? "its block could not be read again: " + a.blocks->FailureText()
                            : "its block no longer inflates as it did when it was checked"};
        return false;
    }
    if (a.inflatedBytes != b.inflatedBytes)
        difference.storedDiffers = true;
    return true;
}

ElementDifference DifferenceOf(ElementDifference::Kind kind, std::size_t first, std::size_t second) {
    ElementDifference difference;
    difference.kind = kind;
    difference.first = first;
    difference.second = second;
    return difference;
}

bool Drawable(const BitmapFields& fields) {
    return DrawnSize(fields).width != 0 && IsDrawableKind(fields) && !LargerThanDrawn(fields);
}

// Draws both as the sheet does and counts the pixels whose colours differ.
bool CountPixels(const ComparedElement& a, const ComparedElement& b, ElementDifference& difference,
                 Unread& unread) {
    RgbImage drawn[2];
    const ComparedElement* sides[2] = {&a, &b};
    for (int side = 0; side < 2; ++side) {
        const ComparedElement& element = *sides[side];
        const ElementDrawing drawing = DrawElement(element.fields, *element.blocks, element.at, element.size,
                                                   element.inflatedBytes, drawn[side]);
        if (!drawing.blockRead) {
            unread = {side == 0, drawing.problem};
            return false;
        }
    }
    int left = drawn[0].width, top = drawn[0].height, right = -1, bottom = -1;
    for (int y = 0; y < drawn[0].height; ++y) {
        const std::uint8_t* rowA = drawn[0].Row(y);
        const std::uint8_t* rowB = drawn[1].Row(y);
        for (int x = 0; x < drawn[0].width; ++x) {
            if (std::memcmp(rowA + 3 * x, rowB + 3 * x, 3) == 0)
                continue;
            ++difference.differingPixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    difference.pixelsCounted = true;
    if (difference.differingPixels > 0)
        difference.within = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

// Whether two matched elements differ, and how; false when a block could not
// be taken again.
bool ComparePair(const ComparedElement& a, const ComparedElement& b, ElementDifference& difference,
                 Unread& unread) {
    difference.fields = FieldsThatDiffer(a.fields, b.fields);
    if (!CompareBytes(a, b, difference, unread))
        return false;
    const bool differs = difference.fields != 0 || difference.paletteDiffers || difference.storedDiffers;
    const CellSize sizeA = DrawnSize(a.fields), sizeB = DrawnSize(b.fields);
    if (differs && Drawable(a.fields) && Drawable(b.fields) && sizeA.width == sizeB.width &&
        sizeA.height == sizeB.height)
        return CountPixels(a, b, difference, unread);
    return true;
}

}  // namespace

ElementComparison CompareElements(const std::vector<ComparedElement>& first,
                                  const std::vector<ComparedElement>& second) {
    ElementComparison comparison;
    const std::vector<Key> firstKeys = KeysOf(first);
    const std::vector<Key> secondKeys = KeysOf(second);
    std::map<Key, std::size_t> secondPlaces;
    for (std::size_t j = 0; j < secondKeys.size(); ++j)
        secondPlaces[secondKeys[j]] = j;
    std::vector<bool> matched(second.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto found = secondPlaces.find(firstKeys[i]);
        if (found == secondPlaces.end()) {
            comparison.differences.push_back(DifferenceOf(ElementDifference::Kind::kOnlyInFirst, i, 0));
            continue;
        }
        const std::size_t j = found->second;
        matched[j] = true;
        pairs.emplace_back(i, j);
        ElementDifference difference = DifferenceOf(ElementDifference::Kind::kChanged, i, j);
        Unread unread;
        if (!ComparePair(first[i], second[j], difference, unread)) {
            comparison.failed = true;
            comparison.failedFirst = unread.first;
            comparison.failedElement = unread.first ? i : j;
            comparison.failure = unread.reason;
            return comparison;
        }
        if (difference.fields != 0 || difference.paletteDiffers || difference.storedDiffers)
            comparison.differences.push_back(difference);
    }
    for (std::size_t j = 0; j < second.size(); ++j)
        if (!matched[j])
            comparison.differences.push_back(DifferenceOf(ElementDifference::Kind::kOnlyInSecond, 0, j));
    // The pairs come in the first side's order; in the second's, the places
    // there rise.
    std::vector<std::size_t> secondOrder;
    for (const auto& pair : pairs)
        secondOrder.push_back(pair.second);
    std::vector<std::size_t> sorted = secondOrder;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < pairs.size(); ++k)
        if (secondOrder[k] != sorted[k]) {
            comparison.orderDiffers = true;
            comparison.firstMoved = pairs[k].first;
            break;
        }
    return comparison;
}

std::vector<ComparedElement> PackElements(const CheckedPack& pack, ByteSource& file) {
    std::vector<ComparedElement> elements;
    elements.reserve(pack.entries.size());
    for (const CheckedEntry& checked : pack.entries) {
        const ResourceEntry& entry = checked.entry;
        elements.push_back({entry, entry.id, &file,
                            static_cast<unsigned long long>(pack.header.dataOffset) + entry.offset, entry.size,
                            checked.inflatedBytes});
    }
    return elements;
}

std::vector<ComparedElement> PreparedElements(const ResourceBuilder& builder, std::vector<BytesInMemory>& blocks) {
    const std::uint32_t count = builder.HasTable() ? builder.GetCount() : 0;
    blocks.clear();
    blocks.reserve(count);  // the elements point into it
    std::vector<ComparedElement> elements;
    elements.reserve(count);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        const ResourceEntry& entry = builder.GetEntry(slot);
        blocks.emplace_back(builder.GetBlock(slot).data.get(), entry.size);
        // The builder keeps no count of what its blocks inflate to.
        unsigned long long inflated = 0;
        InflateBlock(blocks.back(), 0, entry.size, std::numeric_limits<unsigned long long>::max(),
                     [](const std::uint8_t*, std::size_t) { return true; }, inflated);
        elements.push_back({entry, entry.id, &blocks.back(), 0, entry.size, inflated});
    }
    return elements;
}
