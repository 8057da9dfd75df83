// Time from process start to the first painted main menu, and the resident
// memory then, side by side with a bare Qt window of the same size holding one
// push button on the same platform (bench-startup-bare, a program that links
// Qt Widgets only). Every figure comes from a fresh child process, so both
// start cold; the two take turns.
//
//   bench-startup [rounds]   runs both `rounds` times (default 20) and prints
//                            the medians and their ratios
//   bench-startup --child    one start of the program's window
//
// What is compared is the window's first whole frame (every widget painted,
// button texts included), which is what the user first sees: the bare window
// paints its background well before its button, whose text loads the fonts,
// while the program loads them while it builds its window. Times run from just
// before the child is spawned; "cpu" is the child's own processor time, which
// a busy machine disturbs less than the wall clock. The two children of a
// round run on the same processor, which the rounds take in turn, and take
// turns at going first: on a virtual machine one processor may be slower than
// the other for a while, which would otherwise fall on one side only.
#include "window/application.h"
#include "window/mainwindow.h"
#include "window/paintbox.h"
#include "startupprobe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int RunApp(int argc, char* argv[]) {
    TelmarisApplication app(argc, argv);
    TelmarisApplication::InstallDutchTranslation(app);
    TF_Telm2012 w;
    return Measure(app, w, *w.PaintBox);
}

struct Figures {
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs;
    std::vector<double> frameMiB;
};

// Starts `program` (with "--child" when `child`) and reads its line.
bool RunChild(const std::string& program, bool child, Figures& out) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string name = program;
    std::string flag = "--child";
    char* argv[] = {name.data(), child ? flag.data() : nullptr, nullptr};
    pid_t pid = 0;
    const double started = MonotonicSeconds();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    FILE* in = fdopen(fds[0], "r");
    double paintAt = -1, paintCpu = 0, paintMiB = 0, frameAt = -1, frameCpu = 0, frameMiB = 0;
    const int read = in ? std::fscanf(in, "%lf %lf %lf %lf %lf %lf", &paintAt, &paintCpu, &paintMiB,
                                      &frameAt, &frameCpu, &frameMiB)
                        : 0;
    if (in)
        std::fclose(in);
    else
        close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (read != 6 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || frameAt < 0)
        return false;
    out.frameMs.push_back((frameAt - started) * 1000);
    out.frameCpuMs.push_back(frameCpu * 1000);
    out.frameMiB.push_back(frameMiB);
    return true;
}

std::string SelfPath() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), std::size_t(n)) : std::string();
}

void PrintRow(const char* what, const double (&f)[3], const char* format) {
    std::printf("  %-22s", what);
    for (double v : f)
        std::printf(format, v);
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return RunApp(childArgc, argv);
    }
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string self = SelfPath();
    Figures app;
    Figures bare;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed))
            cpus.push_back(c);
    for (int i = 0; i < rounds; ++i) {
        if (!cpus.empty()) {
            // Children inherit the processor this process is pinned to.
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpus[std::size_t(i) % cpus.size()], &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        const bool bareFirst = (i / std::max<std::size_t>(1, cpus.size())) % 2 == 0;
        const bool ok = bareFirst
                            ? RunChild(self + "-bare", false, bare) && RunChild(self, true, app)
                            : RunChild(self, true, app) && RunChild(self + "-bare", false, bare);
        if (!ok) {
            std::fprintf(stderr, "bench-startup: a child run failed\n");
            return 1;
        }
    }
    sched_setaffinity(0, sizeof allowed, &allowed);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("bench-startup (%s, median of %d cold starts each)\n",
                platform ? platform : "default platform", rounds);
    std::printf("  %-22s %9s %8s %8s\n", "", "frame ms", "cpu ms", "MiB");
    const double a[] = {Median(app.frameMs), Median(app.frameCpuMs), Median(app.frameMiB)};
    const double b[] = {Median(bare.frameMs), Median(bare.frameCpuMs), Median(bare.frameMiB)};
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = a[i] / b[i];
    PrintRow("main menu", a, " %8.1f");
    PrintRow("bare window + button", b, " %8.1f");
    PrintRow("ratio", r, " %7.2fx");
    return 0;
}
