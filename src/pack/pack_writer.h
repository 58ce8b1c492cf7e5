// Writing one pack: the header, the entry table and the data blocks, through
// one stream, whether the blocks are all compressed already or still being
// compressed.
#pragma once

#include <cstdint>

#include "os/reasons.h"
#include "os/types.h"
#include "os/write_behind.h"
#include "pack/pack_format.h"

bool FitsInOnePack(std::uint32_t imageCount);

// Fills what the pack's content decides: magic, version, count and data
// offset. The resolution flag and the reserved field are left as they are.
void FillHeader(ResourceHeader& header, std::uint32_t imageCount);

// Writes the pack of blocks compressed already: the 16 header bytes, the
// entries of slots 0 to imageCount - 1 and then, for each of those slots
// whose block has data, the first `size` bytes of it, through a PackStream.
// False when a write failed, its failure the last one (os::LastFailure()).
// `betweenBlocks`, when given, runs after each block.
bool WritePackContent(os::FileHandle file, const ResourceHeader& header,
                      const ResourceEntry* entries, const DataBlock* blocks,
                      std::uint32_t imageCount, void (*betweenBlocks)() = nullptr);

// A pack written block by block, its later blocks still being compressed or
// all of them compressed already. Once the number of images is known
// (Begin), each block goes behind the room for the header and the table, in
// slot order; the header and the table come last, at the start of the file.
// An image counted at Begin that is left out after all is not added, and the
// blocks behind it move up by its table entry at Finish, which reads them
// back from the file. The blocks go on to the disk while the later ones
// compress, so that the flush at the end waits for little more than the last
// of them; the stream ends before its file is closed.
class PackStream {
public:
    explicit PackStream(os::FileHandle file) : file(file), writeBehind(file) {}

    void Begin(std::uint32_t imageCount);
    // The next block that the pack keeps: the first `size` bytes of `data`.
    void Add(const std::uint8_t* data, std::uint32_t size);

    // Writes the header and the entries of slots 0 to imageCount - 1 at the
    // start, once the blocks are where a pack of `imageCount` images has
    // them. False when a write failed, here or in Add, with that failure
    // the last one (os::LastFailure()).
    bool Finish(const ResourceHeader& header, const ResourceEntry* entries, std::uint32_t imageCount);

private:
    // Keeps the first failure, `why`, for Finish to tell.
    void Fail(os::Failure why);
    void MoveBlocksUp(std::uint64_t by);

    os::FileHandle file;
    os::WriteBehind writeBehind;
    std::uint32_t counted = 0;   // images counted at Begin
    std::uint64_t blocksAt = 0;  // where the first block went
    std::uint64_t position = 0;  // where the next block goes
    std::uint64_t handedToDisk = 0;  // the blocks before it are on their way to the disk
    bool failed = false;
    os::Failure failure = 0;     // why, kept for Finish
};
