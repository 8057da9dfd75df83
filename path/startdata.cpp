/*
 * Turns a board with its start cell, direction and step count into lines of text, and reads such
 * text back into a StartData. StartDataLines and ReadStartData must agree on the order: size, one
 * line per column x, start cell, direction. Reading stops at the first bad line: the Parse helpers
 * return a message with its line number, and Refused wraps it into the result. What follows the
 * direction line is written but never read back.
 */
#include "path/startdata.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MinSide = 4;
constexpr int32_t MaxSide = LargeSize;
constexpr int32_t MaxCell = LargeSize + 1; // start cells may lie on or past the border
constexpr int32_t MaxDigit = 4;

// Walks through text one line at a time without copying, so the reader never
// splits more of a large file than it needs.
class LineCursor {
  public:
    // The cursor holds only a view, so the text must outlive it.
    explicit LineCursor(std::string_view text) : rest_(text) {}

    // Returns false once nothing is left. CR, LF and CR LF each end one line, so "a\r\n\r\nb"
    // gives "a", "" and "b". A last line without a line end still counts, and a line end at the
    // very end adds no empty line.
    bool Next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = rest_.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            line = rest_;
            rest_ = {};
            return true;
        }
        line = rest_.substr(0, end);
        // CR LF must be dropped as a pair; taken singly, its LF would give an extra empty line and
        // shift every later line number.
        const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
        rest_.remove_prefix(end + (crlf ? 2 : 1));
        return true;
    }

  private:
    std::string_view rest_;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
}

enum class NumberStatus { Ok, NotANumber, TooLarge };

// Reads an optionally signed decimal number from the front of s and removes
// it. Large numbers are reported, never wrapped: the magnitude stops growing
// once it is beyond every 32-bit value.
NumberStatus TakeNumber(std::string_view& s, int32_t& value) {
    // Works on a copy, so after NotANumber s is untouched, even when a sign was already read.
    // After TooLarge the digits are gone from s, but value keeps what it held.
    std::string_view t = s;
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || t.front() < '0' || t.front() > '9') {
        return NumberStatus::NotANumber;
    }
    constexpr int64_t Beyond = int64_t{1} << 32;
    int64_t magnitude = 0;
    while (!t.empty() && t.front() >= '0' && t.front() <= '9') {
        // The last multiplication starts below 2^32, so it stays far within 64 bits. For
        // 99999999999 the magnitude stops at 9999999999 and the eleventh digit is only skipped.
        if (magnitude < Beyond) {
            magnitude = magnitude * 10 + (t.front() - '0');
        }
        t.remove_prefix(1);
    }
    s = t;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    // The sign is applied in 64 bits first, so -2147483648 is accepted while 2147483648 is
    // TooLarge.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
        return NumberStatus::TooLarge;
    }
    value = static_cast<int32_t>(signedValue);
    return NumberStatus::Ok;
}

std::string LinePrefix(std::size_t lineNo) {
    return "Regel " + std::to_string(lineNo) + ": ";
}

std::string MissingLine(std::size_t lineNo, const std::string& what) {
    return LinePrefix(lineNo) + "deze regel ontbreekt; hier hoort " + what + " te staan.";
}

// Each Parse function below returns an error message, or nothing when the line
// is good.

std::optional<std::string> ParseSide(std::string_view line, int32_t& N) {
    const std::string notANumber =
        LinePrefix(1) + "hier hoort de afmeting van het bord (een getal) te staan.";
    SkipBlanks(line);
    int32_t value = 0;
    const NumberStatus status = TakeNumber(line, value);
    if (status == NumberStatus::NotANumber) {
        return notANumber;
    }
    // Blanks around the number are allowed, anything else is not: "12 x" is refused as not being a
    // size.
    SkipBlanks(line);
    if (!line.empty()) {
        return notANumber;
    }
    // This range check is what lets the rest of the reader use 1..N as board indexes.
    if (status == NumberStatus::TooLarge || value < MinSide || value > MaxSide) {
        return LinePrefix(1) + "de afmeting moet tussen " + std::to_string(MinSide) + " en " +
               std::to_string(MaxSide) + " liggen.";
    }
    N = value;
    return std::nullopt;
}

