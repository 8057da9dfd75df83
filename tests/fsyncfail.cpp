// Loaded into a program with LD_PRELOAD: fsync and fdatasync of a file inside
// the folder named by FSYNCFAIL_FOLDER fail with EIO, as on a disk that takes
// every write and then cannot store it. Every other file syncs as usual.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool InFailingFolder(int fd) {
    const char* folder = std::getenv("FSYNCFAIL_FOLDER");
    if (folder == nullptr || *folder == '\0') {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) {
        return false;
    }
    path[n] = '\0';
    const std::size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

int CallNext(const char* name, int fd) {
    using Sync = int (*)(int);
    const auto next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd);
}

} // namespace

extern "C" int fsync(int fd) {
    if (InFailingFolder(fd)) {
        errno = EIO;
        return -1;
    }
    return CallNext("fsync", fd);
}

extern "C" int fdatasync(int fd) {
    if (InFailingFolder(fd)) {
        errno = EIO;
        return -1;
    }
    return CallNext("fdatasync", fd);
}
