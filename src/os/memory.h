// How the heap hands out large blocks.
#pragma once

namespace os {

// Makes the heap give every large block pages of its own, returned to the
// system when the block is freed. A conversion keeps one output buffer per
// image of which the stream fills only a part: carved from a freed block, the
// whole buffer would stay resident. Called before a conversion; idempotent.
void KeepLargeBlocksApart();

}  // namespace os
