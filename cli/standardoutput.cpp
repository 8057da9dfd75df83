#include "cli/standardoutput.h"

#include "cli/outputfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool g_outputClosed = false;

} // namespace

void PrepareStandardStreams() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is taken, and the ones below are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) {
            close(opened);
        }
        if (fd == STDOUT_FILENO) {
            g_outputClosed = true;
        }
    }
}

int FinishStandardOutput(const std::string& command, int status) {
    int error = g_outputClosed ? EBADF : 0;
    errno = 0;
    if (std::fflush(stdout) != 0) {
        error = errno != 0 ? errno : EIO;
    } else if (std::ferror(stdout) && error == 0) {
        // An earlier write failed; its reason is no longer known.
        error = -1;
    }
    if (error == 0) {
        return status;
    }
    std::fprintf(stderr, "%s: de uitvoer kan niet worden geschreven%s%s.\n", command.c_str(),
                 error > 0 ? ": " : "", error > 0 ? DescribeFileError(error).c_str() : "");
    return 2;
}
