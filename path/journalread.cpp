// Reading a folder of journals by the trust rules in exactjournal.h.
#include "path/journalshared.h"

#include <array>
#include <cerrno>
#include <unistd.h>

using namespace exactjournal;

namespace {

// Warnings kept by their place; beyond these they are only counted, so that a
// folder full of garbage cannot fill the memory or the screen.
constexpr std::size_t MaxWarnings = 20;

// Reads journal files into an ExactJournalRead by the rules in the header.
class JournalReader {
  public:
    // Everything read goes straight into the caller's `read`, held by reference, so it must
    // outlive the reader. Call ReadFile for each journal and then Finish once, which adds the
    // closing warnings.
    JournalReader(std::string dir, int32_t n, ExactJournalTrust trust, ExactJournalRead& read)
        : m_dir(std::move(dir)), m_n(n), m_total(ExactSearchJobCount(n)), m_trust(trust),
          m_read(read) {}

    void Warn(std::string text) {
        if (m_read.Warnings.size() < MaxWarnings) {
            m_read.Warnings.push_back(std::move(text));
        } else {
            ++m_unshown;
        }
    }

    // Reads one open journal to its end; false when the read must stop (a
    // contradiction, or the stop flag).
    bool ReadFile(int fd, const std::string& path, const std::atomic<bool>* stop) {
        // The file is remembered by its index, not by a pointer, because Files grows with each
        // journal and may move its elements.
        const std::size_t file = m_read.Files.size();
        m_read.Files.push_back({path, 0});
        // The splitter lives outside the read loop, so a line cut by the end of one buffer is
        // completed by the next.
        LineSplitter splitter;
        std::array<char, 65536> buffer;
        for (;;) {
            // Tested before every read, so a stop waits for at most one buffer of 65536 bytes. An
            // interrupted read comes back here too and sees the flag.
            if (stop != nullptr && stop->load()) {
                m_read.Stopped = true;
                return false;
            }
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // Its unread lines may hold what decides the proof.
                m_read.Error =
                    "kan het journaal '" + path + "' niet verder lezen: " + DescribeErrno(errno);
                return false;
            }
            if (got == 0) {
                break;
            }
            const bool go = splitter.Feed(
                std::string_view(buffer.data(), static_cast<std::size_t>(got)),
                [&](std::string_view line, uint64_t number) {
                    return TakeLine(file, line, number);
                },
                [&](uint64_t number) {
                    // A line that is too long costs only itself: returning true lets the splitter
                    // go on with the next one.
                    Warn(Place(file, number) + ": te lang voor een journaalregel; niet vertrouwd");
                    return true;
                },
                [](std::string_view) {});
            if (!go) {
                return false;
            }
        }
        // Bytes after the last line end are never judged, so a short torn line is dropped silently
        // and its job does not count. Only a long one is reported, under the next number because
        // the splitter counts ended lines.
        if (splitter.RestIsLong()) {
            Warn(Place(file, splitter.NextNumber()) +
                 ": te lang voor een journaalregel; niet vertrouwd");
        }
        return true;
    }

    void Finish() {
        // These totals are pushed past the limit on purpose. With 25 warnings, 20 are kept and
        // this line reports the other 5.
        if (m_unshown > 0) {
            m_read.Warnings.push_back("nog " + std::to_string(m_unshown) +
                                      " meldingen over het journaal niet getoond");
        }
        if (m_unchecked > 0) {
            m_read.Warnings.push_back(
                std::to_string(m_unchecked) +
                " regels zonder controlegetal (een ouder journaal) tellen niet; wie ze "
                "vertrouwt, geeft ze hun controlegetal met 'telmaris search --size " +
                std::to_string(m_n) + " --exact --parts-dir " + m_dir + " --convert'");
        }
        // After an error no job may count as done, not even those from journals read before it. A
        // stopped read keeps its lines; callers see Stopped instead.
        if (!m_read.Error.empty()) {
            m_read.Lines.clear();
        }
    }

  private:
    std::string Place(std::size_t file, uint64_t number) const {
        return m_read.Files[file].Path + ":" + std::to_string(number);
    }

