// The rest window: the jumping "Нет", the "Да" answer, the calculator menu,
// its design state on reopening, and the help windows outliving each other.

#include "appinfo.h"
#include "controls.h"
#include "fakeservices.h"
#include "testhelpers.h"
#include "form.h"
#include "form2.h"
#include "frmabout.h"
#include "services.h"
#include "units.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <random>

using platform::twipsToPixels;

namespace {

// The caption the window opens with. Pressing "Да" replaces it; pressing "Нет" must leave it
// alone.
const QString kQuestion = QStringLiteral("Довольны вы своей зарплатой");


// Empties the queue first, so numbers left from an earlier step cannot shift the order. For a jump
// the first number decides the top edge and the second the left one.
void script(QQueue<double> &queue, std::initializer_list<double> numbers)
{
    queue.clear();
    for (double n : numbers)
        queue.enqueue(n);
}

// A generator that lets the test look at the window at every draw.
class WatchingRandom final : public platform::Random {
public:
    // Counts the call instead of reseeding, so a test can demand that it was never made.
    void randomize() override { ++randomizeCount; }
    double next() override
    {
        // The hook runs before the number is handed out, so it sees the window as it was before
        // this draw took effect. Calling an empty std::function throws, hence the test.
        if (onDraw)
            onDraw();
        // An exhausted queue yields 0.0, so an unexpected extra draw gives a defined number
        // instead of reading from an empty queue.
        return numbers.isEmpty() ? 0.0 : numbers.dequeue();
    }
    QQueue<double> numbers;
    std::function<void()> onDraw;
    int randomizeCount = 0;
};

}  // namespace

// The tests feed chosen random numbers to the window and follow one path: a pointer movement onto
// "Нет" makes two draws, r and s, and the button goes to top int(r * 2000) and left int(s * 3000),
// in twips. Presses, the menu and closing are checked through the calls that the fakes record.
class TestRest : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::FakeServices> fakes;

    bool open()
    {
        Form2::instance().Show();
        return QTest::qWaitForWindowActive(&Form2::instance());
    }
    // Looked up anew at each call, so the helpers still work after the window was closed and
    // opened again.
    QPushButton *no() { return Form2::instance().findChild<QPushButton *>(QStringLiteral("Command2")); }
    QPushButton *yes() { return Form2::instance().findChild<QPushButton *>(QStringLiteral("Command1")); }
    platform::Label *question()
    {
        return Form2::instance().findChild<platform::Label *>(QStringLiteral("Label1"));
    }
    // Left 3120 and top 1680 twips, which at 96 DPI and 15 twips to the pixel is (208, 112).
    static QPoint designPlaceOfNo() { return {twipsToPixels(3120), twipsToPixels(1680)}; }

    // A real pointer movement onto the "Нет" button. The pointer comes from
    // the menu bar, where the button can never be, so that it really moves.
    void moveOverNo(int nudge = 0)
    {
        QTest::mouseMove(Form2::instance().menuBar(), QPoint(1, 1));
        // The target is taken from the button's present place, so the pointer finds it after any
        // jump. The nudge shifts it by 0 to 4 pixels so that successive moves do not all aim at
        // the same spot of the button.
        QTest::mouseMove(no(), no()->rect().center() + QPoint(nudge % 5, 0));
    }

