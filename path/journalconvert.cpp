// Conversion: lines of the older form given their check value.
#include "path/journalshared.h"

#include <array>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace exactjournal;

namespace {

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

ExactJournalConversion ConvertExactJournals(const std::string& dir, int32_t n,
                                            const std::atomic<bool>* stop) {
    ExactJournalConversion result;
    const ExactJournalRead read =
        ReadExactJournalFolder(dir, n, stop, ExactJournalTrust::AlsoUnchecked);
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
        // Renaming over a link would put a copy in its place and leave the
        // file it leads to as it was: the file itself is replaced instead.
        char* resolved = ::realpath(file.Path.c_str(), nullptr);
        if (resolved == nullptr) {
            result.Error = "kan '" + file.Path + "' niet volgen: " + DescribeErrno(errno);
            return result;
        }
        const std::string target = resolved;
        std::free(resolved);
        const std::string temporary = TemporaryName(target);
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
        if (::close(out) != 0 || !kept || ::rename(temporary.c_str(), target.c_str()) != 0) {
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
