// A pack compared with the pack a folder would make while the folder is
// read: each image, on the worker that would compress it, is compared with
// the pack's element of its identifier and occurrence, so that nothing of
// the folder is compressed or held but, where a picture is to draw them,
// the elements that differ from the pack's or that it lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "os/threads.h"
#include "pack/drawing_room.h"
#include "pack/pack_comparison.h"
#include "pack/resource_builder.h"
#include "pack/shared_source.h"

class FolderComparison final : public BlockInspector {
public:
    // `pack`: the pack's elements, which must outlive this. `keepDiffering`:
    // keep the blocks that the picture will draw.
    FolderComparison(const std::vector<ComparedElement>& pack, bool keepDiffering);

    void Taken(std::uint32_t slot, const ResourceEntry& entry) override;
    bool Inspect(std::uint32_t slot, const std::uint8_t* bytes, std::uint32_t size) override;
    void GivenUp(std::uint32_t slot) noexcept override;

    // Once the builder prepared the folder: the comparison CompareElements
    // would give of the pack with `folder`, the elements the builder kept.
    ElementComparison Comparison(const std::vector<ComparedElement>& folder) const;

private:
    enum class State { kPending, kKept, kGivenUp };
    struct Slot {
        BitmapFields fields;
        std::int32_t id = 0;
        std::size_t place = 0;  // among the slots of its identifier
        State state = State::kPending;
        int occurrence = 0;     // of its identifier among the images kept, once known
        PairComparison pair;    // what comparing it with the pack's found
    };
    // The slots of one identifier, in order, and how far they are decided.
    struct Identifier {
        std::vector<std::uint32_t> slots;
        std::size_t decided = 0;
        int kept = 0;  // among the decided
    };
    void PassDecided(Identifier& identifier);

    std::map<ByteSource*, std::unique_ptr<SharedSource>> shared;
    const std::vector<ComparedElement> pack;  // read through `shared` by the workers
    std::map<ElementKey, std::size_t> packPlaces;
    const bool keepDiffering;
    DrawingRoom room;
    os::Lock mutex;
    os::Condition decided;
    std::deque<Slot> slots;  // growing while the workers hold theirs
    std::map<std::int32_t, Identifier> identifiers;
};