// Character y - 1 of the line becomes cell y, with no blanks skipped in front. Characters past the
// first N are ignored. On an error the cells before the bad character are already filled in, so
// the caller must drop the board.
std::optional<std::string> ParseColumn(std::string_view line, std::size_t lineNo, int32_t N,
                                       std::array<int32_t, LargeSize + 2>& column) {
    if (line.size() < static_cast<std::size_t>(N)) {
        return LinePrefix(lineNo) + "een kolom van het bord moet " + std::to_string(N) +
               " cijfers hebben, elk van 0 tot en met " + std::to_string(MaxDigit) + ".";
    }
    for (int32_t y = 1; y <= N; ++y) {
        const char c = line[static_cast<std::size_t>(y - 1)];
        if (c < '0' || c > '0' + MaxDigit) {
            return LinePrefix(lineNo) + "teken " + std::to_string(y) +
                   " is geen cijfer van 0 tot en met " + std::to_string(MaxDigit) + ".";
        }
        column[static_cast<std::size_t>(y)] = c - '0';
    }
    return std::nullopt;
}

std::optional<std::string> ParseStartCell(std::string_view line, std::size_t lineNo, int32_t N,
                                          int32_t& initX, int32_t& initY) {
    const std::string malformed =
        LinePrefix(lineNo) + "hier hoort de startpositie van de auto te staan, zoals (2,2).";
    const std::string outside =
        LinePrefix(lineNo) + "de startpositie van de auto ligt te ver buiten het bord.";
    bool tooLarge = false;
    // Reads one blank-padded number followed by the expected separator.
    const auto number = [&](int32_t& value, char separator) {
        SkipBlanks(line);
        const NumberStatus status = TakeNumber(line, value);
        if (status == NumberStatus::NotANumber) {
            return false;
        }
        tooLarge = tooLarge || status == NumberStatus::TooLarge;
        SkipBlanks(line);
        if (line.empty() || line.front() != separator) {
            return false;
        }
        line.remove_prefix(1);
        return true;
    };
    SkipBlanks(line);
    if (line.empty() || line.front() != '(') {
        return malformed;
    }
    line.remove_prefix(1);
    int32_t x = 0;
    int32_t row = 0;
    // Text after the closing bracket is not looked at, which lets the words StartDataLines puts
    // there pass.
    if (!number(x, ',') || !number(row, ')')) {
        return malformed;
    }
    if (tooLarge) {
        return outside;
    }
    // The file counts rows from the bottom; 64 bits keep N + 1 - row exact.
    const int64_t y = int64_t{N} + 1 - row;
    if (x < 0 || x > MaxCell || y < 0 || y > MaxCell) {
        return outside;
    }
    initX = x;
    initY = static_cast<int32_t>(y);
    return std::nullopt;
}

std::optional<std::string> ParseDirection(std::string_view line, std::size_t lineNo,
                                          int32_t& initO) {
    const std::string wrong = LinePrefix(lineNo) + "de startrichting moet 1, 2, 3, 4 of 5 zijn.";
    SkipBlanks(line);
    int32_t value = 0;
    if (TakeNumber(line, value) != NumberStatus::Ok) {
        return wrong;
    }
    // The number ends the line or is followed by the words the save writes.
    if (!line.empty() && !IsBlank(line.front())) {
        return wrong;
    }
    if (value < 1 || value > 5) {
        return wrong;
    }
    initO = value;
    return std::nullopt;
}

StartDataReadResult Refused(std::string message) {
    StartDataReadResult r;
    r.message = std::move(message);
    return r;
}

} // namespace

