#include "form.h"

#include "activation.h"
#include "controls.h"
#include "runtimeerror.h"
#include "services.h"
#include "units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace platform {
namespace {

QList<Form *> &allForms()
{
    static QList<Form *> forms;
    return forms;
}

QList<Form *> &loadedList()
{
    static QList<Form *> forms;
    return forms;
}

// The client area: back colour, then the picture at its own size from the
// top-left corner. Mouse presses that no control takes end up here.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(Form *form) : QWidget(form), form_(form)
    {
        setObjectName(QStringLiteral("client"));
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (form_->picture().isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(0, 0, form_->picture());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        form_->dispatchMouseDown(event->button(), event->modifiers(), event->position().toPoint());
    }

private:
    Form *form_;
};

std::int16_t vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return mouse::Left;
    case Qt::RightButton: return mouse::Right;
    case Qt::MiddleButton: return mouse::Middle;
    default: return 0;
    }
}

std::int16_t vbShift(Qt::KeyboardModifiers modifiers)
{
    std::int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= shiftkey::Shift;
    if (modifiers & Qt::ControlModifier) shift |= shiftkey::Ctrl;
    if (modifiers & Qt::AltModifier) shift |= shiftkey::Alt;
    return shift;
}

}  // namespace

Form::Form(const QString &name)
{
    setObjectName(name);
    client_ = new ClientArea(this);
    setCentralWidget(client_);
    allForms().append(this);
}

Form::~Form()
{
    for (Timer *t : timers_)
        t->owner_ = nullptr;
    if (loaded_) {
        loadedList().removeAll(this);
        qApp->removeEventFilter(this);
    }
    allForms().removeAll(this);
    if (release_)
        release_();
}

void Form::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    loadedList().append(this);
    qApp->installEventFilter(this);
    for (Timer *t : timers_)
        t->formLoaded();
    const HandlerScope scope(this);
    Form_Load();
}

void Form::Show()
{
    Load();
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Form::Hide()
{
    hide();
}

bool Form::Unload()
{
    if (!loaded_ || unloading_)
        return !loaded_;
    std::int16_t cancel = 0;
    unloading_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{unloading_};
    {
        const HandlerScope scope(this);
        Form_Unload(cancel);
    }
    if (cancel != 0)
        return false;
    finishUnload();
    return true;
}

void Form::finishUnload()
{
    loaded_ = false;
    for (Timer *t : timers_)
        t->formUnloaded();
    qApp->removeEventFilter(this);
    hide();
    if (release_) {
        release_();
        release_ = nullptr;
    }
    loadedList().removeAll(this);
    deleteLater();
    if (loadedList().isEmpty())
        services().exit->quit(0);
}

void Form::setWindowDesign(const WindowDesign &design)
{
    design_ = design;
    // With CustomizeWindowHint Qt adds no buttons of its own: the window
    // gets the hints set here and no others.
    Qt::WindowFlags flags = design.showInTaskbar ? Qt::Window : Qt::Tool;
    flags |= Qt::CustomizeWindowHint | (design.frame & ~Qt::WindowType_Mask);
    if (design.minButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (design.maxButton)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
}

void Form::setClientSizeTwips(int width, int height)
{
    const int extra = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(twipsToPixels(width), twipsToPixels(height) + extra);
}

void Form::setClientPositionTwips(int left, int top)
{
    // setGeometry places the window without its frame, as the client area's
    // position asks; move() would place the frame.
    const int extra = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setGeometry(QRect(QPoint(twipsToPixels(left), twipsToPixels(top) - extra), size()));
}

void Form::setBackColor(std::uint32_t bgr)
{
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, vbColor(bgr));
    client_->setPalette(pal);
}

void Form::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    client_->update();
}

QList<Form *> Form::loadedForms()
{
    return loadedList();
}

void Form::destroyAll()
{
    const QList<Form *> forms = allForms();
    for (Form *f : forms)
        delete f;
}

void Form::dispatchMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    guard(this, [&] {
        Form_MouseDown(vbButton(button), vbShift(modifiers), pixelsToTwips(pos.x()),
                       pixelsToTwips(pos.y()));
    });
}

void Form::setVisible(bool visible)
{
    if (visible && !isVisible() && (windowState() & Qt::WindowMaximized) && !design_.maxButton)
        lendMaximiseFunction();
    QMainWindow::setVisible(visible);
}

// Some window managers (xfwm4) maximise only a window that offers the
// maximise function when they take it on; others (metacity) maximise it
// anyway. So a window that is maximised from the start but has no maximise
// button offers the function while it is being mapped and withdraws it once
// it is on the screen. The window manager keeps the window maximised, and
// no maximise button stays where the window manager honours the hints.
void Form::lendMaximiseFunction()
{
    create();
    QWindow *window = windowHandle();
    if (!window)
        return;
    window->installEventFilter(this);
    window->setFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    maximiseLent_ = true;
}

void Form::withdrawMaximiseFunction()
{
    maximiseLent_ = false;
    if (QWindow *window = windowHandle())
        window->setFlags(windowFlags());
}

void Form::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !refusesMinimise()
        || restoreQueued_)
        return;
    // Minimised by the window manager against the design. Undone once the
    // window system has finished minimising, so that the state settles.
    restoreQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { restoreFromMinimised(); }, Qt::QueuedConnection);
}

void Form::restoreFromMinimised()
{
    restoreQueued_ = false;
    if (!isVisible() || !isMinimized())
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    // The window manager has passed the focus on meanwhile.
    activateNow(this);
}

void Form::closeEvent(QCloseEvent *event)
{
    // Closing by the window manager, Alt+F4 or the close button is an unload.
    event->ignore();
    if (!loaded_) {
        event->accept();
        return;
    }
    guard(this, [&] {
        if (Unload())
            event->accept();
    });
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (maximiseLent_ && event->type() == QEvent::Expose && watched == windowHandle()
        && windowHandle()->isExposed())
        withdrawMaximiseFunction();
    if (!keyPreview_ || !loaded_ || event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    // The filter sees the event again at every step of its propagation; act
    // on its first receiver only.
    QWidget *first = QApplication::focusWidget();
    if (first ? widget != first : widget != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key held with Alt or the Windows key types nothing, whatever text Qt
    // gives it. AltGr, which types characters on some layouts, is neither.
    if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    const char16_t code = text.at(0).unicode();
    if (code == 0 || code == 127)
        return false;
    std::int16_t keyAscii = static_cast<std::int16_t>(code > 0x7FFF ? 0x7FFF : code);
    guard(this, [&] { Form_KeyPress(keyAscii); });
    return keyAscii == 0;
}

void Form::addTimer(Timer *timer)
{
    timers_.append(timer);
}

void Form::removeTimer(Timer *timer)
{
    timers_.removeAll(timer);
}

}  // namespace platform
