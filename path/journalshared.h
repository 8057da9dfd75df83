#pragma once

// What the journal's files (line form, reading, writing, witnesses,
// verification, conversion) share; not for use outside path/journal*.cpp.

#include "path/exactjournal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace exactjournal {

// "nN-": the start of every journal and witness name of side n.
std::string Prefix(int32_t n);
// "nN": the first word of every line of side n.
std::string Side(int32_t n);
std::string WitnessName(int32_t n, uint64_t job);
std::string JoinPath(const std::string& dir, const std::string& name);
// The Dutch words for an errno value.
std::string DescribeErrno(int error);

// This machine's name as journal and temporary names hold it: no '/', no ' '.
std::string HostName();
// Between a file's name and the host and pid of the process that writes it
// in a temporary file beside it: "F.tmp-HOST-PID", so that a later run on the
// same host can tell a file left by a killed process from one being written.
inline constexpr const char* TemporaryMark = ".tmp-";
std::string TemporaryName(const std::string& path);

// Writes all bytes, going on after a short write or a signal.
bool WriteAll(int fd, std::string_view bytes);
void SyncFolder(const std::string& dir);
// A file written beside its final name, synced, and renamed over it, so that
// the name always holds a complete file.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error);

// Opens a journal for reading only when it is a regular file: stat first, so
// that a FIFO or a device is never opened, and the opened file checked again,
// without blocking, for one that was swapped in meanwhile. -1 with a warning
// otherwise; `unreadable` is set when the file is there but may not be read.
int OpenRegular(const std::string& path, std::string& warning, bool* unreadable = nullptr);
bool IsJournalName(const std::string& name, int32_t n);
// The names in a folder that `keep` accepts, sorted, so that every reader
// meets the files in the same order.
bool ListFolder(const std::string& dir, const std::function<bool(const std::string&)>& keep,
                std::vector<std::string>& names, std::string& error);

// The check value as the line writes it: eight lower-case hex digits.
std::string HexCheckValue(uint32_t value);
// A number in the one form the program writes: digits only, no leading zero.
bool ParsePlain(std::string_view text, uint64_t& value);

enum class LineVerdict {
    Trusted,
    NotALine,  // not of the form the program writes
    BadCheck,  // of that form, but its check value does not match
    NoSuchJob, // a job number the search does not have
};

// Judges one line (without its end) of a journal of side n, whose search has
// `total` jobs. Fills `entry` as far as the line could be read.
LineVerdict JudgeLine(std::string_view line, int32_t n, uint64_t total, ExactJournalLine& entry);

// Whether a (length, job) pair beats another: longer, or as long and earlier.
inline bool Beats(int32_t length, uint64_t job, int32_t bestLength, uint64_t bestJob) {
    return length > bestLength || (length == bestLength && length >= 0 && job < bestJob);
}

// Keeps one witness in the folder, the best's: of this process's best and the
// witness files there, read and run as `check` does (other processes' too,
// parts running at once), the best stays and every other is removed, as is a
// file that is no witness of side n. writeOwn says that the best is this
// process's and its witness is missing or does not run as it should. False,
// with the error, when a witness runs longer than this best where the journal
// knows its job (or every job): the journal is wrong, and that witness is its
// proof, so nothing is removed.
bool TidyWitnesses(const std::string& dir, int32_t n,
                   const std::map<uint64_t, ExactJournalLine>& known, bool complete,
                   int32_t bestLength, uint64_t bestJob, bool& writeOwn, std::string& error);

// Removes the temporary files (F.tmp-HOST-PID) of side n in the folder that a
// process of this host left when it was killed, telling them by the pid in
// the name: one of a process that still runs, or of another host, stays.
// With `found`, removes nothing and lists every temporary file instead.
void RemoveLeftTemporaries(const std::string& dir, int32_t n,
                           std::vector<std::string>* found = nullptr);

// Cuts bytes into lines, keeping at most one line of the longest length the
// program writes in memory: longer lines are only counted (and their bytes
// passed on, for a copy).
class LineSplitter {
  public:
    LineSplitter() { m_line.reserve(MaxExactJournalLineLength); }

    // line(text, number) for each complete line not too long, longLine(number)
    // for each longer one, longBytes(bytes) with a long line's bytes as they go.
    template <typename Line, typename LongLine, typename LongBytes>
    bool Feed(std::string_view bytes, Line&& line, LongLine&& longLine, LongBytes&& longBytes) {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            if (m_long) {
                longBytes(piece);
            } else if (m_line.size() + piece.size() <= MaxExactJournalLineLength) {
                m_line.append(piece);
            } else {
                m_long = true;
                longBytes(std::string_view(m_line));
                longBytes(piece);
                m_line.clear();
            }
            if (end == std::string_view::npos) {
                return true;
            }
            ++m_number;
            const bool go = m_long ? longLine(m_number) : line(std::string_view(m_line), m_number);
            m_line.clear();
            m_long = false;
            if (!go) {
                return false;
            }
            bytes.remove_prefix(end + 1);
        }
        return true;
    }

    // What follows the last line end: a line torn by a crash.
    std::string_view Rest() const { return m_line; }
    bool RestIsLong() const { return m_long; }
    uint64_t NextNumber() const { return m_number + 1; }

  private:
    std::string m_line;
    bool m_long = false;
    uint64_t m_number = 0;
};

} // namespace exactjournal
