// What vantrel-pack prints for --help and --version.
#pragma once

// What --help prints.
extern const char* const kToolUsage;

// What --version prints.
extern const char* const kToolVersion;
