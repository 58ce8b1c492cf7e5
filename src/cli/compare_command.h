// vantrel-pack --compare: whether a pack holds what another pack, or the
// pack a folder would make, holds; one line per difference on standard
// output, as cmp and diff answer; with a picture, the changed elements
// drawn as the contact sheet draws a pack.
#pragma once

#include <cstdio>

#include "cli/tool_options.h"

// 0 when the two hold the same skin, 1 when they differ, 2 when they could
// not be compared (a pack that cannot be read or is damaged, a folder that
// cannot be listed, memory that ran out: the reason goes to `err`) or when
// the options do not fit what the second operand is; 2 too for a picture
// refused, not written or drawn only in part.
int RunComparison(const PackToolOptions& options, std::FILE* out, std::FILE* err);
