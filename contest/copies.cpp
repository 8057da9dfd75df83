/*
 * Links entries that share a run key, both among themselves and with runs known beforehand. The
 * links are stored as names, not positions, so they stay right when the list is sorted afterwards.
 */
#include "contest/copies.h"

#include <unordered_map>

void MarkCopies(std::vector<CheckedEntry>& entries, const EntryOrder& earlier) {
    const EntryOrder before = earlier ? earlier : [](const CheckedEntry& a, const CheckedEntry& b) {
        return a.name < b.name;
    };
    // The first entry of every run, then every other entry of it points there.
    std::unordered_map<std::string_view, std::size_t> first;
    // The map's keys are views into the entries' own runKey strings, so the vector and those keys
    // must stay untouched until the second pass is done. With equal keys for "b", "a" and "c", the
    // leader moves from "b" to "a" and stays there.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const CheckedEntry& e = entries[k];
        if (e.check.verdict == Verdict::Refused || e.check.runKey.empty())
            continue;
        const auto [at, added] = first.emplace(e.check.runKey, k);
        if (!added && before(e, entries[at->second]))
            at->second = k;
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        CheckedEntry& e = entries[k];
        // Cleared first, so that marking the same list again leaves no old link.
        e.copyOf.clear();
        if (e.check.verdict == Verdict::Refused || e.check.runKey.empty())
            continue;
        const std::size_t leader = first.at(e.check.runKey);
        if (leader != k)
            e.copyOf = entries[leader].name;
    }
}

KnownRuns ReadKnownRuns(const std::vector<EntrySource>& sources) {
    KnownRuns known;
    // When two files give the same run, emplace keeps the name of the one met first.
    for (const CheckedEntry& e : CheckSources(sources)) {
        if (e.check.verdict == Verdict::Refused)
            known.unread.push_back(e.name + ": " + e.check.refusal);
        else
            known.files.emplace(e.check.runKey, e.name);
    }
    return known;
}

void MarkKnown(std::vector<CheckedEntry>& entries, const KnownRuns& known) {
    for (CheckedEntry& e : entries) {
        if (e.check.verdict == Verdict::Refused)
            continue;
        if (const auto found = known.files.find(e.check.runKey); found != known.files.end())
            e.knownAs = found->second;
    }
}
