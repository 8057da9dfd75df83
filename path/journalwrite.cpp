// The journaled search: resumes from the folder's journals and appends a line
// for every job it finishes.
#include "path/journalshared.h"

#include "base/startdata.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace exactjournal;

namespace {

// One journal of this process, created fresh when its first line is written,
// so that no other process and no torn line from an earlier run is ever
// appended to, and a run with nothing to write leaves no file.
class JournalFile {
  public:
    JournalFile(std::string dir, int32_t n) : m_dir(std::move(dir)), m_n(n) {}

    ~JournalFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool Append(const std::string& line, std::string& error) {
        if (m_fd < 0 && !Open(error)) {
            return false;
        }
        if (!WriteAll(m_fd, line)) {
            error = "kan niet in het journaal '" + m_path + "' schrijven: " + DescribeErrno(errno);
            return false;
        }
        m_written = true;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastSync >= std::chrono::seconds(1)) {
            m_lastSync = now;
            return Sync(error);
        }
        return true;
    }

    bool Close(std::string& error) {
        if (m_fd < 0) {
            return true;
        }
        const bool synced = Sync(error);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && synced) {
            error = "kan het journaal '" + m_path + "' niet afsluiten: " + DescribeErrno(errno);
            return false;
        }
        return synced;
    }

    // After a failure: a journal that never got a byte goes again.
    void RemoveIfEmpty() {
        if (m_fd < 0 || m_written) {
            return;
        }
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_path.c_str());
    }

  private:
    bool Open(std::string& error) {
        const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        m_path = JoinPath(m_dir, Prefix(m_n) + HostName() + "-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(now) + ".journaal");
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            error = "kan het journaal '" + m_path + "' niet aanmaken: " + DescribeErrno(errno);
            return false;
        }
        // The new name itself must survive a crash of the machine.
        SyncFolder(m_dir);
        m_lastSync = std::chrono::steady_clock::now();
        return true;
    }

    bool Sync(std::string& error) {
        if (::fsync(m_fd) != 0) {
            error = "kan het journaal '" + m_path + "' niet vastleggen: " + DescribeErrno(errno);
            return false;
        }
        return true;
    }

    std::string m_dir;
    int32_t m_n;
    std::string m_path;
    int m_fd = -1;
    bool m_written = false;
    std::chrono::steady_clock::time_point m_lastSync;
};

} // namespace

