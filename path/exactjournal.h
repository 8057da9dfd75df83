#pragma once

#include "path/exactsearch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A journal of the exact search in a folder, so that a search killed at any
// moment (kill -9, a preempted job) loses only the jobs it was running, and
// the proof of a maximum that anyone can read and re-check.
//
// Every process that searches appends to a journal file of its own, created
// fresh (nN-host-pid-time.journaal) when its first job ends, one line per job
// it has walked to the end:
//
//     nN taak J lengte L ritten R crc C
//
// J the job's number in the whole search, L its longest run (-1 for none), R
// its runs, every number in its plain decimal form, and C the CRC-32 of the
// text before " crc " as eight lower-case hex digits. Several processes, parts
// of one search or not, may therefore share a folder, also on a shared
// volume, without locking. A line is written with one write(2) right after
// its job ends, and the file is synced at least once a second.
//
// How a folder is read (the same rules for resuming, --status, --verify and
// --convert): only regular files named nN-*.journaal are read, without
// blocking and without keeping more than one line in memory; anything else
// with such a name is skipped with a warning, but a journal that is there and
// cannot be read (its mode, a disk error) makes the read an error. A line is
// trusted only when it is exactly of the form above, names a job the search
// has, and its check value matches. A line of the earlier form without
// " crc C" is trusted by --convert alone, which a person runs on purpose;
// everywhere else it is not trusted, with a warning that says how to convert. Every other line
// is not trusted, and its job counts as not done: a damaged line, a line
// longer than any the program writes, a job number with a sign or a leading
// zero, a line of another side. Each of these is named in a warning
// (file:line). A last line without its line end was torn by a crash and is
// passed over without a warning. Two trusted lines for one job that disagree
// make the whole folder untrusted: the read ends with an error naming both
// places. Identical lines for one job (two processes that did the same job)
// are harmless.
//
// The witness of the best job so far is kept beside the journals as a
// start-data file nN-taak-J.txt, written (and synced) before the job's line;
// witnesses of jobs it beats are removed.

struct ExactJournalLine {
    uint64_t Job = 0;
    int32_t Length = -1;
    uint64_t Runs = 0;
    // Where it was read: an index into ExactJournalRead::Files and its line
    // number there, from 1 (0 for a line not read from a file).
    std::size_t File = 0;
    uint64_t LineNumber = 0;
    bool Checked = false; // read with a check value that matched
};

// The journal line of a job, with its check value and its line end.
std::string ExactJournalLineText(int32_t n, const ExactJournalLine& line);

// The check value of a line's text before " crc ": its CRC-32 (the one of
// zlib and PNG).
uint32_t ExactJournalCheckValue(std::string_view text);

// No line the program writes is longer than this (its line end not counted).
inline constexpr std::size_t MaxExactJournalLineLength = 128;

struct ExactJournalFile {
    std::string Path;
    uint64_t Lines = 0; // trusted lines in it, a duplicate of another included
};

struct ExactJournalRead {
    std::map<uint64_t, ExactJournalLine> Lines; // trusted, by job
    std::vector<ExactJournalFile> Files;        // the journals read, by name
    std::vector<std::string> Warnings;          // Dutch, one per line or file not trusted
    std::string Error;    // not empty: nothing in the folder can be trusted (Dutch)
    bool Stopped = false; // the stop flag was set before the read ended
};

enum class ExactJournalTrust {
    CheckedOnly,   // lines with a matching check value only
    AlsoUnchecked, // also lines of the earlier form: for --convert only
};

// Reads every journal of side n in the folder, by the rules above. Warnings
// beyond the first few are counted in a last one instead of kept.
ExactJournalRead ReadExactJournalFolder(const std::string& dir, int32_t n,
                                        const std::atomic<bool>* stop = nullptr,
                                        ExactJournalTrust trust = ExactJournalTrust::CheckedOnly);

// The journal files of side n in the folder, by name; none when it cannot be
// listed. A search's output must be none of them.
std::vector<std::string> ExactJournalFiles(const std::string& dir, int32_t n);

