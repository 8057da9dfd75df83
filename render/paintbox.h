#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The board area: a 600 x 600 widget that only copies its backing image to the
// screen. All drawing goes into the image (through an ImageCanvas) followed by
// update(), so what was drawn survives every expose, exactly as drawn.
class PaintBoxWidget : public QWidget {
    Q_OBJECT
  public:
    explicit PaintBoxWidget(QWidget* parent = nullptr, qreal devicePixelRatio = 1.0);

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

    // Called for a press of any mouse button, with the position in board pixels.
    std::function<void(int x, int y)> onMouseDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double-click is a press like the first: two quick
    // presses on a cell act twice. (The window drops it when the first press
    // changed the screen.)
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QImage m_image;
};
