#pragma once

#include "path/entrycheck.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How `telmaris check` shows its rows: aligned columns for a terminal, or CSV
// (RFC 4180) for a spreadsheet. Both begin with a header row.

// Columns: bestand, N, start, richting, claim, lengte, oordeel. A value that is
// not known (a refused file, a claim that is no number) is "–" in the table.
std::string FormatCheckTable(const std::vector<CheckedEntry>& entries);

// The same rows as CSV with CR LF line ends. Unknown values are empty cells so
// that a spreadsheet keeps the number columns numeric; names keep their bytes.
std::string FormatCheckCsv(const std::vector<CheckedEntry>& entries);

// One CSV field, quoted when it holds a comma, a double quote, a line end or
// a blank (quotes inside are doubled).
std::string CsvField(std::string_view text);

// The text made fit for a terminal: bytes that are no UTF-8 become U+FFFD and
// control characters (a line end in a file name) become "?".
std::string TerminalSafe(std::string_view text);

// Columns the UTF-8 text takes on a terminal: wide (East Asian) characters
// count 2, combining marks 0.
std::size_t DisplayWidth(std::string_view text);
