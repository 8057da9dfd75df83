#include "cli/outputfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string KindText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "een map";
    }
    if (S_ISFIFO(mode)) {
        return "een pijp (FIFO)";
    }
    if (S_ISSOCK(mode)) {
        return "een socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "een apparaat";
    }
    return "iets anders";
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the bytes go: the path itself, or the regular file a symbolic link
// leads to. `exists` and `st` describe that file when it is there.
std::string ResolveTarget(const std::string& path, std::string& target, bool& exists,
                          struct stat& st) {
    exists = false;
    target = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        return DescribeFileError(errno);
    }
    if (S_ISLNK(link.st_mode)) {
        if (stat(path.c_str(), &st) != 0) {
            return errno == ENOENT ? "de symbolische koppeling wijst naar iets dat niet bestaat"
                                   : DescribeFileError(errno);
        }
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) {
            return DescribeFileError(errno);
        }
        target = resolved;
    } else {
        st = link;
    }
    if (!S_ISREG(st.st_mode)) {
        return "dit is geen gewoon bestand maar " + KindText(st.st_mode) +
               "; dat wordt niet vervangen";
    }
    exists = true;
    return {};
}

// A new empty file beside the target, or -1 with errno set. It is created
// with the mode the umask gives a new file, as a shell redirection would.
int MakeTemporary(const std::string& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        name = FolderOf(target) + "/.telmaris-" + std::to_string(getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
        const int fd =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100) {
            return fd;
        }
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string DescribeFileError(int error) {
    switch (error) {
    case ENOSPC:
        return "de schijf is vol";
    case EDQUOT:
        return "het schijfquotum is op";
    case EFBIG:
        return "het bestand wordt groter dan is toegestaan (ulimit -f)";
    case EIO:
        return "schrijffout van het apparaat";
    case EACCES:
    case EPERM:
        return "geen toestemming (mag je in die map schrijven?)";
    case EROFS:
        return "het bestandssysteem is alleen-lezen";
    case ENOENT:
        return "de map bestaat niet";
    case ENOTDIR:
        return "een deel van het pad is geen map";
    case EISDIR:
        return "dit is een map";
    case ELOOP:
        return "te veel symbolische koppelingen achter elkaar (een kringverwijzing?)";
    case ENAMETOOLONG:
        return "de naam is te lang";
    case EBADF:
        return "de standaarduitvoer is gesloten";
    case EPIPE:
        return "de lezer aan de andere kant is gestopt";
    default:
        return std::strerror(error);
    }
}

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {}

std::string OutputFile::check() const {
    std::string target;
    bool exists = false;
    struct stat st {};
    if (std::string reason = ResolveTarget(m_path, target, exists, st); !reason.empty()) {
        return reason;
    }
    // The rename would replace a read-only file all the same; respect it.
    if (exists && access(target.c_str(), W_OK) != 0) {
        return errno == EACCES ? "het bestand is alleen-lezen" : DescribeFileError(errno);
    }
    std::string temporary;
    const int fd = MakeTemporary(target, temporary);
    if (fd < 0) {
        return DescribeFileError(errno);
    }
    close(fd);
    unlink(temporary.c_str());
    return {};
}

std::string OutputFile::write(std::string_view bytes) const {
    std::string target;
    bool exists = false;
    struct stat st {};
    if (std::string reason = ResolveTarget(m_path, target, exists, st); !reason.empty()) {
        return reason;
    }
    std::string temporary;
    const int fd = MakeTemporary(target, temporary);
    if (fd < 0) {
        return DescribeFileError(errno);
    }
    if (exists) {
        // Owner first: a change of owner clears the set-user-ID bits the mode
        // may then set again. Without the right to give the file away, the
        // group alone may still be kept.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        }
        fchmod(fd, st.st_mode & 07777);
    }
    int error = 0;
    if (!WriteAll(fd, bytes)) {
        error = errno;
    } else if (fsync(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return DescribeFileError(error);
    }
    return {};
}
