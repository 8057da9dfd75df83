#pragma once

#include "base/state.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The start-data file of the path puzzle: the form in which contest entries are
// sent in. Plain ASCII, CR LF after every line, N + 11 lines.

// The largest file the reader looks at; anything larger is refused unread.
constexpr std::size_t MaxStartDataBytes = 1024 * 1024;

// What a valid file decides: the board side, the start board over 1..N and the
// car's start cell (0..26) and direction (1..5).
struct StartData {
    int32_t N = 4;
    TLLArray Board{}; // cells outside 1..N are always 0
    int32_t InitX = 2;
    int32_t InitY = 3;
    int32_t InitO = 3;
    bool operator==(const StartData&) const = default;
};

// The lines the save writes, without line ends: N, one line per column of the
// start board, the start cell (row counted from the bottom), the direction, the
// path length and the fixed trailer. A run known never to end has no length
// (PC empty): its line says so without a number, so it claims none.
std::vector<std::string> StartDataLines(int32_t N, const TLLArray& initBoard, int32_t InitX,
                                        int32_t InitY, int32_t InitO, std::optional<int32_t> PC);

// What a contestant fills in after "Naam:", "Leeftijd:", "Klas:" and
// "School:", in UTF-8. The reader never reads those lines, so they may hold
// any text without changing what the file loads as.
struct ContestantDetails {
    std::string Naam;
    std::string Leeftijd;
    std::string Klas;
    std::string School;
};

// Fills the four trailer lines at the end of `lines` (as StartDataLines made
// them) with `details`. Each value stays on its one line: line ends and other
// control characters become spaces, blanks around it go, and it is cut,
// whole characters only, at MaxContestantBytes.
void FillContestantLines(std::vector<std::string>& lines, const ContestantDetails& details);
constexpr std::size_t MaxContestantBytes = 400;

// The design a state holds (size, start board over 1..N, start cell and
// direction), as a start-data file keeps it.
StartData DesignStartData(const ProgramState& s);

// Line N + 4 for a run that never ends.
constexpr const char* NeverEndingLengthLine =
    "- Aantal stappen van de auto: de auto komt nooit aan de rand";

// The bytes of the file: every line followed by CR LF, the last one too.
std::string StartDataFileText(const std::vector<std::string>& lines);

// Splits text into lines; CR LF, LF and CR alone each end a line.
std::vector<std::string> SplitLines(std::string_view text);

// Result of reading a file: either a valid value, or a short Dutch message
// naming the line and what is wrong ("Regel 1: de afmeting moet tussen 4 en 25
// liggen."). Nothing is applied by the reader; the caller applies `data` only
// when `ok`.
struct StartDataReadResult {
    bool ok = false;
    StartData data;
    std::string message;
};

// Parses and validates the whole file, given as its bytes. Text longer than
// MaxStartDataBytes is refused at once, so a caller may read one byte past the
// limit and pass that on without reading a large file whole.
StartDataReadResult ReadStartData(std::string_view text);
