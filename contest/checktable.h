#pragma once

#include "contest/entrycheck.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How `telmaris check` shows its rows: aligned columns for a terminal, or CSV
// (RFC 4180) for a spreadsheet. Both begin with a header row.

// What the outputs may show.
struct ReportOptions {
    // The contestants' names and what else they filled in; without them
    // (`--zonder-namen`) entries are known by their file names only.
    bool names = true;
};

// Columns: plaats, naam, bestand, N, start, richting, claim, lengte, kopie van
// and opmerking (only when any row has one), oordeel. A value that is not
// known (a refused file, a claim that is no number) is "–" in the table; a
// claim longer than 12 characters is cut to 11 and "…", a name longer than 24
// columns to 23 and "…".
std::string FormatCheckTable(const std::vector<CheckedEntry>& entries,
                             const ReportOptions& options = {});

// The same rows as CSV with CR LF line ends: bestand, N, start, richting,
// claim, lengte, oordeel, naam, leeftijd, klas, school, plaats, kopie van,
// opmerking. Unknown values are empty cells so that a spreadsheet keeps the
// number columns numeric; names and other text as CsvName gives them, so that
// every row is valid UTF-8; claims whole. Without names the four columns of
// the contestant stay empty.
std::string FormatCheckCsv(const std::vector<CheckedEntry>& entries,
                           const ReportOptions& options = {});

// The entry's cell in the column "kopie van": the first entry of its group,
// and "bekend: FILE" when its run is a known one.
std::string CopyText(const CheckedEntry& e);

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
