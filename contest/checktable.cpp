#include "contest/checktable.h"
#include "base/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::size_t Columns = 7;
using Row = std::array<std::string, Columns>;

const Row Header = {"bestand", "N", "start", "richting", "claim", "lengte", "oordeel"};
constexpr std::size_t ClaimColumn = 4;
// Wide enough for every claim a run can meet (at most 9 digits) and a sign.
constexpr std::size_t MaxClaimWidth = 12;
// Numbers are right-aligned.
constexpr std::array<bool, Columns> RightAligned = {false, true, false, true, true, true, false};

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const auto& r) { return c >= r.first && c <= r.second; });
}

std::size_t CodePointWidth(char32_t c) {
    if (c < 0x0300) {
        return 1;
    }
    if (InRanges(c, {{0x0300, 0x036F},
                     {0x0483, 0x0489},
                     {0x0591, 0x05BD},
                     {0x0610, 0x061A},
                     {0x064B, 0x065F},
                     {0x1AB0, 0x1AFF},
                     {0x1DC0, 0x1DFF},
                     {0x200B, 0x200F},
                     {0x20D0, 0x20FF},
                     {0xFE00, 0xFE0F},
                     {0xFE20, 0xFE2F},
                     {0xFEFF, 0xFEFF},
                     {0xE0100, 0xE01EF}})) {
        return 0;
    }
    if (InRanges(c, {{0x1100, 0x115F},
                     {0x2E80, 0x303E},
                     {0x3041, 0x33FF},
                     {0x3400, 0x4DBF},
                     {0x4E00, 0x9FFF},
                     {0xA000, 0xA4CF},
                     {0xAC00, 0xD7A3},
                     {0xF900, 0xFAFF},
                     {0xFE30, 0xFE4F},
                     {0xFF00, 0xFF60},
                     {0xFFE0, 0xFFE6},
                     {0x1F300, 0x1F64F},
                     {0x1F680, 0x1F6FF},
                     {0x1F900, 0x1F9FF},
                     {0x1FA70, 0x1FAFF},
                     {0x20000, 0x2FFFD},
                     {0x30000, 0x3FFFD}})) {
        return 2;
    }
    return 1;
}

// The cells of one entry; `unknown` stands where no value is known.
Row RowOf(const CheckedEntry& e, const std::string& unknown) {
    const EntryCheck& c = e.check;
    if (!WasRead(c)) {
        return {e.name, unknown, unknown, unknown, unknown, unknown, VerdictText(c)};
    }
    return {e.name,
            std::to_string(c.N),
            StartCellText(c),
            std::to_string(c.direction),
            c.claim ? c.claimText : unknown,
            std::to_string(c.length),
            VerdictText(c)};
}

constexpr char HexDigits[] = "0123456789ABCDEF";

// A byte that is no part of valid UTF-8, or an ASCII control character,
// written as \xNN.
void AppendEscapedByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

// A character of the Basic Multilingual Plane written as \uNNNN.
void AppendEscapedCharacter(std::string& out, char32_t c) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += HexDigits[(c >> shift) & 0x0F];
    }
}

// Characters that change how a terminal or a reader takes the text rather
// than being seen: C1 controls, line and paragraph separators and the
// controls of text direction (which can make "exe.txt" look like "txt.exe").
// XML cannot carry U+FFFE and U+FFFF at all.
bool IsInvisibleControl(char32_t c) {
    return (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(text, i);
        if (c == InvalidUtf8) {
            AppendEscapedByte(out, static_cast<unsigned char>(text[start]));
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscapedByte(out, static_cast<unsigned char>(c));
        } else if (IsInvisibleControl(c)) {
            AppendEscapedCharacter(out, c);
        } else if (c == '\\') {
            // Doubled, so that a name holding the text \xFF never looks like
            // one holding the byte 0xFF.
            out += "\\\\";
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

std::string CsvName(std::string_view name) {
    std::string shown = TerminalSafe(name);
    // A spreadsheet runs a cell that starts like this as a formula.
    if (!shown.empty() && std::string_view("=+-@").find(shown.front()) != std::string_view::npos) {
        shown.insert(shown.begin(), '\'');
    }
    return shown;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i);
        width += c == InvalidUtf8 ? 1 : CodePointWidth(c);
    }
    return width;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n \t") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
    return out;
}

std::string CopyText(const CheckedEntry& e) {
    std::string text = e.copyOf;
    if (!e.knownAs.empty())
        text += (text.empty() ? "" : "; ") + std::string("bekend: ") + e.knownAs;
    return text;
}

namespace {

// The text cut to at most `width` terminal columns, ending in "…" when cut.
std::string CutToWidth(const std::string& text, std::size_t width) {
    if (DisplayWidth(text) <= width)
        return text;
    std::size_t used = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i);
        const std::size_t w = c == InvalidUtf8 ? 1 : CodePointWidth(c);
        if (used + w > width - 1)
            break;
        used += w;
        end = i;
    }
    return text.substr(0, end) + "…";
}

