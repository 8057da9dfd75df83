#include "path/exactjournal.h"

#include "base/startdata.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Warnings kept by their place; beyond these they are only counted, so that a
// folder full of garbage cannot fill the memory or the screen.
constexpr std::size_t MaxWarnings = 20;

std::string Prefix(int32_t n) {
    return "n" + std::to_string(n) + "-";
}

std::string Side(int32_t n) {
    return "n" + std::to_string(n);
}

std::string WitnessName(int32_t n, uint64_t job) {
    return Prefix(n) + "taak-" + std::to_string(job) + ".txt";
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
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
        return "geen toestemming";
    case ENOENT:
        return "bestaat niet";
    case ENOTDIR:
        return "geen map";
    case ELOOP:
        return "een kring van koppelingen";
    case EIO:
        return "invoer-/uitvoerfout van de schijf";
    default:
        return std::string("fout ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

std::string HexCheckValue(uint32_t value) {
    char text[9];
    constexpr char Hex[] = "0123456789abcdef";
    for (int i = 7; i >= 0; --i) {
        text[i] = Hex[value & 0x0F];
        value >>= 4;
    }
    text[8] = '\0';
    return text;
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

void SyncFolder(const std::string& dir) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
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

// A number in the one form the program writes: digits only, no leading zero.
bool ParsePlain(std::string_view text, uint64_t& value) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A run length: -1 (no run) or a plain number that fits.
bool ParseLength(std::string_view text, int32_t& value) {
    if (text == "-1") {
        value = -1;
        return true;
    }
    uint64_t plain = 0;
    if (!ParsePlain(text, plain) || plain > uint64_t(INT32_MAX)) {
        return false;
    }
    value = static_cast<int32_t>(plain);
    return true;
}

bool IsCheckValueText(std::string_view text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

enum class LineVerdict {
    Trusted,
    NotALine,  // not of the form the program writes
    BadCheck,  // of that form, but its check value does not match
    NoSuchJob, // a job number the search does not have
};

// Judges one line (without its end) of a journal of side n, whose search has
// `total` jobs. Fills `entry` as far as the line could be read.
LineVerdict JudgeLine(std::string_view line, int32_t n, uint64_t total, ExactJournalLine& entry) {
    std::array<std::string_view, 9> words;
    std::size_t count = 0;
    std::string_view rest = line;
    for (;;) {
        if (count == words.size()) {
            return LineVerdict::NotALine;
        }
        const std::size_t space = rest.find(' ');
        words[count++] = rest.substr(0, space);
        if (space == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(space + 1);
    }
    if ((count != 7 && count != 9) || words[0] != Side(n) || words[1] != "taak" ||
        words[3] != "lengte" || words[5] != "ritten" || !ParsePlain(words[2], entry.Job) ||
        !ParseLength(words[4], entry.Length) || !ParsePlain(words[6], entry.Runs)) {
        return LineVerdict::NotALine;
    }
    entry.Checked = count == 9;
    if (entry.Checked) {
        if (words[7] != "crc" || !IsCheckValueText(words[8])) {
            return LineVerdict::NotALine;
        }
        const std::size_t content = static_cast<std::size_t>(words[7].data() - line.data()) - 1;
        if (HexCheckValue(ExactJournalCheckValue(line.substr(0, content))) != words[8]) {
            return LineVerdict::BadCheck;
        }
    }
    return entry.Job < total ? LineVerdict::Trusted : LineVerdict::NoSuchJob;
}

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

// Opens a journal for reading only when it is a regular file: stat first, so
// that a FIFO or a device is never opened, and the opened file checked again,
// without blocking, for one that was swapped in meanwhile. -1 with a warning
// otherwise.
int OpenRegular(const std::string& path, std::string& warning) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        warning = "kan '" + path + "' niet lezen: " + DescribeErrno(errno) + "; overgeslagen";
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        warning = "'" + path + "' is geen gewoon bestand; overgeslagen";
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        warning = "kan '" + path + "' niet lezen: " + DescribeErrno(errno) + "; overgeslagen";
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        warning = "'" + path + "' is geen gewoon bestand; overgeslagen";
        return -1;
    }
    return fd;
}

bool IsJournalName(const std::string& name, int32_t n) {
    const std::string prefix = Prefix(n);
    const std::string suffix = ".journaal";
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

// The names in a folder that `keep` accepts, sorted, so that every reader
// meets the files in the same order.
bool ListFolder(const std::string& dir, const std::function<bool(const std::string&)>& keep,
                std::vector<std::string>& names, std::string& error) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) {
        error = "kan de map '" + dir + "' niet lezen: " + DescribeErrno(errno);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            break;
        }
        const std::string name = entry->d_name;
        if (keep(name)) {
            names.push_back(name);
        }
    }
    const int listError = errno;
    ::closedir(folder);
    if (listError != 0) {
        error = "kan de map '" + dir + "' niet lezen: " + DescribeErrno(listError);
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

// Reads journal files into an ExactJournalRead by the rules in the header.
class JournalReader {
  public:
    JournalReader(int32_t n, ExactJournalRead& read)
        : m_n(n), m_total(ExactSearchJobCount(n)), m_read(read) {}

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
        const std::size_t file = m_read.Files.size();
        m_read.Files.push_back({path, 0});
        LineSplitter splitter;
        std::array<char, 65536> buffer;
        for (;;) {
            if (stop != nullptr && stop->load()) {
                m_read.Stopped = true;
                return false;
            }
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                Warn("kan '" + path + "' niet verder lezen: " + DescribeErrno(errno));
                return true;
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
                    Warn(Place(file, number) + ": te lang voor een journaalregel; niet vertrouwd");
                    return true;
                },
                [](std::string_view) {});
            if (!go) {
                return false;
            }
        }
        if (splitter.RestIsLong()) {
            Warn(Place(file, splitter.NextNumber()) +
                 ": te lang voor een journaalregel; niet vertrouwd");
        }
        return true;
    }

    void Finish() {
        if (m_unshown > 0) {
            m_read.Warnings.push_back("nog " + std::to_string(m_unshown) +
                                      " meldingen over het journaal niet getoond");
        }
        if (!m_read.Error.empty()) {
            m_read.Lines.clear();
        }
    }

  private:
    std::string Place(std::size_t file, uint64_t number) const {
        return m_read.Files[file].Path + ":" + std::to_string(number);
    }

    bool TakeLine(std::size_t file, std::string_view text, uint64_t number) {
        ExactJournalLine entry;
        switch (JudgeLine(text, m_n, m_total, entry)) {
        case LineVerdict::NotALine:
            Warn(Place(file, number) + ": geen journaalregel; niet vertrouwd");
            return true;
        case LineVerdict::BadCheck:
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
        entry.File = file;
        entry.LineNumber = number;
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
        ++m_read.Files[file].Lines;
        return true;
    }

    int32_t m_n;
    uint64_t m_total;
    ExactJournalRead& m_read;
    uint64_t m_unshown = 0;
};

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
        m_path = JoinPath(m_dir, Prefix(m_n) + host + "-" + std::to_string(::getpid()) + "-" +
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

// Whether a (length, job) pair beats another: longer, or as long and earlier.
bool Beats(int32_t length, uint64_t job, int32_t bestLength, uint64_t bestJob) {
    return length > bestLength || (length == bestLength && length >= 0 && job < bestJob);
}

// Removes the witness files of jobs whose lines are known and beaten by the
// best job. A witness of a job not known here may be another process's best,
// so it stays. Failures are no matter: a witness left behind is only a file.
void RemoveBeatenWitnesses(const std::string& dir, int32_t n,
                           const std::map<uint64_t, ExactJournalLine>& known, int32_t bestLength,
                           uint64_t bestJob) {
    const std::string prefix = Prefix(n) + "taak-";
    std::vector<std::string> names;
    std::string ignored;
    ListFolder(
        dir,
        [&](const std::string& name) {
            return name.starts_with(prefix) && name.ends_with(".txt") &&
                   name.size() > prefix.size() + 4;
        },
        names, ignored);
    for (const std::string& name : names) {
        uint64_t job = 0;
        if (!ParsePlain(
                std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4),
                job)) {
            continue;
        }
        const auto it = known.find(job);
        if (it != known.end() && Beats(bestLength, bestJob, it->second.Length, job)) {
            ::unlink(JoinPath(dir, name).c_str());
        }
    }
}

// Copies a journal to `out` (-1: nowhere), giving each trusted line without a
// check value its check value; every other byte is copied as it is. Counts
// the lines given one.
bool ConvertFile(const std::string& path, int32_t n, uint64_t total, int out,
                 const std::atomic<bool>* stop, uint64_t& converted, std::string& error) {
    std::string warning;
    const int in = OpenRegular(path, warning);
    if (in < 0) {
        error = warning;
        return false;
    }
    converted = 0;
    std::string pending;
    int failure = 0;
    const auto flush = [&] {
        if (out >= 0 && failure == 0 && !WriteAll(out, pending)) {
            failure = errno;
        }
        pending.clear();
    };
    const auto emit = [&](std::string_view bytes) {
        pending.append(bytes);
        if (pending.size() >= 65536) {
            flush();
        }
    };
    LineSplitter splitter;
    std::array<char, 65536> buffer;
    bool stopped = false;
    for (;;) {
        if (stop != nullptr && stop->load()) {
            stopped = true;
            break;
        }
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failure = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        splitter.Feed(
            std::string_view(buffer.data(), static_cast<std::size_t>(got)),
            [&](std::string_view line, uint64_t) {
                ExactJournalLine entry;
                emit(line);
                if (JudgeLine(line, n, total, entry) == LineVerdict::Trusted && !entry.Checked) {
                    emit(" crc " + HexCheckValue(ExactJournalCheckValue(line)));
                    ++converted;
                }
                emit("\n");
                return true;
            },
            [&](uint64_t) {
                emit("\n");
                return true;
            },
            emit);
    }
    ::close(in);
    if (!splitter.RestIsLong()) {
        emit(splitter.Rest());
    }
    flush();
    if (stopped) {
        error = "onderbroken; '" + path + "' niet omgezet";
        return false;
    }
    if (failure != 0) {
        error = "kan '" + path + "' niet omzetten: " + DescribeErrno(failure);
        return false;
    }
    return true;
}

} // namespace

