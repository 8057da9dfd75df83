#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

// What `telmaris search --exact --parts-dir MAP` does with a folder's journal
// besides searching: each reads the folder by the search's own rules, prints
// on standard output and returns the exit status.

// --status: where the proof stands, without searching or writing. 0 when
// every job is in the journal, 1 when not, 2 when the folder cannot be read
// or its lines contradict each other.
int RunJournalStatus(const QString& command, int32_t n, const std::string& dir,
                     const std::atomic<bool>* stop);

// --verify K: walks K jobs drawn at random and the best job again and
// compares them with their lines. 0 when all agree, 1 at a difference or when
// stopped, 2 when there is nothing to verify or the folder cannot be trusted.
int RunJournalVerify(const QString& command, int32_t n, const std::string& dir, uint64_t count,
                     uint64_t seed, int32_t threads, bool terminal, const std::atomic<bool>* stop);

// --convert: gives lines written without a check value their check value.
int RunJournalConvert(const QString& command, int32_t n, const std::string& dir,
                      const std::atomic<bool>* stop);
