// Why a call of the seam failed, in the system's words.
#pragma once

#include <string>

namespace os {

// The system's code for why a call failed (errno, or Windows' last error),
// for outcomes that carry it to whoever words it.
using Failure = unsigned long;

// `failure` as the system words it ("No such file or directory"), in UTF-8
// like the tool's other messages.
std::string FailureText(Failure failure);

// The last failure on this thread, left by a call that reports its failure
// with nothing but false or kNoFile (the seam's calls that create, write,
// flush and move files; on Windows also the C library's stream calls).
// Meaningful only right after that call; the calls whose reason is worded
// later hand their code back with their outcome instead.
Failure LastFailure();

// Makes `failure` the last one again, for a call that fails after cleaning
// up with calls of its own.
void RestoreFailure(Failure failure);

}  // namespace os
