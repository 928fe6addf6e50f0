/*
 * Implements the form controls on top of Qt widgets, converting twips and BGR colours on the way
 * in. Click, menu and timer handlers all run through guard(). Label measures and paints from the
 * same labelLines() result, so its size hints and its drawing must keep the same line step.
 * GraphicButton keeps its source pictures and cuts new ones whenever the pictures or the size
 * change. A Timer registers with its form, which must outlive the registration, and counts only
 * while both of its flags are set.
 */
#include "controls.h"

#include "form.h"
#include "runtimeerror.h"
#include "units.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBoundaryFinder>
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
    // Worked out from the current pixel position; the twips value the control was placed with is
    // not kept anywhere.
    return pixelsToTwips(control->x());
}

int topTwips(const QWidget *control)
{
    return pixelsToTwips(control->y());
}

void onClick(QAbstractButton *button, std::function<void()> handler)
{
    // Qt clicks a hidden button when asked to: a screen reader's press and
    // click() both do. The classic desktop does not.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, h = std::move(handler)] {
        // Tested when the click arrives, not when the handler is connected, so later changes of
        // visibility or state count. The button is also the connection's context object, so the
        // handler goes away with it.
        if (button->isVisible() && button->isEnabled())
            guard(button, h);
    });
}

QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut, std::function<void()> handler)
{
    // Captions carry no access letters; an "&" would be one.
    QString text = caption;
    // Qt shows a doubled ampersand as a single one: "A & B" is stored as "A && B" and reads "A &
    // B" in the menu.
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

// The cache grows for the whole run and has no lock, so calls must stay on one thread. A path that
// cannot be loaded is cached as a null image too and is not tried again. Copies handed out share
// their pixels until one of them is changed.
QImage resourceImage(const QString &path)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QImage(path));
    return it.value();
}

// ---- Label

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && isBlank(line.at(end - 1)))
        --end;
    return line.left(end);
}

// The length of the longest start of word, whole characters, no wider than
// width; at least one character, so that every line takes something.
qsizetype fittingLength(const QString &word, const QFontMetrics &metrics, int width)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    // The first character is taken without measuring it, which keeps the caller's loop moving even
    // at a zero or negative width.
    qsizetype fits = graphemes.toNextBoundary();
    // The whole word is never tried, since the caller has already found it too wide. A word of one
    // character leaves the loop at once and returns its full length, which tells the caller to
    // stop breaking.
    for (qsizetype next = graphemes.toNextBoundary(); next > 0 && next < word.size();
         next = graphemes.toNextBoundary()) {
        if (metrics.horizontalAdvance(word.left(next)) > width)
            break;
        fits = next;
    }
    return fits;
}

// One paragraph, free of line breaks, wrapped into lines.
void wrapParagraph(const QString &paragraph, const QFontMetrics &metrics, int width,
                   QStringList &lines)
{
    // The line being filled, not yet in lines. Example with equal characters and room for five:
    // "ab cdefgh" first puts "ab" here; the next word does not fit, so "ab" is appended, "cdefgh"
    // is cut into "cdefg" and "h", and "h" stays here until the end.
    QString line;
    // Blanks before the paragraph's first word stay; after a wrap they go.
    bool paragraphStart = true;
    qsizetype pos = 0;
    while (pos < paragraph.size()) {
        qsizetype wordStart = pos;
        while (wordStart < paragraph.size() && isBlank(paragraph.at(wordStart)))
            ++wordStart;
        qsizetype wordEnd = wordStart;
        while (wordEnd < paragraph.size() && !isBlank(paragraph.at(wordEnd)))
            ++wordEnd;
        const QString blanks = paragraph.mid(pos, wordStart - pos);
        QString word = paragraph.mid(wordStart, wordEnd - wordStart);
        pos = wordEnd;
        // Only blanks were left, and blanks that end a line are not part of it.
        if (word.isEmpty())
            break;

        const QString joined =
            (line.isEmpty() && !paragraphStart) ? word : line + blanks + word;
        paragraphStart = false;
        // The blanks are measured together with the word, so a word that would fit only without
        // them goes to the next line.
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        // A line with text on it is finished first, and the word is then tried alone on a fresh
        // line. Breaking inside a word comes only after that has failed.
        if (!withoutTrailingBlanks(line).isEmpty()) {
            lines.append(withoutTrailingBlanks(line));
            line.clear();
            if (metrics.horizontalAdvance(word) <= width) {
                line = word;
                continue;
            }
        } else {
            // The line holds nothing else: the word starts it as it stands.
            word = joined;
            line.clear();
        }
        // Wider than a whole line: broken at the character that no longer fits.
        while (metrics.horizontalAdvance(word) > width) {
            const qsizetype fits = fittingLength(word, metrics, width);
            // A single character wider than the line stays whole; cutting further would leave an
            // empty rest and never end.
            if (fits >= word.size())
                break;
            lines.append(withoutTrailingBlanks(word.left(fits)));
            word = word.mid(fits);
        }
        line = word;
    }
    // Appended even when empty, so that an empty paragraph still takes up one line in the label.
    lines.append(withoutTrailingBlanks(line));
}

}  // namespace

