// The cost of one tick of a path run in the real window: TimerTimer in G23,
// which steps the car and redraws the cell it left, the car and both status
// lines. Also the full restore "Opnieuw" on the largest board, and "Naar
// einde" on a long run of the largest board beside one full repaint. Prints
// medians.
#include "window/mainwindow.h"
#include "path/pathstep.h"
#include "base/startdata.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    double median = 0;
    double p90 = 0;
};

Figures Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10]};
}

// A start board of side n: random cells from a fixed seed, so the car runs
// long enough for many ticks between restores.
void RandomStart(TF_Telm2012& w, int n, unsigned seed) {
    w.SpinEdit->setValue(n);
    std::mt19937 rng(seed);
    ProgramState& s = w.state();
    for (int x = 0; x <= LargeSize; ++x)
        for (int y = 0; y <= LargeSize; ++y)
            s.InitPixellArray[x][y] = int(rng() & 1u);
    s.InitX = (n + 1) / 2;
    s.InitY = (n + 1) / 2;
    s.InitO = 3;
    w.B_Opnieuw_PClick();
}

// Times `ticks` ticks on a board of side n. With `repaint` the paint event the
// tick asks for is processed too (the copy of the backing image to the window).
Figures TimeTicks(TF_Telm2012& w, int n, int ticks, bool repaint) {
    RandomStart(w, n, 2012u + unsigned(n));
    std::vector<double> times;
    times.reserve(std::size_t(ticks));
    w.B_StepClick(); // the start preparation; the timer itself never runs here
    while (int(times.size()) < ticks) {
        if (w.state().GameStatus == G24) {
            w.B_Opnieuw_PClick();
            QApplication::processEvents();
            w.B_StepClick();
            continue;
        }
        const auto t0 = Clock::now();
        w.TimerTimer();
        if (repaint)
            QApplication::processEvents();
        times.push_back(Micros(Clock::now() - t0));
    }
    QApplication::processEvents();
    return Summarise(times);
}

Figures TimeRestores(TF_Telm2012& w, int n, int restores) {
    RandomStart(w, n, 7u);
    std::vector<double> times;
    for (int i = 0; i < restores; ++i) {
        w.B_StepClick();
        const auto t0 = Clock::now();
        w.B_Opnieuw_PClick();
        times.push_back(Micros(Clock::now() - t0));
    }
    QApplication::processEvents();
    return Summarise(times);
}

// The part of the restore that draws: the whole path board with its counts.
Figures TimeFullPaints(TF_Telm2012& w, int n, int paints) {
    RandomStart(w, n, 7u);
    std::vector<double> times;
    for (int i = 0; i < paints; ++i) {
        const auto t0 = Clock::now();
        w.PaintBoxPaint();
        times.push_back(Micros(Clock::now() - t0));
    }
    QApplication::processEvents();
    return Summarise(times);
}

// The whole board drawn and shown: the repaint that "Naar einde" ends with.
Figures TimeShownPaints(TF_Telm2012& w, int paints) {
    std::vector<double> times;
    for (int i = 0; i < paints; ++i) {
        const auto t0 = Clock::now();
        w.PaintBoxPaint();
        QApplication::processEvents();
        times.push_back(Micros(Clock::now() - t0));
    }
    return Summarise(times);
}

// The long run of the fixture file, as "Ophalen" would load it.
bool LoadLongRun(TF_Telm2012& w) {
    QFile f(QStringLiteral(TELMARIS_LONG_RUN));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const StartDataReadResult r =
        ReadStartData(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!r.ok)
        return false;
    w.SpinEdit->setValue(r.data.N);
    ProgramState& s = w.state();
    s.InitPixellArray = r.data.Board;
    s.InitX = r.data.InitX;
    s.InitY = r.data.InitY;
    s.InitO = r.data.InitO;
    w.B_Opnieuw_PClick();
    QApplication::processEvents();
    return true;
}

// "Naar einde" from the start of the run until the end is on the screen.
Figures TimeToEnd(TF_Telm2012& w, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        w.B_Opnieuw_PClick();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        w.B_End->click();
        QApplication::processEvents();
        times.push_back(Micros(Clock::now() - t0));
    }
    return Summarise(times);
}

// The car's steps alone, on a copy of the state at the start of the run.
Figures TimeStepsOnly(const TF_Telm2012& w, int runs) {
    std::vector<double> times;
    auto s = std::make_unique<ProgramState>();
    for (int i = 0; i < runs; ++i) {
        *s = w.state();
        s->GameStatus = G23;
        const auto t0 = Clock::now();
        while (PathStep(*s) == StepResult::Moved) {
        }
        times.push_back(Micros(Clock::now() - t0));
    }
    return Summarise(times);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TF_Telm2012 w;
    w.TimerTimer(); // the first tick after start-up: stops the timer
    w.show();
    QApplication::processEvents();
    w.B_Naar_PadClick();
    QApplication::processEvents();

    constexpr int Ticks = 20000;
    std::printf("bench-tick: median (90th percentile) in microseconds, %s platform\n",
                qPrintable(QApplication::platformName()));
    for (int n : {4, 25}) {
        const Figures tick = TimeTicks(w, n, Ticks, false);
        const Figures shown = TimeTicks(w, n, Ticks / 4, true);
        std::printf("tick N=%-2d            %7.1f (%7.1f)\n", n, tick.median, tick.p90);
        std::printf("tick N=%-2d + repaint  %7.1f (%7.1f)\n", n, shown.median, shown.p90);
    }
    const Figures restore = TimeRestores(w, 25, 300);
    const Figures paint = TimeFullPaints(w, 25, 300);
    std::printf("restore N=25          %7.1f (%7.1f)\n", restore.median, restore.p90);
    std::printf("  of which board N=25 %7.1f (%7.1f)\n", paint.median, paint.p90);
    std::printf("goal: under 100 per tick\n");

    if (!LoadLongRun(w)) {
        std::fprintf(stderr, "bench-tick: cannot read %s\n", TELMARIS_LONG_RUN);
        return 1;
    }
    const Figures steps = TimeStepsOnly(w, 30);
    const Figures toEnd = TimeToEnd(w, 30);
    const int32_t length = w.state().PC;
    const Figures shown = TimeShownPaints(w, 30);
    std::printf("Naar einde N=25, %d steps, shown  %7.1f (%7.1f)\n", int(length), toEnd.median,
                toEnd.p90);
    std::printf("  of which the steps alone          %7.1f (%7.1f)\n", steps.median, steps.p90);
    std::printf("one full repaint N=25, shown        %7.1f (%7.1f)\n", shown.median, shown.p90);
    std::printf("goal: Naar einde under 50000 including the repaint\n");
    return 0;
}
