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

    // The board's backing image, made on first use (with what showDrawing
    // last asked for drawn into it).
    QImage& image();
    const QImage& image() const;

    // Shows the board as `paint` draws it, straight onto the screen at each
    // expose, until something asks for the image. The main menu, which is all
    // a start shows, then needs no 600 x 600 image of its own: that image is
    // most of what a start costs beyond a bare window. `paint` must draw the
    // whole board and depend on nothing that may change meanwhile.
    void showDrawing(std::function<void(QPaintDevice&)> paint);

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
    void makeImage() const;

    qreal m_devicePixelRatio;
    mutable QImage m_image;
    mutable std::function<void(QPaintDevice&)> m_drawing;
};