std::vector<std::string> StartDataLines(int32_t N, const TLLArray& initBoard, int32_t InitX,
                                        int32_t InitY, int32_t InitO, int32_t PC) {
    std::vector<std::string> lines;
    // The 11 are the size line, three lines for start cell, direction and steps, and seven lines
    // of closing text. Without the max, a negative N would turn into a huge unsigned size.
    lines.reserve(static_cast<std::size_t>(std::max(N, 0)) + 11);
    lines.push_back(std::to_string(N));
    // The board has room for columns 1..LargeSize only; a larger N is never
    // made by the program, and the clamp keeps a wrong one from reading past it.
    const int32_t side = std::clamp(N, 0, LargeSize);
    for (int32_t x = 1; x <= side; ++x) {
        std::string column;
        for (int32_t y = 1; y <= side; ++y) {
            // ParseColumn takes one character per cell, so a column reads back only when its cells
            // hold 0 to 4.
            column +=
                std::to_string(initBoard[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
        }
        lines.push_back(std::move(column));
    }
    // The inverse of the conversion in ParseStartCell: with N = 10, InitY 8 is written as row 3.
    const int64_t rowFromBottom = int64_t{N} + 1 - InitY;
    lines.push_back("(" + std::to_string(InitX) + "," + std::to_string(rowFromBottom) +
                    ") Startpositie auto");
    lines.push_back(std::to_string(InitO) + " Startrichting auto");
    lines.push_back(std::to_string(PC) + " Aantal stappen van de auto");
    lines.push_back("Dit bestand bevat data van de Telmaris Prijsvraag \"Kronkelrit\"");
    lines.push_back("Als je dit bestand aan de redactie toestuurt, vergeet niet de ");
    lines.push_back("volgende regels in te vullen (indien van toepassing):");
    lines.push_back("Naam: ");
    lines.push_back("Leeftijd: ");
    lines.push_back("Klas: ");
    lines.push_back("School: ");
    return lines;
}

// The last line gets a line end too; an empty list gives an empty text.
std::string StartDataFileText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Undoes StartDataFileText as long as no line itself contains a CR or LF.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

StartDataReadResult ReadStartData(std::string_view text) {
    // Checked before anything is parsed; a byte order mark counts towards the size.
    if (text.size() > MaxStartDataBytes) {
        return Refused("Het bestand is groter dan 1 MB.");
    }
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Left in place, the mark would stand before the size and ParseSide would find no number.
    if (text.substr(0, bom.size()) == bom) {
        text.remove_prefix(bom.size());
    }

    LineCursor cursor(text);
    std::string_view line;
    std::size_t lineNo = 1;
    StartData d;

    // Reached only when no characters remain; a blank first line goes on to ParseSide and is
    // refused there.
    if (!cursor.Next(line)) {
        return Refused(LinePrefix(lineNo) + "het bestand is leeg.");
    }
    if (auto error = ParseSide(line, d.N)) {
        return Refused(*error);
    }

    for (int32_t x = 1; x <= d.N; ++x) {
        ++lineNo;
        if (!cursor.Next(line)) {
            return Refused(MissingLine(lineNo, "kolom " + std::to_string(x) + " van het bord"));
        }
        if (auto error = ParseColumn(line, lineNo, d.N, d.Board[static_cast<std::size_t>(x)])) {
            return Refused(*error);
        }
    }

    ++lineNo;
    if (!cursor.Next(line)) {
        return Refused(MissingLine(lineNo, "de startpositie van de auto"));
    }
    if (auto error = ParseStartCell(line, lineNo, d.N, d.InitX, d.InitY)) {
        return Refused(*error);
    }

    ++lineNo;
    if (!cursor.Next(line)) {
        return Refused(MissingLine(lineNo, "de startrichting van de auto"));
    }
    if (auto error = ParseDirection(line, lineNo, d.InitO)) {
        return Refused(*error);
    }

    StartDataReadResult r;
    r.ok = true;
    r.data = d;
    return r;
}
