// The help menu: where a press raises it as a popup, and its three items
// from the keyboard, during a game too.

#include "form2.h"
#include "frmabout.h"
#include "quizsupport.h"
#include "units.h"

#include <QApplication>
#include <QTimer>

using namespace quiztest;
using platform::twipsToPixels;

// Clicks and types into a shown Form1 and checks which menu, window or system box comes of it.
// There are two ways to watch the popup: showWindow installs a hook that records the menu in
// `popups`, while the tests that call showForm directly let the real menu open and inspect it from
// a timer. inWindow turns the name of a place into a point for the click, whether the control
// there is visible or not. A bench for each run supplies the questions and fakes, and `popups` is
// emptied with it.
class TestHelpMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> bench;
    // Menus passed to the window's popupHook, in order. The hook writes here through `this`, so
    // the list must outlive the window.
    QList<QMenu *> popups;

    fake::FakeServices &fakes() { return *bench->fakes; }

    Form1 &showWindow(const QString &state)
    {
        Form1 &f = bench->showForm();
        stopHint(f);
        f.popupHook = [this](QMenu *menu) { popups.append(menu); };
        // Row 4 is the question in both states other than idle. "lost" goes on to click a wrong
        // button, one past the right one and wrapping from 4 to 1; any other name leaves the game
        // running.
        if (state != "idle") {
            bench->scriptDraws({4});
            startGame(f);
        }
        if (state == "lost")
            click(f.Command1(static_cast<std::int16_t>(plainRecord(4).right.toInt() % 4 + 1)));
        return f;
    }

    // A point of the window's client area, in pixels of the window.
    static QPoint inWindow(Form1 &f, const QString &where)
    {
        QPoint client;
        // The geometry is relative to the parent and exists for hidden widgets too, so the place
        // of a hidden button can still be clicked.
        const auto centreOf = [](QWidget *w) { return w->geometry().center(); };
        if (where == "clock label")
            client = centreOf(f.Label3);
        else if (where == "score label")
            client = centreOf(f.Label4);
        else if (where == "greeting label")
            client = centreOf(f.Label7);
        else if (where == "question label")
            client = centreOf(f.Label1);
        else if (where == "answer button")
            client = centreOf(f.Command1(2));
        else if (where == "next button")
            client = centreOf(f.Command2);
        else if (where == "game-over button")
            client = centreOf(f.Command3);
        // Inside the oval, above the score label.
        else if (where == "oval")
            client = QPoint(twipsToPixels(9720 + 2175 / 2), twipsToPixels(1080));
        else
            client = QPoint(twipsToPixels(450), twipsToPixels(1500));
        // The click is sent to the window, whose origin need not be that of the client area, so
        // the point is converted. A name not listed above ends up on the bare surface, at 450 by
        // 1500 twips.
        return f.client()->mapTo(&f, client);
    }

