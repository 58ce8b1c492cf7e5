// The report of a pack that is not sound, as --list and --extract give it.
#pragma once

#include <cstdio>
#include <string>

#include "pack/pack_check.h"

// The problems of a pack that is not sound, one line each, and their count.
void ReportProblems(const std::string& name, const CheckedPack& pack, std::FILE* err);
