// The report of a damaged pack, as --list and --extract give it.
#pragma once

#include <cstdio>
#include <string>

#include "pack/pack_check.h"

// The problems of a damaged pack, one line each, and their count.
void ReportProblems(const std::string& name, const CheckedPack& pack, std::FILE* err);
