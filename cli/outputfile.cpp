#include "cli/outputfile.h"

#include "base/readfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        return WriteErrorText(errno);
    }
    if (S_ISLNK(link.st_mode)) {
        if (stat(path.c_str(), &st) != 0) {
            return errno == ENOENT ? "de symbolische koppeling wijst naar iets dat niet bestaat"
                                   : WriteErrorText(errno);
        }
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) {
            return WriteErrorText(errno);
        }
        target = resolved;
    } else {
        st = link;
    }
    if (!S_ISREG(st.st_mode)) {
        return "dit is geen gewoon bestand maar " + FileKindText(st.st_mode) +
               "; dat wordt niet vervangen";
    }
    exists = true;
    return {};
}

// The temporary files that exist right now, for the signal handler below. A
// slot holds the name while its file may exist; names are owned by the
// Temporary objects that registered them.
constexpr int TemporarySlots = 16;
std::atomic<const char*> g_temporaries[TemporarySlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

// SIGINT, SIGTERM or SIGHUP while a temporary file exists: the file is
// removed and the signal then ends the program as it would have. Only
// async-signal-safe calls are made here.
extern "C" void RemoveTemporariesAndStop(int signal) {
    for (std::atomic<const char*>& slot : g_temporaries) {
        if (const char* name = slot.load()) {
            unlink(name);
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Puts the handler in place for each stop signal still at its default (which
// would end the program with the temporary file left). A signal the program
// handles itself, such as the search's Ctrl-C that finishes the run, or one
// it was told to ignore, is left as it is: the write then runs to its end.
void WatchStopSignals() {
    for (const int signal : StopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = RemoveTemporariesAndStop;
        sigemptyset(&handler.sa_mask);
        for (const int other : StopSignals) {
            sigaddset(&handler.sa_mask, other);
        }
        sigaction(signal, &handler, nullptr);
    }
}

// A new empty file beside the target, created with the mode the umask gives
// a new file, as a shell redirection would. Its name is known to the signal
// handler from before the file exists until after it has been renamed or
// removed, so that no signal can leave it behind.
class Temporary {
  public:
    explicit Temporary(const std::string& target) {
        static std::atomic<unsigned> counter{0};
        WatchStopSignals();
        for (int attempt = 0;; ++attempt) {
            m_name = FolderOf(target) + "/.telmaris-" + std::to_string(getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
            watch();
            m_fd = open(m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                return;
            }
            const int error = errno;
            // Not ours: the name may be a file left by an earlier process.
            unwatch();
            errno = error;
            if (error != EEXIST || attempt == 100) {
                return;
            }
        }
    }

    ~Temporary() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (m_fd >= 0 || m_closed) {
            unlink(m_name.c_str());
        }
        unwatch();
    }

    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // -1 when the file could not be made (errno says why).
    int fd() const { return m_fd; }

    // Closes the file; false with errno set when that failed.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        m_closed = true;
        return ::close(fd) == 0;
    }

    // Renames the closed file over the target; false with errno set when that
    // failed (the file is then removed on destruction).
    bool renameTo(const std::string& target) {
        if (rename(m_name.c_str(), target.c_str()) != 0) {
            return false;
        }
        m_closed = false;
        unwatch();
        return true;
    }

  private:
    // With all slots taken (more writes at once than the program makes) the
    // file is written all the same, only not watched.
    void watch() {
        for (int k = 0; k < TemporarySlots; ++k) {
            const char* expected = nullptr;
            if (g_temporaries[k].compare_exchange_strong(expected, m_name.c_str())) {
                m_slot = k;
                return;
            }
        }
    }

    void unwatch() {
        if (m_slot >= 0) {
            g_temporaries[m_slot].store(nullptr);
            m_slot = -1;
        }
    }

    std::string m_name;
    int m_fd = -1;
    bool m_closed = false; // closed and not (yet) renamed
    int m_slot = -1;
};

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
        return errno == EACCES ? "het bestand is alleen-lezen" : WriteErrorText(errno);
    }
    const Temporary temporary(target);
    if (temporary.fd() < 0) {
        return WriteErrorText(errno);
    }
    return {};
}

std::string OutputFile::write(std::string_view bytes) const {
    std::string target;
    bool exists = false;
    struct stat st {};
    if (std::string reason = ResolveTarget(m_path, target, exists, st); !reason.empty()) {
        return reason;
    }
    Temporary temporary(target);
    const int fd = temporary.fd();
    if (fd < 0) {
        return WriteErrorText(errno);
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
    if (!temporary.close() && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && !temporary.renameTo(target)) {
        error = errno;
    }
    // A temporary file that was not renamed is removed with `temporary`.
    return error == 0 ? std::string() : WriteErrorText(error);
}
