#pragma once

// The real main window opened on the path puzzle, and the presses and pixel
// reads that the path and undo tests share.
#include "window/mainwindow.h"
#include "fakedialogs.h"
#include "window/pathundo.h"
#include "window/paintbox.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// Pixel colours as "(r,g,b)", so a failure prints both.
const QString Purple = QStringLiteral("(253,105,241)");
const QString LightRed = QStringLiteral("(249,127,126)");
const QString Yellow = QStringLiteral("(255,255,0)");
const QString Black = QStringLiteral("(0,0,0)");
const QString Silver = QStringLiteral("(192,192,192)");

// The window with its dialogs answered by a script; `fake` stays owned by it.
struct Window {
    std::unique_ptr<TF_Telm2012> w;
    FakeDialogs* fake = nullptr;
    TF_Telm2012* operator->() const { return w.get(); }
    ProgramState& s() const { return w->state(); }
    const QUndoStack& stack() const { return w->designHistory().stack(); }
};

// Start-up, the first timer tick (which sets the 300 ms interval and stops the
// timer), the window shown and active (keys reach it only then), and the path
// puzzle opened from the main menu.
[[maybe_unused]] Window PathWindow() {
    auto fake = std::make_unique<FakeDialogs>();
    Window win;
    win.fake = fake.get();
    win.w = std::make_unique<TF_Telm2012>(std::move(fake));
    win->TimerTimer();
    win->show();
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win.w.get()))
        qWarning("window not active");
    QTest::mouseClick(win->B_Naar_Pad, Qt::LeftButton);
    return win;
}

[[maybe_unused]] void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

[[maybe_unused]] void Press(const Window& w, int x, int y,
                            Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(w->PaintBox, button, {}, QPoint(x, y));
    QTest::mouseRelease(w->PaintBox, button, {}, QPoint(x, y));
}

// A press at offset (px, py) inside path cell (x, y).
[[maybe_unused]] void PressCell(const Window& w, int x, int y, int px, int py,
                                Qt::MouseButton button = Qt::LeftButton) {
    const int C = w.s().CelNSize;
    Press(w, (x - 1) * C + px, (y - 1) * C + py, button);
}

[[maybe_unused]] QString Pixel(const Window& w, int x, int y) {
    const QRgb c = w->PaintBox->image().pixel(x, y);
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The ground colour of path cell (x, y): its bottom-right corner is plain
// ground in both tiles and inside the rectangle of a large board.
[[maybe_unused]] QString Ground(const Window& w, int x, int y) {
    const int C = w.s().CelNSize;
    return Pixel(w, (x - 1) * C + C * 9 / 10, (y - 1) * C + C * 9 / 10);
}

// A board over from..n as rows from the top, e.g. "0101/1010/0101/1010".
[[maybe_unused]] QString BoardText(const TLLArray& a, int n, int from = 1) {
    QStringList rows;
    for (int y = from; y <= n; ++y) {
        QString row;
        for (int x = from; x <= n; ++x)
            row += QString::number(a[x][y]);
        rows << row;
    }
    return rows.join(QLatin1Char('/'));
}

} // namespace