// Whether a file of that name in a parts folder would be read as a journal of
// side n.
bool IsExactJournalName(const std::string& name, int32_t n);

// The trusted lines of a folder, by job; none when it cannot be trusted.
std::map<uint64_t, ExactJournalLine> ReadExactJournals(const std::string& dir, int32_t n);

// "file:line" of a line that was read.
std::string ExactJournalPlace(const ExactJournalRead& read, const ExactJournalLine& line);

// The best job of the lines read (longest, the first in job order), or none.
const ExactJournalLine* BestExactJournalLine(const ExactJournalRead& read);

// The witness file of a job in the folder, "" when there is no regular file.
std::string ExactJournalWitness(const std::string& dir, int32_t n, uint64_t job);

// A witness file nN-taak-J.txt in the folder, read and run as `telmaris
// check` reads and runs an entry.
struct ExactJournalWitnessFile {
    uint64_t Job = 0;
    std::string Path;
    // Its run's moves; -1 when it is no start-data file of side n starting on
    // the board whose run ends (Problem says why, in Dutch).
    int64_t Length = -1;
    std::string Problem;
};

// Every regular witness file of side n in the folder, by name.
std::vector<ExactJournalWitnessFile> ReadExactJournalWitnesses(const std::string& dir, int32_t n);

// The message that a witness runs longer than the journal's best (Dutch).
std::string WitnessBeyondJournal(const ExactJournalWitnessFile& witness, int32_t bestLength,
                                 uint64_t bestJob);

// The temporary files (F.tmp-HOST-PID) of side n in the folder: writes under
// way, or left by a process that was killed.
std::vector<std::string> ExactJournalTemporaries(const std::string& dir, int32_t n);

struct JournaledSearchResult {
    ExactSearchResult Search; // over the whole part, journal included
    uint64_t JobsFromJournal = 0;
    std::string Error; // not empty: the journal could not be read or kept (Dutch)
};

// Runs the part the options name, skipping the jobs the folder's journals
// hold and journalling every job it finishes; warn gets each warning of the
// read as soon as it is known. The result is the one an uninterrupted search
// of the part gives: the longest run over all its jobs, the first in job
// order, with its witness. A part whose jobs are all in the journal writes
// nothing, so a complete journal in a folder that cannot be written still
// gives its result.
JournaledSearchResult
RunJournaledExactSearch(ExactSearchOptions options, const std::string& dir,
                        const std::function<void(const std::string&)>& warn = nullptr);

struct ExactJournalDifference {
    ExactJournalLine Line; // what the journal says
    int32_t Length = -1;   // what the job gives, walked again
    uint64_t Runs = 0;
};

struct ExactJournalVerification {
    uint64_t Jobs = 0; // jobs walked again and compared
    bool Complete = false;
    bool Differs = false;
    ExactJournalDifference First; // when Differs: the first difference found
};

// Walks again `count` jobs drawn at random (with this seed) from the lines
// read, and the best job, and compares each one's length and runs with its
// line. Ends at the first difference.
// progress(done, jobs) comes about once a second.
ExactJournalVerification
VerifyExactJournal(const ExactJournalRead& read, int32_t n, uint64_t count, uint64_t seed,
                   int32_t threads, const std::atomic<bool>* stop,
                   const std::function<void(uint64_t, uint64_t)>& progress = nullptr);

struct ExactJournalConversion {
    std::vector<ExactJournalFile> Converted; // files rewritten, lines given a check value
    std::string Error;
};

// Gives every line of the earlier form that would be trusted with one its
// check value, rewriting each journal that has such lines whole (beside it,
// synced, renamed over it; its mode kept); every other byte stays as it was.
// A journal that is a symbolic link is converted where the link leads, so the
// link stays a link. Refuses a folder whose read (trusting such lines) has an
// error. No search may write to the folder meanwhile.
ExactJournalConversion ConvertExactJournals(const std::string& dir, int32_t n,
                                            const std::atomic<bool>* stop = nullptr);