// Cuts the text at its line breaks and wraps each piece by itself. An empty text gives no lines at
// all, but "a" followed by a break gives two, "a" and an empty one. "a", CRLF, CRLF, "b" gives
// three lines with an empty one in the middle.
QStringList labelLines(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') &&
               text.at(end) != QLatin1Char('\n'))
            ++end;
        wrapParagraph(text.mid(start, end - start), metrics, width, lines);
        if (end >= text.size())
            break;
        // CR, LF and CRLF are one break each.
        start = end + 1;
        if (text.at(end) == QLatin1Char('\r') && start < text.size() &&
            text.at(start) == QLatin1Char('\n'))
            ++start;
    }
    return lines;
}

Label::Label(QWidget *parent, const QString &name) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    // The label draws its text itself (paintEvent); word wrap still tells
    // layouts that its height depends on its width.
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransparent(false);
}

void Label::setCaption(const QString &caption)
{
    setText(caption);
}

void Label::setForeColor(std::uint32_t bgr)
{
    // Kept beside the palette so that ForeColor() returns exactly the value that was set; painting
    // takes the colour from the palette.
    foreColor_ = bgr;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, vbColor(bgr));
    setPalette(pal);
}

// The colour shows only while the label is not transparent; setting it does not end transparency.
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

QSize Label::sizeHint() const
{
    const QFontMetrics metrics(font());
    // At this width practically nothing wraps, so the lines are those the caption's own breaks
    // make.
    const QStringList lines = labelLines(text(), metrics, QWIDGETSIZE_MAX);
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const int frame = 2 * frameWidth();
    return QSize(widest + frame,
                 int(lines.size()) * (metrics.ascent() + metrics.descent()) + frame);
}

QSize Label::minimumSizeHint() const
{
    // Narrow enough that no word has to be broken.
    const QFontMetrics metrics(font());
    int widest = 0;
    const QStringList lines = labelLines(text(), metrics, QWIDGETSIZE_MAX);
    for (const QString &line : lines) {
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, metrics.horizontalAdvance(word));
    }
    const int width = widest + 2 * frameWidth();
    return QSize(width, heightForWidth(width));
}

// Must agree with paintEvent(): the same line step, and the width left inside the frame. With
// ascent 10, descent 3, a frame one pixel wide and two lines, the height is 2 * 13 + 2 = 28. An
// empty caption needs the frame alone.
int Label::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    const auto count = labelLines(text(), metrics, width - frame).size();
    return int(count) * (metrics.ascent() + metrics.descent()) + frame;
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);

    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    // Lines step by the font's height alone, as on the classic desktop; Qt's
    // own line spacing would add the leading and push the last line of a
    // design-sized label out of it.
    const int step = metrics.ascent() + metrics.descent();
    // In a right-to-left layout this swaps left and right before the lines are placed.
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    painter.setClipRect(area);
    painter.setPen(palette().color(foregroundRole()));
    int top = area.top();
    for (const QString &line : labelLines(text(), metrics, area.width())) {
        // Lines that start below the area are skipped; one that only partly fits is still drawn
        // and cut by the clip rectangle.
        if (top > area.bottom())
            break;
        int left = area.left();
        if (horizontal & Qt::AlignRight)
            left = area.left() + area.width() - metrics.horizontalAdvance(line);
        else if (horizontal & Qt::AlignHCenter)
            left = area.left() + (area.width() - metrics.horizontalAdvance(line)) / 2;
        // drawText() at a point takes the baseline, hence the ascent added to the line's top.
        painter.drawText(QPoint(left, top + metrics.ascent()), line);
        top += step;
    }
}

void Label::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press of another button, such as the middle one, clears the flag, and the release that
    // follows raises no click.
    pressed_ = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    // Reset before clicked() goes out, so a handler that runs a nested event loop does not find a
    // press still pending.
    pressed_ = false;
    if (click && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        emit clicked();
}

// ---- PushButton

PushButton::PushButton(QWidget *parent, const QString &name, const QString &caption)
    : QPushButton(caption, parent)
{
    setObjectName(name);
}

