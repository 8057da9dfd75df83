// Files and folders as the journal uses them: names, errors in words, writes
// that go on after a short write, whole-file replacement, reading only
// regular files, listing a folder in a fixed order.
#include "path/journalshared.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exactjournal {

// The closing dash keeps the sides apart: side 2 gives "n2-", which is not the start of a side 25
// name such as "n25-a.journaal". IsJournalName relies on this.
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

// Takes the code as a value, so a caller must save errno before any cleanup call that could change
// it.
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

std::string HostName() {
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it off.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
        return "machine";
    }
    std::string name = host;
    // The name becomes part of a file name, where a slash would point into another folder.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == ' '; }, '_');
    return name;
}

// The name extends the full path, so the temporary file lies in the same folder and rename stays
// within one file system. Host and process number keep apart writers that share a folder; within
// one process, writes to the same path must not overlap.
std::string TemporaryName(const std::string& path) {
    return path + TemporaryMark + HostName() + "-" + std::to_string(::getpid());
}

// On failure errno is still that of the write, and part of the bytes may already be in the file.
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

// A rename survives a crash for certain only once the folder itself is flushed. This is best
// effort: failures are not reported.
void SyncFolder(const std::string& dir) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = TemporaryName(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "kan '" + temporary + "' niet aanmaken: " + DescribeErrno(errno);
        return false;
    }
    // Flushed before the rename, so that the final name never leads to contents that have not
    // reached the disk.
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close may overwrite errno, so the write's error is kept for the message; errno itself is
    // used only when close was what failed.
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

// Returns a descriptor the caller must close, or -1 with a warning. The flag is set only when stat
// or open fails, so the caller gives it its starting value.
int OpenRegular(const std::string& path, std::string& warning, bool* unreadable) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A dangling link names nothing; a file hidden by permissions is there.
        if (unreadable != nullptr) {
            *unreadable = errno != ENOENT && errno != ENOTDIR && errno != ELOOP;
        }
        warning = "kan '" + path + "' niet lezen: " + DescribeErrno(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        warning = "'" + path + "' is geen gewoon bestand";
        return -1;
    }
    // The path may have changed since stat: without O_NONBLOCK, opening a pipe put there would
    // wait for a writer. The fstat below then checks the file actually opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (unreadable != nullptr) {
            *unreadable = true;
        }
        warning = "kan het journaal '" + path + "' niet lezen: " + DescribeErrno(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        warning = "'" + path + "' is geen gewoon bestand";
        return -1;
    }
    return fd;
}

bool IsJournalName(const std::string& name, int32_t n) {
    const std::string prefix = Prefix(n);
    const std::string suffix = ".journaal";
    // Strictly longer, so something must stand between prefix and suffix: for side 7 that is 3 + 9
    // characters, and "n7-.journaal" with 12 is refused. Temporary names end in a process number
    // and never match.
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

bool ListFolder(const std::string& dir, const std::function<bool(const std::string&)>& keep,
                std::vector<std::string>& names, std::string& error) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) {
        error = "kan de map '" + dir + "' niet lezen: " + DescribeErrno(errno);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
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
    // readdir promises no order. Sorting is by character, so "n7-10" comes before "n7-9".
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace exactjournal
