#pragma once

#include "base/state.h"
#include "base/startdata.h"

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
    NoEntry,      // a message that holds no start-data file; `refusal` may name its attachments
};

// A run longer than this is taken for a fault rather than waited out. Langton's
// ant always leaves a finite board, and the longest runs known on 25 x 25 are
// far shorter.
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
};

// An entry that was refused before the reader saw it, for example a file that
// cannot be opened.
EntryCheck RefusedEntry(std::string reason);

// Whether a start-data file was read and run (every verdict but Refused and
// NoEntry).
bool WasRead(const EntryCheck& check);

// The verdict as shown to the jury: "ok", "claim te hoog", "claim te laag",
// "geen claim" or "geweigerd: " followed by the reason.
std::string VerdictText(const EntryCheck& check);

// The start cell as the file writes it, "(x,row)".
std::string StartCellText(const EntryCheck& check);

// The claimed length of line N + 4 when the line starts with a whole number
// (blanks before it, an optional sign, then the end of the line or a blank);
// otherwise nothing. `text` receives the number without leading zeros.
std::optional<int64_t> ReadClaim(std::string_view line, std::string& text);

struct CheckedEntry {
    std::string name; // as shown in the list, usually the path
    EntryCheck check;
    // What the file held, kept only when asked for, so that a picture is
    // drawn from the same read as the row: the first N + 3 lines of the start
    // data in the form the save writes them (far smaller than StartData).
    // Empty for a refused entry.
    std::string startData = {};
    // For an entry from a mailbox: the sender's e-mail address (only the CSV
    // shows it) and the label a published page shows instead of `name`,
    // which leaves the address out.
    std::string email = {};
    std::string publicName = {};
};

// Ranks the entries as the jury reads them: per board size (N ascending), the
// longest true run first, then by name (byte order); the refused entries and
// the messages without an entry come last, by name.
void RankEntries(std::vector<CheckedEntry>& entries);
