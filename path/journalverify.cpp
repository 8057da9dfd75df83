// Verification: jobs drawn from a journal walked again and compared.
#include "path/journalshared.h"

#include <algorithm>
#include <random>
#include <set>

// Walks a sample of the journal's jobs again and compares length and runs with what their lines
// claim. The sample is drawn by seed from the jobs in the journal, and the best job is added to
// it; the search then skips every job outside it. The first difference is kept and ends the
// comparison.
ExactJournalVerification
VerifyExactJournal(const ExactJournalRead& read, int32_t n, uint64_t count, uint64_t seed,
                   int32_t threads, const std::atomic<bool>* stop,
                   const std::function<void(uint64_t, uint64_t)>& progress) {
    ExactJournalVerification result;
    std::vector<uint64_t> jobs;
    jobs.reserve(read.Lines.size());
    for (const auto& [job, line] : read.Lines) {
        jobs.push_back(job);
    }
    // The first `draw` places of a shuffle, by the generator's own numbers so
    // that a seed draws the same jobs with any standard library.
    std::mt19937_64 rng(seed);
    const uint64_t draw = std::min<uint64_t>(count, jobs.size());
    for (uint64_t i = 0; i < draw; ++i) {
        // Picks from the places not yet drawn, so no job comes twice: with 10 jobs and i = 3 the
        // remainder is 0 to 6 and j is 3 to 9.
        const uint64_t j = i + rng() % (jobs.size() - i);
        std::swap(jobs[i], jobs[j]);
    }
    std::set<uint64_t> chosen(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(draw));
    // The longest run is the journal's main claim, so it is walked even when count is 0. The set
    // absorbs it if it was drawn already.
    if (const ExactJournalLine* best = BestExactJournalLine(read)) {
        chosen.insert(best->Job);
    }
    if (chosen.empty()) {
        result.Complete = true;
        return result;
    }

    ExactSearchOptions options;
    options.N = n;
    options.Threads = threads;
    options.Stop = stop;
    options.Progress = progress;
    options.SkipJob = [&](uint64_t job) { return !chosen.contains(job); };
    options.JobFinished = [&](uint64_t job, const PathWitness& best, uint64_t runs) {
        const ExactJournalLine& line = read.Lines.at(job);
        ++result.Jobs;
        if (best.Length != line.Length || runs != line.Runs) {
            result.Differs = true;
            result.First = {line, best.Length, runs};
            return false;
        }
        return true;
    };
    const ExactSearchResult run = RunExactSearch(options);
    // A difference is never reported as complete, whatever the search itself returns.
    result.Complete = run.Complete && !result.Differs;
    return result;
}
