#include "cli/standardoutput.h"

#include "base/readfile.h"
#include "cli/outputfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool g_outputClosed = false;
// A closed standard output was replaced by /dev/full.
bool g_outputOnFull = false;
bool g_inputClosed = false;
// The reason of the first write to standard output that failed, if known.
int g_writeError = 0;

} // namespace

void PrepareStandardStreams() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is taken, and the ones below are open.
        // Standard output goes to /dev/full, where every write fails: a
        // command that prints something then fails as it should, and one
        // that had nothing to print succeeds. Without /dev/full, any run
        // counts as a failure.
        int opened = -1;
        g_inputClosed = g_inputClosed || fd == STDIN_FILENO;
        if (fd == STDOUT_FILENO) {
            g_outputClosed = true;
            opened = open("/dev/full", O_WRONLY);
            g_outputOnFull = opened == fd;
            if (opened >= 0 && !g_outputOnFull) {
                close(opened);
                opened = -1;
            }
        }
        if (opened < 0) {
            opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
        if (opened != fd && opened >= 0) {
            close(opened);
        }
    }
}

bool StandardInputWasClosed() {
    return g_inputClosed;
}

void WriteStandardOutput(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && g_writeError == 0) {
        g_writeError = errno != 0 ? errno : EIO;
    }
}

int FinishStandardOutput(const std::string& command, int status) {
    int error = g_outputClosed && !g_outputOnFull ? EBADF : 0;
    errno = 0;
    if (std::fflush(stdout) != 0) {
        error = errno != 0 ? errno : EIO;
    } else if (std::ferror(stdout) && error == 0) {
        // An earlier write failed; its reason is known if it went through
        // WriteStandardOutput.
        error = g_writeError != 0 ? g_writeError : -1;
    }
    if (error != 0 && g_outputClosed) {
        // What failed was a write to the stand-in for the closed output.
        error = EBADF;
    }
    if (error == 0) {
        return status;
    }
    std::fprintf(stderr, "%s: de uitvoer kan niet worden geschreven%s%s.\n", command.c_str(),
                 error > 0 ? ": " : "", error > 0 ? WriteErrorText(error).c_str() : "");
    return 2;
}
