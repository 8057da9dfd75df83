// Time from process start to the first painted main menu, and the resident
// memory then. Process start is read from /proc (10 ms resolution).
#include "app/application.h"
#include "app/mainwindow.h"
#include "benchutil.h"
#include "render/paintbox.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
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

} // namespace

int main(int argc, char* argv[]) {
    TelmarisApplication app(argc, argv);
    TelmarisApplication::InstallDutchTranslation(app);
    TF_Telm2012 w;
    FirstPaint probe;
    w.PaintBox->installEventFilter(&probe);
    w.show();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("bench-startup (%s): first painted main menu after %.0f ms, resident memory "
                "%.1f MiB\n",
                qPrintable(QGuiApplication::platformName()), probe.seconds * 1000, probe.rss);
    return probe.seconds < 0 ? 1 : 0;
}