void PushButton::keyPressEvent(QKeyEvent *event)
{
    // Outside dialogs Qt gives Enter to a form's default button only. Its
    // auto-default would give Enter to the focused button as well, but would
    // also take the default look from the form's default button for good
    // once the focus has been on another button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted before click(), which runs the handlers before it returns; the event also goes
        // no further to the form's default button.
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- GraphicButton

GraphicButton::GraphicButton(QWidget *parent, const QString &name) : PushButton(parent, name)
{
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
    // The uncut pictures are kept because every resize cuts from them again. Cutting from an
    // already cropped picture would lose its edges for good once the button had been small.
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
    // The null pixmap returned here is what paintEvent() tests for before it draws a picture.
    if (source.isNull() || size.isEmpty())
        return {};
    // A source smaller than the button gives a negative offset, which the intersection below
    // removes. For a 100 by 40 picture on a 60 by 60 button the rectangle starts at (20, -10) and
    // is cut to 60 by 40 at (20, 0).
    QRect crop(QPoint((source.width() - size.width()) / 2, (source.height() - size.height()) / 2),
               size);
    crop &= source.rect();
    QImage part = source.copy(crop).convertToFormat(QImage::Format_ARGB32);
    if (mask) {
        // Only the three colour bytes are compared; the pixels carry alpha in their top byte,
        // which would otherwise spoil the match. The mask is given in BGR order, so 0x0000FF
        // matches red pixels, 0xFF0000 in a QRgb.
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
    PushButton::resizeEvent(event);
    // The cut pictures depend on the button's size and would be off-centre or wrongly cropped
    // after a resize.
    preparePictures();
}

void GraphicButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        PushButton::mousePressEvent(event);
    }
    // Set after the base class has run, so that presses of the other buttons also stop here and do
    // not reach the parent.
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
    return PushButton::event(event);
}

void GraphicButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, vbColor(backColor_));
    // Without a pressed picture the face stays on while the button is held down.
    const QPixmap &pic = (isDown() && !pressed_.isNull()) ? pressed_ : face_;
    if (!pic.isNull())
        p.drawPixmap((r.width() - pic.width()) / 2, (r.height() - pic.height()) / 2, pic);
    // Drawn after the picture, so that a picture filling the whole button does not cover the
    // raised or sunken edge.
    qDrawWinButton(&p, r, palette(), isDown());

    // While the button is down its caption moves one pixel right and down, in step with the sunken
    // edge.
    const QRect textRect = r.adjusted(4, 4, -4, -4).translated(isDown() ? QPoint(1, 1) : QPoint());
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        // The active colour group is named outright, so the caption keeps its colour when the
        // window is not the active one.
        p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        p.drawText(textRect, flags, text());
    } else {
        // A white copy one pixel right and down lies under the grey text and gives the engraved
        // look of a disabled caption.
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
    // A one-pixel pen reaches half a pixel to each side of its path. The inset keeps the outline
    // whole: in a 20 by 10 shape the path runs from 0.5 to 19.5 across, and the pen covers 0 to
    // 20.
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
    // The button itself is remembered, since the release must come from the same one. If the right
    // button goes down while the left is held, it replaces the left here; releasing the left then
    // clears the field and neither raises a click.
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
    // A coarse timer may fire up to 5 % early; a form's timer never ticks
    // before its interval is over.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
    // Registered first, then the form's present state is read, so a timer created on a form that
    // is already loaded starts at once if enabled.
    owner_->addTimer(this);
    formLoaded_ = owner_->isLoaded();
    update();
}

Timer::~Timer()
{
    // Taken off the form's list so that the form does not keep a pointer to a destroyed timer.
    if (owner_)
        owner_->removeTimer(this);
}

void Timer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Brought up to date before the signal, so that receivers of enabledSet() already see the new
    // isRunning().
    update();
    emit enabledSet(enabled);
}

void Timer::fire()
{
    // Neither flag is tested here: a direct call runs the handler even while the timer is stopped.
    guard(this, onTimer_);
}

void Timer::formLoaded()
{
    formLoaded_ = true;
    update();
}

void Timer::formUnloaded()
{
    // The enabled flag is left alone, so an enabled timer starts counting again when the form is
    // next loaded.
    formLoaded_ = false;
    update();
}

// The one place that starts or stops the count; whatever changes either flag must call it
// afterwards.
void Timer::update()
{
    const bool run = enabled_ && formLoaded_;
    // Starting an active QTimer would begin its interval afresh, so a running one is left alone.
    // With 1000 ms set and 900 gone, enabling it again still ticks after the remaining 100.
    if (run && !timer_.isActive())
        timer_.start();
    else if (!run)
        timer_.stop();
}

}  // namespace platform
