/*
 * Compares two lists of elements and returns their differences as data. Elements are first matched
 * by identifier and occurrence; each matched pair then has its fields compared, then its inflated
 * bytes, and its drawn pixels only when something already differs and both sides can be drawn at
 * one size. The results are merged by walking the first list, which relies on the matched pairs
 * rising in first-side place. Pairs may run on several workers, each writing a slot of its own, so
 * the merge sees the same results whatever order they finish in. The first failure met in that
 * walk ends the comparison and discards the differences gathered so far.
 */
#include "pack/pack_comparison.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "base/worker_pool.h"
#include "bitmap/cell_decoder.h"
#include "os/memory.h"
#include "pack/block_inflater.h"
#include "pack/drawing_room.h"
#include "pack/element_drawing.h"
#include "pack/inflated_block_reader.h"
#include "pack/pack_check.h"
#include "pack/resource_builder.h"
#include "pack/shared_source.h"

namespace {

// Width and height share one bit. Elements that differ in bit count and palette length alone give
// 2 | 4 = 6.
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

// An element's palette and pixels at positions: inflated again as needed
// from a deflated block, read straight from one as its file was read.
class ElementBytes {
public:
    // Keeps a reference, so the element must outlive this object. The inflating reader exists for
    // deflated elements only, and its presence is what Read and Failure branch on.
    explicit ElementBytes(const ComparedElement& element) : element(element) {
        if (element.deflated)
            inflated.emplace(*element.blocks, element.at, element.size, element.inflatedBytes);
    }

    bool Read(unsigned long long position, std::uint8_t* bytes, std::size_t count) {
        // Positions count from the start of the palette on both paths. For a stored element whose
        // block starts at 100, position 8 is byte 108 of its source.
        return inflated ? inflated->Read(position, bytes, count)
                        : element.blocks->Read(element.at + position, bytes, count);
    }

    // Why the last Read failed.
    std::string Failure() const {
        // A source that still gives its bytes while the inflating reader fails means the stream
        // itself has changed. A stored element has no stream, so for it only the second text
        // applies.
        return inflated && !inflated->Unreadable()
                   ? "its block no longer inflates as it did when it was checked"
                   : "its block could not be read again: " + element.blocks->FailureText();
    }

private:
    const ComparedElement& element;
    std::optional<InflatedBlockReader> inflated;
};

// Compares the inflated bytes of two blocks in one pass over each: the first
// inflated window by window, the second read at the same places.
bool CompareBytes(const ComparedElement& a, const ComparedElement& b, PairComparison& pair) {
    ElementDifference& difference = pair.difference;
    // Only `b` may be of either kind: `a` goes straight to InflateBlock below and so must be
    // deflated.
    ElementBytes other(b);
    // Bytes past the shorter side have no counterpart. They are left out of the loop, and the
    // length test at the end accounts for them.
    const unsigned long long common = std::min(a.inflatedBytes, b.inflatedBytes);
    // With palettes of unequal length, the same position can be palette on one side and pixel on
    // the other. Byte differences then all count as stored ones, and the field bits already report
    // the palette length.
    const bool samePaletteLength = a.fields.paletteBytes == b.fields.paletteBytes;
    std::vector<std::uint8_t> window;
    unsigned long long position = 0;
    bool otherRead = true;
    const auto sink = [&](const std::uint8_t* bytes, std::size_t count) {
        // With 100 bytes in common and windows of 64, the first window compares 64 bytes and the
        // second min(64, 100 - 64) = 36. The inner min keeps the unsigned subtraction from
        // wrapping once `position` has passed `common`: at 128 it gives 100 - 100 = 0.
        const std::size_t compared =
            static_cast<std::size_t>(std::min<unsigned long long>(count, common - std::min(common, position)));
        window.resize(compared);
        // Returning false ends the pass over `a`; `otherRead` records that `b` was the cause.
        if (compared > 0 && !other.Read(position, window.data(), compared)) {
            otherRead = false;
            return false;
        }
        for (std::size_t i = 0; i < compared; ++i) {
            if (bytes[i] == window[i])
                continue;
            // With a palette of 64 bytes, position 63 is still palette and position 64 is the
            // first pixel byte. The loop goes on after a difference because both flags may need
            // setting.
            if (samePaletteLength && position + i < a.fields.paletteBytes)
                difference.paletteDiffers = true;
            else
                difference.storedDiffers = true;
        }
        // Advances by the whole window, not just the compared part, so that it stays the true
        // position in `a`.
        position += count;
        return true;
    };
    unsigned long long inflated = 0;
    const InflateOutcome outcome = InflateBlock(*a.blocks, a.at, a.size, a.inflatedBytes, sink, inflated);
    // Tested before the outcome of `a`: a pass that the sink stopped also ends early, and would
    // otherwise be blamed on the first side.
    if (!otherRead) {
        pair.failedFirst = false;
        pair.failure = other.Failure();
        return false;
    }
    // The count matters as much as the outcome: a stream that ends sooner than recorded would
    // leave part of `b` uncompared, yet could look equal.
    if (outcome != InflateOutcome::kComplete || inflated != a.inflatedBytes) {
        pair.failedFirst = true;
        pair.failure = outcome == InflateOutcome::kUnreadable
                           ? "its block could not be read again: " + a.blocks->FailureText()
                           : "its block no longer inflates as it did when it was checked";
        return false;
    }
    // Blocks of 1000 and 1004 bytes may agree in all 1000 common ones and still differ.
    if (a.inflatedBytes != b.inflatedBytes)
        difference.storedDiffers = true;
    return true;
}

// Used for elements that one side alone holds; callers pass 0 for the place that has no meaning.
ElementDifference DifferenceOf(ElementDifference::Kind kind, std::size_t first, std::size_t second) {
    ElementDifference difference;
    difference.kind = kind;
    difference.first = first;
    difference.second = second;
    return difference;
}

bool Drawable(const BitmapFields& fields) {
    // A drawn width of 0 counts as having no drawing. The kind and the size limit must also pass
    // before a pair is worth drawing.
    return DrawnSize(fields).width != 0 && IsDrawableKind(fields) && !LargerThanDrawn(fields);
}

// Both drawings of a pair, and the room they hold while it is compared.
class DrawnPair {
public:
    // Two drawings at three bytes a pixel: 100 × 50 takes 2 × 3 × 100 × 50 = 30000. The product
    // starts in size_t so that large sizes are not multiplied in int. Without a room nothing is
    // taken.
    DrawnPair(DrawingRoom* room, const CellSize& size)
        : room(room), bytes(std::size_t{2} * 3 * static_cast<std::size_t>(size.width) * size.height) {
        if (room)
            room->Take(bytes);
    }
    // Gives back exactly what was taken on every way out of CountPixels, the early return on a
    // failed drawing included.
    ~DrawnPair() {
        if (room)
            room->GiveBack(bytes);
    }
    // A copy would give the same room back twice.
    DrawnPair(const DrawnPair&) = delete;
    DrawnPair& operator=(const DrawnPair&) = delete;

