#pragma once

#include "contest/entrycheck.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How `telmaris check` shows its rows: aligned columns for a terminal, or CSV
// (RFC 4180) for a spreadsheet. Both begin with a header row.

// Columns: bestand, N, start, richting, claim, lengte, oordeel. A value that is
// not known (a refused file, a claim that is no number) is "–" in the table;
// a claim longer than 12 characters is cut to 11 and "…".
std::string FormatCheckTable(const std::vector<CheckedEntry>& entries);

// The same rows as CSV with CR LF line ends, and one more column at the end:
// e-mail, the sender's address of an entry from a mailbox (empty otherwise). Unknown values are empty cells so
// that a spreadsheet keeps the number columns numeric; names as CsvName gives
// them, so that every row is valid UTF-8; claims whole.
std::string FormatCheckCsv(const std::vector<CheckedEntry>& entries);

// One CSV field, quoted when it holds a comma, a double quote, a line end or
// a blank (quotes inside are doubled).
std::string CsvField(std::string_view text);

// A name or any text from outside as every output shows it (the table, CSV,
// HTML, SVG, messages): valid UTF-8 that holds only visible characters. Bytes
// that are no UTF-8 and ASCII control characters (a line end, an escape
// sequence) become \xNN; C1 controls, line separators, controls of text
// direction and U+FFFE/U+FFFF become \uNNNN; a backslash is doubled, so that
// two different names never look the same.
std::string TerminalSafe(std::string_view text);

// A file name made fit for a CSV cell (before CsvField quotes it): as
// TerminalSafe shows it, and with a leading "'" when a spreadsheet would run
// it as a formula (starting with =, +, - or @).
std::string CsvName(std::string_view name);

// Columns the UTF-8 text takes on a terminal: wide (East Asian) characters
// count 2, combining marks 0.
std::size_t DisplayWidth(std::string_view text);
