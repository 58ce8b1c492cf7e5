// Writing one pack: the header, the entry table and the data blocks, in one
// sequential pass, or streamed while the blocks are still being compressed.
#pragma once

#include <cstdint>

#include "os/types.h"
#include "os/write_behind.h"
#include "pack/pack_format.h"

// The header's count field is 16 bits wide, so a larger pack could not be
// read back.
constexpr std::uint32_t kMaxPackImages = 0xFFFF;

bool FitsInOnePack(std::uint32_t imageCount);

// Fills what the pack's content decides: magic, version, count and data
// offset. The resolution flag and the reserved field are left as they are.
void FillHeader(ResourceHeader& header, std::uint32_t imageCount);

// Writes the 16 header bytes, the entries of slots 0 to imageCount - 1 and
// then, for each of those slots whose block has data, the first `size` bytes
// of it. Stops at the first write that fails and returns false. `betweenBlocks`,
// when given, runs after each block.
bool WritePackContent(os::FileHandle file, const ResourceHeader& header,
                      const ResourceEntry* entries, const DataBlock* blocks,
                      std::uint32_t imageCount, void (*betweenBlocks)() = nullptr);

// A pack written while its later blocks are still being compressed. Once the
// number of images is known (Begin), each block goes behind the room for the
// header and the table, in slot order; the header and the table come last,
// at the start of the file. An image counted at Begin that is left out after
// all would move the data area (Spoil), and a failed write loses the pack:
// either way the pack must then be written anew. The blocks go on to the
// disk while the later ones compress, so that the flush at the end waits
// for little more than the last of them; the stream ends before its file is
// closed.
class PackStream {
public:
    explicit PackStream(os::FileHandle file) : file(file), writeBehind(file) {}

    void Begin(std::uint32_t imageCount);
    // The next slot's block: the first `size` bytes of `data`.
    void Add(const std::uint8_t* data, std::uint32_t size);
    void Spoil() { spoilt = true; }

    // Whether the blocks written are exactly those of a pack of `imageCount`
    // images, each where that pack has it.
    bool Holds(std::uint32_t imageCount) const;
    // Writes the header and the entries of slots 0 to imageCount - 1 at the
    // start; only for a stream that Holds(imageCount). False when a write failed.
    bool Finish(const ResourceHeader& header, const ResourceEntry* entries, std::uint32_t imageCount);

private:
    os::FileHandle file;
    os::WriteBehind writeBehind;
    bool begun = false;
    bool spoilt = false;
    std::uint32_t expected = 0;  // images counted at Begin
    std::uint32_t added = 0;
    std::uint64_t position = 0;  // where the next block goes
    std::uint64_t handedToDisk = 0;  // the blocks before it are on their way to the disk
};
