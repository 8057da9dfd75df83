#include "path/exactjournal.h"

#include "path/startdata.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Prefix(int32_t n) {
    return "n" + std::to_string(n) + "-";
}

std::string WitnessName(int32_t n, uint64_t job) {
    return Prefix(n) + "taak-" + std::to_string(job) + ".txt";
}

std::string DescribeErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "de schijf is vol";
    case EFBIG:
        return "het bestand wordt te groot";
    case EACCES:
    case EPERM:
    case EROFS:
        return "geen toestemming om daar te schrijven";
    case ENOENT:
    case ENOTDIR:
        return "de map bestaat niet";
    case EIO:
        return "invoer-/uitvoerfout van de schijf";
    default:
        return std::string("fout ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

// Writes all bytes, going on after a short write or a signal.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A file written beside its final name, synced, and renamed over it, so that
// the name always holds a complete file.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "kan '" + temporary + "' niet aanmaken: " + DescribeErrno(errno);
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    if (::close(fd) != 0 || !ok) {
        error = "kan '" + temporary + "' niet schrijven: " + DescribeErrno(ok ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "kan '" + path + "' niet vervangen: " + DescribeErrno(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

template <typename T> bool ParseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool IsJournalName(const std::string& name, int32_t n) {
    const std::string prefix = Prefix(n);
    const std::string suffix = ".journaal";
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

// One journal of this process, opened fresh so that no other process and no
// torn line from an earlier run is ever appended to.
class JournalFile {
  public:
    ~JournalFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool Open(const std::string& dir, int32_t n, std::string& error) {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
            std::strcpy(host, "machine");
        }
        for (char* c = host; *c != '\0'; ++c) {
            if (*c == '/' || *c == ' ') {
                *c = '_';
            }
        }
        const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        m_path = dir + "/" + Prefix(n) + host + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(now) + ".journaal";
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            error = "kan het journaal '" + m_path + "' niet aanmaken: " + DescribeErrno(errno);
            return false;
        }
        // The new name itself must survive a crash of the machine.
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        m_lastSync = std::chrono::steady_clock::now();
        return true;
    }

    bool Append(const std::string& line, std::string& error) {
        if (!WriteAll(m_fd, line)) {
            error = "kan niet in het journaal '" + m_path + "' schrijven: " + DescribeErrno(errno);
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastSync >= std::chrono::seconds(1)) {
            m_lastSync = now;
            return Sync(error);
        }
        return true;
    }

    bool Sync(std::string& error) {
        if (::fsync(m_fd) != 0) {
            error = "kan het journaal '" + m_path + "' niet vastleggen: " + DescribeErrno(errno);
            return false;
        }
        return true;
    }

    bool Close(std::string& error) {
        const bool synced = Sync(error);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && synced) {
            error = "kan het journaal '" + m_path + "' niet afsluiten: " + DescribeErrno(errno);
            return false;
        }
        return synced;
    }

  private:
    std::string m_path;
    int m_fd = -1;
    std::chrono::steady_clock::time_point m_lastSync;
};

// Whether a (length, job) pair beats another: longer, or as long and earlier.
bool Beats(int32_t length, uint64_t job, int32_t bestLength, uint64_t bestJob) {
    return length > bestLength || (length == bestLength && length >= 0 && job < bestJob);
}

} // namespace

std::string ExactJournalLineText(int32_t n, const ExactJournalLine& line) {
    return "n" + std::to_string(n) + " taak " + std::to_string(line.Job) + " lengte " +
           std::to_string(line.Length) + " ritten " + std::to_string(line.Runs) + "\n";
}

void ReadExactJournalText(std::string_view text, int32_t n,
                          std::map<uint64_t, ExactJournalLine>& lines) {
    const std::string side = "n" + std::to_string(n);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return; // torn: the process died while writing it
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        std::string_view words[7];
        std::size_t count = 0;
        std::string_view rest = line;
        while (!rest.empty() && count < 7) {
            const std::size_t space = rest.find(' ');
            words[count++] = rest.substr(0, space);
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        ExactJournalLine entry;
        if (count != 7 || !rest.empty() || words[0] != side || words[1] != "taak" ||
            words[3] != "lengte" || words[5] != "ritten" || !ParseNumber(words[2], entry.Job) ||
            !ParseNumber(words[4], entry.Length) || !ParseNumber(words[6], entry.Runs)) {
            continue;
        }
        if (entry.Length < -1) {
            continue;
        }
        lines[entry.Job] = entry;
    }
}

std::map<uint64_t, ExactJournalLine> ReadExactJournals(const std::string& dir, int32_t n) {
    std::map<uint64_t, ExactJournalLine> lines;
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) {
        return lines;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsJournalName(name, n)) {
            continue;
        }
        const int fd = ::open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::string text;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        ReadExactJournalText(text, n, lines);
    }
    ::closedir(folder);
    return lines;
}

JournaledSearchResult RunJournaledExactSearch(ExactSearchOptions options, const std::string& dir) {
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

    std::map<uint64_t, ExactJournalLine> done = ReadExactJournals(dir, n);
    // A line naming a job the search does not have is not ours to trust.
    std::erase_if(done, [&](const auto& entry) { return entry.first >= total; });
    int32_t bestLength = -1;
    uint64_t bestJob = 0;
    for (const auto& [job, line] : done) {
        if (inPart(job)) {
            ++result.JobsFromJournal;
            if (Beats(line.Length, job, bestLength, bestJob)) {
                bestLength = line.Length;
                bestJob = job;
            }
        }
    }

    JournalFile journal;
    if (!journal.Open(dir, n, result.Error)) {
        return result;
    }
    std::string lastWitness;
    options.SkipJob = [&](uint64_t job) { return done.contains(job); };
    options.JobFinished = [&](uint64_t job, const PathWitness& best, uint64_t runs) {
        if (Beats(best.Length, job, bestLength, bestJob)) {
            const std::string path = dir + "/" + WitnessName(n, job);
            const std::string text = StartDataFileText(StartDataLines(
                best.N, best.Board, best.InitX, best.InitY, best.InitO, best.Length));
            if (!WriteFileWhole(path, text, result.Error)) {
                return false;
            }
            // Only this process's own older witness goes; others keep theirs.
            if (!lastWitness.empty()) {
                ::unlink(lastWitness.c_str());
            }
            lastWitness = path;
            bestLength = best.Length;
            bestJob = job;
        }
        const ExactJournalLine line{job, best.Length, runs};
        if (!journal.Append(ExactJournalLineText(n, line), result.Error)) {
            return false;
        }
        done[job] = line;
        return true;
    };
    const ExactSearchResult run = RunExactSearch(options);
    if (!journal.Close(result.Error) || !result.Error.empty()) {
        return result;
    }

    ExactSearchResult& whole = result.Search;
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
    if (bestLength < 0) {
        return result;
    }
    // The best job walked once more gives its witness, the same one an
    // uninterrupted search keeps, and checks the journal's length.
    ExactSearchOptions again;
    again.N = n;
    again.Shard = static_cast<int32_t>(bestJob + 1);
    again.ShardCount = static_cast<int32_t>(total);
    const ExactSearchResult one = RunExactSearch(again);
    if (!one.Complete || one.Best.Length != bestLength) {
        result.Error = "het journaal in '" + dir + "' zegt lengte " + std::to_string(bestLength) +
                       " voor taak " + std::to_string(bestJob) + ", maar die taak geeft " +
                       std::to_string(one.Best.Length);
        return result;
    }
    whole.Best = one.Best;
    return result;
}
