/*
 * Turns the bytes of a start-data file into a verdict, and orders the judged entries into a
 * ranking. Check reads the board and the claim, runs the car on one program state that is reused
 * for each entry, and compares the claim with the steps counted. A refusal at any stage gives a
 * result without run data. RankEntries works on finished checks and relies on copyOf, so copies
 * must be marked before it is called.
 */
#include "contest/entrycheck.h"

#include "base/startdata.h"
#include "path/endrun.h"
#include "path/runshape.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Line `lineNo` (from 1) of the text, with the reader's line ends (CR LF, LF
// or CR); nothing when the file is shorter.
std::optional<std::string_view> LineOf(std::string_view text, std::size_t lineNo) {
    for (std::size_t k = 1;; ++k) {
        if (text.empty()) {
            return std::nullopt;
        }
        const std::size_t end = text.find_first_of("\r\n");
        if (k == lineNo) {
            return text.substr(0, end);
        }
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// The start values must be in the state before the EndRun is built from it.
EntryChecker::EntryChecker() : m_state(std::make_unique<ProgramState>()) {
    SetStartValues(*m_state);
    m_run = std::make_unique<EndRun>(*m_state);
}

EntryChecker::~EntryChecker() = default;

// Each call overwrites the shared state and run, so one checker must not be used by two threads at
// once.
EntryCheck EntryChecker::Check(std::string_view bytes, StartData* data) {
    const StartDataReadResult read = ReadStartData(bytes);
    if (!read.ok) {
        return RefusedEntry(read.message);
    }
    const StartData& d = read.data;
    // Filled before the run, so the caller also gets the data of a board that is refused below for
    // never reaching the edge.
    if (data != nullptr) {
        *data = d;
    }
    EntryCheck c;
    c.N = d.N;
    c.startColumn = d.InitX;
    // Turns the row around: with N = 25, InitY 25 becomes row 1 and InitY 1 becomes row 25.
    c.startRow = d.N + 1 - d.InitY;
    c.direction = d.InitO;
    if (const auto line = LineOf(bytes, static_cast<std::size_t>(d.N) + 4)) {
        c.claim = ReadClaim(*line, c.claimText);
    }

    // What "Ophalen" and "Start" leave in a fresh window: the loaded board over
    // 0..26 (the border ring purple), no visits, the car on its start.
    ProgramState& s = *m_state;
    // Whatever the previous entry left in the state has to be overwritten before Restart takes it
    // over.
    s.GameNSize = d.N;
    s.CelNSize = DisplaySize / d.N;
    s.InitPixellArray = d.Board;
    s.PixellArray = d.Board;
    s.BezoekCountArray = TLLArray{};
    s.InitX = s.OldX = s.NewX = d.InitX;
    s.InitY = s.OldY = s.NewY = d.InitY;
    s.InitO = s.OldO = s.NewO = d.InitO;
    s.PC = 0;
    s.GameStatus = G23;
    // The window's cycle check: a board whose cells of 2 to 4 keep the car
    // on it is judged as soon as board and car repeat a state.
    EndRun& run = *m_run;
    run.Restart(s);
    // The refusals below return a new result instead of `c`, so size, start cell and claim are
    // dropped with it.
    switch (run.Advance(MaxRunSteps)) {
    case EndRun::Outcome::Edge:
        break;
    case EndRun::Outcome::Repeats:
        return RefusedEntry("de rit eindigt nooit: na " + std::to_string(run.Moves()) +
                            " stappen staan bord en auto zoals " + std::to_string(run.Period()) +
                            " stappen eerder, zodat de auto nooit aan de rand komt.");
    case EndRun::Outcome::Going:
    case EndRun::Outcome::Limit:
        return RefusedEntry("de auto is na " + std::to_string(MaxRunSteps) +
                            " stappen nog niet aan de rand; zo'n lange rit is niet te "
                            "beoordelen.");
    }
    // The step count, the visits and the car's last cell are read from `s` below, so the run has
    // to be written back first.
    run.WriteTo(s);
    c.length = s.PC;
    // Hashed, so that a mailbox of many thousand entries keeps 32 bytes each.
    const std::string shape = RunShapeKey(FinishedRun{d, s.BezoekCountArray, s.NewX, s.NewY});
    // The key is the raw 32 bytes, not hex text, and may hold zero bytes; compare it as a whole
    // string and don't print it.
    c.runKey = QCryptographicHash::hash(QByteArrayView(shape), QCryptographicHash::Sha256)
                   .toStdString();

    if (!c.claim) {
        c.verdict = Verdict::NoClaim;
    } else if (*c.claim == c.length) {
        c.verdict = Verdict::Ok;
    } else {
        c.verdict = *c.claim > c.length ? Verdict::ClaimTooHigh : Verdict::ClaimTooLow;
    }
    return c;
}

// The run key stays empty and the length 0.
EntryCheck RefusedEntry(std::string reason) {
    EntryCheck c;
    c.verdict = Verdict::Refused;
    c.refusal = std::move(reason);
    return c;
}

std::string VerdictText(const EntryCheck& check) {
    switch (check.verdict) {
    case Verdict::Ok:
        return "ok";
    case Verdict::ClaimTooHigh:
        return "claim te hoog";
    case Verdict::ClaimTooLow:
        return "claim te laag";
    case Verdict::NoClaim:
        return "geen claim";
    case Verdict::Refused:
        break;
    }
    return "geweigerd: " + check.refusal;
}

std::string StartCellText(const EntryCheck& check) {
    return "(" + std::to_string(check.startColumn) + "," + std::to_string(check.startRow) + ")";
}

// "  +007 x" gives 7 with text "7", "-0" gives 0 without its sign, and "12a" gives nothing. `text`
// is left alone when there is no claim.
std::optional<int64_t> ReadClaim(std::string_view line, std::string& text) {
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    bool negative = false;
    if (!line.empty() && (line.front() == '+' || line.front() == '-')) {
        negative = line.front() == '-';
        line.remove_prefix(1);
    }
    // min turns npos, when digits run to the end of the line, into the line's size.
    const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    if (digits == 0 || (digits < line.size() && !IsBlank(line[digits]))) {
        return std::nullopt;
    }
    std::string_view number = line.substr(0, digits);
    // Stops at one character, so "000" still leaves "0".
    while (number.size() > 1 && number.front() == '0') {
        number.remove_prefix(1);
    }
    // A claim too large for 64 bits is still a claim, and far too high.
    constexpr int64_t Largest = std::numeric_limits<int64_t>::max();
    int64_t magnitude = 0;
    for (const char d : number) {
        const int64_t digit = d - '0';
        // The test comes before the multiplication, so nothing overflows, and a value once clamped
        // stays clamped. 9223372036854775807 still passes exactly; ending in 8 instead, it is
        // clamped, while `text` keeps the digits as written.
        magnitude = magnitude > (Largest - digit) / 10 ? Largest : magnitude * 10 + digit;
    }
    negative = negative && magnitude != 0;
    text = (negative ? "-" : "") + std::string(number);
    return negative ? -magnitude : magnitude;
}

void RankEntries(std::vector<CheckedEntry>& entries) {
    // Tuples compare from left to right. The length is negated to put the longest run first, and
    // refused entries get 0 for size and length so that only names order them. A copy sorts under
    // its leader's name, and the flag after it (false before true) puts the leader ahead even when
    // the copy's own name is smaller.
    const auto key = [](const CheckedEntry& e) {
        const bool refused = e.check.verdict == Verdict::Refused;
        const std::string_view group = e.copyOf.empty() ? e.name : e.copyOf;
        return std::make_tuple(refused, refused ? 0 : e.check.N, refused ? 0 : -e.check.length,
                               group, !e.copyOf.empty(), std::string_view(e.name));
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const CheckedEntry& a, const CheckedEntry& b) { return key(a) < key(b); });
    int64_t counted = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        CheckedEntry& e = entries[k];
        if (e.check.verdict == Verdict::Refused) {
            e.place = 0;
            continue;
        }
        // The entry before it already has its place, which is why the numbering must run in sorted
        // order.
        const CheckedEntry* previous = k > 0 ? &entries[k - 1] : nullptr;
        const bool sameSize =
            previous != nullptr && previous->place > 0 && previous->check.N == e.check.N;
        if (!sameSize) {
            counted = 0;
            e.place = 1;
        } else if (previous->check.length == e.check.length) {
            e.place = previous->place;
        } else {
            // `counted` holds the entries of this size so far that are no copies. Lengths 90, 80,
            // a copy of that 80, another 80 and 70 get places 1, 2, 2, 2 and 4.
            e.place = counted + 1;
        }
        if (e.copyOf.empty())
            ++counted;
    }
}
