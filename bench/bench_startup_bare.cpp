// The baseline of bench-startup: a bare Qt Widgets window of the program's
// size with one push button, and nothing else of the program. It prints the
// figures of its first paint; run bench-startup to compare.
#include "startupprobe.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    w.setFixedSize(708, 626);
    QPushButton button(QStringLiteral("Exit"), &w);
    button.setGeometry(614, 568, 80, 25);
    return Measure(app, w, w);
}
