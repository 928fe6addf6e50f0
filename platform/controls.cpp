#include "controls.h"

#include "form.h"
#include "runtimeerror.h"
#include "units.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace platform {

void placeTwips(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(twipsRect(left, top, width, height));
}

void moveTwips(QWidget *control, int left, int top)
{
    control->move(twipsToPixels(left), twipsToPixels(top));
}

int leftTwips(const QWidget *control)
{
    return pixelsToTwips(control->x());
}

int topTwips(const QWidget *control)
{
    return pixelsToTwips(control->y());
}

void onClick(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, h = std::move(handler)] { guard(button, h); });
}

QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut, std::function<void()> handler)
{
    // Captions carry no access letters; an "&" would be one.
    QString text = caption;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(action, &QAction::triggered, action,
                     [action, h = std::move(handler)] { guard(action, h); });
    return action;
}

QAction *addSeparator(QMenu *menu, const QString &name)
{
    QAction *sep = menu->addSeparator();
    sep->setObjectName(name);
    return sep;
}

QImage resourceImage(const QString &path)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QImage(path));
    return it.value();
}

// ---- Label

Label::Label(QWidget *parent, const QString &name) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // The text starts at the label's edge, a border or not; QLabel would
    // otherwise inset it by half an "x" inside a border.
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransparent(false);
}

void Label::setCaption(const QString &caption)
{
    setText(caption);
}

void Label::setForeColor(std::uint32_t bgr)
{
    foreColor_ = bgr;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, vbColor(bgr));
    setPalette(pal);
}

void Label::setBackColor(std::uint32_t bgr)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, vbColor(bgr));
    setPalette(pal);
}

void Label::setTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
}

void Label::setSingleBorder(bool border)
{
    setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void Label::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    pressed_ = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        emit clicked();
}

// ---- GraphicButton

GraphicButton::GraphicButton(QWidget *parent, const QString &name) : QPushButton(parent)
{
    setObjectName(name);
    // As on the classic desktop, Enter presses the button that has the focus.
    setAutoDefault(true);
    setFocusPolicy(Qt::StrongFocus);
}

void GraphicButton::setBackColor(std::uint32_t bgr)
{
    backColor_ = bgr;
    update();
}

void GraphicButton::setPictures(const QImage &face, const QImage &pressed,
                                std::optional<std::uint32_t> mask)
{
    faceSource_ = face;
    pressedSource_ = pressed;
    mask_ = mask;
    preparePictures();
    update();
}

namespace {

// The centre of a picture, cut to the button's size, with the mask colour's
// exact pixels made transparent.
QPixmap cutAndMask(const QImage &source, QSize size, std::optional<std::uint32_t> mask)
{
    if (source.isNull() || size.isEmpty())
        return {};
    QRect crop(QPoint((source.width() - size.width()) / 2, (source.height() - size.height()) / 2),
               size);
    crop &= source.rect();
    QImage part = source.copy(crop).convertToFormat(QImage::Format_ARGB32);
    if (mask) {
        const QRgb key = vbColor(*mask).rgb() & 0xFFFFFFu;
        for (int y = 0; y < part.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                if ((line[x] & 0xFFFFFFu) == key)
                    line[x] = 0;
            }
        }
    }
    return QPixmap::fromImage(part);
}

}  // namespace

void GraphicButton::preparePictures()
{
    face_ = cutAndMask(faceSource_, size(), mask_);
    pressed_ = cutAndMask(pressedSource_, size(), mask_);
}

void GraphicButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    preparePictures();
}

void GraphicButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
    }
    event->accept();
}

bool GraphicButton::event(QEvent *event)
{
    if (!isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // QAbstractButton would swallow these; QWidget lets them go on.
            return QWidget::event(event);
        default:
            break;
        }
    }
    return QPushButton::event(event);
}

void GraphicButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, vbColor(backColor_));
    const QPixmap &pic = (isDown() && !pressed_.isNull()) ? pressed_ : face_;
    if (!pic.isNull())
        p.drawPixmap((r.width() - pic.width()) / 2, (r.height() - pic.height()) / 2, pic);
    qDrawWinButton(&p, r, palette(), isDown());

    const QRect textRect = r.adjusted(4, 4, -4, -4).translated(isDown() ? QPoint(1, 1) : QPoint());
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        p.drawText(textRect, flags, text());
    } else {
        p.setPen(Qt::white);
        p.drawText(textRect.translated(1, 1), flags, text());
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(textRect, flags, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = r.adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

// ---- Shape

Shape::Shape(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBorderColor(std::uint32_t bgr)
{
    borderColor_ = bgr;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(vbColor(borderColor_), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- Frame

Frame::Frame(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::NoFrame);
}

void Frame::setBackColor(std::uint32_t bgr)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, vbColor(bgr));
    setPalette(pal);
    setAutoFillBackground(true);
}

void Frame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    pressed_ = event->button();
}

void Frame::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool click = pressed_ == event->button() &&
                       (pressed_ == Qt::LeftButton || pressed_ == Qt::RightButton) &&
                       rect().contains(event->position().toPoint());
    pressed_ = Qt::NoButton;
    if (click)
        emit clicked();
}

// ---- Timer

Timer::Timer(Form *owner, const QString &name, int intervalMs, bool enabled,
             std::function<void()> onTimer)
    : QObject(owner), owner_(owner), onTimer_(std::move(onTimer)), enabled_(enabled)
{
    setObjectName(name);
    timer_.setInterval(intervalMs);
    if (intervalMs < 20)
        timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
    owner_->addTimer(this);
    formLoaded_ = owner_->isLoaded();
    update();
}

Timer::~Timer()
{
    if (owner_)
        owner_->removeTimer(this);
}

void Timer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
    emit enabledSet(enabled);
}

void Timer::fire()
{
    guard(this, onTimer_);
}

void Timer::formLoaded()
{
    formLoaded_ = true;
    update();
}

void Timer::formUnloaded()
{
    formLoaded_ = false;
    update();
}

void Timer::update()
{
    const bool run = enabled_ && formLoaded_;
    if (run && !timer_.isActive())
        timer_.start();
    else if (!run)
        timer_.stop();
}

}  // namespace platform
