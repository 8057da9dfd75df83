#include "base/startdata.h"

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
    explicit LineCursor(std::string_view text) : rest_(text) {}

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
        const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
        rest_.remove_prefix(end + (crlf ? 2 : 1));
        return true;
    }

  private:
    std::string_view rest_;
};

enum class NumberStatus { Ok, NotANumber, TooLarge };

// Reads the whole of `text` as plain decimal digits: no sign, no blanks. Large
// numbers are reported, never wrapped: the value stops growing once it is
// beyond every 32-bit value.
NumberStatus ReadDigits(std::string_view text, int64_t& value) {
    if (text.empty()) {
        return NumberStatus::NotANumber;
    }
    constexpr int64_t Beyond = int64_t{1} << 32;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return NumberStatus::NotANumber;
        }
        if (value < Beyond) {
            value = value * 10 + (c - '0');
        }
    }
    return value > INT32_MAX ? NumberStatus::TooLarge : NumberStatus::Ok;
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
    int64_t value = 0;
    const NumberStatus status = ReadDigits(line, value);
    if (status == NumberStatus::NotANumber) {
        return LinePrefix(1) + "hier hoort de afmeting van het bord (een getal) te staan.";
    }
    if (status == NumberStatus::TooLarge || value < MinSide || value > MaxSide) {
        return LinePrefix(1) + "de afmeting moet tussen " + std::to_string(MinSide) + " en " +
               std::to_string(MaxSide) + " liggen.";
    }
    N = static_cast<int32_t>(value);
    return std::nullopt;
}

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

// The column is the text from the second character up to the first ",", the
// row the text between that "," and the first ")". The first character (the
// save writes "(") is not looked at, nor anything after the ")". The row may
// be negative: a car left below a board that was then made smaller is saved so.
std::optional<std::string> ParseStartCell(std::string_view line, std::size_t lineNo, int32_t N,
                                          int32_t& initX, int32_t& initY) {
    const std::string malformed =
        LinePrefix(lineNo) + "hier hoort de startpositie van de auto te staan, zoals (2,2).";
    const std::size_t comma = line.find(',');
    const std::size_t close = line.find(')');
    if (comma == std::string_view::npos || comma < 1 || close == std::string_view::npos ||
        close < comma) {
        return malformed;
    }
    const std::string_view xText = line.substr(1, comma - 1);
    std::string_view rowText = line.substr(comma + 1, close - comma - 1);
    const bool negative = !rowText.empty() && rowText.front() == '-';
    if (negative) {
        rowText.remove_prefix(1);
    }
    int64_t x = 0;
    int64_t row = 0;
    const NumberStatus xStatus = ReadDigits(xText, x);
    const NumberStatus rowStatus = ReadDigits(rowText, row);
    if (xStatus == NumberStatus::NotANumber || rowStatus == NumberStatus::NotANumber) {
        return malformed;
    }
    // 64 bits keep N + 1 - row exact for every row below the 32-bit limit.
    const int64_t y = int64_t{N} + 1 - (negative ? -row : row);
    if (xStatus == NumberStatus::TooLarge || rowStatus == NumberStatus::TooLarge || x > MaxCell ||
        y < 0 || y > MaxCell) {
        return LinePrefix(lineNo) + "de startpositie van de auto ligt te ver buiten het bord.";
    }
    initX = static_cast<int32_t>(x);
    initY = static_cast<int32_t>(y);
    return std::nullopt;
}

// The direction is the text before the first space, which must be there.
std::optional<std::string> ParseDirection(std::string_view line, std::size_t lineNo,
                                          int32_t& initO) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        return LinePrefix(lineNo) +
               "na de startrichting hoort een spatie te staan, zoals in \"3 Startrichting auto\".";
    }
    int64_t value = 0;
    if (ReadDigits(line.substr(0, space), value) != NumberStatus::Ok || value < 1 || value > 5) {
        return LinePrefix(lineNo) + "de startrichting moet 1, 2, 3, 4 of 5 zijn.";
    }
    initO = static_cast<int32_t>(value);
    return std::nullopt;
}

