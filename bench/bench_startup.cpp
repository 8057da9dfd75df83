// Time from process start to the first painted main menu, and the resident
// memory then, side by side with a bare Qt window of the same size holding one
// push button on the same platform (bench-startup-bare, a program that links
// Qt Widgets only). Every figure comes from a fresh child process, so both
// start cold; the two take turns.
//
//   bench-startup [rounds]   runs both `rounds` times (default 9) and prints
//                            the medians and their ratios
//   bench-startup --child    one start of the program's window
//
// Process start is read from /proc (10 ms resolution).
#include "app/application.h"
#include "app/mainwindow.h"
#include "render/paintbox.h"
#include "startupprobe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int RunApp(int argc, char* argv[]) {
    TelmarisApplication app(argc, argv);
    TelmarisApplication::InstallDutchTranslation(app);
    TF_Telm2012 w;
    return Measure(app, w, *w.PaintBox);
}

struct Figures {
    std::vector<double> ms;
    std::vector<double> mib;
};

bool RunChild(const std::string& command, Figures& out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    double ms = -1;
    double mib = 0;
    const int read = std::fscanf(pipe, "%lf %lf", &ms, &mib);
    const int status = pclose(pipe);
    if (read != 2 || status != 0 || ms < 0)
        return false;
    out.ms.push_back(ms);
    out.mib.push_back(mib);
    return true;
}

std::string SelfPath() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), std::size_t(n)) : std::string();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return RunApp(childArgc, argv);
    }
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string self = SelfPath();
    const std::string appCommand = "'" + self + "' --child";
    const std::string bareCommand = "'" + self + "-bare'";
    Figures app;
    Figures bare;
    for (int i = 0; i < rounds; ++i) {
        if (!RunChild(bareCommand, bare) || !RunChild(appCommand, app)) {
            std::fprintf(stderr, "bench-startup: a child run failed\n");
            return 1;
        }
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const double appMs = Median(app.ms);
    const double bareMs = Median(bare.ms);
    const double appMiB = Median(app.mib);
    const double bareMiB = Median(bare.mib);
    std::printf("bench-startup (%s, median of %d cold starts each)\n",
                platform ? platform : "default platform", rounds);
    std::printf("  first painted main menu  %6.0f ms  %6.1f MiB resident\n", appMs, appMiB);
    std::printf("  bare window + button     %6.0f ms  %6.1f MiB resident\n", bareMs, bareMiB);
    std::printf("  ratio                    %6.2fx    %6.2fx\n", appMs / bareMs, appMiB / bareMiB);
    return 0;
}
