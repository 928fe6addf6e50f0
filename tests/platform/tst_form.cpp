// The form life cycle, timers, key preview, the error guard, how a form
// keeps to its design in the window system, and whose message boxes are.

#include "controls.h"
#include "fakeservices.h"
#include "testhelpers.h"
#include "form.h"
#include "msgbox.h"
#include "runtimeerror.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

#include <memory>

namespace {

// A form with one timer, one button and one label. Its handlers only count or record what reaches
// them, and the public fields let a test read the records, refuse an unload or run code of its own
// inside a handler.
class ProbeForm : public platform::Form {
public:
    ProbeForm() : platform::Form(QStringLiteral("ProbeForm"))
    {
        // The timer is created enabled with a period of 50 ms, yet it does not run until the form
        // is shown. A test that shows the form and lets events run must therefore expect ticks at
        // any time.
        tick = new platform::Timer(this, QStringLiteral("Tick"), 50, true, [this] {
            ++ticks;
            if (inHandler)
                inHandler();
        });
        button = new platform::GraphicButton(client(), QStringLiteral("Button"));
        // The button covers 150 to 600 twips from the top and the label 900 to 1350, so they do
        // not overlap, and the lower right corner of the 4500 by 3000 surface stays bare. The
        // mouse test relies on both.
        platform::placeTwips(button, 150, 150, 1500, 450);
        label = new platform::Label(client(), QStringLiteral("Label"));
        platform::placeTwips(label, 150, 900, 1500, 450);
        setClientSizeTwips(4500, 3000);
    }
    // Gives the form in the slot, making one if there is none. After an unload the slot is empty,
    // so the next call gives a different object.
    static ProbeForm &instance() { return platform::FormSlot<ProbeForm>::get(); }

    int loads = 0;
    // Counts each request to unload, including those that are refused.
    int unloadAsks = 0;
    // Handed back by the unload handler: 0 lets the form go, and the tests use -1 to keep it.
    std::int16_t cancelWith = 0;
    int ticks = 0;
    QList<std::int16_t> keys;
    QList<std::int16_t> downs;
    std::function<void()> onLoad;
    // Runs inside the timer, mouse-down and unload handlers.
    std::function<void()> inHandler;
    platform::Timer *tick;
    platform::GraphicButton *button;
    platform::Label *label;

protected:
    // The count goes up before onLoad runs, so a load that throws is counted as well.
    void Form_Load() override
    {
        ++loads;
        if (onLoad)
            onLoad();
    }
    // The answer is set before inHandler runs, so a message box raised from here does not change
    // it.
    void Form_Unload(std::int16_t &cancel) override
    {
        ++unloadAsks;
        cancel = cancelWith;
        if (inHandler)
            inHandler();
    }
    void Form_KeyPress(std::int16_t &keyAscii) override { keys.append(keyAscii); }
    // The underscore keeps the parameter from hiding the button member.
    void Form_MouseDown(std::int16_t button_, std::int16_t, int, int) override
    {
        downs.append(button_);
        if (inHandler)
            inHandler();
    }
};

// A second form without content, for tests that need another loaded form or another active window.
class OtherForm : public platform::Form {
public:
    OtherForm() : platform::Form(QStringLiteral("OtherForm")) {}
    static OtherForm &instance() { return platform::FormSlot<OtherForm>::get(); }
};

// The frame flags always hold the title, system menu and close button and leave out the minimise
// and maximise buttons, so those two depend on the arguments alone.
platform::WindowDesign designOf(bool showInTaskbar, bool minButton, bool maxButton)
{
    platform::WindowDesign design;
    design.frame = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    design.showInTaskbar = showInTaskbar;
    design.minButton = minButton;
    design.maxButton = maxButton;
    return design;
}

// Shows two forms, other one active last, as after the user clicked it.
void showBothOtherActive(ProbeForm &f, OtherForm &other)
{
    // The order matters: the form shown last should get the activation. Both waits are needed
    // because the window system reports exposure and activation some time after Show has returned.
    f.Show();
    other.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(QTest::qWaitForWindowActive(&other));
}


}  // namespace