// Why a file that an editor saved as Unicode cannot be read, or nothing. The
// save writes plain ASCII; a byte-order mark or the zero bytes of UTF-16 and
// UTF-32 before the first digit would otherwise only give "no number here".
std::optional<std::string> UnicodeForm(std::string_view text) {
    const auto starts = [text](std::string_view prefix) {
        return text.substr(0, prefix.size()) == prefix;
    };
    const auto zero = [text](std::size_t k) { return k < text.size() && text[k] == '\0'; };
    const auto other = [text](std::size_t k) { return k < text.size() && text[k] != '\0'; };
    const std::string fix = " opgeslagen; het moet gewone tekst (ASCII) zijn.";
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\0\0"sv) || starts("\0\0\xFE\xFF"sv) ||
        (other(0) && zero(1) && zero(2) && zero(3)) ||
        (zero(0) && zero(1) && zero(2) && other(3))) {
        return LinePrefix(1) + "het bestand is in UTF-32" + fix;
    }
    if (starts("\xFF\xFE") || starts("\xFE\xFF") ||
        (other(0) && zero(1) && (text.size() == 2 || (other(2) && zero(3)))) ||
        (zero(0) && other(1) && (text.size() == 2 || (zero(2) && other(3))))) {
        return LinePrefix(1) + "het bestand is in UTF-16" + fix;
    }
    if (starts("\xEF\xBB\xBF")) {
        return LinePrefix(1) + "het bestand begint met een byte-order mark (BOM), maar hier hoort "
                               "de afmeting van het bord (een getal) te staan.";
    }
    return std::nullopt;
}

StartDataReadResult Refused(std::string message) {
    StartDataReadResult r;
    r.message = std::move(message);
    return r;
}

} // namespace

std::vector<std::string> StartDataLines(int32_t N, const TLLArray& initBoard, int32_t InitX,
                                        int32_t InitY, int32_t InitO, std::optional<int32_t> PC) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::max(N, 0)) + 11);
    lines.push_back(std::to_string(N));
    // The board has room for columns 1..LargeSize only; a larger N is never
    // made by the program, and the clamp keeps a wrong one from reading past it.
    const int32_t side = std::clamp(N, 0, LargeSize);
    for (int32_t x = 1; x <= side; ++x) {
        std::string column;
        for (int32_t y = 1; y <= side; ++y) {
            column +=
                std::to_string(initBoard[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
        }
        lines.push_back(std::move(column));
    }
    const int64_t rowFromBottom = int64_t{N} + 1 - InitY;
    lines.push_back("(" + std::to_string(InitX) + "," + std::to_string(rowFromBottom) +
                    ") Startpositie auto");
    lines.push_back(std::to_string(InitO) + " Startrichting auto");
    lines.push_back(PC ? std::to_string(*PC) + " Aantal stappen van de auto"
                       : std::string(NeverEndingLengthLine));
    lines.push_back("Dit bestand bevat data van de Telmaris Prijsvraag \"Kronkelrit\"");
    lines.push_back("Als je dit bestand aan de redactie toestuurt, vergeet niet de ");
    lines.push_back("volgende regels in te vullen (indien van toepassing):");
    lines.push_back("Naam: ");
    lines.push_back("Leeftijd: ");
    lines.push_back("Klas: ");
    lines.push_back("School: ");
    return lines;
}

namespace {

// One trailer value as a single line of UTF-8 (the caller gives UTF-8).
std::string ContestantValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        value += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    const std::size_t first = value.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    value = value.substr(first, value.find_last_not_of(' ') - first + 1);
    if (value.size() > MaxContestantBytes) {
        std::size_t cut = MaxContestantBytes;
        // Back to the first byte of a character, which then goes too.
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        value.resize(cut);
    }
    return value;
}

} // namespace

void FillContestantLines(std::vector<std::string>& lines, const ContestantDetails& details) {
    const std::pair<const char*, const std::string*> fields[] = {{"Naam: ", &details.Naam},
                                                                 {"Leeftijd: ", &details.Leeftijd},
                                                                 {"Klas: ", &details.Klas},
                                                                 {"School: ", &details.School}};
    if (lines.size() < std::size(fields)) {
        return;
    }
    std::size_t at = lines.size() - std::size(fields);
    for (const auto& [label, value] : fields) {
        lines[at++] = std::string(label) + ContestantValue(*value);
    }
}

std::string StartDataFileText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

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
    if (text.size() > MaxStartDataBytes) {
        return Refused("Het bestand is groter dan 1 MB.");
    }
    if (auto error = UnicodeForm(text)) {
        return Refused(*error);
    }
    LineCursor cursor(text);
    std::string_view line;
    std::size_t lineNo = 1;
    StartData d;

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

StartData DesignStartData(const ProgramState& s) {
    StartData d;
    d.N = s.GameNSize;
    for (int32_t x = 1; x <= s.GameNSize; ++x)
        for (int32_t y = 1; y <= s.GameNSize; ++y)
            d.Board[x][y] = s.InitPixellArray[x][y];
    d.InitX = s.InitX;
    d.InitY = s.InitY;
    d.InitO = s.InitO;
    return d;
}
