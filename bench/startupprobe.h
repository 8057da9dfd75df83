#pragma once

// What both start-up benchmarks measure: the time from process start to the
// first paint of a widget, and the resident memory then, printed as one line
// "ms MiB" for the parent run of bench-startup to collect.
#include "benchutil.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Seconds since this process was started.
double SecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22; ++i)
        rest >> field;
    unsigned long long startTicks = 0;
    rest >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = double(startTicks) / double(sysconf(_SC_CLK_TCK));
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started;
}

class FirstPaint : public QObject {
  public:
    double seconds = -1;
    double rss = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && seconds < 0) {
            const bool handled = watched->event(event);
            seconds = SecondsSinceProcessStart();
            rss = ResidentMiB();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return handled;
        }
        return false;
    }
};

// Shows `window`, waits for `painted` to be painted and prints "ms MiB".
inline int Measure(QApplication& app, QWidget& window, QWidget& painted) {
    FirstPaint probe;
    painted.installEventFilter(&probe);
    window.show();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%.1f %.2f\n", probe.seconds * 1000, probe.rss);
    return probe.seconds < 0 ? 1 : 0;
}

} // namespace
