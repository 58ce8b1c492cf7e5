#include "pack/reusable_blocks.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "os/paths.h"
#include "os/text.h"
#include "pack/not_a_pack.h"
#include "pack/pack_check.h"

namespace {

// The zlib header of a stream deflated at level 9 with a 32 KiB window, as
// the pack writer deflates: a block deflated otherwise is compressed again,
// which brings a pack of another level to this one.
constexpr std::uint8_t kLevel9Header[] = {0x78, 0xDA};
constexpr std::size_t kTrailerBytes = 4;  // the Adler-32 of the inflated bytes, most significant first

std::uint32_t Adler32(const std::uint8_t* bytes, std::uint32_t size) {
    return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), bytes, size));
}

}  // namespace

ProofInflater::~ProofInflater() {
    libdeflate_free_decompressor(decompressor);
}

libdeflate_decompressor* ProofInflater::Decompressor() {
    if (!decompressor)
        decompressor = libdeflate_alloc_decompressor();
    return decompressor;
}

ReusableBlocks::ReusableBlocks(const Str& path) {
    using OldPack = BlockReuse::OldPack;
    if (!os::PathExists(path.c_str())) {
        findings.oldPack = OldPack::kMissing;
        return;
    }
    if (!file.Open(path.c_str())) {
        findings.oldPack = OldPack::kUnreadable;
        findings.reason = os::FromUtf8(file.RefusalText().c_str()).c_str();
        return;
    }
    const CheckedPack pack = CheckPack(file, BlockBytes::kLocate);
    const std::string notAPack = NotAPackReason(file, pack);
    if (!notAPack.empty()) {
        findings.oldPack = OldPack::kNotAPack;
        findings.reason = os::FromUtf8(notAPack.c_str()).c_str();
        return;
    }
    // A damaged pack still gives every block that is proved: the layout only
    // says where each block would lie, and the proof holds wherever it lies.
    findings.problems = pack.problems.size();
    findings.oldPack = pack.IsUndamaged() ? OldPack::kSound : OldPack::kDamaged;
    for (const CheckedEntry& checked : pack.entries) {
        const std::uint32_t size = checked.entry.size;
        if (checked.at == 0 || size < sizeof kLevel9Header + kTrailerBytes)
            continue;
        std::uint8_t header[sizeof kLevel9Header];
        std::uint8_t trailer[kTrailerBytes];
        if (!file.Read(checked.at, header, sizeof header) ||
            !file.Read(checked.at + size - kTrailerBytes, trailer, sizeof trailer)) {
            findings.oldPack = OldPack::kUnreadable;
            findings.reason = os::FromUtf8(file.FailureText().c_str()).c_str();
            candidates.clear();
            return;
        }
        if (std::memcmp(header, kLevel9Header, sizeof header) != 0)
            continue;
        const std::uint32_t adler = std::uint32_t{trailer[0]} << 24 | std::uint32_t{trailer[1]} << 16 |
                                    std::uint32_t{trailer[2]} << 8 | trailer[3];
        candidates.push_back({adler, checked.at, size});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.adler < b.adler; });
    broken = std::make_unique<std::atomic<bool>[]>(candidates.size());
}

// Only the deflate data between the block's header and its trailer are
// inflated: the header was checked when the block was listed, and the
// trailer was matched to the image's Adler-32 when the block was picked, so
// data that inflate, ending at their last byte, to exactly the image make
// the block a whole zlib stream of it, and the sum need not be taken again
// over what they inflate to. They inflate at once (libdeflate inflates only
// so, about twice as fast as zlib) into `room` (the image's size), and are
// then held against the image; a block that differs has its own sum taken,
// which alone tells a damaged block from another image's.
ReusableBlocks::Proof ReusableBlocks::Prove(const std::uint8_t* block, std::uint32_t blockSize,
                                            const std::uint8_t* bytes, std::uint32_t size, std::uint32_t adler,
                                            std::uint8_t* room, libdeflate_decompressor* decompressor) {
    if (!decompressor)
        return Proof::kDifferent;  // no memory for the inflater: the image is compressed
    const std::size_t data = blockSize - sizeof kLevel9Header - kTrailerBytes;
    std::size_t consumed = 0;
    std::size_t inflated = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor, block + sizeof kLevel9Header, data, room, size, &consumed, &inflated);
    // More than the image would come out.
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
        return Proof::kDifferent;
    // The stream must end exactly where the trailer begins.
    if (result != LIBDEFLATE_SUCCESS || consumed != data)
        return Proof::kBroken;
    if (inflated == size && std::memcmp(room, bytes, size) == 0)
        return Proof::kSame;
    return Adler32(room, static_cast<std::uint32_t>(inflated)) == adler ? Proof::kDifferent : Proof::kBroken;
}

void ReusableBlocks::Broken(std::size_t candidate) {
    if (!broken[candidate].exchange(true))
        brokenCount.fetch_add(1);
}

bool ReusableBlocks::Take(const std::uint8_t* bytes, std::uint32_t size, std::uint8_t* room,
                          ProofInflater& inflater, DataBlock& block, std::uint32_t& compressedSize) {
    if (candidates.empty() || !room)
        return false;
    const std::uint32_t adler = Adler32(bytes, size);
    const auto first = std::lower_bound(candidates.begin(), candidates.end(), adler,
                                        [](const Candidate& candidate, std::uint32_t value) {
                                            return candidate.adler < value;
                                        });
    for (auto candidate = first; candidate != candidates.end() && candidate->adler == adler; ++candidate) {
        const std::size_t index = static_cast<std::size_t>(candidate - candidates.begin());
        if (broken[index].load())
            continue;
        // Read into the block it would become, so that a block taken costs
        // no memory besides; for want of memory the image is compressed.
        DataBlock old;
        old.data.reset(new (std::nothrow) std::uint8_t[candidate->size]);
        if (!old.data)
            return false;
        bool read = false;
        {
            const std::lock_guard<os::Lock> lock(reading);
            read = file.Read(candidate->at, old.data.get(), candidate->size);
        }
        const Proof proof = read ? Prove(old.data.get(), candidate->size, bytes, size, adler, room,
                                         inflater.Decompressor())
                                 : Proof::kBroken;
        if (proof == Proof::kSame) {
            old.capacity = candidate->size;
            block = std::move(old);
            compressedSize = candidate->size;
            return true;
        }
        if (proof == Proof::kBroken)
            Broken(index);
    }
    return false;
}

BlockReuse ReusableBlocks::Findings() const {
    BlockReuse found = findings;
    const std::size_t brokenBlocks = brokenCount.load();
    if (brokenBlocks > 0) {
        found.oldPack = BlockReuse::OldPack::kDamaged;
        found.problems += brokenBlocks;
    }
    return found;
}
