// How many single-character edits turn one word into another, for telling
// which known word a mistyped one was meant to be.
#pragma once

#include <cstddef>
#include <string>

// Insertions, deletions, substitutions and swaps of two neighbours, each one
// edit (the optimal string alignment form of the Damerau-Levenshtein
// distance), counted over bytes.
std::size_t EditDistance(const std::string& from, const std::string& to);