    RgbImage drawn[2];

private:
    DrawingRoom* const room;
    const std::size_t bytes;
};

// Draws both as the sheet does and counts the pixels whose colours differ.
bool CountPixels(const ComparedElement& a, const ComparedElement& b, DrawingRoom* room, PairComparison& pair) {
    // The room is taken before either drawing is made. The size of `a` serves for both, as
    // ComparePair calls this only when the two drawn sizes are equal; the loops below rely on that
    // too.
    DrawnPair drawings(room, DrawnSize(a.fields));
    RgbImage* const drawn = drawings.drawn;
    const ComparedElement* sides[2] = {&a, &b};
    for (int side = 0; side < 2; ++side) {
        const ComparedElement& element = *sides[side];
        const ElementDrawing drawing =
            element.deflated ? DrawElement(element.fields, *element.blocks, element.at, element.size,
                                           element.inflatedBytes, drawn[side])
                             : DrawStoredElement(element.fields, *element.blocks, element.at, element.size,
                                                 drawn[side]);
        // Only a block that could not be read stops the count, and the side being drawn tells
        // which element to blame.
        if (!drawing.blockRead) {
            pair.failedFirst = side == 0;
            pair.failure = drawing.problem;
            return false;
        }
    }
    ElementDifference& difference = pair.difference;
    // The bounds start inside out, so the first differing pixel sets all four. In a 10 × 8
    // drawing, left starts at 10 and right at -1; a difference at x = 3 makes both 3.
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
    // Set even when no pixel differs: two elements can be stored differently, say with reordered
    // palettes, and still draw alike.
    difference.pixelsCounted = true;
    // Both edges are inclusive, hence the + 1: left 3 and right 7 give a width of 5. With no
    // differing pixel the bounds are still inside out and would give negative sizes.
    if (difference.differingPixels > 0)
        difference.within = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

// The pairs of the two sides, in the first side's order: each element of
// the first with the second's of its identifier and occurrence.
std::vector<std::pair<std::size_t, std::size_t>> MatchedPairs(const std::vector<ComparedElement>& first,
                                                              const std::vector<ComparedElement>& second) {
    const std::vector<ElementKey> firstKeys = KeysOf(first);
    const std::vector<ElementKey> secondKeys = KeysOf(second);
    std::map<ElementKey, std::size_t> secondPlaces;
    // The occurrence makes each key unique within its side, so no assignment here overwrites
    // another.
    for (std::size_t j = 0; j < secondKeys.size(); ++j)
        secondPlaces[secondKeys[j]] = j;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // Walking the first side in order makes the pairs rise in their first place, which Assembled
    // depends on. Elements without a counterpart are simply left out.
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto found = secondPlaces.find(firstKeys[i]);
        if (found != secondPlaces.end())
            pairs.emplace_back(i, found->second);
    }
    return pairs;
}

// The comparison from the matched `pairs` of the two sides, given what
// comparing the k-th pair found.
ElementComparison Assembled(std::size_t firstCount, std::size_t secondCount,
                            const std::vector<std::pair<std::size_t, std::size_t>>& pairs,
                            const std::function<PairComparison(std::size_t k)>& pairOutcome) {
    ElementComparison comparison;
    std::vector<bool> matched(secondCount, false);
    std::size_t k = 0;
    for (std::size_t i = 0; i < firstCount; ++i) {
        // `k` is the next pair not yet used. With pairs (0, 1) and (2, 0), place 1 matches neither
        // and is reported as only in the first. The end test comes first so that `pairs[k]` is not
        // read past the last pair.
        if (k == pairs.size() || pairs[k].first != i) {
            comparison.differences.push_back(DifferenceOf(ElementDifference::Kind::kOnlyInFirst, i, 0));
            continue;
        }
        const std::size_t j = pairs[k].second;
        matched[j] = true;
        // Outcomes are asked for in the first side's order, so the failure reported is the
        // earliest in that order, not the earliest in time.
        PairComparison compared = pairOutcome(k++);
        if (!compared.compared) {
            comparison.failed = true;
            comparison.failedFirst = compared.failedFirst;
            comparison.failedElement = compared.failedFirst ? i : j;
            comparison.failure = compared.failure;
            // A partial list could be taken for the full result, so a failed comparison carries no
            // differences.
            comparison.differences.clear();
            return comparison;
        }
        ElementDifference& difference = compared.difference;
        // The pair's comparison does not know the places of its elements, so they are filled in
        // here. A pair without differences is not listed.
        difference.kind = ElementDifference::Kind::kChanged;
        difference.first = i;
        difference.second = j;
        if (difference.Differs())
            comparison.differences.push_back(difference);
    }
    for (std::size_t j = 0; j < secondCount; ++j)
        if (!matched[j])
            comparison.differences.push_back(DifferenceOf(ElementDifference::Kind::kOnlyInSecond, 0, j));
    // The pairs come in the first side's order; in the second's, the places
    // there rise.
    std::vector<std::size_t> secondOrder;
    // Only matched elements take part, so one added or removed does not count as a move: second
    // places 0, 2, 3 still rise.
    for (const auto& matchedPair : pairs)
        secondOrder.push_back(matchedPair.second);
    std::vector<std::size_t> sorted = secondOrder;
    std::sort(sorted.begin(), sorted.end());
    // Second places 0, 2, 1 sort to 0, 1, 2 and first disagree at index 1. What is kept is that
    // pair's place on the first side, not its index among the pairs.
    for (std::size_t place = 0; place < pairs.size(); ++place)
        if (secondOrder[place] != sorted[place]) {
            comparison.orderDiffers = true;
            comparison.firstMoved = pairs[place].first;
            break;
        }
    return comparison;
}

}  // namespace