// The form slots and the list of loaded forms outlive a single test, so each test must leave them
// empty. The fakes stand in for services such as program exit, error display and message boxes,
// and record the calls for the tests to read.
class TestForm : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::FakeServices> fakes;

private slots:
    // QtTest calls this before each test function and again before each data row, so the records
    // start empty.
    void init() { fakes = std::make_unique<fake::FakeServices>(); }
    // The forms go first, so the fakes are still there for whatever a form does while it is
    // destroyed.
    void cleanup()
    {
        fake::destroyAllForms();
        fakes.reset();
    }

    // Getting the instance builds the form but does not load it; the first Show loads it and
    // starts the timer. The second Show must not run the load handler again.
    void showLoadsOnceAndStartsTimers()
    {
        ProbeForm &f = ProbeForm::instance();
        QVERIFY(!f.isLoaded());
        QVERIFY(!f.tick->isRunning());
        f.Show();
        f.Show();
        QCOMPARE(f.loads, 1);
        QVERIFY(f.isVisible());
        QVERIFY(f.tick->isRunning());
        QCOMPARE(platform::Form::loadedForms(), QList<platform::Form *>{&f});
    }

    // A refused unload changes nothing: the form stays loaded and visible, its timer keeps running
    // and the program does not end.
    void unloadCanBeCalledOff()
    {
        ProbeForm &f = ProbeForm::instance();
        f.Show();
        f.cancelWith = -1;
        QVERIFY(!f.Unload());
        QVERIFY(f.isLoaded());
        QVERIFY(f.isVisible());
        QVERIFY(f.tick->isRunning());
        QVERIFY(fakes->exit.statuses.isEmpty());
    }

    // Closing the window asks the same question as Unload, and close() returns false when the
    // handler refuses. The two attempts account for the two requests counted below.
    void closeEventIsAnUnload()
    {
        ProbeForm &f = ProbeForm::instance();
        f.Show();
        f.cancelWith = -1;
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        f.cancelWith = 0;
        QVERIFY(f.close());
        // The form can still be read here, because its deletion waits for the event loop. The slot
        // is already empty, though.
        QCOMPARE(f.unloadAsks, 2);
        QVERIFY(!platform::FormSlot<ProbeForm>::existing());
        QCOMPARE(fakes->exit.statuses, QList<int>{0});
    }

    // Unloading one of two loaded forms does not end the program; unloading the second ends it
    // with status 0.
    void programEndsWithTheLastLoadedForm()
    {
        ProbeForm &f = ProbeForm::instance();
        f.Show();
        OtherForm::instance().Show();
        QVERIFY(f.Unload());
        QVERIFY(fakes->exit.statuses.isEmpty());
        // A form that was made but never loaded does not keep the program.
        ProbeForm::instance();
        QVERIFY(OtherForm::instance().Unload());
        QCOMPARE(fakes->exit.statuses, QList<int>{0});
    }

    void unloadedFormComesBackFresh()
    {
        ProbeForm *first = &ProbeForm::instance();
        first->Show();
        first->label->setCaption(QStringLiteral("changed"));
        // Becomes null when the object is destroyed, which shows that the form is really deleted
        // and not just hidden.
        QPointer<ProbeForm> watch(first);
        QVERIFY(first->Unload());
        QVERIFY(!first->tick->isRunning());
        QVERIFY(!first->isVisible());
        // Until the pending deletions run, the old object still exists, so the checks through
        // first must come before this line.
        fake::flushDeletes();
        QVERIFY(watch.isNull());
        ProbeForm &second = ProbeForm::instance();
        // The changed caption went with the old object, and the new one starts with an empty
        // caption and a load count of its own.
        QCOMPARE(second.label->Caption(), QString());
        second.Show();
        QCOMPARE(second.loads, 1);
    }

    // Enabling a timer that already runs leaves it running; disabling it stops the ticks.
    void timerEnableDoesNotRestartCount()
    {
        ProbeForm &f = ProbeForm::instance();
        f.Show();
        QTRY_VERIFY(f.ticks >= 1);
        f.tick->setEnabled(true);
        QVERIFY(f.tick->isRunning());
        f.tick->setEnabled(false);
        QVERIFY(!f.tick->isRunning());
        const int seen = f.ticks;
        // Three full periods of 50 ms; a timer still running would have ticked in that time.
        QTest::qWait(150);
        QCOMPARE(f.ticks, seen);
    }

    // The error leaves the load handler, passes through Show and ends in the guard around the
    // call. The statement after Show is skipped, the form does not appear, and the error is
    // reported once.
    void errorInLoadReachesTheGuardOfTheCaller()
    {
        ProbeForm &f = ProbeForm::instance();
        f.onLoad = [] { platform::raise(platform::err::FileNotFound, QStringLiteral("File not found: x")); };
        bool shownAfter = false;
        platform::guard([&] {
            f.Show();
            shownAfter = true;
        });
        QVERIFY(!shownAfter);
        QVERIFY(!f.isVisible());
        QCOMPARE(fakes->errors.errors.size(), 1);
        QCOMPARE(fakes->errors.errors.first().number(), platform::err::FileNotFound);
    }

    // The guard also catches standard exceptions. It reports them under the internal error number,
    // with the text of the exception as the description.
    void otherExceptionsBecomeRunTimeErrors()
    {
        platform::guard([] { throw std::runtime_error("boom"); });
        QCOMPARE(fakes->errors.errors.size(), 1);
        QCOMPARE(fakes->errors.errors.first().number(), platform::err::Internal);
        QCOMPARE(fakes->errors.errors.first().description(), QStringLiteral("boom"));
    }

    // A key press raises the handler when it yields a character and neither Alt nor the Windows
    // key is held.
    void keyPreview_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("raised");
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << true;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << true;
        QTest::newRow("digit") << int(Qt::Key_5) << 0 << "5" << true;
        QTest::newRow("Shift+letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << true;
        // Ctrl does not suppress the event: Ctrl+A arrives as the control character with code 1.
        QTest::newRow("Ctrl+A, character 1")
            << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01" << true;
        // AltGr is the group switch modifier, not Alt. It serves to type characters, so its key
        // presses count.
        QTest::newRow("AltGr+Q, @")
            << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@" << true;
        // Here the event carries a text, so the modifier alone must keep it from the handler.
        QTest::newRow("Alt+letter") << int(Qt::Key_A) << int(Qt::AltModifier) << "a" << false;
        QTest::newRow("Windows key+letter")
            << int(Qt::Key_A) << int(Qt::MetaModifier) << "a" << false;
        QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << false;
        QTest::newRow("function key") << int(Qt::Key_F5) << 0 << "" << false;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << 0 << "" << false;
    }

    void keyPreview()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, raised);
        ProbeForm &f = ProbeForm::instance();
        f.setKeyPreview(true);
        f.Show();
        // The focus is on the button, so the key is sent to a child and the form has to see it on
        // its way there.
        f.button->setFocus();
        QApplication::setActiveWindow(&f);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        // If the window did not become active there is no focus widget, and the key goes to the
        // form itself.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &f, &press);
        QCOMPARE(f.keys.size(), raised ? 1 : 0);
        // The handler gets the code of the character, for example 97 for "a" and 65 for "A".
        if (raised)
            QCOMPARE(f.keys.first(), std::int16_t(text.at(0).unicode()));
    }

    // An enabled button or a label that is visible keeps the press to itself. A disabled button
    // lets it through to the form, and a hidden control is as good as absent.
    void mousePressesOnControls_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("reachesForm");
        QTest::newRow("bare surface") << "surface" << true << true << true;
        QTest::newRow("enabled button") << "button" << true << true << false;
        QTest::newRow("disabled button") << "button" << false << true << true;
        QTest::newRow("hidden button") << "button" << true << false << true;
        QTest::newRow("label") << "label" << true << true << false;
        QTest::newRow("hidden label") << "label" << true << false << true;
    }

    void mousePressesOnControls()
    {
        QFETCH(QString, where);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(bool, reachesForm);
        ProbeForm &f = ProbeForm::instance();
        f.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QWidget *control = where == "button" ? static_cast<QWidget *>(f.button)
                           : where == "label" ? static_cast<QWidget *>(f.label)
                                              : nullptr;
        // Five pixels in from the lower right corner, where no control lies.
        QPoint at(f.client()->width() - 5, f.client()->height() - 5);
        if (control) {
            control->setEnabled(enabled);
            control->setVisible(visible);
            // The control is a child of the client area, so its geometry is already in the
            // coordinates that childAt expects.
            at = control->geometry().center();
        }
        // childAt passes over hidden widgets and then gives null, so the press goes to the client
        // area. A disabled widget is still found, and the press is sent to it.
        QWidget *target = f.client()->childAt(at);
        QTest::mousePress(target ? target : f.client(), Qt::RightButton, {},
                          target ? target->mapFrom(f.client(), at) : at);
        // Compares the whole list, so a press that arrives twice fails as well.
        QCOMPARE(f.downs, reachesForm ? QList<std::int16_t>{platform::mouse::Right}
                                      : QList<std::int16_t>{});
    }

    // Each row gives the three design values; the expected window type and buttons follow from
    // them in the test.
    void windowFlagsFollowTheDesign_data()
    {
        QTest::addColumn<bool>("showInTaskbar");
        QTest::addColumn<bool>("minButton");
        QTest::addColumn<bool>("maxButton");
        QTest::newRow("task bar, no buttons") << true << false << false;
        QTest::newRow("task bar, both buttons") << true << true << true;
        QTest::newRow("tool window, minimise only") << false << true << false;
        QTest::newRow("tool window, maximise only") << false << false << true;
    }

    void windowFlagsFollowTheDesign()
    {
        QFETCH(bool, showInTaskbar);
        QFETCH(bool, minButton);
        QFETCH(bool, maxButton);
        ProbeForm &f = ProbeForm::instance();
        f.setWindowDesign(designOf(showInTaskbar, minButton, maxButton));
        const Qt::WindowFlags flags = f.windowFlags();
        QCOMPARE(f.windowType(), showInTaskbar ? Qt::Window : Qt::Tool);
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), minButton);
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), maxButton);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Only a window with neither a task bar entry nor a minimise button refuses. The row
        // false, false, true gives true; with either of the first two set it is false.
        QCOMPARE(f.refusesMinimise(), !showInTaskbar && !minButton);
    }

    void showBringsBackAMinimisedForm_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void showBringsBackAMinimisedForm()
    {
        QFETCH(bool, maximised);
        ProbeForm &f = ProbeForm::instance();
        OtherForm &other = OtherForm::instance();
        f.setWindowDesign(designOf(true, true, true));
        if (maximised)
            f.setWindowState(Qt::WindowMaximized);
        showBothOtherActive(f, other);
        // Adds the minimised state to what is there, so a maximised form keeps its maximised flag
        // and can return to that state.
        f.setWindowState(f.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(f.isMinimized());

        // Show on a loaded form restores and activates it without loading it again, which the load
        // count at the end confirms.
        f.Show();
        QVERIFY(!f.isMinimized());
        QCOMPARE(f.isMaximized(), maximised);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.loads, 1);
    }

    // Of these combinations, only the tool window without a minimise button comes back; either a
    // button or a task bar entry lets it stay minimised.
    void minimiseAgainstTheDesign_data()
    {
        QTest::addColumn<bool>("showInTaskbar");
        QTest::addColumn<bool>("minButton");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("tool window without minimise button") << false << false << false << true;
        QTest::newRow("maximised tool window without minimise button") << false << false << true << true;
        QTest::newRow("tool window with minimise button") << false << true << false << false;
        QTest::newRow("task bar window without minimise button") << true << false << false << false;
    }

    void minimiseAgainstTheDesign()
    {
        QFETCH(bool, showInTaskbar);
        QFETCH(bool, minButton);
        QFETCH(bool, maximised);
        QFETCH(bool, comesBack);
        ProbeForm &f = ProbeForm::instance();
        OtherForm &other = OtherForm::instance();
        f.setWindowDesign(designOf(showInTaskbar, minButton, true));
        if (maximised)
            f.setWindowState(Qt::WindowMaximized);
        showBothOtherActive(f, other);

        // As the window manager's minimise reaches the form.
        f.setWindowState(f.windowState() | Qt::WindowMinimized);
        QVERIFY(f.isMinimized());
        // The form is still minimised right after the state change, as checked above; it returns
        // only while events are processed. The second pass takes care of events that the first one
        // posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.isMinimized(), !comesBack);
        QVERIFY(f.isVisible());
        // The return must not lose the maximised state, and a form that stays minimised must still
        // remember it.
        QCOMPARE(f.isMaximized(), maximised);
        if (comesBack)
            QVERIFY(QTest::qWaitForWindowActive(&f));
    }

    void maximisedWithoutMaximiseButton_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("maxButton");
        QTest::addColumn<bool>("functionWhileMapped");
        QTest::newRow("maximised, no maximise button") << true << false << true;
        QTest::newRow("maximised, maximise button") << true << true << true;
        QTest::newRow("normal, no maximise button") << false << false << false;
    }

    void maximisedWithoutMaximiseButton()
    {
        // The window manager sees the maximise function while it takes the
        // window on (some maximise nothing else); once the window is on the
        // screen it sees the design again.
        QFETCH(bool, maximised);
        QFETCH(bool, maxButton);
        QFETCH(bool, functionWhileMapped);
        ProbeForm &f = ProbeForm::instance();
        f.setWindowDesign(designOf(true, false, maxButton));
        // Taken before the form is shown, as the reference for what both the widget and its window
        // must have at the end.
        const Qt::WindowFlags designed = f.windowFlags();
        if (maximised)
            f.setWindowState(Qt::WindowMaximized);
        f.Show();
        // The native window exists only once the form has been shown, so its flags cannot be read
        // earlier.
        QVERIFY(f.windowHandle());
        // Reads the flags of the native window, not those of the widget. For the maximised form
        // without the button the hint is present here and gone again after the exposure below.
        QCOMPARE(bool(f.windowHandle()->flags() & Qt::WindowMaximizeButtonHint), functionWhileMapped);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowHandle()->flags(), designed);
        QCOMPARE(f.windowFlags(), designed);
        QCOMPARE(f.isMaximized(), maximised);
    }

    // The rows name the kinds of handler that can raise a box. In each case the owner must be the
    // form of the handler, although the other form is the active window.
    void messageBoxBelongsToTheFormWhoseHandlerRaisedIt_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::newRow("button click") << "button";
        QTest::newRow("menu item") << "menu";
        QTest::newRow("timer") << "timer";
        QTest::newRow("mouse down") << "mouse";
        QTest::newRow("unload") << "unload";
    }

    void messageBoxBelongsToTheFormWhoseHandlerRaisedIt()
    {
        QFETCH(QString, handler);
        ProbeForm &f = ProbeForm::instance();
        OtherForm &other = OtherForm::instance();
        QMenu *menu = f.menuBar()->addMenu(QStringLiteral("Menu"));
        QAction *item = platform::addMenuItem(menu, QStringLiteral("mnuItem"), QStringLiteral("Item"),
                                              QKeySequence(), [] {
            platform::MsgBox(QStringLiteral("from the menu"), platform::MsgStyle::OkOnly);
        });
        platform::onClick(f.button, [] {
            platform::MsgBox(QStringLiteral("from the button"), platform::MsgStyle::OkOnly);
        });
        showBothOtherActive(f, other);
        // The handler clears itself first, since the timer ticks every 50 ms and would otherwise
        // raise further boxes. Clearing destroys the lambda, so nothing it captured may be used
        // after that line.
        f.inHandler = [&f] {
            f.inHandler = nullptr;
            platform::MsgBox(QStringLiteral("from the form"), platform::MsgStyle::OkOnly);
        };
        // The timer row has no branch: the timer is already running and fires while QTRY_COMPARE
        // below processes events.
        if (handler == "button")
            f.button->click();
        else if (handler == "menu")
            item->trigger();
        else if (handler == "mouse")
            f.dispatchMouseDown(Qt::RightButton, {}, QPoint(1, 1));
        else if (handler == "unload")
            f.Unload();
        QTRY_COMPARE(fakes->boxes.calls.size(), 1);
        QCOMPARE(fakes->boxes.calls.first().owner, static_cast<QWidget *>(&f));
        // The note of which form is handling an event must be gone once the handler has returned,
        // or later boxes would get the wrong owner.
        QVERIFY(!platform::runningHandlerForm());
    }

    // A hidden form cannot serve as the owner, so the box goes to the active window even though
    // the handler belongs to the hidden form.
    void messageBoxOfAHiddenFormGoesToTheActiveWindow()
    {
        ProbeForm &f = ProbeForm::instance();
        OtherForm &other = OtherForm::instance();
        showBothOtherActive(f, other);
        f.Hide();
        f.inHandler = [&f] {
            f.inHandler = nullptr;
            platform::MsgBox(QStringLiteral("x"), platform::MsgStyle::OkOnly);
        };
        f.dispatchMouseDown(Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(fakes->boxes.calls.size(), 1);
        QCOMPARE(fakes->boxes.calls.first().owner, static_cast<QWidget *>(&other));
    }

    void realMessageBoxGivesTheKeysBack()
    {
        // The real box stays on top of its owner, and when it closes the
        // owner is active again with its focused control, even though the
        // window system has handed the focus to another window meanwhile.
        ProbeForm &f = ProbeForm::instance();
        OtherForm &other = OtherForm::instance();
        f.Show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The button must have the focus before the other form takes the activation, so that there
        // is a focused control to come back to.
        f.button->setFocus();
        other.Show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(&f);
        QCOMPARE(QApplication::focusWidget(), f.button);

        // Guarded pointers, since they are compared only after the box has closed.
        QPointer<QWidget> boxParent;
        QPointer<QWindow> boxTransientParent;
        // The call to show below blocks until the box is closed, so the timer fires inside the
        // event loop of the box and can inspect and accept it there.
        QTimer::singleShot(0, &f, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxParent = box->parentWidget();
            boxTransientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            box->accept();
            // Asks for the other window just as the box closes, which is the competing change of
            // focus that the owner has to win against.
            other.activateWindow();
        });
        // Goes to the real service directly, past the fake that init has put in place.
        const platform::MsgAnswer answer = platform::realServices().messageBoxes->show(
            QStringLiteral("text"), platform::MsgStyle::OkOnly, QStringLiteral("title"), &f);
        QCOMPARE(answer, platform::MsgAnswer::Ok);
        QCOMPARE(boxParent.data(), static_cast<QWidget *>(&f));
        QCOMPARE(boxTransientParent.data(), f.windowHandle());
        // Activation comes from the window system with a delay, so this check is repeated until it
        // holds or time runs out.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&f));
        QCOMPARE(QApplication::focusWidget(), f.button);
    }

    // Without a title argument the box takes the title of the application; a title that is passed
    // replaces it.
    void messageBoxTitleDefaultsToApplicationTitle()
    {
        platform::MsgBox(QStringLiteral("x"), platform::MsgStyle::OkOnly);
        platform::MsgBox(QStringLiteral("y"), platform::MsgStyle::InformationOk, QStringLiteral("Own"));
        QCOMPARE(fakes->boxes.calls.at(0).title, QStringLiteral("Знамерия"));
        QCOMPARE(fakes->boxes.calls.at(1).title, QStringLiteral("Own"));
    }

    // A carriage return followed by a line feed gives one line break, not two, and a lone carriage
    // return gives one as well, even at the end of the text.
    void carriageReturnsBecomeLineBreaks()
    {
        QCOMPARE(platform::displayText(QStringLiteral("a\rb\r\nc\r")), QStringLiteral("a\nb\nc\n"));
    }
};

// Widgets need a full application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