private slots:
    void init()
    {
        bench = std::make_unique<Bench>();
        QVERIFY(bench->writeQuestions(plainRecords()));
        popups.clear();
    }
    void cleanup() { bench.reset(); }

    void popupRules_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("raised");
        const int right = Qt::RightButton, left = Qt::LeftButton, middle = Qt::MiddleButton;
        const int none = Qt::NoModifier;
        // The right button alone raises the menu, whatever modifier keys are held. A visible label
        // or an enabled button keeps the press from the form, even a label with no text, while
        // hidden or disabled controls and the oval let it through.
        QTest::newRow("surface, right") << "idle" << "surface" << right << none << true;
        QTest::newRow("surface, left") << "idle" << "surface" << left << none << false;
        QTest::newRow("surface, middle") << "idle" << "surface" << middle << none << false;
        QTest::newRow("surface, right with Shift")
            << "idle" << "surface" << right << int(Qt::ShiftModifier) << true;
        QTest::newRow("surface, right with Ctrl+Alt")
            << "idle" << "surface" << right << int(Qt::ControlModifier | Qt::AltModifier) << true;
        QTest::newRow("surface during a game, right") << "game" << "surface" << right << none << true;
        QTest::newRow("clock label, right") << "idle" << "clock label" << right << none << false;
        QTest::newRow("score label, right") << "idle" << "score label" << right << none << false;
        QTest::newRow("greeting label, right") << "idle" << "greeting label" << right << none << false;
        // Cleared by the answer click, the greeting label is still there.
        QTest::newRow("cleared greeting label, right")
            << "lost" << "greeting label" << right << none << false;
        QTest::newRow("oval, right") << "idle" << "oval" << right << none << true;
        QTest::newRow("oval, left") << "idle" << "oval" << left << none << false;
        QTest::newRow("hidden answer button, right") << "idle" << "answer button" << right << none << true;
        QTest::newRow("hidden question, right") << "idle" << "question label" << right << none << true;
        QTest::newRow("shown question, right") << "game" << "question label" << right << none << false;
        QTest::newRow("enabled answer button, right") << "game" << "answer button" << right << none << false;
        QTest::newRow("disabled next button, right") << "game" << "next button" << right << none << true;
        QTest::newRow("disabled next button, left") << "game" << "next button" << left << none << false;
        QTest::newRow("disabled game-over button, right")
            << "lost" << "game-over button" << right << none << true;
    }

    void popupRules()
    {
        QFETCH(QString, state);
        QFETCH(QString, where);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, raised);
        Form1 &f = showWindow(state);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // These checks confirm that the control is in the state the row is about; with an enabled
        // button, for example, the expected result would be the opposite one.
        if (where == "next button")
            QVERIFY(f.Command2->isVisible() && !f.Command2->isEnabled());
        if (where == "game-over button")
            QVERIFY(f.Command3->isVisible() && !f.Command3->isEnabled());
        if (where == "greeting label")
            QCOMPARE(f.Label7->Caption().isEmpty(), state == "lost");
        const QPoint at = inWindow(f, where);
        QVERIFY(f.rect().contains(at));
        // Sent to the window handle and not to a widget, so that Qt itself picks the receiver
        // under the point. A click aimed at the form would pass over the labels and buttons being
        // tested.
        QTest::mouseClick(f.windowHandle(), Qt::MouseButton(button),
                          Qt::KeyboardModifiers(modifiers), at);
        // Comparing whole lists also fails if one press raises the menu twice.
        QCOMPARE(popups, raised ? QList<QMenu *>{f.mnuSpr} : QList<QMenu *>{});
        QVERIFY(fakes().errors.errors.isEmpty());
    }

    void popupOpensTheHelpMenuAtThePointer()
    {
        Form1 &f = bench->showForm();
        stopHint(f);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QPoint at = inWindow(f, "surface");
        // The menu is expected at the cursor, which the simulated click does not place, so it is
        // moved there first.
        QCursor::setPos(f.mapToGlobal(at));
        QPointer<QWidget> opened;
        QPoint openedAt;
        // Queued before the click because it has to run while the menu is open. It notes the
        // menu's position and closes it, so that no popup is left for the last check.
        QTimer::singleShot(0, this, [&] {
            opened = QApplication::activePopupWidget();
            if (opened) {
                openedAt = opened->pos();
                opened->close();
            }
        });
        QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, at);
        QCOMPARE(opened.data(), static_cast<QWidget *>(f.mnuSpr));
        QCOMPARE(openedAt, QCursor::pos());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Clicks on "О программе" in the real popup with each button in turn;
    // only the left one chooses it.
    void popupItemIsChosenWithTheLeftButtonOnly_data()
    {
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("left") << QList<int>{Qt::LeftButton} << true;
        QTest::newRow("right") << QList<int>{Qt::RightButton} << false;
        QTest::newRow("middle") << QList<int>{Qt::MiddleButton} << false;
        // The right click must leave the menu open, or the left one that follows would have
        // nothing to choose from.
        QTest::newRow("right, then left")
            << QList<int>{Qt::RightButton, Qt::LeftButton} << true;
    }

    void popupItemIsChosenWithTheLeftButtonOnly()
    {
        QFETCH(QList<int>, buttons);
        QFETCH(bool, chosen);
        Form1 &f = bench->showForm();
        stopHint(f);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QPoint at = inWindow(f, "surface");
        QCursor::setPos(f.mapToGlobal(at));
        bool stillOpen = true;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            const QPoint item = menu->actionGeometry(f.mnuProg).center();
            // Once a click has closed the menu, the remaining buttons are skipped.
            for (int button : buttons) {
                if (menu->isVisible())
                    QTest::mouseClick(menu, Qt::MouseButton(button), {}, item);
            }
            // Read before close(), which would hide the menu in every case.
            stillOpen = menu->isVisible();
            menu->close();
        });
        QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, at);
        // The about box is the sign that the item was chosen, so none may be left from an earlier
        // row.
        QCOMPARE(frmAbout::existing() != nullptr, chosen);
        // A click of another button on an item leaves the menu open.
        QCOMPARE(stillOpen, !chosen);
        QVERIFY(fakes().errors.errors.isEmpty());
    }

    void helpItemsFromTheKeyboardDuringAGame()
    {
        Form1 &f = showWindow("game");
        // Shortcuts work in the active window, and the windows opened here can take that from the
        // form, so it is made active again before each key.
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_F6);
        frmAbout *about = frmAbout::existing();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_F6);
        QCOMPARE(frmAbout::existing(), about);

        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_F8);
        Form2 *rest = Form2::existing();
        QVERIFY(rest);
        QVERIFY(rest->isVisible());
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(Form2::existing(), rest);

        // existing() hands back one object and would not reveal a second, so the top-level widgets
        // are counted by type. The second F6 and F8 must have reused the first windows.
        int aboutBoxes = 0, restWindows = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            aboutBoxes += qobject_cast<frmAbout *>(w) ? 1 : 0;
            restWindows += qobject_cast<Form2 *>(w) ? 1 : 0;
        }
        QCOMPARE(aboutBoxes, 1);
        QCOMPARE(restWindows, 1);
        // Neither is owned by the main window.
        QCOMPARE(about->parentWidget(), nullptr);
        QCOMPARE(rest->parentWidget(), nullptr);

        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, Qt::Key_F7);
        QCOMPARE(fakes().systemAbout.calls.size(), 1);
        const fake::AboutCall &call = fakes().systemAbout.calls.first();
        QCOMPARE(call.owner, static_cast<QWidget *>(&f));
        QCOMPARE(call.appName, QStringLiteral("Знамерия"));
        QCOMPARE(call.otherText, QStringLiteral("Дервинов тарвил"));
        QVERIFY(!call.icon.isNull());
        // Copies of one QIcon share a cache key, so equal keys mean that the box got the window's
        // own icon.
        QCOMPARE(call.icon.cacheKey(), f.windowIcon().cacheKey());

        // The game goes on beside them.
        QVERIFY(!f.mnuTest->isEnabled());
        QVERIFY(f.Command1(1)->isVisible());
        click(f.Command1(static_cast<std::int16_t>(plainRecord(4).right.toInt())));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 5 Баллов"));
        QVERIFY(f.Command2->isEnabled());
    }
};

QTEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
