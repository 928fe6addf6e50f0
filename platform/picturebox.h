#pragma once
// A picture box: shows a picture from its top-left corner inside a sunken
// border and takes the size of its picture (the border included). It takes
// the focus by the Tab key and by a click, and keeps the presses on it.

#include <QFrame>
#include <QPixmap>

namespace platform {

class PictureBox : public QFrame {
    Q_OBJECT
public:
    PictureBox(QWidget *parent, const QString &name);

    const QPixmap &Picture() const { return picture_; }
    // A null picture leaves the box at the size it has.
    void setPicture(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap picture_;
};

}  // namespace platform
