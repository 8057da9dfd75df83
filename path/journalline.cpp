// The form of a journal line: how it is written, its check value, and how a
// line read back is judged.
#include "path/journalshared.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <climits>

namespace exactjournal {

// Writes a finished job as one text line and decides whether a line read back may count.
// ExactJournalLineText builds the content and appends its crc32 in hex; JudgeLine splits a line on
// its spaces, parses the numbers strictly, recomputes the crc over the same content and compares
// the hex texts. Writer and judge must agree byte for byte, so a word or space changed in one has
// to change in the other.
std::string HexCheckValue(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, value);
    return text;
}

bool ParsePlain(std::string_view text, uint64_t& value) {
    // With the digit loop below, this leaves one spelling for each number: "0" passes, while "",
    // "07" and "+7" fail.
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // Only digits get this far, so what can still fail is a number too large for uint64_t.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A run length: -1 (no run) or a plain number that fits.
bool ParseLength(std::string_view text, int32_t& value) {
    if (text == "-1") {
        value = -1;
        return true;
    }
    uint64_t plain = 0;
    if (!ParsePlain(text, plain) || plain > uint64_t(INT32_MAX)) {
        return false;
    }
    value = static_cast<int32_t>(plain);
    return true;
}

namespace {

bool IsCheckValueText(std::string_view text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

LineVerdict JudgeLine(std::string_view line, int32_t n, uint64_t total, ExactJournalLine& entry) {
    std::array<std::string_view, 9> words;
    std::size_t count = 0;
    std::string_view rest = line;
    for (;;) {
        // A tenth word is refused before it could be stored past the array. Two spaces in a row
        // give an empty word, which matches nothing below.
        if (count == words.size()) {
            return LineVerdict::NotALine;
        }
        const std::size_t space = rest.find(' ');
        words[count++] = rest.substr(0, space);
        if (space == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(space + 1);
    }
    if ((count != 7 && count != 9) || words[0] != Side(n) || words[1] != "taak" ||
        words[3] != "lengte" || words[5] != "ritten" || !ParsePlain(words[2], entry.Job) ||
        !ParseLength(words[4], entry.Length) || !ParsePlain(words[6], entry.Runs)) {
        return LineVerdict::NotALine;
    }
    entry.Checked = count == 9;
    if (entry.Checked) {
        if (words[7] != "crc" || !IsCheckValueText(words[8])) {
            return LineVerdict::NotALine;
        }
        // The crc covers everything before the space in front of "crc". In "n8 taak 5 lengte 12
        // ritten 3 crc ..." that word starts at offset 29, so the content is the first 28
        // characters.
        const std::size_t content = static_cast<std::size_t>(words[7].data() - line.data()) - 1;
        if (HexCheckValue(ExactJournalCheckValue(line.substr(0, content))) != words[8]) {
            return LineVerdict::BadCheck;
        }
    }
    // Judged last, so a job number out of range is reported as such only when any check value on
    // the line matched.
    return entry.Job < total ? LineVerdict::Trusted : LineVerdict::NoSuchJob;
}

} // namespace exactjournal

using namespace exactjournal;

uint32_t ExactJournalCheckValue(std::string_view text) {
    // zlib's crc32 takes at most a uInt of bytes at once; a line is far shorter.
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0),
                                         reinterpret_cast<const Bytef*>(text.data()),
                                         static_cast<uInt>(text.size())));
}

std::string ExactJournalLineText(int32_t n, const ExactJournalLine& line) {
    const std::string content = Side(n) + " taak " + std::to_string(line.Job) + " lengte " +
                                std::to_string(line.Length) + " ritten " +
                                std::to_string(line.Runs);
    return content + " crc " + HexCheckValue(ExactJournalCheckValue(content)) + "\n";
}