std::vector<ElementKey> KeysOf(const std::vector<ComparedElement>& elements) {
    // A new identifier starts at 0 and the count rises after use: identifiers 12, 7, 12 give (12,
    // 0), (7, 0), (12, 1).
    std::map<std::int32_t, int> seen;
    std::vector<ElementKey> keys;
    keys.reserve(elements.size());
    for (const ComparedElement& element : elements)
        keys.emplace_back(element.id, seen[element.id]++);
    return keys;
}

std::vector<ComparedElement> SharedReading(std::vector<ComparedElement> elements,
                                           std::map<ByteSource*, std::unique_ptr<SharedSource>>& shared) {
    for (ComparedElement& element : elements) {
        std::unique_ptr<SharedSource>& stand = shared[element.blocks];
        if (!stand)
            stand = std::make_unique<SharedSource>(*element.blocks);
        element.blocks = stand.get();
    }
    return elements;
}

PairComparison ComparePair(const ComparedElement& a, const ComparedElement& b, DrawingRoom* room) {
    PairComparison pair;
    pair.difference.fields = FieldsThatDiffer(a.fields, b.fields);
    // `compared` is still false here, which marks the pair as failed; CompareBytes has filled in
    // the side and the reason.
    if (!CompareBytes(a, b, pair))
        return pair;
    const bool differs = pair.difference.Differs();
    const CellSize sizeA = DrawnSize(a.fields), sizeB = DrawnSize(b.fields);
    // True at once when no drawing is called for, because the pair is equal, one side cannot be
    // drawn or the sizes differ; `pixelsCounted` then stays false. Otherwise the result is whether
    // CountPixels could read both blocks.
    pair.compared = !(differs && Drawable(a.fields) && Drawable(b.fields) && sizeA.width == sizeB.width &&
                      sizeA.height == sizeB.height) ||
                    CountPixels(a, b, room, pair);
    return pair;
}

