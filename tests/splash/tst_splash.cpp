// The start-up splash: its window, the loading sequence, the hand-over to the
// main window, and the early close by a typed character or a frame click.

#include "controls.h"
#include "fakeservices.h"
#include "testhelpers.h"
#include "form1.h"
#include "frmsplash.h"
#include "runtimeerror.h"
#include "units.h"

#include <QtTest>

#include <memory>

namespace {

// The font name is joined directly to the trailing space, so for Arial the expected caption reads
// "Loading Fonts......... Arial".
const QString kFontLine = QStringLiteral("Loading Fonts......... ");
const QString kProgramLine = QStringLiteral("Загрузка программы Пожалуйста подождите.....");
const QString kQuestionsLine = QStringLiteral("Загрузка вопросов ждите...");
// Both Russian lines above begin with this word, so only a comparison of the whole caption tells
// the end of the sequence from its earlier steps.
const QString kLastLine = QStringLiteral("Загрузка");


// The captions a button really drew, in order: one entry per change of the
// text seen at a paint. Empty captions are left out.
class PaintedCaptions final : public QObject {
public:
    // Only paints after construction are recorded, so a test creates this after the splash has
    // loaded and before Timer1 ticks. Qt drops the filter by itself when either object is
    // destroyed.
    explicit PaintedCaptions(platform::GraphicButton *button) : button_(button)
    {
        button_->installEventFilter(this);
    }
    QStringList captions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter runs before the widget handles the event, so the caption read here is the one
        // about to be drawn. A caption that is set and replaced without a paint in between leaves
        // no entry.
        if (watched == button_ && event->type() == QEvent::Paint) {
            const QString text = button_->Caption();
            // The comparison is with the last entry only: paints of A, A, B, A are recorded as A,
            // B, A.
            if (!text.isEmpty() && (captions.isEmpty() || captions.last() != text))
                captions.append(text);
        }
        // Returning false passes the event on, so the button still paints itself.
        return false;
    }

private:
    // Not owned. It is used only while an event is being filtered, and the destructor leaves it
    // alone, so this object may outlive the button, as it does in realTimersRunTheWholeStart.
    platform::GraphicButton *button_;
};

// Records whether the splash was still visible when an error was reported.
class ErrorsSeenBySplash final : public platform::ErrorHandler {
public:
    // Samples the visibility at the moment of the report, which a check made after the tick could
    // not recover. Both lists grow by one entry per report, so equal indexes belong together.
    void report(const platform::RuntimeError &error) override
    {
        numbers.append(error.number());
        const frmSplash *splash = frmSplash::existing();
        // A splash that no longer exists counts as not visible, so false means either hidden or
        // gone.
        splashVisible.append(splash && splash->isVisible());
    }
    QList<int> numbers;
    QList<bool> splashVisible;
};

// A click where a user would click: on whatever control lies at the point.
void clickAt(QWidget *window, QPoint pos, Qt::MouseButton button)
{
    // childAt gives null where no child covers the point; the click then goes to the window
    // itself, which is how the strips beside the frame are reached.
    QWidget *target = window->childAt(pos);
    if (!target)
        target = window;
    // mouseClick expects a position in the target's own coordinates. A point 5 pixels in from the
    // corner of Frame1 therefore arrives at the frame as (5, 5), wherever the frame lies.
    QTest::mouseClick(target, button, {}, target->mapFrom(window, pos));
}

}  // namespace

// Each test function, and each data row, runs between its own init and cleanup, so every run
// starts with new fakes and an empty working folder. Most tests call fire() on the timers instead
// of waiting, which fixes the order of the ticks; the realTimers test leaves them to the event
// loop.
class TestSplash : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::FakeServices> fakes;
    // The current directory while a test runs. It holds a question file only if the test has
    // called provideQuestionFile.
    std::unique_ptr<QTemporaryDir> workDir;
    QString savedDir;

    // The reference is good only while the splash lives, so tests that close it keep a QPointer to
    // the result instead.
    frmSplash &loadSplash()
    {
        frmSplash &splash = frmSplash::instance();
        splash.Load();
        return splash;
    }

    // Must run before the tick that hands over, as the main window then needs the file.
    // FIXTURES_DIR has to expand to a string literal, because it is joined to the rest of the path
    // at compile time.
    void provideQuestionFile()
    {
        QVERIFY(QFile::copy(QStringLiteral(FIXTURES_DIR "/splash/vopros"),
                            workDir->filePath(QStringLiteral("vopros"))));
    }

    // The splash of this test has unloaded and its instance is gone.
    static bool splashGone(const QPointer<frmSplash> &splash)
    {
        // Both halves are needed: an unloaded splash stays in memory until its deferred deletion,
        // so the QPointer can still be set although existing() already gives null.
        return frmSplash::existing() == nullptr && (!splash || !splash->isLoaded());
    }

