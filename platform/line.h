#pragma once
// A line drawn between two points of its parent, given in twips. It takes no
// mouse input: presses fall through to what lies below.

#include <QWidget>

#include <cstdint>

namespace platform {

class Line : public QWidget {
    Q_OBJECT
public:
    Line(QWidget *parent, const QString &name);

    // End points in twips, in the parent's coordinates.
    void setLine(int x1, int y1, int x2, int y2);
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }

    std::uint32_t BorderColor() const { return color_; }
    void setBorderColor(std::uint32_t bgr);
    // Pen width in pixels, at least 1.
    int BorderWidth() const { return width_; }
    void setBorderWidth(int pixels);

    // The end points in the parent's pixels.
    QPoint p1() const;
    QPoint p2() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::uint32_t color_ = 0;
    int width_ = 1;
};

}  // namespace platform
