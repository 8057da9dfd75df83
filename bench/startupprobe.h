#pragma once

// What both start-up benchmarks measure in their child process: when a widget
// has first painted itself, and when the window's whole first frame (every
// child widget painted, the frame handed to the screen) is done, each with
// the processor time and resident memory then. The parent run of
// bench-startup collects the line this prints.
#include "benchutil.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

// Seconds on the monotonic clock, which the parent and its children share.
inline double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processor time (user and system) of this process so far: on a busy machine
// it leaves out the time other programs take.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Moment {
    double at = -1; // monotonic seconds
    double cpu = 0; // processor seconds
    double rss = 0; // MiB

    static Moment now() { return {MonotonicSeconds(), ProcessCpuSeconds(), ResidentMiB()}; }
};

class FirstPaint : public QObject {
  public:
    Moment painted; // the watched widget has drawn itself once
    Moment frame;   // the frame it was drawn in is complete

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted.at < 0) {
            const bool handled = watched->event(event);
            painted = Moment::now();
            // The rest of the window (the widgets above it, the buttons and
            // their texts) is painted in the same pass, before any timer runs.
            QTimer::singleShot(0, this, [this] {
                frame = Moment::now();
                QCoreApplication::quit();
            });
            return handled;
        }
        return false;
    }
};

// Shows `window`, waits for `painted` to be painted and for that frame to be
// complete, and prints one line: "at cpu rss" for each of the two moments.
inline int Measure(QApplication& app, QWidget& window, QWidget& painted) {
    FirstPaint probe;
    painted.installEventFilter(&probe);
    window.show();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%.6f %.6f %.3f %.6f %.6f %.3f\n", probe.painted.at, probe.painted.cpu,
                probe.painted.rss, probe.frame.at, probe.frame.cpu, probe.frame.rss);
    return probe.frame.at < 0 ? 1 : 0;
}

} // namespace
