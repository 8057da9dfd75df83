// Drives the path puzzle through the real window's tick handler for a million
// ticks at N = 25 on random boards, restoring at every edge, and prints the
// resident memory at the start and the end and the ticks per second.
#include "window/application.h"
#include "window/mainwindow.h"
#include "benchutil.h"

#include <QPushButton>
#include <QSpinBox>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const long ticks = argc > 1 ? std::atol(argv[1]) : 1000000;
    TelmarisApplication app(argc, argv);
    TF_Telm2012 w;
    w.SearchPath();
    w.SpinEdit->setValue(25);
    std::mt19937 rng(25);
    auto randomStart = [&] {
        ProgramState& s = w.state();
        for (int x = 1; x <= 25; ++x)
            for (int y = 1; y <= 25; ++y)
                s.InitPixellArray[x][y] = int(rng() & 1u);
        s.InitX = 1 + int(rng() % 25);
        s.InitY = 1 + int(rng() % 25);
        s.InitO = 1 + int(rng() % 4);
        w.B_Opnieuw_PClick();
        w.B_StepClick();
    };
    randomStart();
    const double rssStart = ResidentMiB();
    const auto t0 = BenchClock::now();
    long restores = 0;
    for (long i = 0; i < ticks; ++i) {
        if (w.state().GameStatus == G24) {
            randomStart();
            ++restores;
        } else {
            w.TimerTimer();
        }
        if ((i & 0xFFF) == 0)
            app.processEvents();
    }
    const double seconds = SecondsSince(t0);
    app.processEvents();
    const double rssEnd = ResidentMiB();
    std::printf("bench-soak: %ld ticks at N = 25, %ld restores\n", ticks, restores);
    std::printf("resident memory: %.1f MiB at the start, %.1f MiB at the end\n", rssStart, rssEnd);
    std::printf("%.0f ticks per second\n", double(ticks) / seconds);
    return 0;
}