    // Returns false only for a contradiction, which ends the whole read. A line that is merely not
    // trusted gives a warning and true.
    bool TakeLine(std::size_t file, std::string_view text, uint64_t number) {
        ExactJournalLine entry;
        switch (JudgeLine(text, m_n, m_total, entry)) {
        case LineVerdict::NotALine:
            Warn(Place(file, number) + ": geen journaalregel; niet vertrouwd");
            return true;
        case LineVerdict::BadCheck:
            // The job number can be named here because JudgeLine fills the entry before it
            // compares the check value.
            Warn(Place(file, number) + ": het controlegetal klopt niet; taak " +
                 std::to_string(entry.Job) + " telt niet als gedaan");
            return true;
        case LineVerdict::NoSuchJob:
            Warn(Place(file, number) + ": taak " + std::to_string(entry.Job) +
                 " bestaat niet bij N = " + std::to_string(m_n) + " (" + std::to_string(m_total) +
                 " taken); niet vertrouwd");
            return true;
        case LineVerdict::Trusted:
            break;
        }
        // One edit of a line into the older form would otherwise pass any
        // claim: only a person who runs --convert vouches for such lines.
        if (!entry.Checked && m_trust == ExactJournalTrust::CheckedOnly) {
            Warn(Place(file, number) + ": zonder controlegetal; taak " + std::to_string(entry.Job) +
                 " telt niet als gedaan");
            ++m_unchecked;
            return true;
        }
        // The place must be set before the entry is copied into the map, since a later
        // contradiction reports it from there.
        entry.File = file;
        entry.LineNumber = number;
        // The first line of a job stays. A repeat with the same length and runs is harmless, but
        // if job 5 has length 12 in one line and 13 in another, neither can be preferred and the
        // read fails.
        const auto [it, added] = m_read.Lines.try_emplace(entry.Job, entry);
        if (!added && (it->second.Length != entry.Length || it->second.Runs != entry.Runs)) {
            const ExactJournalLine& first = it->second;
            m_read.Error = "tegenstrijdige journaalregels voor taak " + std::to_string(entry.Job) +
                           ": " + Place(first.File, first.LineNumber) + " zegt lengte " +
                           std::to_string(first.Length) + " ritten " + std::to_string(first.Runs) +
                           ", " + Place(file, number) + " zegt lengte " +
                           std::to_string(entry.Length) + " ritten " + std::to_string(entry.Runs) +
                           "; geen van beide is te vertrouwen";
            return false;
        }
        // Counts each accepted line, repeats included, so the sum over the files can exceed the
        // number of jobs in Lines.
        ++m_read.Files[file].Lines;
        return true;
    }

    std::string m_dir;
    int32_t m_n;
    uint64_t m_total;
    ExactJournalTrust m_trust;
    ExactJournalRead& m_read;
    uint64_t m_unshown = 0;
    uint64_t m_unchecked = 0;
};

} // namespace

ExactJournalRead ReadExactJournalFolder(const std::string& dir, int32_t n,
                                        const std::atomic<bool>* stop, ExactJournalTrust trust) {
    ExactJournalRead read;
    std::vector<std::string> names;
    if (!ListFolder(
            dir, [&](const std::string& name) { return IsJournalName(name, n); }, names,
            read.Error)) {
        return read;
    }
    JournalReader reader(dir, n, trust, read);
    for (const std::string& name : names) {
        if (stop != nullptr && stop->load()) {
            read.Stopped = true;
            break;
        }
        const std::string path = JoinPath(dir, name);
        std::string warning;
        bool unreadable = false;
        const int fd = OpenRegular(path, warning, &unreadable);
        if (fd < 0 && unreadable) {
            // A journal that is there but cannot be read is no missing work:
            // counting its jobs as not done would redo them beside it.
            read.Error = warning;
            // Leaves the loop instead of returning, so that Finish still runs and clears the lines
            // already collected.
            break;
        }
        // Any other refusal, such as a name that is no regular file, costs only that file.
        if (fd < 0) {
            reader.Warn(warning + "; overgeslagen");
            continue;
        }
        const bool go = reader.ReadFile(fd, path, stop);
        ::close(fd);
        if (!go) {
            break;
        }
    }
    reader.Finish();
    return read;
}

// A folder that cannot be listed is not reported here: the error text is dropped and the caller
// gets whatever names were collected.
std::vector<std::string> ExactJournalFiles(const std::string& dir, int32_t n) {
    std::vector<std::string> names;
    std::string error;
    ListFolder(
        dir, [&](const std::string& name) { return IsJournalName(name, n); }, names, error);
    for (std::string& name : names) {
        name = JoinPath(dir, name);
    }
    return names;
}

bool IsExactJournalName(const std::string& name, int32_t n) {
    return IsJournalName(name, n);
}

// Gives the lines alone. After a read error the map is empty, so a caller that must tell this from
// an empty folder needs ReadExactJournalFolder.
std::map<uint64_t, ExactJournalLine> ReadExactJournals(const std::string& dir, int32_t n) {
    return ReadExactJournalFolder(dir, n).Lines;
}

std::string ExactJournalPlace(const ExactJournalRead& read, const ExactJournalLine& line) {
    // Lines read from a journal are numbered from 1, so number 0 means that the entry has no place
    // to name.
    if (line.LineNumber == 0 || line.File >= read.Files.size()) {
        return std::string();
    }
    return read.Files[line.File].Path + ":" + std::to_string(line.LineNumber);
}

const ExactJournalLine* BestExactJournalLine(const ExactJournalRead& read) {
    const ExactJournalLine* best = nullptr;
    for (const auto& [job, line] : read.Lines) {
        // The map runs by rising job number and only a longer line replaces the best, so a tie
        // goes to the lowest job, as in Beats: jobs 3 and 7 both at length 40 give job 3. Jobs
        // without a run (-1) are passed over, and if no others exist the result is null. The
        // pointer is into read.Lines and lives no longer than that map.
        if (line.Length >= 0 && (best == nullptr || line.Length > best->Length)) {
            best = &line;
        }
    }
    return best;
}
