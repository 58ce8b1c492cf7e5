// The words for a command that ran out of memory: the machine's limit, not
// the input, is what stopped it, so the limit set on the process is named.
#pragma once

#include <string>

// "out of memory", and where limits are set on the process's memory, which:
// "out of memory under RLIMIT_AS of 64 MiB".
std::string OutOfMemoryText();

// " (try a lower --jobs than 15)" for a command that ran on more than one
// job, whose workers each hold an image at once; empty for one.
std::string FewerJobsHint(int jobs);
