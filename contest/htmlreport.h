#pragma once

#include "contest/checktable.h"
#include "contest/entrycheck.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The results of `telmaris check` as one standalone HTML page: the ranking per
// board size as the table gives it, with a small picture of the end board of
// each entry that was read (the start board shows on hover or on a click,
// without scripts). Pictures are embedded, so the page is one file.

// Only the first this many read entries of each size get pictures, so that a
// page of thousands of entries stays light enough for a browser.
constexpr std::size_t HtmlPicturesPerSize = 20;

// The page for entries already ranked (RankEntries). Each row gives the place,
// the contestant's name where one was filled in (else the file's name) and
// school, never age or class: pupils are minors, and a magazine prints name
// and school. Copies stand together, marked. The pictures are drawn from
// CheckedEntry::startData, so the files are not read again: an entry without
// it gets no picture. Needs a QGuiApplication.
std::string FormatCheckHtml(const std::vector<CheckedEntry>& entries,
                            const ReportOptions& options = {});

// The text as TerminalSafe shows it, with &, <, >, " and ' written as
// character references: fit for HTML and XML text and attribute values.
std::string HtmlText(std::string_view text);
