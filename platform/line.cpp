#include "line.h"

#include "units.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace platform {

Line::Line(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Line::setLine(int x1, int y1, int x2, int y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    relayout();
}

void Line::setBorderColor(std::uint32_t bgr)
{
    color_ = bgr;
    update();
}

void Line::setBorderWidth(int pixels)
{
    width_ = std::max(1, pixels);
    relayout();
}

QPoint Line::p1() const
{
    return {twipsToPixels(x1_), twipsToPixels(y1_)};
}

QPoint Line::p2() const
{
    return {twipsToPixels(x2_), twipsToPixels(y2_)};
}

void Line::relayout()
{
    // The widget covers the line's bounding box, widened by the pen so that
    // a thick line is not clipped.
    const QPoint a = p1(), b = p2();
    const int pad = width_;
    setGeometry(QRect(QPoint(std::min(a.x(), b.x()) - pad, std::min(a.y(), b.y()) - pad),
                      QPoint(std::max(a.x(), b.x()) + pad, std::max(a.y(), b.y()) + pad)));
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPoint a = p1() - pos(), b = p2() - pos();
    const QColor colour = vbColor(color_);
    // Level and upright lines are filled pixel by pixel, so that a wide one
    // grows below or to the right of its points and never overlaps a line
    // drawn just above it.
    if (a.y() == b.y()) {
        p.fillRect(QRect(QPoint(std::min(a.x(), b.x()), a.y()),
                         QSize(std::abs(b.x() - a.x()) + 1, width_)),
                   colour);
        return;
    }
    if (a.x() == b.x()) {
        p.fillRect(QRect(QPoint(a.x(), std::min(a.y(), b.y())),
                         QSize(width_, std::abs(b.y() - a.y()) + 1)),
                   colour);
        return;
    }
    QPen pen(colour);
    pen.setWidth(width_);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

}  // namespace platform
