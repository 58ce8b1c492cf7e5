// The blocks of a pack written before, for a conversion that updates it: an
// image's block is taken from there, byte for byte, only when it is proved
// to inflate, as one complete zlib stream, to exactly the image's palette
// and pixels; every other image is compressed again. The trailer's Adler-32
// only picks which old blocks are worth inflating.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/file_bytes.h"
#include "base/str.h"
#include "os/threads.h"
#include "pack/pack_format.h"

struct libdeflate_decompressor;

// One worker's inflater for the proofs: libdeflate's decompressor, made on
// first use (a pack with nothing to prove costs nothing) and kept from block
// to block. Each belongs to one worker at a time.
class ProofInflater {
public:
    ProofInflater() = default;
    ProofInflater(const ProofInflater&) = delete;
    ProofInflater& operator=(const ProofInflater&) = delete;
    ~ProofInflater();

    // The decompressor, null for want of memory (tried again next time).
    libdeflate_decompressor* Decompressor();

private:
    libdeflate_decompressor* decompressor = nullptr;
};

// What became of the pack that a conversion was to update.
struct BlockReuse {
    enum class OldPack {
        kNone,        // no pack to update was given, or no conversion ran
        kSound,       // read, and nothing found wrong with what was looked at
        kMissing,     // nothing carries its name
        kUnreadable,  // it could not be opened or read; `reason` says why
        kNotAPack,    // `reason` says what it seems to be
        kDamaged,     // `problems` found in its layout or in the blocks inflated
    };
    OldPack oldPack = OldPack::kNone;
    Str reason;
    std::size_t problems = 0;
    std::uint32_t reused = 0;      // blocks of the pack written that came from the old one
    std::uint32_t compressed = 0;  // blocks compressed again
};

class ReusableBlocks {
public:
    // Reads the header and the table of the pack at `path` and where its
    // blocks lie; nothing is inflated yet.
    explicit ReusableBlocks(const Str& path);
    ReusableBlocks(const ReusableBlocks&) = delete;
    ReusableBlocks& operator=(const ReusableBlocks&) = delete;

    // Makes `block` a copy of the old block that is proved to hold the
    // `size` bytes at `bytes`; false, with `block` untouched, when none is
    // (or no `room` was given). `room`, `size` bytes of the caller's, is
    // where a block is inflated, by `inflater`. Called by several workers
    // at once, each with its own room and inflater.
    bool Take(const std::uint8_t* bytes, std::uint32_t size, std::uint8_t* room, ProofInflater& inflater,
              DataBlock& block, std::uint32_t& compressedSize);

    // What was found in the old pack, the blocks that broken inflations found too.
    BlockReuse Findings() const;

private:
    // An old block that may be taken: where it lies, and its trailer.
    struct Candidate {
        std::uint32_t adler;
        std::uint64_t at;
        std::uint32_t size;
    };
    enum class Proof { kSame, kDifferent, kBroken };
    static Proof Prove(const std::uint8_t* block, std::uint32_t blockSize, const std::uint8_t* bytes,
                       std::uint32_t size, std::uint32_t adler, std::uint8_t* room,
                       libdeflate_decompressor* decompressor);
    void Broken(std::size_t candidate);

    FileBytes file;
    os::Lock reading;  // one read of the file at a time: a failed one keeps its reason there
    BlockReuse findings;
    std::vector<Candidate> candidates;  // by trailer
    // Each block that would not inflate is counted once, however many images it was tried for.
    std::unique_ptr<std::atomic<bool>[]> broken;
    std::atomic<std::size_t> brokenCount{0};
};