JournaledSearchResult RunJournaledExactSearch(ExactSearchOptions options, const std::string& dir,
                                              const std::function<void(const std::string&)>& warn) {
    JournaledSearchResult result;
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        result.Error = "kan de map '" + dir + "' niet aanmaken: " + DescribeErrno(errno);
        return result;
    }
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        result.Error = "'" + dir + "' is geen map";
        return result;
    }
    const int32_t n = options.N;
    const uint64_t total = ExactSearchJobCount(n);
    const uint64_t shard = static_cast<uint64_t>(options.Shard);
    const uint64_t shardCount = static_cast<uint64_t>(options.ShardCount);
    const auto inPart = [&](uint64_t job) { return job % shardCount == shard - 1; };

    // What killed runs left; a folder that cannot be written keeps them.
    RemoveLeftTemporaries(dir, n);
    ExactJournalRead read = ReadExactJournalFolder(dir, n, options.Stop);
    if (warn) {
        for (const std::string& warning : read.Warnings) {
            warn(warning);
        }
    }
    if (!read.Error.empty()) {
        result.Error = read.Error;
        return result;
    }
    ExactSearchResult& whole = result.Search;
    if (read.Stopped) {
        return result; // incomplete, without a witness
    }
    std::map<uint64_t, ExactJournalLine> done = std::move(read.Lines);
    // The part's best gives the result; the best of the whole folder decides
    // which witness is kept beside the journals.
    int32_t bestLength = -1;
    uint64_t bestJob = 0;
    int32_t folderBestLength = -1;
    uint64_t folderBestJob = 0;
    for (const auto& [job, line] : done) {
        if (Beats(line.Length, job, folderBestLength, folderBestJob)) {
            folderBestLength = line.Length;
            folderBestJob = job;
        }
        if (inPart(job)) {
            ++result.JobsFromJournal;
            if (Beats(line.Length, job, bestLength, bestJob)) {
                bestLength = line.Length;
                bestJob = job;
            }
        }
    }

    JournalFile journal(dir, n);
    // The witness of the part's best job when this run walked it, so that
    // the job is not walked a second time for it.
    std::optional<PathWitness> walkedBest;
    options.SkipJob = [&](uint64_t job) { return done.contains(job); };
    options.JobFinished = [&](uint64_t job, const PathWitness& best, uint64_t runs) {
        const ExactJournalLine line{job, best.Length, runs};
        if (Beats(best.Length, job, folderBestLength, folderBestJob)) {
            const std::string text = StartDataFileText(StartDataLines(
                best.N, best.Board, best.InitX, best.InitY, best.InitO, best.Length));
            if (!WriteFileWhole(JoinPath(dir, WitnessName(n, job)), text, result.Error)) {
                return false;
            }
            folderBestLength = best.Length;
            folderBestJob = job;
            bool writeOwn = false;
            if (!TidyWitnesses(dir, n, done, false, folderBestLength, folderBestJob, writeOwn,
                               result.Error)) {
                return false;
            }
        }
        if (Beats(best.Length, job, bestLength, bestJob)) {
            bestLength = best.Length;
            bestJob = job;
            walkedBest = best;
        }
        if (!journal.Append(ExactJournalLineText(n, line), result.Error)) {
            return false;
        }
        done[job] = line;
        return true;
    };
    const ExactSearchResult run = RunExactSearch(options);
    if (!result.Error.empty()) {
        journal.RemoveIfEmpty();
        return result;
    }
    if (!journal.Close(result.Error)) {
        return result;
    }

    whole.Complete = true;
    whole.Jobs = 0;
    for (uint64_t job = shard - 1; job < total; job += shardCount) {
        ++whole.Jobs;
        const auto it = done.find(job);
        if (it == done.end()) {
            whole.Complete = false;
            continue;
        }
        whole.Runs += it->second.Runs;
    }
    whole.Complete = whole.Complete && run.Complete;
    // Witnesses left by earlier runs or other parts, now known to be beaten.
    bool writeOwn = false;
    if (folderBestLength >= 0 &&
        !TidyWitnesses(dir, n, done, done.size() == total, folderBestLength, folderBestJob,
                       writeOwn, result.Error)) {
        return result;
    }
    if (bestLength < 0) {
        return result;
    }
    // A best job from the journal is walked once more: that gives its
    // witness, the same one an uninterrupted search keeps, and checks the
    // journal's length. One this run walked itself has its witness already.
    ExactSearchResult one;
    if (walkedBest) {
        one.Complete = true;
        one.Best = *walkedBest;
    } else {
        ExactSearchOptions again;
        again.N = n;
        again.Shard = static_cast<int32_t>(bestJob + 1);
        again.ShardCount = static_cast<int32_t>(total);
        // A search already stopped (Ctrl-C, --seconds) still gets the witness
        // of its best so far: one job more. Otherwise a signal ends this walk
        // too.
        if (options.Stop == nullptr || !options.Stop->load()) {
            again.Stop = options.Stop;
        }
        one = RunExactSearch(again);
    }
    if (!one.Complete) {
        whole.Complete = false; // stopped: no witness to give
        return result;
    }
    if (one.Best.Length != bestLength) {
        const auto it = done.find(bestJob);
        const std::string place =
            it != done.end() ? ExactJournalPlace(read, it->second) : std::string();
        result.Error = "het journaal in '" + dir + "' zegt" +
                       (place.empty() ? std::string() : " in " + place) + " lengte " +
                       std::to_string(bestLength) + " voor taak " + std::to_string(bestJob) +
                       ", maar die taak geeft " + std::to_string(one.Best.Length);
        return result;
    }
    whole.Best = one.Best;
    // The folder's best is this part's: its witness, missing or not running
    // as its job does (another side, another length), is written again.
    std::string error;
    if (writeOwn && bestJob == folderBestJob &&
        !WriteFileWhole(
            JoinPath(dir, WitnessName(n, bestJob)),
            StartDataFileText(StartDataLines(n, one.Best.Board, one.Best.InitX, one.Best.InitY,
                                             one.Best.InitO, one.Best.Length)),
            error) &&
        warn) {
        warn(error);
    }
    return result;
}
