#pragma once

#include "contest/entrycheck.h"

#include <cstdint>
#include <string_view>

// Who sent an entry: the trailer lines the save leaves for the contestant to
// fill in ("Naam: ", "Leeftijd: ", "Klas: ", "School: ").

// Reads the trailer lines of a start-data file of side N: every line after
// line N + 4 of the form LABEL:VALUE, where LABEL is one of naam, leeftijd,
// klas or school in any case with blanks around it; lines may come in any
// order, and missing ones stay empty (for a label given twice the first value
// filled in counts). Each line is taken as UTF-8 when it is valid UTF-8,
// otherwise as Windows-1252 (what older Windows editors write).
Contestant ReadContestant(std::string_view bytes, int32_t N);