private slots:
    void init()
    {
        // The fakes replace the global services here, so this has to come before anything loads a
        // form.
        fakes = std::make_unique<fake::FakeServices>();
        // A list that is not empty matters to most tests: without fonts, the very first tick of
        // Timer2 would hand over.
        fakes->fonts.names = {QStringLiteral("Arial"), QStringLiteral("Courier New"),
                              QStringLiteral("Times New Roman")};
        // Has to be read before setCurrent below changes it.
        savedDir = QDir::currentPath();
        workDir = std::make_unique<QTemporaryDir>();
        QVERIFY(workDir->isValid());
        QVERIFY(QDir::setCurrent(workDir->path()));
    }

    void cleanup()
    {
        // The order counts. Forms go first, while the fakes they may call are still installed; the
        // process then leaves the temporary folder before that folder is removed, and the real
        // services come back last.
        fake::destroyAllForms();
        QDir::setCurrent(savedDir);
        workDir.reset();
        fakes.reset();
    }

    void loadShowsTheWindowWithTheFocusOnTheStatusLine()
    {
        frmSplash &splash = loadSplash();
        QVERIFY(splash.isVisible());
        // Checked straight after Load, with no event processing by the test in between, so Load
        // itself must not return before the window is on the screen.
        QVERIFY(splash.windowHandle() && splash.windowHandle()->isExposed());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        // Window types share bits: Qt::Tool contains the bits of Dialog and Popup. Masking and
        // comparing the whole type is therefore needed, where a plain bit test would accept part
        // of it.
        QCOMPARE(splash.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(splash.refusesMinimise());
        // The design size applies to the client area; the window itself is larger by the frame on
        // each side.
        QCOMPARE(splash.client()->size(),
                 QSize(platform::twipsToPixels(7380), platform::twipsToPixels(4245)));
        // Equal limits mean that the window cannot be resized.
        QCOMPARE(splash.minimumSize(), splash.maximumSize());
        // The centre is that of the full screen, not of the area left over by panels.
        QCOMPARE(splash.geometry().center(),
                 QGuiApplication::primaryScreen()->geometry().center());
        QCOMPARE(splash.client()->palette().color(QPalette::Window), QColor(Qt::black));

        // Both timers run from the load; the status line is empty until the
        // sequence begins.
        QVERIFY(splash.Timer1->isRunning());
        QVERIFY(splash.Timer2->isRunning());
        // Timer2 is far quicker, so with real timers it can tick many times before Timer1 does.
        // The hand-over must therefore depend on the state of the sequence and not on a tick
        // alone.
        QCOMPARE(splash.Timer1->Interval(), 750);
        QCOMPARE(splash.Timer2->Interval(), 1);
        QVERIFY(splash.Command1->Caption().isEmpty());
        QVERIFY(!splash.FontIndex.has_value());

        // focusWidget() tells something only once the window is active, so wait for that first.
        QVERIFY(QTest::qWaitForWindowActive(&splash));
        QCOMPARE(QApplication::focusWidget(), splash.Command1);
        const QList<QWidget *> controls = splash.findChildren<QWidget *>();
        // No other visible control may take the focus, or typed characters would stop reaching
        // Command1.
        for (const QWidget *w : controls) {
            if (w != splash.Command1 && w->isVisibleTo(&splash))
                QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
        }
        QCOMPARE(splash.Label1->Caption(), QStringLiteral("Лексикор"));
        QCOMPARE(splash.Label2->Caption(), QStringLiteral("Ольхоборск 2008г"));
        QVERIFY(splash.Label1->font().italic() && splash.Label2->font().italic());
        QVERIFY(splash.Command1->font().bold());
        QCOMPARE(splash.Command1->BackColor(), std::uint32_t(0xFF));
    }

    // No title bar, but a fixed dialog frame: a raised edge around the
    // client area, light on the top and left, dark on the bottom and right.
    void dialogFrameAroundTheClientArea()
    {
        frmSplash &splash = loadSplash();
        const QRect client = splash.client()->geometry();
        // The offset of the client area is taken as the frame width. The checks below hold the
        // other sides to it: with a frame of 3, the window must be 6 pixels wider and higher than
        // its client area.
        const int frame = client.left();
        QVERIFY(frame > 0);
        QCOMPARE(client.top(), frame);
        QCOMPARE(splash.size(), client.size() + QSize(2 * frame, 2 * frame));

        const QImage image = splash.grab().toImage();
        const int w = image.width(), h = image.height();
        const auto lightness = [&](int x, int y) { return image.pixelColor(x, y).lightness(); };
        // Samples the middle of the left and top edges, one pixel deeper each time. No ring may be
        // black there, or it would merge with the client area.
        for (int ring = 0; ring < frame; ++ring) {
            QVERIFY2(lightness(ring, h / 2) > 0 && lightness(w / 2, ring) > 0,
                     qPrintable(QStringLiteral("ring %1").arg(ring)));
        }
        // Only the outermost pixels are compared, each with the one on the opposite side, so the
        // test fixes the relief but no exact colours.
        QVERIFY(lightness(0, h / 2) > lightness(w - 1, h / 2));
        QVERIFY(lightness(w / 2, 0) > lightness(w / 2, h - 1));
        // Inside the frame the window is black.
        QCOMPARE(image.pixelColor(frame + 2, frame + 2), QColor(Qt::black));
    }

    void loadingSequence_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::newRow("three fonts") << QStringList{QStringLiteral("Arial"),
                                                    QStringLiteral("Courier New"),
                                                    QStringLiteral("Liberation Serif")};
        // Without fonts the sequence still shows its three fixed lines, provided that Timer1 gets
        // to tick.
        QTest::newRow("no fonts") << QStringList{};
    }

    void loadingSequence()
    {
        QFETCH(QStringList, fonts);
        fakes->fonts.names = fonts;
        frmSplash &splash = loadSplash();
        PaintedCaptions painted(splash.Command1);
        QStringList atPause;
        // Tells which caption stood on the button at each pause. The fake sleeper returns at once,
        // so the pauses cost no time.
        fakes->sleeper.onSleep = [&](int) { atPause.append(splash.Command1->Caption()); };
        QStringList timerChanges;
        connect(splash.Timer1, &platform::Timer::enabledSet, this,
                [&](bool on) { timerChanges.append(QStringLiteral("Timer1 %1").arg(on)); });
        connect(splash.Timer2, &platform::Timer::enabledSet, this,
                [&](bool on) { timerChanges.append(QStringLiteral("Timer2 %1").arg(on)); });

        // Runs the whole sequence before it returns, so the checks below need no event loop.
        splash.Timer1->fire();

        // Three fonts give six captions, one for each font and then the three fixed lines; no
        // fonts give just those three.
        QStringList expected;
        for (const QString &name : fonts)
            expected.append(kFontLine + name);
        expected << kProgramLine << kQuestionsLine << kLastLine;
        // Each caption was drawn while the sequence held the thread.
        QCOMPARE(painted.captions, expected);
        // The two lists match by position: the program line stays for 1500 ms and the questions
        // line for 250 ms.
        QCOMPARE(atPause, (QStringList{kProgramLine, kQuestionsLine}));
        QCOMPARE(fakes->sleeper.pauses, (QList<int>{1500, 250}));
        QCOMPARE(splash.Command1->Caption(), kLastLine);
        // Timer2 is switched on before Timer1 is switched off. Timer2 was running since the load,
        // so enabledSet reports each setting and not just changes. The bool is formatted as 1 or
        // 0.
        QCOMPARE(timerChanges,
                 (QStringList{QStringLiteral("Timer2 1"), QStringLiteral("Timer1 0")}));
        QVERIFY(!splash.Timer1->isRunning());
        QVERIFY(splash.Timer2->isRunning());
        QVERIFY(splash.FontIndex.has_value());
        // The index ends one past the last font: 3 for three fonts and 0 for none.
        QCOMPARE(int(*splash.FontIndex), int(fonts.size()));
        // The hand-over waits for the next tick of Timer2.
        QVERIFY(splash.isLoaded());
        QVERIFY(splash.isVisible());
        QCOMPARE(Form1::existing(), nullptr);
    }

    void handOverOnlyOnTheFirstTickAfterTheSequence()
    {
        provideQuestionFile();
        // A QPointer becomes null when the splash is deleted, so the checks after the hand-over
        // can still use it.
        QPointer<frmSplash> splash = &loadSplash();
        // These ticks come before the sequence, while FontIndex is empty and three fonts are
        // listed, so they must change nothing.
        for (int i = 0; i < 3; ++i)
            splash->Timer2->fire();
        QVERIFY(splash->isLoaded());
        QVERIFY(splash->isVisible());
        QCOMPARE(Form1::existing(), nullptr);

        // Finishing the sequence makes the hand-over possible but does not perform it.
        splash->Timer1->fire();
        QVERIFY(splash->isLoaded());
        QCOMPARE(Form1::existing(), nullptr);

        splash->Timer2->fire();
        QVERIFY(splashGone(splash));
        // The object may still await deletion here, but it must no longer be on the screen.
        QVERIFY(!splash || !splash->isVisible());
        QVERIFY(Form1::existing());
        QVERIFY(Form1::existing()->isLoaded());
        QVERIFY(Form1::existing()->isVisible());
        // The program goes on in the main window, so the exit service must not have been asked for
        // anything.
        QVERIFY(fakes->exit.statuses.isEmpty());
        QVERIFY(fakes->errors.errors.isEmpty());
    }

    void realTimersRunTheWholeStart_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QList<int>>("pauses");
        QTest::newRow("three fonts") << QStringList{QStringLiteral("Arial"),
                                                    QStringLiteral("Courier New"),
                                                    QStringLiteral("Liberation Serif")}
                                     << QList<int>{1500, 250};
        // The empty index counts as 0: the first tick of Timer2 hands over
        // before Timer1 has ticked, and the status line stays empty.
        QTest::newRow("no fonts") << QStringList{} << QList<int>{};
    }

    void realTimersRunTheWholeStart()
    {
        QFETCH(QStringList, fonts);
        QFETCH(QList<int>, pauses);
        fakes->fonts.names = fonts;
        provideQuestionFile();
        QPointer<frmSplash> splash = &loadSplash();
        PaintedCaptions painted(splash->Command1);
        // The macro keeps the event loop running between its checks, which lets the real timers
        // tick. With fonts, the start takes at least the 750 ms of Timer1; the limit leaves ample
        // room beyond that.
        QTRY_VERIFY_WITH_TIMEOUT(Form1::existing() && Form1::existing()->isVisible(), 10000);
        QVERIFY(splashGone(splash));
        QCOMPARE(fakes->sleeper.pauses, pauses);
        if (fonts.isEmpty())
            QVERIFY(painted.captions.isEmpty());
        else
            QCOMPARE(painted.captions.last(), kLastLine);
        QVERIFY(fakes->exit.statuses.isEmpty());
        QVERIFY(fakes->errors.errors.isEmpty());
    }

    void noFontsHandsOverAtTheFirstTick()
    {
        fakes->fonts.names.clear();
        provideQuestionFile();
        QPointer<frmSplash> splash = &loadSplash();
        // Timer1 never fires in this test, so the empty list of pauses below proves that the
        // sequence was skipped.
        splash->Timer2->fire();
        QVERIFY(splashGone(splash));
        QVERIFY(Form1::existing() && Form1::existing()->isVisible());
        QVERIFY(fakes->sleeper.pauses.isEmpty());
    }

    void input_data()
    {
        // Two words: "key" or the place to click, then the key, the mouse button or, for a strip,
        // its side. For a plain control the first word is its object name.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter key") << "key a" << true;
        QTest::newRow("space bar") << "key space" << true;
        QTest::newRow("digit key") << "key 7" << true;
        QTest::newRow("Ctrl+letter: a control character") << "key ctrl+a" << true;
        QTest::newRow("AltGr+letter typing a character") << "key altgr+q" << true;
        QTest::newRow("Alt+letter") << "key alt+a" << false;
        QTest::newRow("Alt+Shift+letter") << "key alt+shift+a" << false;
        QTest::newRow("Ctrl+Alt+letter") << "key ctrl+alt+a" << false;
        QTest::newRow("Alt+digit") << "key alt+7" << false;
        QTest::newRow("Windows key+letter") << "key meta+a" << false;
        QTest::newRow("Alt alone") << "key alt" << false;
        QTest::newRow("left click on the frame") << "frame left" << true;
        QTest::newRow("right click on the frame") << "frame right" << true;
        QTest::newRow("arrow key") << "key left" << false;
        QTest::newRow("function key") << "key f5" << false;
        QTest::newRow("shift alone") << "key shift" << false;
        QTest::newRow("middle click on the frame") << "frame middle" << false;
        QTest::newRow("click on Label1") << "Label1 left" << false;
        QTest::newRow("click on Label2") << "Label2 left" << false;
        QTest::newRow("click on the status button") << "Command1 left" << false;
        QTest::newRow("right click on the status button") << "Command1 right" << false;
        QTest::newRow("click on the left strip") << "strip left" << false;
        QTest::newRow("click on the bottom strip") << "strip bottom" << false;
    }

    // Before the sequence, a typed character or a frame click ends the
    // program without loading the main window; nothing else does anything.
    void input()
    {
        QFETCH(QString, what);
        QFETCH(bool, closes);
        QPointer<frmSplash> splash = &loadSplash();
        QVERIFY(QTest::qWaitForWindowActive(splash));
        QCOMPARE(QApplication::focusWidget(), splash->Command1);

        // The space key is spelled out as "space" in the rows because the text is split at spaces.
        const QStringList parts = what.split(QLatin1Char(' '));
        if (parts[0] == QLatin1String("key")) {
            // The key, its modifiers and the text that X11 gives it.
            struct Typed {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                QString text;
            };
            // The text is given for each key, so rows can pair the same text with different
            // modifiers: "a" closes the splash when typed alone but not with Alt, and \x01 closes
            // it with Ctrl but not with Ctrl+Alt.
            static const QHash<QString, Typed> keys{
                {QStringLiteral("a"), {Qt::Key_A, {}, QStringLiteral("a")}},
                {QStringLiteral("space"), {Qt::Key_Space, {}, QStringLiteral(" ")}},
                {QStringLiteral("7"), {Qt::Key_7, {}, QStringLiteral("7")}},
                {QStringLiteral("left"), {Qt::Key_Left, {}, QString()}},
                {QStringLiteral("f5"), {Qt::Key_F5, {}, QString()}},
                {QStringLiteral("shift"), {Qt::Key_Shift, {}, QString()}},
                {QStringLiteral("ctrl+a"),
                 {Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")}},
                {QStringLiteral("altgr+q"),
                 {Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@")}},
                {QStringLiteral("alt+a"), {Qt::Key_A, Qt::AltModifier, QStringLiteral("a")}},
                {QStringLiteral("alt+shift+a"),
                 {Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("A")}},
                {QStringLiteral("ctrl+alt+a"),
                 {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\x01")}},
                {QStringLiteral("alt+7"), {Qt::Key_7, Qt::AltModifier, QStringLiteral("7")}},
                {QStringLiteral("meta+a"), {Qt::Key_A, Qt::MetaModifier, QStringLiteral("a")}},
                {QStringLiteral("alt"), {Qt::Key_Alt, Qt::AltModifier, QString()}}};
            // A lookup of an unknown name would quietly give a default entry, so a misspelt row
            // has to fail here.
            QVERIFY(keys.contains(parts[1]));
            const Typed &typed = keys[parts[1]];
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), typed.key, typed.text,
                                typed.modifiers);
        } else {
            const Qt::MouseButton button = parts[1] == QLatin1String("left")    ? Qt::LeftButton
                                           : parts[1] == QLatin1String("right") ? Qt::RightButton
                                                                                : Qt::MiddleButton;
            QWidget *client = splash->client();
            QPoint at;
            if (parts[0] == QLatin1String("frame")) {
                // Close to the corner, where no label covers the frame; the next line makes sure
                // of that.
                at = splash->Frame1->geometry().topLeft() + QPoint(5, 5);
                QCOMPARE(client->childAt(at), splash->Frame1);
            } else if (parts[0] == QLatin1String("strip")) {
                // Takes the middle of the strip. At 15 twips to a pixel, for example, the left
                // strip is 8 pixels wide and x is 4; the bottom strip runs from 278 to 283 and y
                // is 280.
                at = parts[1] == QLatin1String("left")
                         ? QPoint(platform::twipsToPixels(120) / 2, client->height() / 2)
                         : QPoint(client->width() / 2,
                                  (platform::twipsToPixels(4170) + client->height()) / 2);
                // No control may lie at the point, or the click would not test the bare client
                // area.
                QCOMPARE(client->childAt(at), nullptr);
            } else {
                QWidget *control = splash->findChild<QWidget *>(parts[0]);
                QVERIFY(control);
                at = control->mapTo(client, control->rect().center());
                // Uses a point near the top edge of the button instead of its centre; the check
                // below requires the button to be the topmost control there.
                if (control == splash->Command1)
                    at = control->mapTo(client, QPoint(control->width() / 2, 5));
                QCOMPARE(client->childAt(at), control);
            }
            clickAt(client, at, button);
        }
        QCOMPARE(splashGone(splash), closes);
        // Closing asks for exit status 0 exactly once; ignored input must not ask at all.
        QCOMPARE(fakes->exit.statuses, closes ? QList<int>{0} : QList<int>{});
        QCOMPARE(Form1::existing(), nullptr);
        QVERIFY(fakes->errors.errors.isEmpty());
    }

    void inputDuringTheSequence_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("typed key") << "key";
        QTest::newRow("left click on the frame") << "left";
        QTest::newRow("right click on the frame") << "right";
    }

    // Input that arrives while the sequence holds the thread waits until the
    // sequence is over, and then still ends the program: it is handled
    // before the hand-over tick can hand over.
    void inputDuringTheSequence()
    {
        QFETCH(QString, what);
        provideQuestionFile();
        QPointer<frmSplash> splash = &loadSplash();
        QPointer<QWidget> frame = splash->Frame1;
        QPointer<QWidget> status = splash->Command1;
        fakes->sleeper.onSleep = [&](int ms) {
            // The sequence pauses twice; posting only in the first pause delivers the input once.
            if (ms != 1500)
                return;
            if (what == QLatin1String("key")) {
                // postEvent only queues the event and takes ownership of it. Sending it would have
                // it handled in the middle of the sequence.
                QCoreApplication::postEvent(
                    status, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("a")));
                QCoreApplication::postEvent(
                    status, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, {}, QStringLiteral("a")));
            } else {
                const Qt::MouseButton button =
                    what == QLatin1String("left") ? Qt::LeftButton : Qt::RightButton;
                const QPointF at(5, 5);
                const QPointF global = frame->mapToGlobal(at);
                // The last button argument holds the buttons down after the event: the pressed one
                // here, none for the release below.
                QCoreApplication::postEvent(frame, new QMouseEvent(QEvent::MouseButtonPress, at,
                                                                   global, button, button, {}));
                QCoreApplication::postEvent(frame, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                                   global, button, {}, {}));
            }
        };
        QApplication::setActiveWindow(splash);
        status->setFocus();

        splash->Timer1->fire();
        // The whole sequence ran; the input has not been handled yet.
        QCOMPARE(fakes->sleeper.pauses, (QList<int>{1500, 250}));
        QCOMPARE(splash->Command1->Caption(), kLastLine);
        QVERIFY(splash->isLoaded());

        // The queued input is handled first and closes the splash, so this tick must not load the
        // main window.
        splash->Timer2->fire();
        QVERIFY(splashGone(splash));
        QCOMPARE(fakes->exit.statuses, QList<int>{0});
        QCOMPARE(Form1::existing(), nullptr);
        QVERIFY(fakes->errors.errors.isEmpty());
        // The closed splash is deleted once control is back in the event loop.
        QVERIFY(splash);
        fake::flushDeletes();
        QVERIFY(!splash);
    }

    void missingQuestionFileIsReportedAfterTheSplashIsHidden()
    {
        ErrorsSeenBySplash errors;
        // Replaces the fake handler, which keeps the errors but not the state of the splash.
        platform::services().errors = &errors;
        // The question file is left out on purpose, so the working folder is empty when the main
        // window looks for it.
        QPointer<frmSplash> splash = &loadSplash();
        splash->Timer1->fire();
        splash->Timer2->fire();
        QCOMPARE(errors.numbers, QList<int>{platform::err::FileNotFound});
        QCOMPARE(errors.splashVisible, QList<bool>{false});
        // The main window has been created when the error is reported but is not shown, and the
        // error does not end the program.
        QVERIFY(Form1::existing());
        QVERIFY(!Form1::existing()->isVisible());
        QVERIFY(fakes->exit.statuses.isEmpty());
        // The handler is a local object, so the services must stop pointing to it before it goes
        // out of scope.
        platform::services().errors = &fakes->errors;
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
