/*
 * Turns mail entries into separate files inside one directory. `open` obtains the directory
 * descriptor that `write`, through `placeFile`, and `finish` work with, so it has to succeed
 * before the first write. For an entry, a name is built from a counter and cleaned text, the bytes
 * are written and synced without that name, and only then is the name attached, in a way that
 * refuses an existing one. `finish` comes last and syncs the directory itself. Errors travel back
 * as Dutch text.
 */
#include "contest/unpackfolder.h"

#include "base/readfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the bytes a file name may safely hold on any system; every run of
// other bytes (a slash, a control character, a letter beyond ASCII) becomes
// one '_'.
std::string SafeNamePart(std::string_view text, std::size_t maxBytes) {
    // `maxBytes` must be at least 10, the longest extension kept, or the subtraction below wraps
    // around.
    std::string out;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' || c == '-';
        if (kept) {
            out += c;
        } else if (out.empty() || out.back() != '_') {
            // Nothing is added after a '_' that is already there, even one from the input: "a_/b"
            // becomes "a_b".
            out += '_';
        }
    }
    if (out.size() > maxBytes) {
        // Long names keep their extension, so the file still opens as text.
        const std::size_t dot = out.rfind('.');
        // The limit of 10 includes the dot. With `maxBytes` 100, a 150-byte name ending in ".txt"
        // becomes its first 96 bytes plus ".txt"; a longer tail is cut like ordinary text.
        const std::string extension =
            dot != std::string::npos && out.size() - dot <= 10 ? out.substr(dot) : std::string();
        out = out.substr(0, maxBytes - extension.size()) + extension;
    }
    return out;
}

// Loops because one write may take only part of the bytes. The sync at the end brings the contents
// to disk before the caller gives the file its name.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// Whether the regular file `name` in `dirFd` holds exactly `bytes`.
bool HoldsExactly(int dirFd, const std::string& name, std::string_view bytes) {
    // O_NOFOLLOW refuses a symbolic link under this name, and O_NONBLOCK keeps the open from
    // hanging when the name belongs to a FIFO.
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::size_t>(st.st_size) == bytes.size();
    std::string held(bytes.size(), '\0');
    std::size_t used = 0;
    while (same && used < held.size()) {
        const ssize_t n = read(fd, held.data() + used, held.size() - used);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file became shorter after fstat, so it no longer matches.
        if (n <= 0) {
            same = false;
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    close(fd);
    return same && held == bytes;
}

std::string Failure(const std::string& what, int error) {
    return what + ": " + WriteErrorText(error);
}

} // namespace

UnpackFolder::UnpackFolder(std::string folder) : m_folder(std::move(folder)) {}

UnpackFolder::~UnpackFolder() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string UnpackFolder::open() {
    // EEXIST also covers a plain file at this path; the O_DIRECTORY open below then refuses it
    // with ENOTDIR.
    if (mkdir(m_folder.c_str(), 0777) != 0 && errno != EEXIST) {
        return Failure("de map kan niet worden gemaakt", errno);
    }
    m_fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        return errno == ENOTDIR ? std::string("dit is geen map")
                                : Failure("de map kan niet worden geopend", errno);
    }
    return {};
}

std::string UnpackFolder::FileName(std::size_t number, std::string_view address,
                                   std::string_view attachment) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%04zu-", number);
    // Without an '@', rfind gives npos and substr keeps the whole address.
    const std::size_t at = address.rfind('@');
    std::string sender = SafeNamePart(address.substr(0, at), 40);
    // Only the name itself: "../../etc/passwd" and "C:\x\y.txt" keep their
    // last component.
    const std::size_t slash = attachment.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        attachment.remove_prefix(slash + 1);
    }
    // A name ending in a slash leaves nothing here, and one wholly beyond ASCII leaves "_"; both
    // become "bijlage.txt". The parts add up to at most 162 bytes, below the usual limit of 255
    // for a file name.
    std::string file = SafeNamePart(attachment, 100);
    return prefix + (sender.empty() ? std::string("onbekend") : sender) + "-" +
           (file.empty() || file == "_" ? std::string("bijlage.txt") : file);
}

std::string UnpackFolder::write(std::string_view address, std::string_view attachment,
                                std::string_view bytes) {
    // A number is used up even when the write fails, so the same mail in the same order gives the
    // same names on a later run, which lets `placeFile` recognise files already there.
    ++m_next;
    const std::string name = FileName(m_next, address, attachment);
    std::string reason = placeFile(name, bytes);
    if (!reason.empty()) {
        return "kan '" + m_folder + "/" + name + "' niet schrijven: " + reason + ".";
    }
    ++m_count;
    return {};
}

std::string UnpackFolder::placeFile(const std::string& name, std::string_view bytes) {
    int error = 0;
    // An unnamed file gets its name only once it is complete, so an
    // interrupted run leaves nothing half-written behind.
    int fd = openat(m_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (!WriteAll(fd, bytes, error)) {
            close(fd);
            return WriteErrorText(error);
        }
        char procPath[64];
        std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
        // The /proc entry is a link to the open file, hence AT_SYMLINK_FOLLOW. linkat fails with
        // EEXIST rather than replace a name.
        const int linked = linkat(AT_FDCWD, procPath, m_fd, name.c_str(), AT_SYMLINK_FOLLOW);
        // Saved at once, because close may change errno.
        error = errno;
        close(fd);
        if (linked == 0) {
            return {};
        }
        if (error == EEXIST) {
            return HoldsExactly(m_fd, name, bytes)
                       ? std::string()
                       : "er staat al een ander bestand onder die naam; dat wordt niet vervangen";
        }
        if (error != ENOENT && error != EXDEV && error != EPERM) {
            return WriteErrorText(error);
        }
    }
    // File systems without unnamed files (or without /proc): a hidden
    // temporary file, linked under its name only when whole.
    const std::string temporary = ".uitpakken-" + std::to_string(getpid()) + "-" + name;
    // O_EXCL means the file is this call's own from here on; when the open fails, the function
    // returns without removing anything.
    fd =
        openat(m_fd, temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return WriteErrorText(errno);
    }
    const bool written = WriteAll(fd, bytes, error);
    // A failing close is reported only when the write succeeded, so the earlier error is not
    // overwritten.
    if (close(fd) != 0 && written) {
        error = errno;
    }
    std::string reason;
    if (!written || error != 0) {
        reason = WriteErrorText(error);
    } else if (renameat2(m_fd, temporary.c_str(), m_fd, name.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        if (error == EEXIST) {
            reason = HoldsExactly(m_fd, name, bytes)
                         ? std::string()
                         : "er staat al een ander bestand onder die naam; dat wordt niet vervangen";
        } else {
            reason = WriteErrorText(error);
        }
    }
    // After a successful rename the temporary name is gone and this does nothing; otherwise it
    // removes the leftover file.
    unlinkat(m_fd, temporary.c_str(), 0);
    return reason;
}

std::string UnpackFolder::finish() {
    // Syncing a file does not secure its directory entry, so the directory needs its own fsync.
    // EINVAL is accepted because some file systems cannot sync a directory.
    if (m_fd >= 0 && fsync(m_fd) != 0 && errno != EINVAL) {
        return Failure("de map kan niet worden bijgewerkt", errno);
    }
    return {};
}