// A name longer than this many columns is cut, so that one long name does
// not push every other column off the screen.
constexpr std::size_t NameWidth = 24;

} // namespace

std::string FormatCheckTable(const std::vector<CheckedEntry>& entries,
                             const ReportOptions& options) {
    const bool anyCopy = std::any_of(entries.begin(), entries.end(),
                                     [](const CheckedEntry& e) { return !CopyText(e).empty(); });
    const bool anyRemark = std::any_of(entries.begin(), entries.end(),
                                       [](const CheckedEntry& e) { return !e.remark.empty(); });
    // plaats, naam, then the file's columns, kopie van and opmerking when any
    // row has one, and the verdict last, where a long reason can run on.
    std::vector<std::string> header = {"plaats"};
    if (options.names)
        header.push_back("naam");
    header.insert(header.end(), Header.begin(), Header.end() - 1);
    if (anyCopy)
        header.push_back("kopie van");
    if (anyRemark)
        header.push_back("opmerking");
    header.push_back(Header.back());
    const std::size_t columns = header.size();
    std::vector<bool> rightAligned(columns, false);
    rightAligned[0] = true;
    const std::size_t fileColumn = options.names ? 2 : 1;
    for (std::size_t k = 0; k + 1 < Columns; ++k)
        rightAligned[fileColumn + k] = RightAligned[k];

    std::vector<std::vector<std::string>> rows;
    rows.reserve(entries.size() + 1);
    rows.push_back(header);
    for (const CheckedEntry& e : entries) {
        Row cells = RowOf(e, "–");
        cells[0] = TerminalSafe(cells[0]);
        // A claim of thousands of digits must not widen every row.
        if (cells[ClaimColumn].size() > MaxClaimWidth) {
            cells[ClaimColumn] = cells[ClaimColumn].substr(0, MaxClaimWidth - 1) + "…";
        }
        cells[Columns - 1] = TerminalSafe(cells[Columns - 1]);
        std::vector<std::string> row = {e.place > 0 ? std::to_string(e.place) : "–"};
        if (options.names) {
            const std::string name = TerminalSafe(e.contestant.name);
            row.push_back(name.empty() ? "–" : CutToWidth(name, NameWidth));
        }
        row.insert(row.end(), cells.begin(), cells.end() - 1);
        if (anyCopy)
            row.push_back(TerminalSafe(CopyText(e)));
        if (anyRemark)
            row.push_back(TerminalSafe(e.remark));
        row.push_back(cells.back());
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> widths(columns, 0);
    std::vector<std::vector<std::size_t>> cellWidths(rows.size(),
                                                     std::vector<std::size_t>(columns));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t k = 0; k < columns; ++k) {
            cellWidths[r][k] = DisplayWidth(rows[r][k]);
            widths[k] = std::max(widths[k], cellWidths[r][k]);
        }
    }
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t k = 0; k < columns; ++k) {
            const std::string padding(widths[k] - cellWidths[r][k], ' ');
            if (k > 0) {
                out += "  ";
            }
            if (rightAligned[k]) {
                out += padding + rows[r][k];
            } else if (k + 1 < columns) {
                out += rows[r][k] + padding;
            } else {
                out += rows[r][k];
            }
        }
        out += '\n';
    }
    return out;
}

std::string FormatCheckCsv(const std::vector<CheckedEntry>& entries, const ReportOptions& options) {
    std::string out;
    const auto addRow = [&out](const auto& row) {
        bool first = true;
        for (const std::string& cell : row) {
            if (!first) {
                out += ',';
            }
            first = false;
            out += CsvField(cell);
        }
        out += "\r\n";
    };
    // Columns beyond the first seven are appended, so that readers of the
    // older rows keep their places; the sender's address comes last.
    const auto addAddress = [&out](std::string_view address) {
        out.insert(out.size() - 2, "," + CsvField(address));
    };
    std::vector<std::string> header(Header.begin(), Header.end());
    header.insert(header.end(),
                  {"naam", "leeftijd", "klas", "school", "plaats", "kopie van", "opmerking"});
    addRow(header);
    addAddress("e-mail");
    for (const CheckedEntry& e : entries) {
        Row cells = RowOf(e, "");
        cells[0] = CsvName(cells[0]);
        std::vector<std::string> row(cells.begin(), cells.end());
        const Contestant shown = options.names ? e.contestant : Contestant{};
        row.insert(row.end(),
                   {CsvName(shown.name), CsvName(shown.age), CsvName(shown.schoolClass),
                    CsvName(shown.school), e.place > 0 ? std::to_string(e.place) : std::string(),
                    CsvName(CopyText(e)), CsvName(e.remark)});
        addRow(row);
        // An address mostly carries its owner's name.
        addAddress(options.names ? CsvName(e.email) : std::string());
    }
    return out;
}
