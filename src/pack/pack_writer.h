// Writing one pack: the header, the entry table and the data blocks, in one
// sequential pass.
#pragma once

#include <cstdint>

#include "os/os.h"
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
