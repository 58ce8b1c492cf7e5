// What a file that is no pack at all seems to be, said before (and instead
// of) the format's problems: a bitmap listed by mistake is not a pack with
// five faults.
#pragma once

#include <string>

#include "base/byte_source.h"
#include "pack/pack_check.h"

// "not a pack: it starts with BM, a bitmap?" when the magic is wrong and the
// check found more wrong besides; empty for a pack, even one whose magic
// alone is damaged (that is reported as a problem of the pack).
std::string NotAPackReason(ByteSource& file, const CheckedPack& pack);
