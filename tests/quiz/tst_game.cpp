// Games played through the real widgets: a full game of 25 right answers,
// games lost by a wrong click, how the right-answer field is judged, a file
// that runs out of questions below the maximum, and the hidden buttons
// between games.

#include "quizsupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSet>

using namespace quiztest;
using platform::MsgStyle;

// Drives a real Form1 window through games by clicking its controls, then compares captions,
// visibility and the shared Module1 state with what the scripted draws lead to. A fresh Bench for
// each run holds the question file and the fakes for message boxes, random numbers and errors.
// Order matters: the file is written before the window loads it, and draws are scripted before the
// start or click that uses them. A draw names a bank row, so a test knows which question comes
// next and which button answers it. startOn leads to the first question, and verifyIdle checks the
// controls once a game is over.
class TestGame : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> bench;

    fake::FakeServices &fakes() { return *bench->fakes; }

    // Loads the window on a plain file, ends the hint animation and starts
    // a game on row `first`.
    Form1 &startOn(int first)
    {
        // Loading the window takes a draw too, so row 0 goes to the load and `first` is scripted
        // after it, for the start of the game.
        Form1 &f = bench->showForm(0);
        stopHint(f);
        bench->scriptDraws({first});
        startGame(f);
        return f;
    }

    static std::int16_t rightButton(int record)
    {
        return static_cast<std::int16_t>(plainRecord(record).right.toInt());
    }
    static std::int16_t wrongButton(int record)
    {
        // Moves on by one button and wraps after the last: 1 gives 2, 4 gives 4 % 4 + 1 = 1. For a
        // right answer of 1 to 4 the result is in range and never the right button.
        return static_cast<std::int16_t>(rightButton(record) % 4 + 1);
    }

    // Every cell of the question bank, row by row.
    static QStringList bankCells()
    {
        QStringList cells;
        for (int row = 0; row < Module1::kBankRows; ++row) {
            for (int column = 0; column < Module1::kBankColumns; ++column)
                cells << Module1::QuestionBank[row][column];
        }
        return cells;
    }

    // Checks the controls after a game, however it ended. Command3 is visible after a lost game
    // but not after the questions run out, so its visibility is left to the caller. A failed check
    // returns from this helper alone: the caller's next lines still run, though the test counts as
    // failed.
    static void verifyIdle(Form1 &f)
    {
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Начни снова"));
        QCOMPARE(f.Label6->Caption(), QString());
        QVERIFY(f.mnuTest->isEnabled());
        QVERIFY(f.mnuNashat->isEnabled());
        for (std::int16_t i = 1; i <= 4; ++i)
            QVERIFY(!f.Command1(i)->isVisible());
        QVERIFY(!f.Command2->isVisible());
        QVERIFY(!f.Label1->isVisible());
        QVERIFY(!f.Command3->isEnabled());
    }

