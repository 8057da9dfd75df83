#pragma once

#include "base/startdata.h"
#include "base/state.h"
#include "path/endrun.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Judging contest entries: a start-data file is read as "Ophalen" reads it and
// its car is run to the edge as "Start" runs it in a freshly opened window, so
// the jury gets the length the contestant would have seen.

// What the check of one entry found.
enum class Verdict {
    Ok,           // the claimed length is the true one
    ClaimTooHigh, // claimed more steps than the car makes
    ClaimTooLow,  // claimed fewer: the file was saved before the car reached the edge
    NoClaim,      // read and run, but line N + 4 holds no whole number
    Refused,      // not read: `refusal` says why
};

// A run longer than this is taken for a fault rather than waited out. Langton's
// ant always leaves a finite board, and the longest runs known on 25 x 25 are
// far shorter; a board whose cells of 2 to 4 trap the car is found by the
// cycle check long before.
constexpr int64_t MaxRunSteps = 100'000'000;

struct EntryCheck {
    Verdict verdict = Verdict::Refused;
    std::string refusal; // the reader's message, or why the file could not be read
    // The fields below are set only when the file was read.
    int32_t N = 0;
    int32_t startColumn = 0;      // the start cell as the file writes it:
    int32_t startRow = 0;         // the row counted from the bottom
    int32_t direction = 0;        // 1..5
    std::optional<int64_t> claim; // line N + 4; beyond 64 bits it is clamped
    std::string claimText;        // the claim in decimal as written, without leading zeros
    int64_t length = 0;           // steps until the car reaches the edge
    // The run up to the board's symmetries: SHA-256 of RunShapeKey, equal
    // exactly for copies.
    std::string runKey;
};

// Checks entries one after the other. It keeps one program state for all of
// them, because a fresh state per file would cost more than the run itself.
class EntryChecker {
  public:
    EntryChecker();
    ~EntryChecker();
    EntryChecker(const EntryChecker&) = delete;
    EntryChecker& operator=(const EntryChecker&) = delete;

    // The verdict on the file given as its bytes (at most MaxStartDataBytes + 1
    // of them are needed to refuse a large file). When the file is read and
    // `data` is set, *data receives what it holds.
    EntryCheck Check(std::string_view bytes, StartData* data = nullptr);

  private:
    std::unique_ptr<ProgramState> m_state;
    // The window's cycle check, started over for each entry.
    std::unique_ptr<EndRun> m_run;
};

// An entry that was refused before the reader saw it, for example a file that
// cannot be opened.
EntryCheck RefusedEntry(std::string reason);

// The verdict as shown to the jury: "ok", "claim te hoog", "claim te laag",
// "geen claim" or "geweigerd: " followed by the reason.
std::string VerdictText(const EntryCheck& check);

// The start cell as the file writes it, "(x,row)".
std::string StartCellText(const EntryCheck& check);

// The claimed length of line N + 4 when the line starts with a whole number
// (blanks before it, an optional sign, then the end of the line or a blank);
// otherwise nothing. `text` receives the number without leading zeros.
std::optional<int64_t> ReadClaim(std::string_view line, std::string& text);

// What the contestant filled in on the trailer lines "Naam:", "Leeftijd:",
// "Klas:" and "School:", as UTF-8 (not yet made safe to show); empty where
// nothing was filled in.
struct Contestant {
    std::string name;
    std::string age;
    std::string schoolClass;
    std::string school;
    bool operator==(const Contestant&) const = default;
};

struct CheckedEntry {
    std::string name; // as shown in the list, usually the path
    EntryCheck check;
    // What the file held, kept only when asked for, so that a picture is
    // drawn from the same read as the row: the first N + 3 lines of the start
    // data in the form the save writes them (far smaller than StartData).
    // Empty for a refused entry.
    std::string startData = {};
    Contestant contestant = {};
    // What the jury should know beside the verdict: the change that made the
    // file readable, or what the board gives once that change is undone.
    std::string remark = {};
    // The name of the first entry whose run this one copies (empty for the
    // first of a group and for an entry without copies).
    std::string copyOf = {};
    // The known file (`check --bekend`) whose run this entry gives.
    std::string knownAs = {};
    // 1, 2, 3 ... within its board size, shared by equal lengths; 0 for a
    // refused entry.
    int64_t place = 0;
};

// Ranks the entries as the jury reads them: per board size (N ascending), the
// longest true run first, then by name (byte order), except that the copies of
// an entry (copyOf) follow it; the refused entries come last, by name. Then
// numbers the places: within a size, one more than the entries of that size
// with a longer run, counting no copy, so that equal lengths share a place and
// a copied board takes no place from anybody.
void RankEntries(std::vector<CheckedEntry>& entries);