private slots:
    void init() { fakes = std::make_unique<fake::FakeServices>(); }
    void cleanup()
    {
        // Forms before fakes, so that a form being destroyed still finds the services it may ask
        // for.
        fake::destroyAllForms();
        fakes.reset();
    }

    void designState()
    {
        QVERIFY(open());
        Form2 &w = Form2::instance();
        QCOMPARE(w.windowTitle(), QStringLiteral("Знамерия"));
        QCOMPARE(w.parentWidget(), nullptr);
        // An ordinary window with a close button and a system menu, unlike the about box, which is
        // a tool window without either.
        QCOMPARE(w.windowType(), Qt::Window);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(!w.refusesMinimise());
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.client()->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0xFF));
        // The client area is its full design size below the menu bar.
        QCOMPARE(w.client()->size(), QSize(twipsToPixels(4680), twipsToPixels(3090)));
        QVERIFY(w.client()->geometry().top() >= w.menuBar()->geometry().bottom());

        QCOMPARE(question()->Caption(), kQuestion);
        QCOMPARE(yes()->text(), QStringLiteral("Да"));
        QCOMPARE(no()->text(), QStringLiteral("Нет"));
        // The arguments are left, top, width and height. Both buttons are 615 by 375 twips, or 41
        // by 25 pixels at 96 DPI, and share the same top.
        QCOMPARE(yes()->geometry(), platform::twipsRect(360, 1680, 615, 375));
        QCOMPARE(no()->geometry(), platform::twipsRect(3120, 1680, 615, 375));
        QCOMPARE(QApplication::focusWidget(), yes());

        auto *calc = w.findChild<QMenu *>(QStringLiteral("mnuCalc"));
        QVERIFY(calc);
        QCOMPARE(calc->title(), QStringLiteral("Калькулятор"));
        QCOMPARE(calc->actions().size(), 1);
        QCOMPARE(calc->actions()[0]->objectName(), QStringLiteral("mnuOtcr"));
        QCOMPARE(calc->actions()[0]->text(), QStringLiteral("Открыть"));
        // The menu item has no key of its own, so the calculator cannot be started by a shortcut.
        QVERIFY(calc->actions()[0]->shortcut().isEmpty());
    }

    void jump_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("s");
        QTest::addColumn<int>("top");   // twips
        QTest::addColumn<int>("left");  // twips

        QTest::newRow("both zero") << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("halves") << 0.5 << 0.5 << 1000 << 1500;
        // The largest draws stay below one, so the far edges are never reached: 0.9999999 * 2000 =
        // 1999.9998 gives 1999, and 0.9999999 * 3000 = 2999.9997 gives 2999.
        QTest::newRow("just below one") << 0.9999999 << 0.9999999 << 1999 << 2999;
        // This row and the next use unlike numbers, so they fail if the two draws are swapped.
        QTest::newRow("top far, left near") << 0.9999999 << 0.0 << 1999 << 0;
        QTest::newRow("top near, left far") << 0.0 << 0.9999999 << 0 << 2999;
        // 7.6 twips: the whole part is 7 (no pixel at 96 DPI); rounding would
        // give 8 (one pixel).
        QTest::newRow("whole part, not rounded") << 0.0038 << 7.6 / 3000 << 7 << 7;
        // 0.12345 * 2000 = 246.9 gives 246 and 0.33333 * 3000 = 999.99 gives 999, where rounding
        // would give 247 and 1000.
        QTest::newRow("fractions") << 0.12345 << 0.33333 << 246 << 999;
    }

    void jump()
    {
        QFETCH(double, r);
        QFETCH(double, s);
        QFETCH(int, top);
        QFETCH(int, left);

        QVERIFY(open());
        const QSize size = no()->size();
        // Has to come before the movement, because the jump draws its numbers while the pointer
        // event is handled.
        script(fakes->random.numbers, {r, s});
        moveOverNo();
        // Exactly two draws mean one jump: the button moving away from under the pointer must not
        // set off another.
        QCOMPARE(fakes->random.draws, 2);
        QCOMPARE(no()->pos(), QPoint(twipsToPixels(left), twipsToPixels(top)));
        QCOMPARE(no()->size(), size);
        // Even the furthest jump fits. At 96 DPI the left edge reaches 200 and the top 133 pixels,
        // so the 41 by 25 button ends at 241 and 158 within 312 by 206.
        QVERIFY(Form2::instance().client()->rect().contains(no()->geometry()));
        QCOMPARE(fakes->random.randomizeCount, 0);
    }

    void jumpStaysInsideOverManyDraws()
    {
        QVERIFY(open());
        // Many draws spread over [0, 1), the edges included.
        std::mt19937 gen(20080901);
        // The generator above has a fixed seed, so a failing run can be repeated with the same
        // numbers.
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        // Taken in pairs of top and left, these are the near top with the far left, the far top
        // with the near left, and both far. With the 400 added below there are 406 numbers, or 203
        // jumps.
        QList<double> draws{0.0, 0.9999999, 0.9999999, 0.0, 0.9999999, 0.9999999};
        for (int i = 0; i < 400; ++i)
            draws.append(uniform(gen));

        const QRect area = Form2::instance().client()->rect();
        const int maxTop = twipsToPixels(1999), maxLeft = twipsToPixels(2999);
        int jumps = 0;
        // Steps by whole pairs. The bound on i + 1 keeps the second index inside the list.
        for (qsizetype i = 0; i + 1 < draws.size(); i += 2) {
            script(fakes->random.numbers, {draws[i], draws[i + 1]});
            moveOverNo(jumps);
            ++jumps;
            // The fake's count runs on over the whole test and is not reset by script(), so it
            // grows by two per jump.
            QCOMPARE(fakes->random.draws, 2 * jumps);
            const QPoint at = no()->pos();
            QVERIFY2(at.y() >= 0 && at.y() <= maxTop, qPrintable(QString::number(at.y())));
            QVERIFY2(at.x() >= 0 && at.x() <= maxLeft, qPrintable(QString::number(at.x())));
            // The second number of the pair gives x and the first gives y. The int casts cut off
            // the fraction as the window must do.
            QCOMPARE(at, QPoint(twipsToPixels(int(draws[i + 1] * 3000)),
                                twipsToPixels(int(draws[i] * 2000))));
            QVERIFY(area.contains(no()->geometry()));
        }
        // The window never reseeds the shared generator.
        QCOMPARE(fakes->random.randomizeCount, 0);
    }

    void topEdgeMovesFirst()
    {
        QVERIFY(open());
        WatchingRandom watching;
        // From here on the window draws from this generator, so the reseeding count is read from
        // it and not from the fakes.
        platform::services().random = &watching;
        script(watching.numbers, {0.5, 0.25});
        QList<QPoint> seen;
        // Notes where the button stands at the start of each draw, which brings out the order of
        // the two moves that the final position alone would hide.
        watching.onDraw = [&] { seen.append(no()->pos()); };

        moveOverNo();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], designPlaceOfNo());
        // At the second draw the top edge has moved and the left one not yet.
        QCOMPARE(seen[1], QPoint(designPlaceOfNo().x(), twipsToPixels(1000)));
        // 0.25 * 3000 = 750 and 0.5 * 2000 = 1000 twips, so at 96 DPI the button ends at (50, 67).
        QCOMPARE(no()->pos(), QPoint(twipsToPixels(750), twipsToPixels(1000)));
        QCOMPARE(watching.randomizeCount, 0);
    }

    void oneJumpPerMove()
    {
        QVERIFY(open());
        script(fakes->random.numbers, {0.1, 0.1, 0.2, 0.2, 0.3, 0.3});
        // Movement over the window beside the button does nothing.
        QTest::mouseMove(Form2::instance().client(), QPoint(5, 5));
        // The point (5, 5) is far from the button's design place, so the scripted numbers must
        // still be untouched.
        QCOMPARE(fakes->random.draws, 0);
        QCOMPARE(no()->pos(), designPlaceOfNo());
        for (int move = 1; move <= 3; ++move) {
            moveOverNo(move);
            QCOMPARE(fakes->random.draws, 2 * move);
        }
        // Only the last pair shows in the end: 0.3 * 3000 = 900 and 0.3 * 2000 = 600 twips. Jumps
        // do not add up; each sets the place anew.
        QCOMPARE(no()->pos(), QPoint(twipsToPixels(900), twipsToPixels(600)));
    }

    // How "Да" and "Нет" are pressed: 0 is a mouse click, -1 a screen
    // reader's press, anything else a key on the focused button.
    static void addPressRows()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("mouse") << 0 << 0;
        QTest::newRow("screen reader's press") << -1 << 0;
        QTest::newRow("space bar") << int(Qt::Key_Space) << 0;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0;
        // Keypad Enter is sent with the keypad modifier, as the real key reports it.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    static void press(QPushButton *button, int key, int modifiers)
    {
        if (key == 0) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (key == -1) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The press is an animated click that ends on a timer. Waiting until the button is up
            // again lets the caller check the result at once.
            QTRY_VERIFY(!button->isDown());
        } else {
            // A key reaches the button only through the focus, so the caller has to put it there
            // first. The mouse and the screen reader do not need it.
            QCOMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
    }

    void yesAnswers_data() { addPressRows(); }

    void yesAnswers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(open());
        // The second round shows that the answer is set and not toggled. "Да" has the focus from
        // the start, so the key rows need no Tab.
        for (int round = 0; round < 2; ++round) {
            press(yes(), key, modifiers);
            QCOMPARE(question()->Caption(), QStringLiteral("Не может быть"));
        }
        QCOMPARE(no()->pos(), designPlaceOfNo());
        QVERIFY(Form2::existing() && Form2::existing()->isVisible());
    }

    void noDoesNothingWhenPressed_data() { addPressRows(); }

    void noDoesNothingWhenPressed()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(open());
        // True for the keyboard rows only, since the mouse is 0 and the screen reader -1. One Tab
        // leads from "Да" to "Нет".
        if (key > 0) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), no());
        }
        // No movement of the pointer goes with any of these.
        press(no(), key, modifiers);
        QCOMPARE(question()->Caption(), kQuestion);
        QCOMPARE(no()->pos(), designPlaceOfNo());
        // Draws come from pointer movement alone, so pressing the button by any of these means
        // must leave the generator untouched.
        QCOMPARE(fakes->random.draws, 0);
        QVERIFY(fakes->boxes.calls.isEmpty());
        QVERIFY(fakes->programs.calls.isEmpty());
        QVERIFY(Form2::existing() && Form2::existing()->isVisible());
    }

    void calculatorStartsMinimisedEveryTime()
    {
        QVERIFY(open());
        // This variable hides the open() helper for the rest of the test, so the window has to be
        // opened before it is declared.
        auto *open = Form2::instance().findChild<QAction *>(QStringLiteral("mnuOtcr"));
        QVERIFY(open);
        open->trigger();
        open->trigger();
        // One start per trigger: a calculator started earlier does not stop a new one.
        QCOMPARE(fakes->programs.calls.size(), 2);
        for (const fake::StartCall &call : fakes->programs.calls) {
            QCOMPARE(call.commandLine, QStringLiteral("Calc.exe"));
            QCOMPARE(call.windowStyle, 2);
        }
        QVERIFY(fakes->boxes.calls.isEmpty());
        QVERIFY(Form2::existing() && Form2::existing()->isVisible());
    }

    void calculatorFailureIsReported()
    {
        QVERIFY(open());
        fakes->programs.fail = true;
        Form2::instance().findChild<QAction *>(QStringLiteral("mnuOtcr"))->trigger();
        // The failure ends in one message of the window's own; no error is recorded as unhandled,
        // the window stays, and no exit is asked for.
        QCOMPARE(fakes->boxes.calls.size(), 1);
        QCOMPARE(fakes->boxes.calls[0].text, QStringLiteral("Не удалось запустить калькулятор."));
        QCOMPARE(fakes->boxes.calls[0].style, platform::MsgStyle::OkOnly);
        QCOMPARE(fakes->boxes.calls[0].title, platform::appTitle());
        QVERIFY(fakes->errors.errors.isEmpty());
        QVERIFY(fakes->exit.statuses.isEmpty());
        QVERIFY(Form2::existing() && Form2::existing()->isVisible());
    }

    void reopenShowsDesignState()
    {
        QVERIFY(open());
        QTest::mouseClick(yes(), Qt::LeftButton);
        script(fakes->random.numbers, {0.1, 0.1});
        moveOverNo();
        // Makes sure the button really left its place; otherwise finding it there after reopening
        // would prove nothing.
        QVERIFY(no()->pos() != designPlaceOfNo());

        // The close button unloads the window.
        QVERIFY(Form2::instance().close());
        QVERIFY(!Form2::existing());
        fake::flushDeletes();
        // Closing the only loaded window asks for an exit with status 0. The fake merely notes it,
        // so the test can go on and open the window again.
        QCOMPARE(fakes->exit.statuses, QList<int>{0});

        QVERIFY(open());
        QCOMPARE(question()->Caption(), kQuestion);
        QCOMPARE(no()->pos(), designPlaceOfNo());
        // Reads the place back in twips as well, so the conversion to pixels and back must return
        // the design numbers: 3120 / 15 = 208 and 208 * 15 = 3120 at 96 DPI.
        QCOMPARE(platform::leftTwips(no()), 3120);
        QCOMPARE(platform::topTwips(no()), 1680);
        QCOMPARE(QApplication::focusWidget(), yes());
    }

    void helpWindowsKeepTheProgramRunning_data()
    {
        QTest::addColumn<bool>("restFirst");
        QTest::newRow("rest window closed first") << true;
        QTest::newRow("about box closed first") << false;
    }

    void helpWindowsKeepTheProgramRunning()
    {
        QFETCH(bool, restFirst);
        frmAbout::instance().Show();
        Form2::instance().Show();
        QCOMPARE(platform::Form::loadedForms().size(), 2);

        // Both closers return whether the window went away, so either can stand in either place
        // below. The about box has no close button and is closed through OK.
        auto closeRest = [] { return Form2::instance().close(); };
        auto closeAbout = [] {
            QTest::mouseClick(frmAbout::instance().findChild<QPushButton *>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
            return !frmAbout::existing();
        };

        QVERIFY(restFirst ? closeRest() : closeAbout());
        // Lets the pending deletions run first, so an exit set off by the first window's removal
        // would be recorded before the next check.
        fake::flushDeletes();
        // The other one is still open and the program goes on.
        QVERIFY(fakes->exit.statuses.isEmpty());
        if (restFirst)
            QVERIFY(frmAbout::existing() && frmAbout::existing()->isVisible());
        else
            QVERIFY(Form2::existing() && Form2::existing()->isVisible());

        QVERIFY(restFirst ? closeAbout() : closeRest());
        // Exactly one exit with status 0, asked for by the second closing in whichever order the
        // two went.
        QCOMPARE(fakes->exit.statuses, QList<int>{0});
        QVERIFY(platform::Form::loadedForms().isEmpty());
    }
};

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// data row.
QTEST_MAIN(TestRest)
#include "tst_rest.moc"
