#pragma once

#include "path/entrycheck.h"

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

// The page for entries already ranked (RankEntries). The files of the entries
// that get a picture are read again to draw them. Needs a QGuiApplication.
std::string FormatCheckHtml(const std::vector<CheckedEntry>& entries);

// The text with &, <, >, " and ' written as HTML character references; bytes
// that are no UTF-8 and control characters are made safe first.
std::string HtmlText(std::string_view text);
