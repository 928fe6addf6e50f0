#include "picturebox.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

PictureBox::PictureBox(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
    // The classic sunken 3-D border, two pixels wide.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    if (!picture_.isNull()) {
        const int border = frameWidth();
        resize(picture_.width() + 2 * border, picture_.height() + 2 * border);
    }
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    if (!picture_.isNull()) {
        // Its own scope: the frame below paints with a painter of its own.
        QPainter p(this);
        p.setClipRect(contentsRect());
        p.drawPixmap(contentsRect().topLeft(), picture_);
    }
    QFrame::paintEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // The window below never sees a press on the box.
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

}  // namespace platform
