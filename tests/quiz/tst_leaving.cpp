// Leaving the program: the closing question of the main window, the exit
// question of "выход" (F3), and when the program ends.

#include "form2.h"
#include "frmabout.h"
#include "quizsupport.h"

using namespace quiztest;
using platform::MsgAnswer;
using platform::MsgStyle;

namespace {

// Closes the main window, triggers its exit item or presses F3, answers the message boxes from a
// queue in the fake services, and checks which boxes appeared, whether the window is still there
// and which exit statuses were recorded. Answers must be queued before the action that opens a
// box. Snapshots taken before and after show that a No left the state alone. An empty status list
// means that the program was not ended; a single 0 means that it ended once.
const QString kClosing = QStringLiteral("Вы точно хотите выйти!!\r");
const QString kExit = QStringLiteral(
    "Вы уверены что хотите выйти?\rЯ к тебе, как к родному, а ты...\rНажми нет сечас же!");

// What a No must leave as it was.
struct Snapshot {
    bool loaded, visible, menuEnabled, answersVisible, timersRunning;
    std::int16_t score, answered;
    QString question, status, scoreLabel;

    static Snapshot of(Form1 &f)
    {
        // The fields are filled by position, so the order here must follow the declarations above.
        return {f.isLoaded(),
                f.isVisible(),
                f.mnuTest->isEnabled(),
                f.Command1(1)->isVisible(),
                f.Timer1->isRunning() && f.Timer2->isRunning(),
                Module1::Score,
                Module1::Answered,
                f.Label1->Caption(),
                f.Label2->Caption(),
                f.Label4->Caption()};
    }
    // Compares member by member, so a field added to the struct is covered too.
    bool operator==(const Snapshot &) const = default;
};

}  // namespace

class TestLeaving : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> bench;

    fake::FakeServices &fakes() { return *bench->fakes; }

    // Collects the texts in the order the boxes opened; one comparison then checks both their
    // number and their order.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const fake::MessageBoxCall &c : bench->fakes->boxes.calls)
            texts << c.text;
        return texts;
    }

    // For a game it draws row 4 and answers it right, so the snapshot holds a score of 5 rather
    // than the idle 0.
    Form1 &showIdleOrInGame(bool inGame)
    {
        Form1 &f = bench->showForm();
        if (inGame) {
            bench->scriptDraws({4});
            startGame(f);
            click(f.Command1(static_cast<std::int16_t>(plainRecord(4).right.toInt())));
        }
        return f;
    }

    static void pressKey(Form1 &f, Qt::Key key)
    {
        // The form is made the active window first, since Qt matches a menu shortcut only in the
        // active window.
        QApplication::setActiveWindow(&f);
        QTest::keyClick(&f, key);
    }

