#pragma once
// Controls carrying their design values: labels, graphical buttons, the oval
// shape, frames and timers. Places and sizes are in twips; colours 0x00BBGGRR.
// None of them moves when its window is resized.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace platform {

class Form;

// Places a control at a design position given in twips.
void placeTwips(QWidget *control, int left, int top, int width, int height);
// Moves a control, keeping its size.
void moveTwips(QWidget *control, int left, int top);
int leftTwips(const QWidget *control);
int topTwips(const QWidget *control);

// Runs handler through the guard at every click of the button while it can
// be clicked: shown, with its window and every parent, and enabled. A hidden
// or disabled button takes no click from any route, whether the mouse, a
// key, a screen reader's press or a click() made in code.
void onClick(QAbstractButton *button, std::function<void()> handler);

// A menu item with a handler and an optional shortcut key.
QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut, std::function<void()> handler);
QAction *addSeparator(QMenu *menu, const QString &name);

// A picture from the program's resources, decoded once for the whole run.
QImage resourceImage(const QString &path);

// The lines a label shows for a caption at a width in pixels, as the classic
// desktop breaks them: CR, LF and CRLF each end a line; a line wraps only at
// blanks, which vanish at the break; a word wider than the whole line breaks
// before the character that no longer fits. Blanks that end a line are not
// part of it.
QStringList labelLines(const QString &text, const QFontMetrics &metrics, int width);

// A label draws its caption itself: lines from labelLines(), stepped by the
// font's height with no leading between them, each aligned left, centred or
// right within the label, from its top edge (or its border) down, and cut at
// its bottom edge.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(QWidget *parent, const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    std::uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(std::uint32_t bgr);
    void setBackColor(std::uint32_t bgr);
    // Transparent labels show what lies behind them.
    void setTransparent(bool transparent);
    void setSingleBorder(bool border);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    // A label takes every press on it, so the window below never sees it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::uint32_t foreColor_ = 0;
    bool pressed_ = false;
};

// A standard push button, in the system's colours, as the classic desktop
// has it: Enter and Return, the keypad's Enter too, press it while it has
// the focus, as Space does. The graphical button is one as well.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(QWidget *parent, const QString &name, const QString &caption = QString());

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A push button in the graphical style: back colour, a face picture and a
// picture shown while it is held down, both with an optional mask colour
// whose exact pixels are drawn transparent. Pictures larger than the button
// are centred on it.
class GraphicButton : public PushButton {
    Q_OBJECT
public:
    GraphicButton(QWidget *parent, const QString &name);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t bgr);
    void setPictures(const QImage &face, const QImage &pressed, std::optional<std::uint32_t> mask);

    // The face and pressed pictures as drawn, after masking and cropping.
    const QPixmap &facePixmap() const { return face_; }
    const QPixmap &pressedPixmap() const { return pressed_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Every mouse button is taken by the button; only the left one clicks.
    void mousePressEvent(QMouseEvent *event) override;
    // A disabled button takes no mouse input: presses fall through to what
    // lies below, as on any other disabled control.
    bool event(QEvent *event) override;

private:
    void preparePictures();

    std::uint32_t backColor_ = 0xC0C0C0;
    QImage faceSource_, pressedSource_;
    std::optional<std::uint32_t> mask_;
    QPixmap face_, pressed_;
};

// An oval drawn as an outline, inscribed in its rectangle. It takes no mouse
// input: presses fall through to what lies below.
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(QWidget *parent, const QString &name);
    std::uint32_t BorderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t bgr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t borderColor_ = 0;
};

// A frame that raises clicked on a left or right click.
class Frame : public QFrame {
    Q_OBJECT
public:
    Frame(QWidget *parent, const QString &name);
    void setBackColor(std::uint32_t bgr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
};

// A timer of a form: it counts only while its form is loaded and it is
// enabled. Ticks run the handler through the guard.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(Form *owner, const QString &name, int intervalMs, bool enabled,
          std::function<void()> onTimer);
    ~Timer() override;

    bool Enabled() const { return enabled_; }
    // Enabling a timer that is already enabled does not restart its count.
    void setEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    // Counting now: enabled, and the form loaded.
    bool isRunning() const { return timer_.isActive(); }
    // One tick, as the event loop delivers it.
    void fire();

signals:
    // Emitted at every assignment of Enabled, also one that changes nothing.
    void enabledSet(bool enabled);

private:
    friend class Form;
    void formLoaded();
    void formUnloaded();
    void update();

    Form *owner_;
    QTimer timer_;
    std::function<void()> onTimer_;
    bool enabled_;
    bool formLoaded_ = false;
};

}  // namespace platform
