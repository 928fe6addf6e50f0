// The clock and the hint animation, their ticks driven by hand, and a game
// that shares the status line and the score label with the animation.

#include "conversions.h"
#include "quizsupport.h"

using namespace quiztest;

// Shows the main window on a bench with fake services and checks label captions after chosen timer
// ticks. The animation tests fire Timer2 by hand through hintTicks; the stop test adds a tick of
// Timer3, and the clock test sets the fake clock before it fires Timer1. Two tests start a game
// between ticks, since game and animation write to the same two labels and the last writer wins.
// The final test lets the real timers run instead.
class TestHint : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> bench;

    fake::FakeServices &fakes() { return *bench->fakes; }

    // The form keeps the count between calls, so ticks add up: hintTicks(f, 2) and then
    // hintTicks(f, 1) reach step 3.
    static void hintTicks(Form1 &f, int count)
    {
        for (int i = 0; i < count; ++i)
            f.Timer2->fire();
    }

private slots:
    void init()
    {
        bench = std::make_unique<Bench>();
        // The file has to be there before a test calls showForm, because the load reads it.
        QVERIFY(bench->writeQuestions(plainRecords()));
    }
    void cleanup() { bench.reset(); }

    void hintSteps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("score");
        // Each row starts from a new form and gives the texts left after that many ticks. Up to
        // step 6 the score label gains one letter a tick; from step 7 to 11 only the status label
        // changes.
        QTest::newRow("1") << 1 << "Наж" << "Б";
        QTest::newRow("2") << 2 << "Нажми  " << "Ба";
        QTest::newRow("3") << 3 << "в" << "Бал";
        QTest::newRow("4") << 4 << "мен" << "Балл";
        QTest::newRow("5") << 5 << "меню" << "Балло";
        QTest::newRow("6") << 6 << "игр" << "Баллов";
        QTest::newRow("7") << 7 << "игра" << "Баллов";
        QTest::newRow("8") << 8 << "нач" << "Баллов";
        QTest::newRow("9") << 9 << "начать" << "Баллов";
        QTest::newRow("10") << 10 << "тес" << "Баллов";
        QTest::newRow("11") << 11 << "тест" << "Баллов";
        QTest::newRow("12 writes nothing") << 12 << "тест" << "Баллов";
        QTest::newRow("13 writes nothing") << 13 << "тест" << "Баллов";
    }

    void hintSteps()
    {
        QFETCH(int, step);
        QFETCH(QString, status);
        QFETCH(QString, score);
        Form1 &f = bench->showForm();
        QCOMPARE(f.Label8->Caption(), QStringLiteral("Label8"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 0 Баллов"));
        hintTicks(f, step);
        QCOMPARE(f.Label2->Caption(), status);
        QCOMPARE(f.Label4->Caption(), score);
        // Label8 holds the tick number as text. It counts on in rows 12 and 13, where the other
        // two labels stay as step 11 left them.
        QCOMPARE(f.Label8->Caption(), QString::number(step));
        QVERIFY(!f.Label8->isVisible());
        QVERIFY(fakes().errors.errors.isEmpty());
    }

    void hintWritesOnlyItsTwoLabels()
    {
        Form1 &f = bench->showForm();
        const QString greeting = f.Label7->Caption();
        hintTicks(f, 14);
        QCOMPARE(f.Label7->Caption(), greeting);
        QCOMPARE(f.Label3->Caption(), QString());
        QCOMPARE(f.Label2->ForeColor(), std::uint32_t(0x80FF));
        QCOMPARE(f.Label4->ForeColor(), std::uint32_t(0xFFFF));
        QCOMPARE(Module1::Score, std::int16_t(0));
    }

    void stopEndsTheAnimationButNotTheClock()
    {
        Form1 &f = bench->showForm();
        hintTicks(f, 14);
        // One tick of Timer3 turns off Timer2 and Timer3 itself. Enabled() and isRunning() are
        // asked separately, because the property and the timer behind it could disagree.
        f.Timer3->fire();
        QVERIFY(!f.Timer2->Enabled());
        QVERIFY(!f.Timer2->isRunning());
        QVERIFY(!f.Timer3->Enabled());
        QVERIFY(!f.Timer3->isRunning());
        QVERIFY(f.Timer1->Enabled());
        QVERIFY(f.Timer1->isRunning());
        QCOMPARE(f.Label8->Caption(), QStringLiteral("14"));
        QCOMPARE(f.Label2->Caption(), QStringLiteral("тест"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral("Баллов"));
    }

    void clockShowsTheRegionalTime()
    {
        Form1 &f = bench->showForm();
        QCOMPARE(f.Label3->Caption(), QString());
        // The tick reads the fake clock, so the time has to be set before fire().
        fakes().clock.current = QDateTime(QDate(2008, 3, 14), QTime(13, 45, 7));
        f.Timer1->fire();
        QCOMPARE(f.Label3->Caption(), platform::timeTextRegional(QTime(13, 45, 7)));
        // The comparison above follows the regional format; looking for the minutes as well keeps
        // an empty text from passing on both sides.
        QVERIFY(f.Label3->Caption().contains(QStringLiteral("45")));
        fakes().clock.current = QDateTime(QDate(2008, 3, 14), QTime(13, 45, 8));
        f.Timer1->fire();
        QCOMPARE(f.Label3->Caption(), platform::timeTextRegional(QTime(13, 45, 8)));
    }

    void gameStartedAfterOneSecondSharesTheLabels()
    {
        Form1 &f = bench->showForm();
        hintTicks(f, 2);
        bench->scriptDraws({5});
        startGame(f);
        QCOMPARE(f.Label4->Caption(), QStringLiteral("0"));
        QCOMPARE(f.Label2->Caption(), QString());

        hintTicks(f, 1);  // step 3
        // The game start has not reset the tick count: the third tick writes step 3's texts over
        // the game's.
        QCOMPARE(f.Label4->Caption(), QStringLiteral("Бал"));
        QCOMPARE(f.Label2->Caption(), QStringLiteral("в"));

        const std::int16_t right5 = static_cast<std::int16_t>(plainRecord(5).right.toInt());
        click(f.Command1(right5));
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Молодец правильно!"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 5 Баллов"));

        hintTicks(f, 1);  // step 4
        QCOMPARE(f.Label2->Caption(), QStringLiteral("мен"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral("Балл"));
        hintTicks(f, 2);  // step 6
        QCOMPARE(f.Label4->Caption(), QStringLiteral("Баллов"));
        hintTicks(f, 1);  // step 7: the score label stays
        QCOMPARE(f.Label2->Caption(), QStringLiteral("игра"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral("Баллов"));

        bench->scriptDraws({9});
        click(f.Command2);
        QCOMPARE(f.Label2->Caption(), QString());
        hintTicks(f, 4);  // step 11
        QCOMPARE(f.Label2->Caption(), QStringLiteral("тест"));

        hintTicks(f, 1);  // step 12: the game's own texts show again
        const std::int16_t right9 = static_cast<std::int16_t>(plainRecord(9).right.toInt());
        click(f.Command1(right9));
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Молодец правильно!"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 10 Баллов"));
        hintTicks(f, 1);
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Молодец правильно!"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 10 Баллов"));
        QCOMPARE(Module1::Score, std::int16_t(10));
    }

    // The rows past step 11 must write nothing: with a game's own texts on
    // the two labels a late write would show, where the hint's last texts
    // would hide it.
    void gameStartedAfterTheLastHintWordIsUndisturbed()
    {
        Form1 &f = bench->showForm();
        hintTicks(f, 11);
        bench->scriptDraws({5});
        startGame(f);
        hintTicks(f, 3);  // steps 12 to 14
        QCOMPARE(f.Label2->Caption(), QString());
        QCOMPARE(f.Label4->Caption(), QStringLiteral("0"));
        click(f.Command1(static_cast<std::int16_t>(plainRecord(5).right.toInt())));
        hintTicks(f, 1);
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Молодец правильно!"));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 5 Баллов"));
        // 11 + 3 + 1 ticks: the steps that write nothing are still counted.
        QCOMPARE(f.Label8->Caption(), QStringLiteral("15"));
    }

    void realTimersRunTheAnimationAndStopIt()
    {
        Form1 &f = bench->showForm();
        // The macro turns the event loop, which lets the real timers fire, and returns as soon as
        // Timer2 is off; 20 seconds is only the limit.
        QTRY_VERIFY_WITH_TIMEOUT(!f.Timer2->Enabled(), 20000);
        QVERIFY(!f.Timer3->Enabled());
        QVERIFY(f.Timer1->isRunning());
        // How many ticks fit in before the stop depends on timing, so only a lower bound is
        // checked.
        QVERIFY(f.Label8->Caption().toInt() >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Label3->Caption().isEmpty(), 20000);
    }
};

QTEST_MAIN(TestHint)
#include "tst_hint.moc"
