// Why a call of the seam failed, in the system's words.
#pragma once

#include <string>

namespace os {

// The reason of the last failed call of this seam on this thread, as the
// system words it ("No such file or directory"), in UTF-8 like the tool's
// other messages. Meaningful only right after a call that reported failure.
std::string LastFailureText();

// The last failure itself, kept while later calls fail or succeed, and made
// the last one again, so that LastFailureText() words it after all.
using Failure = unsigned long;
Failure LastFailure();
void RestoreFailure(Failure failure);

}  // namespace os