uint32_t ExactJournalCheckValue(std::string_view text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : text) {
        crc = CrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string ExactJournalLineText(int32_t n, const ExactJournalLine& line) {
    const std::string content = Side(n) + " taak " + std::to_string(line.Job) + " lengte " +
                                std::to_string(line.Length) + " ritten " +
                                std::to_string(line.Runs);
    return content + " crc " + HexCheckValue(ExactJournalCheckValue(content)) + "\n";
}

ExactJournalRead ReadExactJournalFolder(const std::string& dir, int32_t n,
                                        const std::atomic<bool>* stop) {
    ExactJournalRead read;
    std::vector<std::string> names;
    if (!ListFolder(
            dir, [&](const std::string& name) { return IsJournalName(name, n); }, names,
            read.Error)) {
        return read;
    }
    JournalReader reader(n, read);
    for (const std::string& name : names) {
        if (stop != nullptr && stop->load()) {
            read.Stopped = true;
            break;
        }
        const std::string path = JoinPath(dir, name);
        std::string warning;
        const int fd = OpenRegular(path, warning);
        if (fd < 0) {
            reader.Warn(warning);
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

std::map<uint64_t, ExactJournalLine> ReadExactJournals(const std::string& dir, int32_t n) {
    return ReadExactJournalFolder(dir, n).Lines;
}

std::string ExactJournalPlace(const ExactJournalRead& read, const ExactJournalLine& line) {
    if (line.LineNumber == 0 || line.File >= read.Files.size()) {
        return std::string();
    }
    return read.Files[line.File].Path + ":" + std::to_string(line.LineNumber);
}

const ExactJournalLine* BestExactJournalLine(const ExactJournalRead& read) {
    const ExactJournalLine* best = nullptr;
    for (const auto& [job, line] : read.Lines) {
        if (line.Length >= 0 && (best == nullptr || line.Length > best->Length)) {
            best = &line;
        }
    }
    return best;
}

std::string ExactJournalWitness(const std::string& dir, int32_t n, uint64_t job) {
    const std::string path = JoinPath(dir, WitnessName(n, job));
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string();
}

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
            RemoveBeatenWitnesses(dir, n, done, folderBestLength, folderBestJob);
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
    // Witnesses left by earlier runs, of jobs now known to be beaten.
    if (folderBestLength >= 0) {
        RemoveBeatenWitnesses(dir, n, done, folderBestLength, folderBestJob);
    }
    if (bestLength < 0) {
        return result;
    }
    if (walkedBest) {
        whole.Best = *walkedBest;
        return result;
    }
    // A best job from the journal is walked once more: that gives its
    // witness, the same one an uninterrupted search keeps, and checks the
    // journal's length.
    ExactSearchOptions again;
    again.N = n;
    again.Shard = static_cast<int32_t>(bestJob + 1);
    again.ShardCount = static_cast<int32_t>(total);
    // A search already stopped (Ctrl-C, --seconds) still gets the witness of
    // its best so far: one job more. Otherwise a signal ends this walk too.
    if (options.Stop == nullptr || !options.Stop->load()) {
        again.Stop = options.Stop;
    }
    const ExactSearchResult one = RunExactSearch(again);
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
    return result;
}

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
        const uint64_t j = i + rng() % (jobs.size() - i);
        std::swap(jobs[i], jobs[j]);
    }
    std::set<uint64_t> chosen(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(draw));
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
    result.Complete = run.Complete && !result.Differs;
    return result;
}

ExactJournalConversion ConvertExactJournals(const std::string& dir, int32_t n,
                                            const std::atomic<bool>* stop) {
    ExactJournalConversion result;
    const ExactJournalRead read = ReadExactJournalFolder(dir, n, stop);
    if (!read.Error.empty()) {
        result.Error = read.Error;
        return result;
    }
    if (read.Stopped) {
        result.Error = "onderbroken; niets omgezet";
        return result;
    }
    const uint64_t total = ExactSearchJobCount(n);
    for (const ExactJournalFile& file : read.Files) {
        // A first pass only counts, so that a file with nothing to convert
        // is not written (the folder may be read-only).
        uint64_t converted = 0;
        if (!ConvertFile(file.Path, n, total, -1, stop, converted, result.Error)) {
            return result;
        }
        if (converted == 0) {
            continue;
        }
        struct stat info {};
        if (::stat(file.Path.c_str(), &info) != 0) {
            result.Error = "kan '" + file.Path + "' niet lezen: " + DescribeErrno(errno);
            return result;
        }
        const std::string temporary = file.Path + ".tmp-" + std::to_string(::getpid());
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            result.Error = "kan '" + temporary + "' niet aanmaken: " + DescribeErrno(errno);
            return result;
        }
        const bool written = ConvertFile(file.Path, n, total, out, stop, converted, result.Error);
        // The owner too, as far as this process may set it.
        if (written && ::fchown(out, info.st_uid, info.st_gid) != 0) {
            errno = 0;
        }
        const bool kept = written && ::fchmod(out, info.st_mode & 07777) == 0 && ::fsync(out) == 0;
        const int keepErrno = errno;
        if (::close(out) != 0 || !kept || ::rename(temporary.c_str(), file.Path.c_str()) != 0) {
            if (result.Error.empty()) {
                result.Error = "kan '" + file.Path +
                               "' niet vervangen: " + DescribeErrno(kept ? errno : keepErrno);
            }
            ::unlink(temporary.c_str());
            return result;
        }
        result.Converted.push_back({file.Path, converted});
    }
    SyncFolder(dir);
    return result;
}
