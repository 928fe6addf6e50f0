// The question engine: what the bank holds after a load, how the file fails,
// how rows are drawn and when NextQuestion ends the game instead.

#include "quizsupport.h"
#include "specialfile.h"

#include <limits>

using namespace quiztest;
using platform::MsgStyle;

// Feeds the question engine with files and scripted random numbers and checks the bank, the window
// and the recorded errors. A typical test writes a question file, shows the form, which loads the
// file and draws one row, and then starts a game or calls NextQuestion directly. The bank, the
// score and the right answer are static in Module1, so tests can read them, and set them to stand
// for a game far along. Run-time errors do not reach the test as exceptions; they are collected in
// the fake services.
class TestModule1 : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> bench;

    fake::FakeServices &fakes() { return *bench->fakes; }

private slots:
    // The question file is left to each test, since some of them need a missing, short or changed
    // one.
    void init() { bench = std::make_unique<Bench>(); }
    void cleanup() { bench.reset(); }

    void loadFillsTheBankAndHidesItsFirstDraw()
    {
        const QList<Record> records = plainRecords();
        QVERIFY(bench->writeQuestions(records));
        Form1 &f = bench->showForm(5);
        QVERIFY(fakes().errors.errors.isEmpty());

        for (int row = 0; row < 26; ++row) {
            const Record &r = records.at(row);
            // The drawn row is expected empty in all six cells. An empty question cell marks a row
            // as used, which lastAvailableRowIsFoundAtAnyDrawCount relies on.
            const QStringList expected = row == 5
                ? QStringList(6, QString())
                : QStringList{r.question, r.answers[0], r.answers[1], r.answers[2], r.answers[3],
                              r.right};
            QStringList actual;
            for (int column = 0; column < 6; ++column)
                actual << Module1::QuestionBank[row][column];
            QCOMPARE(actual, expected);
        }
        for (int column = 0; column < 6; ++column)
            QCOMPARE(Module1::QuestionBank[26][column], QString());

        // The drawn question stands behind the hidden controls.
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Q5"));
        for (std::int16_t i = 1; i <= 4; ++i)
            QCOMPARE(f.Command1(i)->Caption(), QStringLiteral("A5.%1").arg(i));
        QCOMPARE(Module1::CorrectAnswer, records.at(5).right);
        QCOMPARE(Module1::Score, std::int16_t(0));
        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 0 Баллов"));
        QCOMPARE(fakes().random.randomizeCount, 1);
        QCOMPARE(fakes().random.draws, 1);
    }

    void cyrillicFileDecodesAndIgnoresWhatFollowsItsLastRecord()
    {
        QVERIFY(bench->copyQuestions(QStringLiteral(FIXTURES_DIR "/quiz/vopros_cyrillic")));
        // The load draws row 24, so that rows 0 to 3 and 25, compared below, are still filled.
        Form1 &f = bench->showForm(24);
        QVERIFY(fakes().errors.errors.isEmpty());
        const auto row = [](int r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << Module1::QuestionBank[r][c];
            return cells;
        };
        QCOMPARE(row(0), (QStringList{"Как переводится «cat, dog»?", "кошка, собака",
                                      "собака, кошка", "дом, сад", "мяч, кот", "1"}));
        // A record over two lines, and two records on one line.
        QCOMPARE(row(1), (QStringList{"Как по-английски «книга»?", "pen", "book", "desk", "bag", "2"}));
        QCOMPARE(row(2), (QStringList{"Как по-английски «окно»?", "window", "door", "wall", "roof", "1"}));
        QCOMPARE(row(3), (QStringList{"Как по-английски «дверь»?", "wall", "roof", "door", "window", "3"}));
        QCOMPARE(row(25), (QStringList{"Последний вопрос", "не", "показывается", "никогда", "нет", "4"}));

        // Through the window: the quotes do not show.
        bench->scriptDraws({0});
        startGame(f);
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Как переводится «cat, dog»?"));
        QCOMPARE(f.Command1(2)->Caption(), QStringLiteral("собака, кошка"));
    }

    void fileErrorsEndTheLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        // The kind picks how the path is set up below; "missing" matches none of the branches, so
        // nothing is created.
        QTest::newRow("no file") << "missing" << platform::err::FileNotFound;
        // 26 records of 6 items make 156, so 155 leaves the last one wanting.
        QTest::newRow("155 items") << "short" << platform::err::InputPastEnd;
        QTest::newRow("a folder of that name") << "folder" << platform::err::PathFileAccess;
        QTest::newRow("a named pipe held open by a writer")
            << "pipe" << platform::err::PathFileAccess;
    }

    void fileErrorsEndTheLoad()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        if (kind == "short") {
            QByteArray bytes = fileBytes(plainRecords());
            // Drop the last item: ",<right>\r\n" of the 26th record.
            bytes.chop(QByteArray(",x\r\n").size());
            QVERIFY(writeFile(bench->path("vopros"), bytes));
        } else if (kind == "folder") {
            QVERIFY(QDir(bench->path(QString())).mkdir("vopros"));
        }
        // Declared outside the if, so that the object outlives it and still exists during the
        // load.
        fake::SpecialFile pipe;
        if (kind == "pipe")
            QVERIFY(pipe.makeHeldPipe(bench->path("vopros")));
        // showForm returns although the load failed, because the error goes into the fake
        // services' list.
        Form1 &f = bench->showForm();
        QCOMPARE(fakes().errors.errors.size(), 1);
        QCOMPARE(fakes().errors.errors.first().number(), error);
        // The load stopped there: never shown, never maximised, no greeting.
        QVERIFY(!f.isVisible());
        QVERIFY(!(f.windowState() & Qt::WindowMaximized));
        QCOMPARE(f.Label7->Caption(), QString());
    }

    void fileOf156ItemsWithoutLineEndLoads()
    {
        QByteArray bytes = fileBytes(plainRecords());
        // Takes off the last \r\n. The last item then ends at the end of the file, which must not
        // count as reading past it.
        bytes.chop(2);
        QVERIFY(writeFile(bench->path("vopros"), bytes));
        bench->showForm(0);
        QVERIFY(fakes().errors.errors.isEmpty());
        QCOMPARE(Module1::QuestionBank[25][5], plainRecord(25).right);
    }

    void gameStartReadsTheFileAfresh()
    {
        QVERIFY(bench->writeQuestions(plainRecords()));
        Form1 &f = bench->showForm(3);
        // Row 3 was emptied by the draw at load. Rewriting the file while the form is open shows
        // that the start refills the bank from disk and does not go on with the old rows.
        QList<Record> changed = plainRecords();
        changed[3].question = QStringLiteral("Q3 changed");
        QVERIFY(bench->writeQuestions(changed));
        // The row drawn at load is available again, as the file now stands.
        bench->scriptDraws({3});
        startGame(f);
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Q3 changed"));
        // Row 3 is empty again, now because the new game drew it; row 4 shows that the rest was
        // filled.
        QCOMPARE(Module1::QuestionBank[3][0], QString());
        QCOMPARE(Module1::QuestionBank[4][0], QStringLiteral("Q4"));
    }

    // A game reads the file again, with the same rules as the load.
    void pipeAtAGamesStartIsAnError()
    {
        QVERIFY(bench->writeQuestions(plainRecords()));
        Form1 &f = bench->showForm(3);
        QVERIFY(fakes().errors.errors.isEmpty());
        QVERIFY(QFile::remove(bench->path("vopros")));
        fake::SpecialFile pipe;
        QVERIFY(pipe.makeHeldPipe(bench->path("vopros")));
        startGame(f);
        QCOMPARE(fakes().errors.errors.size(), 1);
        QCOMPARE(fakes().errors.errors.first().number(), platform::err::PathFileAccess);
        QCOMPARE(fakes().errors.errors.first().description(),
                 QStringLiteral("Path/File access error: 'vopros' (%1) is a named pipe")
                     .arg(bench->path("vopros")));
    }

    void drawStaysWithinTheDrawnRows_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("row");
        // The row is the whole part of number * 25, held between 0 and 24: 0.0399 * 25 is 0.9975
        // and gives 0, 0.04 * 25 gives 1, and 0.5 * 25 is 12.5 and gives 12. Numbers that are too
        // large end at 24, negative ones and NaN at 0.
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("just below 1/25") << 0.0399 << 0;
        QTest::newRow("1/25") << 0.04 << 1;
        QTest::newRow("one half") << 0.5 << 12;
        QTest::newRow("just below 1") << 0.9999999999999999 << 24;
        QTest::newRow("1, out of range") << 1.0 << 24;
        QTest::newRow("7, out of range") << 7.0 << 24;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 24;
        QTest::newRow("negative") << -0.5 << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void drawStaysWithinTheDrawnRows()
    {
        QFETCH(double, number);
        QFETCH(int, row);
        QVERIFY(bench->writeQuestions(plainRecords()));
        // Queued directly rather than through scriptDraws, because the table holds raw random
        // numbers and not row numbers.
        fakes().random.numbers.enqueue(number);
        platform::guard([] { Form1::instance().Show(); });
        QVERIFY(fakes().errors.errors.isEmpty());
        QCOMPARE(shownRecord(Form1::instance()), row);
        QCOMPARE(Module1::QuestionBank[row][0], QString());
        QCOMPARE(Module1::QuestionBank[25][0], QStringLiteral("Q25"));
    }

    void maximumEndsTheGameWithoutShowing_data()
    {
        QTest::addColumn<int>("score");
        // 125 is 25 questions of 5 points, all that can be drawn; 130 checks that the end is also
        // reached above that score, not only at equality.
        QTest::newRow("125") << 125;
        QTest::newRow("130") << 130;
    }

    void maximumEndsTheGameWithoutShowing()
    {
        QFETCH(int, score);
        QVERIFY(bench->writeQuestions(plainRecords()));
        Form1 &f = bench->showForm(0);
        bench->scriptDraws({6});
        startGame(f);
        const QString answer = Module1::CorrectAnswer;
        // The state of such a game is written straight into Module1, with Command2 enabled as
        // after a right answer, instead of playing 25 questions.
        Module1::Score = static_cast<std::int16_t>(score);
        Module1::Answered = 1;
        f.Command2->setEnabled(true);
        f.Label4->setCaption(Module1::ScoreText(Module1::Score));
        const int randomizeBefore = fakes().random.randomizeCount;

        QString statusWhileOpen;
        // The hook runs while the box is open and saves the status text as it then stands, which
        // shows whether the game ended before or after the box.
        fakes().boxes.whileOpen = [&](const fake::MessageBoxCall &) {
            statusWhileOpen = f.Label2->Caption();
        };
        bench->scriptDraws({9});
        platform::guard([] { Module1::NextQuestion(); });

        QCOMPARE(fakes().boxes.calls.size(), 1);
        QCOMPARE(fakes().boxes.calls.first().text,
                 QStringLiteral("Вы гений!!! Ответили на максимальное количество вопросов."));
        QCOMPARE(fakes().boxes.calls.first().style, MsgStyle::OkOnly);
        QCOMPARE(fakes().boxes.calls.first().title, QStringLiteral("Знамерия"));
        // The game ends only after the box has been closed.
        QCOMPARE(statusWhileOpen, QString());
        QCOMPARE(f.Label2->Caption(), QStringLiteral("Начни снова"));
        // Even when the game ends, NextQuestion seeds once more and uses up the scripted draw;
        // only the showing of row 9 is left out.
        QCOMPARE(fakes().random.randomizeCount, randomizeBefore + 1);
        QVERIFY(fakes().random.numbers.isEmpty());

        // Nothing was shown and no row emptied.
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Q6"));
        QCOMPARE(Module1::CorrectAnswer, answer);
        QCOMPARE(Module1::QuestionBank[9][0], QStringLiteral("Q9"));

        // EndGame: idle window; score, Answered and the next button's state kept.
        QVERIFY(f.mnuTest->isEnabled());
        for (std::int16_t i = 1; i <= 4; ++i)
            QVERIFY(f.Command1(i)->isHidden());
        QVERIFY(f.Command2->isHidden());
        QVERIFY(f.Command2->isEnabled());
        QVERIFY(f.Label1->isHidden());
        QVERIFY(f.Command3->isHidden());
        QVERIFY(!f.Command3->isEnabled());
        QCOMPARE(f.Label6->Caption(), QString());
        QCOMPARE(Module1::Score, std::int16_t(score));
        QCOMPARE(Module1::Answered, std::int16_t(1));
        QCOMPARE(f.Label4->Caption(), Module1::ScoreText(std::int16_t(score)));
    }

    void lastAvailableRowIsFoundAtAnyDrawCount()
    {
        QVERIFY(bench->writeQuestions(plainRecords()));
        Form1 &f = bench->showForm(0);
        bench->scriptDraws({1});
        startGame(f);
        // Leaves row 17 as the only one of the 25 with a question; clearing the first cell is
        // enough to mark the others as used.
        for (int row = 0; row < 25; ++row) {
            if (row != 17)
                Module1::QuestionBank[row][0].clear();
        }
        // Below 125, so that NextQuestion looks for a question instead of ending the game.
        Module1::Score = 120;
        const int drawsBefore = fakes().random.draws;
        // Four draws hit emptied rows and are repeated; the fifth finds row 17, which makes the
        // count of 5 below.
        bench->scriptDraws({0, 5, 24, 12, 17});
        platform::guard([] { Module1::NextQuestion(); });
        QVERIFY(fakes().errors.errors.isEmpty());
        QVERIFY(fakes().boxes.calls.isEmpty());
        QCOMPARE(fakes().random.draws - drawsBefore, 5);
        QCOMPARE(shownRecord(f), 17);
        QCOMPARE(Module1::CorrectAnswer, plainRecord(17).right);
    }

    void scoreText_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("text");
        // Zero and positive numbers get a leading blank where a negative one has its minus: " 5"
        // and "-5".
        QTest::newRow("0") << 0 << " 0 Баллов";
        QTest::newRow("5") << 5 << " 5 Баллов";
        QTest::newRow("125") << 125 << " 125 Баллов";
        QTest::newRow("-5") << -5 << "-5 Баллов";
    }

    void scoreText()
    {
        QFETCH(int, points);
        QFETCH(QString, text);
        QCOMPARE(Module1::ScoreText(static_cast<std::int16_t>(points)), text);
    }
};

QTEST_MAIN(TestModule1)
#include "tst_module1.moc"
