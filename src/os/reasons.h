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

// The last failure of a call of this seam on this thread, and its words.
// Meaningful only right after a call that reported failure.
Failure LastFailure();
std::string LastFailureText();

// Makes `failure` the last one again, for a call that fails after cleaning
// up with calls of its own.
void RestoreFailure(Failure failure);

}  // namespace os
