// The main window as it comes up: its frame, controls and menus, the state
// its load leaves, and the greeting at the bounds of the day's parts.

#include "quizsupport.h"
#include "units.h"

#include <QLayout>
#include <QMenuBar>

using namespace quiztest;
using platform::twipsRect;

class TestForm1 : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> bench;

    fake::FakeServices &fakes() { return *bench->fakes; }

private slots:
    void init()
    {
        bench = std::make_unique<Bench>();
        QVERIFY(bench->writeQuestions(plainRecords()));
    }
    void cleanup() { bench.reset(); }

    void windowFrame()
    {
        Form1 &f = Form1::instance();
        QCOMPARE(f.windowTitle(), QStringLiteral("Лексикор"));
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f.windowType(), Qt::Window);
        // In the task bar, so the user can bring it back from a minimise.
        QVERIFY(!f.refusesMinimise());
        QVERIFY(!f.windowIcon().isNull());
        QCOMPARE(f.windowIcon().availableSizes().value(0), QSize(48, 48));
        QCOMPARE(f.client()->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(f.picture().size(), QSize(1206, 905));
        // Normal placement, before the load maximises the window.
        f.ensurePolished();
        f.layout()->activate();
        QCOMPARE(f.client()->size(), twipsRect(0, 0, 15240, 10545).size());
        QCOMPARE(f.geometry().topLeft() + f.client()->geometry().topLeft(),
                 twipsRect(3600, 3480, 0, 0).topLeft());
    }

    void controlDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        const auto row = [](const char *name, QRect twips, const char *family, double points,
                            bool bold, bool italic) {
            QTest::newRow(name) << QString::fromLatin1(name) << twips << QString::fromLatin1(family)
                                << points << bold << italic;
        };
        row("Command1_1", {360, 4680, 5175, 735}, "Times New Roman", 18, true, true);
        row("Command1_2", {5640, 4680, 5175, 735}, "Times New Roman", 18, true, true);
        row("Command1_3", {360, 5520, 5175, 735}, "Times New Roman", 18, true, true);
        row("Command1_4", {5640, 5520, 5175, 735}, "Times New Roman", 18, true, true);
        row("Command2", {360, 6600, 10455, 735}, "Times New Roman", 18, true, false);
        row("Command3", {120, 4920, 8775, 975}, "Algerian", 27.75, true, true);
        row("Label1", {360, 3000, 10455, 1575}, "Times New Roman", 20.25, true, true);
        row("Label2", {960, 360, 5895, 2295}, "Times New Roman", 30, true, false);
        row("Label3", {9240, 120, 1935, 615}, "Times New Roman", 20.25, true, false);
        row("Label4", {9960, 1200, 1815, 1335}, "MS Sans Serif", 24, true, false);
        row("Label5", {8040, 480, 3975, 495}, "MS Sans Serif", 18, false, false);
        row("Label6", {6240, 2160, 3615, 975}, "Comic Sans MS", 12, true, false);
        row("Label7", {120, 8040, 6135, 1575}, "Times New Roman", 20.25, true, false);
        row("Label8", {6360, 7560, 1575, 495}, "MS Sans Serif", 8, false, false);
        row("Shape1", {9720, 960, 2175, 1695}, "", 0, false, false);
    }

    void controlDesign()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        Form1 &f = Form1::instance();
        auto *control = f.client()->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(),
                 twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        if (family.isEmpty())
            return;
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().bold(), bold);
        QCOMPARE(control->font().italic(), italic);
    }

    void labelsAndButtonsLook()
    {
        Form1 &f = Form1::instance();
        struct LabelLook {
            platform::Label *label;
            Qt::Alignment horizontal;
            bool transparent;
        };
        const LabelLook looks[] = {
            {f.Label1, Qt::AlignHCenter, false}, {f.Label2, Qt::AlignHCenter, true},
            {f.Label3, Qt::AlignHCenter, true},  {f.Label4, Qt::AlignLeft, true},
            {f.Label5, Qt::AlignHCenter, true},  {f.Label6, Qt::AlignLeft, true},
            {f.Label7, Qt::AlignLeft, true},     {f.Label8, Qt::AlignLeft, false},
        };
        for (const LabelLook &l : looks) {
            QCOMPARE(l.label->alignment() & Qt::AlignHorizontal_Mask, l.horizontal);
            QCOMPARE(l.label->autoFillBackground(), !l.transparent);
            QVERIFY(l.label->wordWrap());
        }
        QCOMPARE(f.Label1->frameShape(), QFrame::Box);
        QCOMPARE(f.Label1->ForeColor(), std::uint32_t(0xFFFF));
        QCOMPARE(f.Label1->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(f.Label2->ForeColor(), std::uint32_t(0x80FF));
        QCOMPARE(f.Label3->ForeColor(), std::uint32_t(0xFFFF));
        QCOMPARE(f.Label6->ForeColor(), std::uint32_t(0xFFFFFF));
        QCOMPARE(f.Label7->ForeColor(), std::uint32_t(0xFFFF));
        QCOMPARE(f.Label8->Caption(), QStringLiteral("Label8"));
        QVERIFY(f.Label8->isHidden());

        for (std::int16_t i = 1; i <= 4; ++i) {
            QCOMPARE(f.Command1(i)->BackColor(), std::uint32_t(0xFF8080));
            QCOMPARE(f.Command1(i)->Caption(), QString());
            QVERIFY(!f.Command1(i)->facePixmap().isNull());
            QVERIFY(!f.Command1(i)->pressedPixmap().isNull());
        }
        QCOMPARE(f.Command2->BackColor(), std::uint32_t(0xFF0000));
        QCOMPARE(f.Command2->Caption(), QStringLiteral("Следующий вопрос"));
        QVERIFY(!f.Command2->isEnabled());
        QVERIFY(!f.Command2->facePixmap().isNull());
        QVERIFY(f.Command2->pressedPixmap().isNull());
        QCOMPARE(f.Command3->BackColor(), std::uint32_t(0xFF));
        QCOMPARE(f.Command3->Caption(), QString());
        QVERIFY(f.Command3->facePixmap().isNull());
        QVERIFY(f.Command3->isHidden());
    }

    void menus()
    {
        Form1 &f = Form1::instance();
        const QList<QAction *> bar = f.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar.at(0)->text(), QStringLiteral("Игра"));
        QCOMPARE(bar.at(0)->menu(), f.mnuTest);
        QCOMPARE(bar.at(1)->text(), QStringLiteral("Справка"));
        QCOMPARE(bar.at(1)->menu(), f.mnuSpr);
        const auto items = [](QMenu *menu) {
            QStringList out;
            for (QAction *a : menu->actions())
                out << a->objectName() + "|" + (a->isSeparator() ? "-" : a->text()) + "|" +
                           a->shortcut().toString();
            return out;
        };
        QCOMPARE(items(f.mnuTest), (QStringList{"mnuNashat|Начать Тест|", "separator0|-|",
                                                "mnuExit|выход|F3"}));
        QCOMPARE(items(f.mnuSpr), (QStringList{"mnuProg|О программе|F6", "separator3|-|",
                                               "mnuotdix|Отдых|F8", "separator5|-|",
                                               "mnuVers|Версия системы|F7"}));
    }

    void focusOrderOfTheButtons()
    {
        Form1 &f = Form1::instance();
        QStringList order;
        QWidget *w = f.Command1(1);
        do {
            if (qobject_cast<platform::GraphicButton *>(w))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != f.Command1(1));
        QCOMPARE(order, (QStringList{"Command1_1", "Command1_2", "Command1_3", "Command1_4",
                                     "Command2", "Command3"}));
    }

    void loadLeavesTheWindowIdle()
    {
        Form1 &f = bench->showForm(13);
        QVERIFY(fakes().errors.errors.isEmpty());
        QVERIFY(f.isVisible());
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        for (std::int16_t i = 1; i <= 4; ++i)
            QVERIFY(!f.Command1(i)->isVisible());
        QVERIFY(!f.Command2->isVisible());
        QVERIFY(!f.Command2->isEnabled());
        QVERIFY(!f.Label1->isVisible());
        QVERIFY(!f.Command3->isVisible());
        QVERIFY(!f.Label8->isVisible());
        QVERIFY(f.mnuTest->isEnabled());
        QVERIFY(f.mnuTest->menuAction()->isEnabled());
        QVERIFY(f.mnuNashat->isEnabled());
        QVERIFY(f.mnuExit->isEnabled());

        // The first draw: one row used, its question never seen.
        int used = 0;
        for (int row = 0; row < 25; ++row)
            used += Module1::QuestionBank[row][0].isEmpty() ? 1 : 0;
        QCOMPARE(used, 1);
        QCOMPARE(Module1::QuestionBank[13][0], QString());
        QCOMPARE(f.Label1->Caption(), QStringLiteral("Q13"));

        QCOMPARE(f.Label4->Caption(), QStringLiteral(" 0 Баллов"));
        QCOMPARE(f.Label5->Caption(), QStringLiteral("Подсчёт баллов"));
        QCOMPARE(f.Label2->Caption(), QString());
        QCOMPARE(f.Label3->Caption(), QString());
        QCOMPARE(f.Shape1->BorderColor(), std::uint32_t(0xFFFF));
        QCOMPARE(f.Label5->ForeColor(), std::uint32_t(0xFF));
        QCOMPARE(f.Label4->ForeColor(), std::uint32_t(0xFFFF));
        QVERIFY(f.Timer1->isRunning());
        QVERIFY(f.Timer2->isRunning());
        QVERIFY(f.Timer3->isRunning());
        QCOMPARE(f.Timer1->Interval(), 1000);
        QCOMPARE(f.Timer2->Interval(), 400);
        QCOMPARE(f.Timer3->Interval(), 5600);
    }

    void noControlMovesWhenTheWindowIsResized()
    {
        Form1 &f = bench->showForm();
        const QRect before = f.Command2->geometry();
        f.setWindowState(Qt::WindowNoState);
        f.resize(300, 200);
        QCoreApplication::processEvents();
        QCOMPARE(f.Command2->geometry(), before);
        QCOMPARE(f.Label1->geometry(), twipsRect(360, 3000, 10455, 1575));
    }

    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("greeting");
        const QString morning = QStringLiteral("Доброе утро,Успехов в учёбе вам ребята");
        const QString day = QStringLiteral("Добрый день,Успехов в учёбе вам ребята");
        const QString evening = QStringLiteral("Добрый вечер");
        const QString night = QStringLiteral("Доброй ночи");
        QTest::newRow("05:59:59") << QTime(5, 59, 59) << night;
        QTest::newRow("06:00:00") << QTime(6, 0, 0) << QString();
        QTest::newRow("06:00:01") << QTime(6, 0, 1) << morning;
        QTest::newRow("10:59:59") << QTime(10, 59, 59) << morning;
        QTest::newRow("11:00:00") << QTime(11, 0, 0) << QString();
        QTest::newRow("11:00:01") << QTime(11, 0, 1) << day;
        QTest::newRow("16:59:59") << QTime(16, 59, 59) << day;
        QTest::newRow("17:00:00") << QTime(17, 0, 0) << QString();
        QTest::newRow("17:00:01") << QTime(17, 0, 1) << evening;
        QTest::newRow("22:59:59") << QTime(22, 59, 59) << evening;
        QTest::newRow("23:00:00") << QTime(23, 0, 0) << QString();
        QTest::newRow("23:00:01") << QTime(23, 0, 1) << night;
        QTest::newRow("00:00:00") << QTime(0, 0, 0) << night;
    }

    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, greeting);
        fakes().clock.current = QDateTime(QDate(2008, 3, 14), time);
        Form1 &f = bench->showForm();
        QCOMPARE(f.Label7->Caption(), greeting);
    }

    void greetingIsNotRenewed()
    {
        fakes().clock.current = QDateTime(QDate(2008, 3, 14), QTime(10, 59, 58));
        Form1 &f = bench->showForm();
        fakes().clock.current = QDateTime(QDate(2008, 3, 14), QTime(12, 0, 0));
        f.Timer1->fire();
        QCOMPARE(f.Label7->Caption(), QStringLiteral("Доброе утро,Успехов в учёбе вам ребята"));
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