private slots:
    void init()
    {
        bench = std::make_unique<Bench>();
        QVERIFY(bench->writeQuestions(plainRecords()));
    }
    void cleanup() { bench.reset(); }

    void closingAnsweredNoKeepsEverything_data()
    {
        QTest::addColumn<bool>("inGame");
        QTest::newRow("idle") << false;
        QTest::newRow("game in progress") << true;
    }

    void closingAnsweredNoKeepsEverything()
    {
        QFETCH(bool, inGame);
        Form1 &f = showIdleOrInGame(inGame);
        const Snapshot before = Snapshot::of(f);
        fakes().boxes.answers.enqueue(MsgAnswer::No);
        // close() returns false when the window refuses the close event.
        QVERIFY(!f.close());
        QCOMPARE(fakes().boxes.calls.size(), 1);
        QCOMPARE(fakes().boxes.calls.first().text, kClosing);
        QCOMPARE(fakes().boxes.calls.first().style, MsgStyle::InformationYesNo);
        QCOMPARE(fakes().boxes.calls.first().title, QStringLiteral("Знамерия!"));
        QCOMPARE(Form1::existing(), &f);
        QVERIFY(Snapshot::of(f) == before);
        QVERIFY(fakes().exit.statuses.isEmpty());
    }

    void closingAnsweredYesEndsTheProgram_data()
    {
        QTest::addColumn<bool>("inGame");
        QTest::newRow("idle") << false;
        QTest::newRow("game in progress") << true;
    }

    void closingAnsweredYesEndsTheProgram()
    {
        QFETCH(bool, inGame);
        Form1 &f = showIdleOrInGame(inGame);
        // No answer is queued for the closing question; the test relies on the fake's reply
        // without one letting the window close.
        QVERIFY(f.close());
        QCOMPARE(boxTexts(), QStringList{kClosing});
        QVERIFY(!Form1::existing());
        QCOMPARE(fakes().exit.statuses, QList<int>{0});
    }

    void programLivesOnWhileAHelpWindowIsOpen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("rest window") << "rest";
        QTest::newRow("about box") << "about";
    }

    void programLivesOnWhileAHelpWindowIsOpen()
    {
        QFETCH(QString, window);
        Form1 &f = bench->showForm();
        const auto helpWindow = [&]() -> platform::Form * {
            if (window == "rest")
                return Form2::existing();
            return frmAbout::existing();
        };
        if (window == "rest")
            f.mnuotdix->trigger();
        else
            f.mnuProg->trigger();
        QVERIFY(helpWindow());
        QVERIFY(f.close());
        QVERIFY(!Form1::existing());
        // Form1 is gone, but no status is recorded until the last window has been unloaded below.
        QVERIFY(fakes().exit.statuses.isEmpty());
        QVERIFY(helpWindow() && helpWindow()->isVisible());
        QVERIFY(helpWindow()->Unload());
        QCOMPARE(fakes().exit.statuses, QList<int>{0});
    }

    void exitQuestion_data()
    {
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("unloaded");
        // The answers are used in order: the exit question takes the first, and only a Yes to it
        // brings up the closing question. Only Yes to both unloads the window.
        QTest::newRow("No") << QList<MsgAnswer>{MsgAnswer::No} << QStringList{kExit} << false;
        QTest::newRow("Yes, then No") << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No}
                                      << QStringList{kExit, kClosing} << false;
        QTest::newRow("Yes twice") << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Yes}
                                   << QStringList{kExit, kClosing} << true;
    }

    void exitQuestion()
    {
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, unloaded);
        Form1 &f = bench->showForm();
        const Snapshot before = Snapshot::of(f);
        for (MsgAnswer a : answers)
            fakes().boxes.answers.enqueue(a);
        f.mnuExit->trigger();

        QCOMPARE(boxTexts(), boxes);
        // The exit question is the first box in all three rows, so its style and title can be
        // checked before the rows part.
        QCOMPARE(fakes().boxes.calls.first().style, MsgStyle::InformationYesNo);
        QCOMPARE(fakes().boxes.calls.first().title, QStringLiteral("Игра Тест!"));
        if (unloaded) {
            QVERIFY(!Form1::existing());
            QCOMPARE(fakes().exit.statuses, QList<int>{0});
        } else {
            QCOMPARE(Form1::existing(), &f);
            QVERIFY(Snapshot::of(f) == before);
            QVERIFY(f.mnuTest->isEnabled());
            QVERIFY(fakes().exit.statuses.isEmpty());
        }
    }

    void f3AsksTheExitQuestionOnlyBetweenGames()
    {
        Form1 &f = bench->showForm();
        fakes().boxes.answers.enqueue(MsgAnswer::No);
        pressKey(f, Qt::Key_F3);
        QCOMPARE(boxTexts(), QStringList{kExit});

        bench->scriptDraws({4});
        startGame(f);
        QVERIFY(!f.mnuTest->isEnabled());
        QVERIFY(!f.mnuTest->menuAction()->isEnabled());
        QVERIFY(!f.mnuExit->isEnabled());
        QVERIFY(!f.mnuNashat->isEnabled());
        // During a game neither the key nor trigger() on the disabled item may open a box, so the
        // list stays at the one text from before.
        pressKey(f, Qt::Key_F3);
        f.mnuExit->trigger();
        QCOMPARE(boxTexts(), QStringList{kExit});

        // A wrong answer ends the game; "выход" and F3 are back.
        click(f.Command1(static_cast<std::int16_t>(plainRecord(4).right.toInt() % 4 + 1)));
        // The button pressed above, right % 4 + 1, is a wrong one from 1 to 4 for any right
        // answer: 1 gives 2, and 4 gives 1.
        QVERIFY(f.mnuExit->isEnabled());
        fakes().boxes.answers.enqueue(MsgAnswer::No);
        pressKey(f, Qt::Key_F3);
        QCOMPARE(boxTexts(), (QStringList{kExit, kExit}));
    }
};

QTEST_MAIN(TestLeaving)
#include "tst_leaving.moc"
