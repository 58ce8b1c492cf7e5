/*
 * Compares images with a pack while workers read them. Taken() appends a slot for each image, and
 * Inspect() or GivenUp() later decides it. An image's partner in the pack depends on how many
 * earlier images of its identifier were kept, so Inspect() waits for those before it compares.
 * Comparison() then gathers the results in slot order.
 */
#include "pack/folder_comparison.h"

#include <mutex>

// `shared` is declared before `pack` because SharedReading fills it while `pack` is being
// initialised.
FolderComparison::FolderComparison(const std::vector<ComparedElement>& packElements, bool keepDiffering)
    : pack(SharedReading(packElements, shared)), keepDiffering(keepDiffering) {
    const std::vector<ElementKey> keys = KeysOf(pack);
    for (std::size_t i = 0; i < keys.size(); ++i)
        packPlaces[keys[i]] = i;
}

void FolderComparison::Taken(std::uint32_t slot, const ResourceEntry& entry) {
    const std::lock_guard<os::Lock> lock(mutex);
    Identifier& identifier = identifiers[entry.id];
    Slot taken;
    taken.fields = entry;
    taken.id = entry.id;
    taken.place = identifier.slots.size();
    identifier.slots.push_back(slot);
    slots.push_back(taken);
}

// Needs `mutex` held. Numbers the kept slots in order and stops at the first pending one: with
// kept, given up, kept, pending, the kept ones get 0 and 1 and `decided` stops at 3.
void FolderComparison::PassDecided(Identifier& identifier) {
    while (identifier.decided < identifier.slots.size()) {
        Slot& slot = slots[identifier.slots[identifier.decided]];
        if (slot.state == State::kPending)
            return;
        if (slot.state == State::kKept)
            slot.occurrence = identifier.kept++;
        ++identifier.decided;
    }
}

// The pointer outlives the lock because a deque's push_back leaves references to its elements
// valid. The comparison runs unlocked, so workers can compare at the same time.
bool FolderComparison::Inspect(std::uint32_t index, const std::uint8_t* bytes, std::uint32_t size) {
    Slot* slot;
    {
        std::unique_lock<os::Lock> lock(mutex);
        slot = &slots[index];
        slot->state = State::kKept;
        decided.notify_all();
        // Its occurrence counts the earlier images of its identifier that are
        // kept, and an earlier PNG image can still be given up on its worker.
        Identifier& identifier = identifiers[slot->id];
        decided.wait(lock, [&] {
            PassDecided(identifier);
            return identifier.decided > slot->place;
        });
    }
    // No such occurrence in the pack: there is nothing to compare, and the block matters only to a
    // picture.
    const auto match = packPlaces.find({slot->id, slot->occurrence});
    if (match == packPlaces.end())
        return keepDiffering;
    BytesInMemory read(bytes, size);
    const ComparedElement image{slot->fields, slot->id, &read, 0, size, size, false};
    slot->pair = ComparePair(pack[match->second], image, &room);
    return keepDiffering && slot->pair.compared && slot->pair.difference.Differs();
}

void FolderComparison::GivenUp(std::uint32_t index) noexcept {
    const std::lock_guard<os::Lock> lock(mutex);
    slots[index].state = State::kGivenUp;
    decided.notify_all();
}

ElementComparison FolderComparison::Comparison(const std::vector<ComparedElement>& folder) const {
    // The builder keeps the images kept here, in slot order.
    std::vector<const Slot*> kept;
    for (const Slot& slot : slots)
        if (slot.state == State::kKept)
            kept.push_back(&slot);
    return ComparisonOfPairs(pack, folder, [&kept](std::size_t, std::size_t second) { return kept[second]->pair; });
}