private slots:
    // Qt Test runs this before each test function and again for each data row. A test that needs
    // other questions writes the file again before it shows the window.
    void init()
    {
        bench = std::make_unique<Bench>();
        QVERIFY(bench->writeQuestions(plainRecords()));
    }
    // Without this, init() would build the next bench while the last one still existed, since
    // make_unique runs before the assignment frees the old object.
    void cleanup() { bench.reset(); }

    void fullGameOfTwentyFiveRightAnswers()
    {
        // The rows in the order drawn: every row 0 to 24 once, starting with
        // the row that the load drew behind the hidden controls.
        QList<int> order;
        // 7 shares no factor with 25, so the steps reach all 25 rows: 7, 14, 21, then 28 % 25 = 3
        // and so on, ending at 175 % 25 = 0.
        for (int k = 0; k < 25; ++k)
            order << (7 * k + 7) % 25;
        Form1 &f = bench->showForm(order.first());
        stopHint(f);
        // Row 7 was drawn for the load and is drawn again here, which shows that a question merely
        // loaded does not count as used.
        bench->scriptDraws({order.first()});
        startGame(f);

        QVERIFY(!f.mnuTest->isEnabled());
        QVERIFY(!f.Command3->isVisible());
        QCOMPARE(f.Label4->Caption(), QStringLiteral("0"));
        QCOMPARE(f.Label2->Caption(), QString());
        QVERIFY(!f.Label6->isVisible());
        QCOMPARE(f.Label2->ForeColor(), std::uint32_t(0x80FF));
        QCOMPARE(f.Label3->ForeColor(), std::uint32_t(0xFFFF));

        QString behindBox;
        // Keeps the question seen while a box is open. Reading Label1 after the click could not
        // tell whether it changed before or after the box.
        fakes().boxes.whileOpen = [&](const fake::MessageBoxCall &) {
            behindBox = f.Label1->Caption();
        };
        QSet<int> shown;
        for (int i = 0; i < 25; ++i) {
            const int record = order.at(i);
            QCOMPARE(shownRecord(f), record);
            QVERIFY(!shown.contains(record));
            shown.insert(record);
            for (std::int16_t b = 1; b <= 4; ++b) {
                QVERIFY(f.Command1(b)->isVisible());
                QCOMPARE(f.Command1(b)->Caption(), plainRecord(record).answers[b - 1]);
            }
            QVERIFY(f.Label1->isVisible());
            QVERIFY(f.Command2->isVisible());
            QVERIFY(!f.Command2->isEnabled());

            click(f.Command1(rightButton(record)));
            QCOMPARE(f.Label2->Caption(), QStringLiteral("Молодец правильно!"));
            // A right answer earns 5 points: 5 * (0 + 1) = 5 in the first round, 5 * (24 + 1) =
            // 125 in the last. The expected text comes from the program's own ScoreText, so the
            // literal in the first round pins down the wording, leading space included.
            QCOMPARE(f.Label4->Caption(), Module1::ScoreText(std::int16_t(5 * (i + 1))));
            if (i == 0)
                QCOMPARE(f.Label4->Caption(), QStringLiteral(" 5 Баллов"));
            QVERIFY(f.Command2->isEnabled());
            // The click after the 25th answer ends the game instead of bringing a question, so it
            // is checked below the loop.
            if (i == 24)
                break;

            // A used row drawn first is simply drawn again.
            bench->scriptDraws({order.at(i), order.at(i + 1)});
            // The list of boxes grows over the whole game, so its size before the click tells a
            // new box from an old one.
            const qsizetype boxesBefore = fakes().boxes.calls.size();
            click(f.Command2);
            QCOMPARE(f.Label2->Caption(), QString());
            const QStringList praise = fakes().boxes.calls.size() > boxesBefore
                ? QStringList{fakes().boxes.calls.last().text}
                : QStringList{};
            // Praise comes on the click that follows the 10th right answer, at 50 points, and the
            // 20th, at 100. The other rounds must open no box.
            if (i == 9) {
                QCOMPARE(praise, QStringList{"Хорошо отвечаешь!!!Посмотрим что дальше будет"});
            } else if (i == 19) {
                QCOMPARE(praise, QStringList{"Да ты вообще умный!!!"});
            } else {
                QCOMPARE(praise, QStringList{});
            }
            if (!praise.isEmpty()) {
                QCOMPARE(fakes().boxes.calls.last().style, MsgStyle::InformationOk);
                QCOMPARE(fakes().boxes.calls.last().title, QStringLiteral("Знамерия"));
                // The next question already stands behind the box.
                QCOMPARE(behindBox, QStringLiteral("Q%1").arg(order.at(i + 1)));
            }
            // Both colours have changed by the second question, from 0x80FF to 0xFFFF and from
            // 0xFFFF to 0xFF.
            if (i == 0) {
                QCOMPARE(f.Label2->ForeColor(), std::uint32_t(0xFFFF));
                QCOMPARE(f.Label3->ForeColor(), std::uint32_t(0xFF));
            }
        }
        QCOMPARE(shown.size(), 25);
        QCOMPARE(Module1::Score, std::int16_t(125));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 125 Баллов"));
        QCOMPARE(Module1::QuestionBank[25][0], QStringLiteral("Q25"));

        // The next button at 125 points: the maximum, then the end.
        bench->scriptDraws({3});
        click(f.Command2);
        QCOMPARE(fakes().boxes.calls.size(), 3);
        QCOMPARE(fakes().boxes.calls.last().text,
                 QStringLiteral("Вы гений!!! Ответили на максимальное количество вопросов."));
        QCOMPARE(fakes().boxes.calls.last().style, MsgStyle::OkOnly);
        QCOMPARE(fakes().boxes.calls.last().title, QStringLiteral("Знамерия"));
        verifyIdle(f);
        QVERIFY(!f.Command3->isVisible());
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 125 Баллов"));
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Q%1").arg(order.last()));
        // One reseed per question asked for: load, start, 24 next, the maximum.
        QCOMPARE(fakes().random.randomizeCount, 27);
        QVERIFY(fakes().random.numbers.isEmpty());
        QVERIFY(fakes().errors.errors.isEmpty());
    }

    void wrongClickEndsTheGame_data()
    {
        // rightFirst sets how far the game gets before the wrong click: 0 fails at once, 1 fails
        // on the question just answered right, 2 fails on the one after it. Points already earned
        // stay.
        QTest::addColumn<int>("rightFirst");
        QTest::addColumn<QString>("score");
        QTest::newRow("wrong first click") << 0 << "0";
        QTest::newRow("wrong after a right one") << 1 << " 5 Баллов";
        QTest::newRow("wrong on the next question") << 2 << " 5 Баллов";
    }

    void wrongClickEndsTheGame()
    {
        QFETCH(int, rightFirst);
        QFETCH(QString, score);
        Form1 &f = startOn(4);
        int record = 4;
        if (rightFirst >= 1)
            click(f.Command1(rightButton(record)));
        if (rightFirst >= 2) {
            record = 11;
            bench->scriptDraws({record});
            click(f.Command2);
        }
        // Taken before the losing click, to be compared after it. The next button is enabled in
        // the middle case alone, as a right answer enables it and a new question disables it, so
        // both states are covered.
        const bool nextEnabled = f.Command2->isEnabled();
        const std::int16_t answered = Module1::Answered;
        const QString answer = Module1::CorrectAnswer;
        const QStringList bank = bankCells();
        click(f.Command1(wrongButton(record)));

        QVERIFY(f.Command3->isVisible());
        QCOMPARE(f.Command3->Caption(), QStringLiteral("GAME OVER!!!"));
        verifyIdle(f);
        QCOMPARE(f.Label4->Caption(), score);
        // EndGame leaves these as they were.
        QCOMPARE(f.Command2->isEnabled(), nextEnabled);
        QCOMPARE(Module1::Answered, answered);
        QCOMPARE(Module1::CorrectAnswer, answer);
        QCOMPARE(bankCells(), bank);
    }

    void secondClickOnTheRightButtonEarnsNothing()
    {
        Form1 &f = startOn(6);
        const std::int16_t right = rightButton(6);
        click(f.Command1(right));
        // The praise already stands on the label, so it is replaced first. Seeing it return proves
        // that the second click reached the handler and that the score did not stay at 5 because
        // the click was ignored.
        f.Label2->setCaption(QStringLiteral("overwritten"));
        click(f.Command1(right));
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Молодец правильно!"));
        QCOMPARE(Module1::Score, std::int16_t(5));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 5 Баллов"));
        QVERIFY(f.Command2->isEnabled());
    }

    void greetingGoesAtTheFirstAnswerClick_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right answer") << true;
        QTest::newRow("wrong answer") << false;
    }

    void greetingGoesAtTheFirstAnswerClick()
    {
        QFETCH(bool, right);
        Form1 &f = startOn(6);
        QVERIFY(!f.Label7->Caption().isEmpty());
        click(f.Command1(right ? rightButton(6) : wrongButton(6)));
        QCOMPARE(f.Label7->Caption(), QString());

        // It does not come back: not with the next question, nor in a new game.
        if (right) {
            bench->scriptDraws({7});
            click(f.Command2);
            QCOMPARE(f.Label7->Caption(), QString());
            // Ends the first game, so that both data rows reach the second start from a lost game.
            click(f.Command1(wrongButton(7)));
        }
        bench->scriptDraws({8});
        startGame(f);
        f.Timer1->fire();
        QCOMPARE(f.Label7->Caption(), QString());
    }

    void newGameAfterALostOneStartsClean()
    {
        Form1 &f = startOn(2);
        click(f.Command1(rightButton(2)));
        click(f.Command1(wrongButton(2)));
        // The lost game leaves the next button enabled, and the new game has to undo that. Without
        // this check, finding it disabled later would prove little.
        QVERIFY(f.Command2->isEnabled());

        bench->scriptDraws({2});
        startGame(f);
        QVERIFY(!f.mnuTest->isEnabled());
        QVERIFY(!f.Command3->isVisible());
        QCOMPARE(f.Command3->Caption(), QStringLiteral("GAME OVER!!!"));
        QVERIFY(!f.Command3->isEnabled());
        QVERIFY(f.Command2->isVisible());
        QVERIFY(!f.Command2->isEnabled());
        QCOMPARE(f.Label4->Caption(), QStringLiteral("0"));
        QCOMPARE(f.Label2->Caption(), QString());
        // The row used in the lost game can come again.
        QCOMPARE(shownRecord(f), 2);
        click(f.Command1(rightButton(2)));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 5 Баллов"));
        QVERIFY(f.Command2->isEnabled());
    }

    void rightAnswerFieldIsReadAsANumber_data()
    {
        // The field is judged by value, not as text: 03, 3.0 and &H2 (hexadecimal 2) match buttons
        // 3, 3 and 2. A number that belongs to no button, such as 0 or 5, makes the click wrong,
        // whereas text that is no number raises an error.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("03 on button 3") << "03" << 3 << "right";
        QTest::newRow("03 on button 1") << "03" << 1 << "wrong";
        QTest::newRow("3.0 on button 3") << "3.0" << 3 << "right";
        QTest::newRow("&H2 on button 2") << "&H2" << 2 << "right";
        QTest::newRow("5 on button 1") << "5" << 1 << "wrong";
        QTest::newRow("5 on button 2") << "5" << 2 << "wrong";
        QTest::newRow("5 on button 3") << "5" << 3 << "wrong";
        QTest::newRow("5 on button 4") << "5" << 4 << "wrong";
        QTest::newRow("0 on button 1") << "0" << 1 << "wrong";
        QTest::newRow("0 on button 4") << "0" << 4 << "wrong";
        QTest::newRow("letters") << "two" << 2 << "error";
        QTest::newRow("empty field") << "" << 1 << "error";
    }

    void rightAnswerFieldIsReadAsANumber()
    {
        QFETCH(QString, field);
        QFETCH(int, button);
        QFETCH(QString, outcome);
        QList<Record> records = plainRecords();
        // Row 8 alone gets the field, and the file has to be written over before startOn loads it.
        records[8].right = field;
        QVERIFY(bench->writeQuestions(records));
        Form1 &f = startOn(8);
        QCOMPARE(Module1::CorrectAnswer, field);
        click(f.Command1(static_cast<std::int16_t>(button)));

        // A type mismatch gives no verdict, so the checks for right and wrong do not apply here.
        // It must be reported once and earn nothing.
        if (outcome == "error") {
            QCOMPARE(fakes().errors.errors.size(), 1);
            QCOMPARE(fakes().errors.errors.first().number(), platform::err::TypeMismatch);
            QCOMPARE(Module1::Score, std::int16_t(0));
            return;
        }
        QVERIFY(fakes().errors.errors.isEmpty());
        QCOMPARE(f.Command3->isVisible(), outcome == "wrong");
        QCOMPARE(Module1::Score, std::int16_t(outcome == "right" ? 5 : 0));
        QCOMPARE(f.Label2->Caption(), outcome == "right" ? QStringLiteral("Молодец правильно!")
                                                         : QStringLiteral("Начни снова"));
    }

    void hiddenButtonsTakeNoPress_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("button");  // 1 to 4: an answer button; 0: the next button
        QTest::addColumn<bool>("screenReader");
        for (const bool screenReader : {true, false}) {
            const char *route = screenReader ? "screen reader's press" : "click()";
            for (int b = 1; b <= 4; ++b)
                QTest::addRow("answer button %d after the load, %s", b, route)
                    << "loaded" << b << screenReader;
            // Button 1 is the right answer to the question of the lost game.
            QTest::addRow("answer button 1 after a lost game, %s", route)
                << "lost" << 1 << screenReader;
            QTest::addRow("enabled next button after a lost game, %s", route)
                << "lost" << 0 << screenReader;
        }
    }

    // Between games the answer buttons and the next button are hidden, and
    // no way of pressing them runs a handler.
    void hiddenButtonsTakeNoPress()
    {
        QFETCH(QString, when);
        QFETCH(int, button);
        QFETCH(bool, screenReader);
        // Behind the hidden buttons after the load: record 5, right answer 2.
        Form1 &f = bench->showForm(5);
        stopHint(f);
        // The right click comes before the losing one to leave the next button enabled. A disabled
        // button would refuse the press anyway, and the test would say nothing about hiding.
        if (when == QLatin1String("lost")) {
            bench->scriptDraws({4});
            startGame(f);
            click(f.Command1(rightButton(4)));
            click(f.Command1(wrongButton(4)));
            QVERIFY(f.Command2->isEnabled());
        }
        platform::GraphicButton *target =
            button == 0 ? f.Command2 : f.Command1(static_cast<std::int16_t>(button));
        QVERIFY(!target->isVisible());
        const QString status = f.Label2->Caption();
        const QString greeting = f.Label7->Caption();
        const QString score = f.Label4->Caption();
        const QString question = f.Label1->Caption();
        const bool gameOver = f.Command3->isVisible();
        const std::int16_t points = Module1::Score;
        // A draw for the next button, were it to ask for a question.
        bench->scriptDraws({7});

        if (screenReader) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(target);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            target->click();
        }
        // A press through the accessible interface may hold the button down and release it later
        // from the event loop. Waiting until it is up gives a handler that runs on release the
        // time to leave its marks before the checks.
        QTRY_VERIFY(!target->isDown());

        QCOMPARE(f.Label2->Caption(), status);
        QCOMPARE(f.Label7->Caption(), greeting);
        QCOMPARE(f.Label4->Caption(), score);
        QCOMPARE(f.Label1->Caption(), question);
        QCOMPARE(f.Command3->isVisible(), gameOver);
        QCOMPARE(Module1::Score, points);
        QVERIFY(f.mnuTest->isEnabled());
        // The scripted row 7 is still waiting, so no question was asked for.
        QCOMPARE(fakes().random.numbers.size(), 1);
        QVERIFY(fakes().boxes.calls.isEmpty());
        QVERIFY(fakes().errors.errors.isEmpty());
    }

    void fileRunningOutOfQuestionsEndsTheGame()
    {
        // Only rows 2 and 9 of the drawn rows hold a question; row 25 does
        // too but is never drawn.
        QList<Record> records = plainRecords();
        for (int row = 0; row < 25; ++row) {
            if (row != 2 && row != 9)
                records[row].question.clear();
        }
        QVERIFY(bench->writeQuestions(records));
        Form1 &f = bench->showForm(2);
        stopHint(f);
        // Rows 0 and 3 are empty and get skipped, so the game opens with row 9. Row 2, drawn for
        // the load, stays free for the game.
        bench->scriptDraws({0, 3, 9});
        startGame(f);
        QCOMPARE(shownRecord(f), 9);
        click(f.Command1(rightButton(9)));
        // Row 9 is used and row 24 is empty, so the draw goes on to row 2, the last one left.
        bench->scriptDraws({9, 24, 2});
        click(f.Command2);
        QCOMPARE(shownRecord(f), 2);
        click(f.Command1(rightButton(2)));
        QVERIFY(fakes().boxes.calls.isEmpty());

        // No unused question is left and a single used row is scripted: the click has to end the
        // game rather than go on drawing.
        bench->scriptDraws({2});
        click(f.Command2);
        QCOMPARE(fakes().boxes.calls.size(), 1);
        QCOMPARE(fakes().boxes.calls.first().text, QStringLiteral("Вопросы закончились. Игра окончена."));
        QCOMPARE(fakes().boxes.calls.first().style, MsgStyle::InformationOk);
        QCOMPARE(fakes().boxes.calls.first().title, QStringLiteral("Знамерия"));
        verifyIdle(f);
        QVERIFY(!f.Command3->isVisible());
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 10 Баллов"));
        // The last question stays on the hidden question label.
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Q2"));
        QVERIFY(fakes().random.numbers.isEmpty());
    }
};

// Generates main() with an application object that runs the slots. The moc file is included below
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestGame)
#include "tst_game.moc"
