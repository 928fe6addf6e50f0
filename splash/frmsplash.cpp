#include "frmsplash.h"

#include "controls.h"
#include "conversions.h"
#include "form1.h"
#include "runtimeerror.h"
#include "services.h"
#include "units.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <qdrawutil.h>

namespace {

constexpr std::uint32_t kBlack = 0x0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF;

// How long the load waits for the window system to expose the splash.
constexpr int kExposeWaitMs = 200;

// Width in pixels of a fixed dialog frame: a raised edge of two pixels and
// one of the face colour.
constexpr int kDialogFrame = 3;

platform::Label *makeLabel(QWidget *parent, const QString &name, const QString &caption,
                           double points, int left, int top, int width, int height)
{
    auto *label = new platform::Label(parent, name);
    label->setCaption(caption);
    label->setForeColor(kWhite);
    label->setTransparent(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(platform::designFont(QStringLiteral("Times New Roman"), points, false, true));
    label->setFocusPolicy(Qt::NoFocus);
    platform::placeTwips(label, left, top, width, height);
    return label;
}

}  // namespace

frmSplash::frmSplash() : platform::Form(QStringLiteral("frmSplash"))
{
    // No title bar, no task bar button; a tool window still takes the
    // keyboard focus, so typed keys reach it. Without a title bar the window
    // manager draws no frame either, so the window draws its dialog frame
    // itself, around the client area.
    platform::WindowDesign design;
    design.frame = Qt::FramelessWindowHint;
    design.minButton = false;
    design.maxButton = false;
    design.showInTaskbar = false;
    setWindowDesign(design);
    setWindowTitle(QString());
    setBackColor(kBlack);
    setKeyPreview(true);
    setContentsMargins(kDialogFrame, kDialogFrame, kDialogFrame, kDialogFrame);
    setClientSizeTwips(7380, 4245);
    resize(width() + 2 * kDialogFrame, height() + 2 * kDialogFrame);
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Frame1 = new platform::Frame(client(), QStringLiteral("Frame1"));
    Frame1->setBackColor(kBlack);
    Frame1->setFocusPolicy(Qt::NoFocus);
    platform::placeTwips(Frame1, 120, 0, 7185, 4170);
    connect(Frame1, &platform::Frame::clicked, this,
            [this] { platform::guard(this, [this] { Frame1_Click(); }); });

    Timer2 = new platform::Timer(this, QStringLiteral("Timer2"), 1, true,
                                 [this] { Timer2_Timer(); });
    Timer1 = new platform::Timer(this, QStringLiteral("Timer1"), 750, true,
                                 [this] { Timer1_Timer(); });

    // The status line sticks out past both edges of the frame, so it shows
    // as a red band across the frame's full width.
    Command1 = new platform::GraphicButton(Frame1, QStringLiteral("Command1"));
    Command1->setBackColor(kRed);
    Command1->setFont(platform::designFont(QStringLiteral("Times New Roman"), 18, true));
    platform::placeTwips(Command1, -480, 2880, 7695, 975);

    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Лексикор"), 21.75, 1440,
                       600, 4815, 975);
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Ольхоборск 2008г"), 24,
                       1800, 1680, 3735, 735);

    // The status button is the only control that takes the focus.
    client()->setFocusPolicy(Qt::NoFocus);
    Command1->setFocus();
}

void frmSplash::Form_Load()
{
    Show();
    waitUntilExposed();
    Timer1->setEnabled(true);
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    qDrawWinButton(&p, r, palette(), false);
    p.setPen(palette().color(QPalette::Button));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(2, 2, -3, -3));
}

void frmSplash::Form_KeyPress(std::int16_t &keyAscii)
{
    (void)keyAscii;
    Unload();
}

void frmSplash::Frame1_Click()
{
    Unload();
}

void frmSplash::Timer1_Timer()
{
    const int count = platform::services().fonts->count();
    for (FontIndex = 0; *FontIndex < count; FontIndex = platform::addInt16(*FontIndex, 1)) {
        setStatus(QStringLiteral("Loading Fonts.........") + QStringLiteral(" ") +
                  platform::services().fonts->name(*FontIndex));
    }
    setStatus(QStringLiteral("Загрузка программы Пожалуйста подождите....."));
    platform::services().sleeper->sleep(1500);
    setStatus(QStringLiteral("Загрузка вопросов ждите..."));
    platform::services().sleeper->sleep(250);
    setStatus(QStringLiteral("Загрузка"));
    Timer2->setEnabled(true);
    Timer1->setEnabled(false);
}

void frmSplash::Timer2_Timer()
{
    const int count = platform::services().fonts->count();
    if (FontIndex.value_or(0) < count)
        return;
    deliverPendingInput();
    if (!isLoaded())
        return;  // a key or a click that was waiting has closed the splash
    Hide();
    Form1::instance().Show();
    Unload();
}

void frmSplash::setStatus(const QString &caption)
{
    Command1->setCaption(caption);
    Command1->repaint();
}

// A window that is shown and then blocked at once is mapped but never drawn.
// Give the window system a moment to expose the splash, so that it has been
// drawn before the loading sequence holds the thread. Input and timers wait.
void frmSplash::waitUntilExposed()
{
    QWindow *window = windowHandle();
    if (!window)
        return;
    QElapsedTimer waited;
    waited.start();
    while (isLoaded() && isVisible() && !window->isExposed() && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
    }
}

// A tick of Timer2 can come before the key presses and clicks that queued up
// while the loading sequence held the thread: Qt fires the timers that fell
// due during a long handler before it reads the window system's input. Hand
// that input out first, timers held back, so that it still ends the program.
// The passes stop as soon as the splash has unloaded: its deletion, which the
// unload schedules, then waits until control is back in the main loop.
void frmSplash::deliverPendingInput()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; dispatcher && pass < 3 && isLoaded(); ++pass) {
        if (!dispatcher->processEvents(QEventLoop::ExcludeSocketNotifiers |
                                       QEventLoop::X11ExcludeTimers))
            break;
    }
}