ElementComparison ComparisonOfPairs(const std::vector<ComparedElement>& first,
                                    const std::vector<ComparedElement>& second, const PairLookup& pairOf) {
    // `pairOf` is asked by places in the two lists, not by pair index, and only up to the first
    // pair that failed.
    const std::vector<std::pair<std::size_t, std::size_t>> pairs = MatchedPairs(first, second);
    return Assembled(first.size(), second.size(), pairs,
                     [&](std::size_t k) { return pairOf(pairs[k].first, pairs[k].second); });
}

ElementComparison CompareElements(const std::vector<ComparedElement>& firstGiven,
                                  const std::vector<ComparedElement>& secondGiven, int jobs) {
    std::map<ByteSource*, std::unique_ptr<SharedSource>> shared;
    const std::vector<ComparedElement> first = jobs > 1 ? SharedReading(firstGiven, shared) : firstGiven;
    const std::vector<ComparedElement> second = jobs > 1 ? SharedReading(secondGiven, shared) : secondGiven;
    const std::vector<std::pair<std::size_t, std::size_t>> pairs = MatchedPairs(first, second);
    // One pair at a time on each worker; the results are taken in order.
    std::vector<PairComparison> compared(pairs.size());
    // A single pair runs on the calling thread even with several jobs. No other thread draws then,
    // so it needs no room.
    const bool workers = jobs > 1 && pairs.size() > 1;
    DrawingRoom room;
    const auto compare = [&](std::size_t index) {
        // `compared` has its full length from the start and each index is handled once, so workers
        // write to separate slots without a lock.
        compared[index] = ComparePair(first[pairs[index].first], second[pairs[index].second],
                                      workers ? &room : nullptr);
    };
    if (workers) {
        // The drawings and the inflaters' buffers come and go on every worker.
        os::KeepLargeBlocksApart();
        // No more workers than pairs: 8 jobs for 3 pairs start 3.
        WorkerPool pool(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), pairs.size())),
                        static_cast<std::size_t>(jobs));
        // The index is captured by value because the loop goes on while tasks wait. `compare` can
        // be captured by reference because it outlives the pool.
        for (std::size_t index = 0; index < pairs.size(); ++index)
            pool.Submit([&compare, index](std::size_t) { compare(index); });
        // The results may be read only after this, when every submitted pair has been compared.
        pool.Wait();
    } else {
        for (std::size_t index = 0; index < pairs.size(); ++index)
            compare(index);
    }
    return Assembled(first.size(), second.size(), pairs, [&](std::size_t k) { return compared[k]; });
}

std::vector<ComparedElement> PackElements(const CheckedPack& pack, ByteSource& file) {
    std::vector<ComparedElement> elements;
    elements.reserve(pack.entries.size());
    for (const CheckedEntry& checked : pack.entries) {
        const ResourceEntry& entry = checked.entry;
        // `deflated` keeps its default of true. The inflated length must come from a check that
        // really inflated the blocks, as CompareBytes fails a first-side element whose block does
        // not give exactly that many bytes.
        elements.push_back({entry, entry.id, &file, checked.at, entry.size, checked.inflatedBytes});
    }
    return elements;
}

std::vector<ComparedElement> PreparedElements(const ResourceBuilder& builder, std::vector<BytesInMemory>& blocks) {
    // A builder without a table yields an empty list.
    const std::uint32_t count = builder.HasTable() ? builder.GetCount() : 0;
    // Elements from an earlier call with the same `blocks` lose their sources here.
    blocks.clear();
    blocks.reserve(count);  // the elements point into it
    std::vector<ComparedElement> elements;
    elements.reserve(count);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        const ResourceEntry& entry = builder.GetEntry(slot);
        blocks.emplace_back(builder.GetBlock(slot).data.get(), entry.size);
        // The builder keeps no count of what its blocks inflate to; one
        // that an inspection dropped has none.
        unsigned long long inflated = 0;
        // Inflates once just to count: the sink drops the bytes and the limit is the largest
        // possible value. An empty block is skipped and keeps 0.
        if (entry.size > 0)
            InflateBlock(blocks.back(), 0, entry.size, std::numeric_limits<unsigned long long>::max(),
                         [](const std::uint8_t*, std::size_t) { return true; }, inflated);
        // Each block has a source of its own, so it starts at 0.
        elements.push_back({entry, entry.id, &blocks.back(), 0, entry.size, inflated});
    }
    return elements;
}
