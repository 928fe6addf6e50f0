// Soak: a long run of random user input against the main window and the help
// windows, on fake services. After every event the game, the windows and the
// message boxes must be in a state the user could legitimately reach: the
// score in steps of 5 up to 125, no question twice in a game, the controls
// matching the game state, one about box and one rest window at most, the
// main window never gone, no run-time error.
//
// The run is reproducible: the seed is printed, SOAK_SEED=<n> repeats it and
// SOAK_EVENTS=<n> changes its length. Timer ticks are fired explicitly; the
// real event loop only turns in the rare "event loop" event, where a real
// tick can reach no more than the clock and the hint, so the same seed gives
// the same run. Windows are painted in those turns only, which keeps 100,000
// events within seconds, sanitizers included.

#include "controls.h"
#include "fakeservices.h"
#include "form.h"
#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "module1.h"
#include "units.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <deque>
#include <memory>
#include <random>

using platform::MsgAnswer;
using platform::MsgStyle;

namespace {

// Drives the program with weighted random events and compares it, after each one, with a small
// model kept beside it. randomEvents loops over pick, run and check: pick chooses among the events
// possible now, run sends the input and notes in model and expect what should follow, and check
// compares both with the windows and the fake services. expect, popups and the box answers are
// cleared before each event, while model lives through the run. One generator feeds the choice of
// events, their details and the program's draws, so one more or one fewer random number changes
// everything after it.
constexpr int kDefaultEvents = 100000;
constexpr int kLoggedEvents = 20;
// A full game needs 25 right first answers, which at 90 percent happens in at most about 7 games
// of 100 (0.9 to the 25th). A full-length run must reach the maximum at least once, so a much
// lower value would make it fail.
constexpr int kRightPercent = 90;
// Questions come from the first 25 records only.
constexpr int kDrawnRecords = 25;

const QString kClosing = QStringLiteral("Вы точно хотите выйти!!\r");
const QString kExit = QStringLiteral(
    "Вы уверены что хотите выйти?\rЯ к тебе, как к родному, а ты...\rНажми нет сечас же!");
const QString kPraise50 = QStringLiteral("Хорошо отвечаешь!!!Посмотрим что дальше будет");
const QString kPraise100 = QStringLiteral("Да ты вообще умный!!!");
const QString kMaximum =
    QStringLiteral("Вы гений!!! Ответили на максимальное количество вопросов.");
const QString kSysInfoUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// What tests/fixtures/soak/vopros holds, record by record. The file spreads
// one record over two lines, puts two on one line, quotes commas and writes
// one right answer as "03"; the soak checks every question it sees against
// this table, so file and table cannot drift apart unnoticed.
struct Record {
    QString question;
    std::array<QString, 4> answers;
    int right;
};

// Records count from 0, while right counts from 1 like the answer buttons: the 2 of the first
// record means "cat". The reserve record has to stay last, at index 25, because checkQuestion
// recognises it by its index.
const QList<Record> &fixtureRecords()
{
    static const QList<Record> records = {
        {"Как по-английски «кошка»?", {"dog", "cat", "mouse", "cow"}, 2},
        {"Как по-английски «собака»?", {"dog", "pig", "hen", "fox"}, 1},
        {"Переведите слово «apple»", {"груша", "слива", "яблоко", "вишня"}, 3},
        {"Переведите слово «book»", {"ручка", "стол", "окно", "книга"}, 4},
        {"Множественное число: child", {"childs", "children", "childes", "child"}, 2},
        {"Как сказать «Доброе утро»?", {"Good night", "Good evening", "Good morning", "Goodbye"}, 3},
        {"Переведите: «Меня зовут Аня»",
         {"My name is Anya", "I am name Anya", "Name my Anya", "Anya is me"},
         1},
        {"Какой глагол неправильный?", {"play", "go", "work", "jump"}, 2},
        {"Past Simple от «see»", {"seed", "seen", "saw", "sees"}, 3},
        {"Переведите «зелёный»", {"red", "blue", "yellow", "green"}, 4},
        {"Вставьте артикль: ___ apple, ___ pear", {"a, a", "an, a", "the, an", "a, the"}, 2},
        {"Сколько будет «seven» плюс «three»?", {"nine", "eleven", "ten", "twelve"}, 3},
        {"Как по-английски «понедельник»?", {"Monday", "Sunday", "Friday", "Tuesday"}, 1},
        {"Противоположность слова «big»", {"large", "small", "tall", "long"}, 2},
        {"Переведите «школа»", {"shop", "street", "school", "house"}, 3},
        {"Как по-английски «зима»?", {"summer", "spring", "autumn", "winter"}, 4},
        {"She ___ a pupil.", {"am", "are", "is", "be"}, 3},
        {"Переведите «учитель»", {"teacher", "pupil", "doctor", "driver"}, 1},
        {"Множественное число: mouse", {"mouses", "mice", "mices", "mouse"}, 2},
        {"Как по-английски «молоко»?", {"water", "juice", "tea", "milk"}, 4},
        {"Переведите «Спасибо»", {"Please", "Thank you", "Sorry", "Hello"}, 2},
        {"Past Simple от «write»", {"writed", "wrote", "written", "writes"}, 2},
        {"Как по-английски «окно»?", {"window", "door", "floor", "wall"}, 1},
        {"Переведите «друг»", {"enemy", "friend", "brother", "neighbour"}, 2},
        {"Какое слово лишнее: cat, dog, table, cow?", {"cat", "dog", "table", "cow"}, 3},
        // The 26th record is read but never drawn.
        {"Запасной вопрос, он не выпадает", {"one", "two", "three", "four"}, 1},
    };
    return records;
}

// The program's random numbers, from the soak's own generator, so that one
// seed fixes both the input and every draw of the program.
class SoakRandom final : public platform::Random {
public:
    // Only a reference is kept, so the generator must live longer than this object; in TestSoak
    // both are members, and the generator is declared first.
    explicit SoakRandom(std::mt19937 &generator) : generator_(generator) {}
    // Does nothing on purpose: seeding anew here would break the link between the seed and the
    // run.
    void randomize() override {}
    // Dividing the 32-bit output by 2 to the 32nd gives a number from 0 to just under 1: 0 gives
    // 0.0, and 2147483648 gives 0.5.
    double next() override { return static_cast<double>(generator_()) / 4294967296.0; }

private:
    std::mt19937 &generator_;
};

// Open waits for the first right answer. Scored has had it: the points are given, Command2 is
// usable, and the answer buttons still work, but another right answer earns nothing.
enum class Game { None, Open, Scored };

const char *gameName(Game g)
{
    switch (g) {
    case Game::None: return "no game";
    case Game::Open: return "question open";
    case Game::Scored: return "question scored";
    }
    return "?";
}

// A new event needs an entry in pick's table and a case in run, and one in available if it is not
// possible at all times. Without a case in weight it gets 5.
enum class Ev {
    Answer,
    Next,
    Start,
    MenuExit,
    KeyF3,
    MenuProg,
    KeyF6,
    MenuRest,
    KeyF8,
    MenuVers,
    KeyF7,
    RightPress,
    Tick1,
    Tick2,
    Tick3,
    CloseMain,
    AboutOk,
    AboutEsc,
    AboutEnter,
    AboutSysInfo,
    AboutLink,
    RestClose,
    RestYes,
    RestNoMove,
    RestCalc,
    EventLoop,
};

// Some box texts contain a carriage return, which would send a terminal back to the start of the
// line and let the rest overwrite it, so it is written out as \r.
QString quoted(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// The offscreen platform warns at every window shown that it cannot raise
// it; thousands of those would bury a real warning.
QtMessageHandler previousHandler = nullptr;

// Both the type and the beginning of the text must match for a message to be dropped. The others
// go to previousHandler, which init fills in when it installs this function.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

}  // namespace

class TestSoak : public QObject {
    Q_OBJECT

    std::unique_ptr<fake::FakeServices> fakes;
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;

    std::mt19937 gen;
    std::unique_ptr<SoakRandom> random;
    // A guarded pointer: it turns null when the main window is deleted, so check can report the
    // loss instead of following a dead pointer.
    QPointer<Form1> main;

    // What the window should show, kept from the events alone.
    struct Model {
        Game game = Game::None;
        // Stays as it is when a game ends and goes back to 0 only at the next start, as
        // Module1::Score does.
        int score = 0;
        int record = -1;  // the record on show during a game
        QSet<QString> shown;
        bool aboutOpen = false;
        bool restOpen = false;
    } model;

    // What the current event is expected to do.
    struct Expect {
        // In order of appearance. check compares the list as a whole, so an extra, missing or
        // swapped box fails.
        QStringList boxes;
        bool newQuestion = false;
        int popups = 0;
        int systemAbouts = 0;
        QStringList programs;
        // Tells checkRestButton to hold the button to the range of a jump, which does not apply to
        // the place where it starts.
        bool jumped = false;
    } expect;

    QString what;                // the current event, for the log
    QList<QMenu *> popups;       // menus raised by right presses, this event
    // Filled by the box hook while a box is open. exitItem reads the first answer to know whether
    // a second box must follow, and the log prints them.
    QList<bool> yesNoAnswers;    // answers given to Yes/No boxes, this event
    QAction *popupChoice = nullptr;
    QPointer<frmAbout> lastAbout;  // the help windows seen after the last event
    QPointer<Form2> lastRest;
    std::deque<QString> log;

    // Tallies for the summary.
    int games = 0, fullGames = 0, lostGames = 0, bestScore = 0, praises = 0, popupsRaised = 0,
        aboutOpened = 0, restOpened = 0, loopTurns = 0;

    // Both ends are included. How the distribution maps the generator's output is left to the
    // standard library, so a seed belongs to the library it was run with.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    // uniform(0, 99) has 100 values, so chance(90) is true for 0 to 89.
    bool chance(int percent) { return uniform(0, 99) < percent; }

    Form1 &f() { return *main; }

    // Objects given to deleteLater wait for an event loop, which this test hardly ever enters.
    // Asking for this event type by name deletes them now; otherwise closed help windows would
    // still be among the top-level widgets that checkHelpWindow counts.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- events

    bool available(Ev e)
    {
        // Asks the real window and not the model, since a user can reach only what is shown and
        // enabled. What falls to the default is possible at any time, among it the exit item
        // during a game, which must then do nothing.
        switch (e) {
        case Ev::Answer: return f().Command1(1)->isVisible() && f().Command1(1)->isEnabled();
        case Ev::Next: return f().Command2->isVisible() && f().Command2->isEnabled();
        case Ev::Start: return f().mnuNashat->isEnabled();
        // One tick of Timer3 switches both timers off, after which neither event is picked.
        case Ev::Tick2: return f().findChild<platform::Timer *>("Timer2")->Enabled();
        case Ev::Tick3: return f().findChild<platform::Timer *>("Timer3")->Enabled();
        case Ev::AboutOk:
        case Ev::AboutEsc:
        case Ev::AboutEnter:
        case Ev::AboutSysInfo:
        case Ev::AboutLink: return frmAbout::existing() && frmAbout::existing()->isVisible();
        case Ev::RestClose:
        case Ev::RestYes:
        case Ev::RestNoMove:
        case Ev::RestCalc: return Form2::existing() && Form2::existing()->isVisible();
        default: return true;
        }
    }

    // The numbers are relative, not percentages. With a question scored, Answer has 25 against 100
    // for Next, so one in five of these two is another answer; with a question open, Next is not
    // available and Answer has 150.
    int weight(Ev e) const
    {
        switch (e) {
        // A scored question is mostly moved on from, so that games get long.
        case Ev::Answer: return model.game == Game::Scored ? 25 : 150;
        case Ev::Next: return 100;
        case Ev::Start: return 75;
        case Ev::RightPress: return 20;
        case Ev::Tick1: return 15;
        case Ev::Tick2: return 10;
        case Ev::Tick3: return 2;
        case Ev::CloseMain: return 10;
        case Ev::RestNoMove: return 15;
        case Ev::EventLoop: return 1;
        default: return 5;
        }
    }

    // Picks an event with a chance of its weight over the total: r starts from 0 to total - 1, and
    // weights are taken off it until it falls inside one. With weights 150, 0 and 75, r = 160
    // passes the first, leaves 10, passes the 0 and lands on the third.
    Ev pick()
    {
        // The order is part of what a seed means: moving an entry turns old seeds into other runs.
        // An event left out here is never picked.
        static constexpr std::array all = {
            Ev::Answer,     Ev::Next,         Ev::Start,     Ev::MenuExit,  Ev::KeyF3,
            Ev::MenuProg,   Ev::KeyF6,        Ev::MenuRest,  Ev::KeyF8,     Ev::MenuVers,
            Ev::KeyF7,      Ev::RightPress,   Ev::Tick1,     Ev::Tick2,     Ev::Tick3,
            Ev::CloseMain,  Ev::AboutOk,      Ev::AboutEsc,  Ev::AboutEnter, Ev::AboutSysInfo,
            Ev::AboutLink,  Ev::RestClose,    Ev::RestYes,   Ev::RestNoMove, Ev::RestCalc,
            Ev::EventLoop,
        };
        std::array<int, all.size()> weights{};
        int total = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            weights[i] = available(all[i]) ? weight(all[i]) : 0;
            total += weights[i];
        }
        int r = uniform(0, total - 1);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (r < weights[i])
                return all[i];
            r -= weights[i];
        }
        return Ev::Tick1;
    }

    // Painting is kept for the event loop turns: once a window has been
    // exposed, every press on a button repaints it at once, which would
    // make the soak spend its time drawing.
    static void setPainting(bool on)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->setUpdatesEnabled(on);
    }

    // A help window may be the active one after earlier events, and Qt matches the menu's
    // shortcuts only in the active window.
    void pressKeyOnMain(Qt::Key key)
    {
        QApplication::setActiveWindow(&f());
        QTest::keyClick(&f(), key);
    }

    // The game menu's exit item, by the menu or by F3.
    void exitItem(bool byKey)
    {
        what = byKey ? "F3" : "mnuExit";
        if (byKey)
            pressKeyOnMain(Qt::Key_F3);
        else
            f().mnuExit->trigger();
        // Disabled while a game runs; otherwise the exit question, and on
        // Yes the closing question, which is always answered No.
        if (model.game == Game::None) {
            expect.boxes = {kExit};
            // The box opened during the key press or trigger above, so the hook has stored its
            // answer by now. value(0) is false if there is none, which then counts as a No.
            if (yesNoAnswers.value(0))
                expect.boxes << kClosing;
        }
    }

    // What a chosen help item does, from the menu bar, a key or the popup.
    void helpItemChosen(QAction *item)
    {
        // Choosing an item whose window is already open leaves the flag at true; checkHelpWindow
        // then demands that it is still the same window.
        if (item == f().mnuProg) {
            model.aboutOpen = true;
            ++aboutOpened;
        } else if (item == f().mnuotdix) {
            model.restOpen = true;
            ++restOpened;
        } else if (item == f().mnuVers) {
            ++expect.systemAbouts;
        }
    }

    void helpItem(QAction *item, Qt::Key key, bool byKey)
    {
        what = byKey ? QKeySequence(key).toString() : item->objectName();
        if (byKey)
            pressKeyOnMain(key);
        else
            item->trigger();
        helpItemChosen(item);
    }

    // A press "where the window shows no control that takes the mouse": no
    // visible label and no visible, enabled button lies under the point.
    bool inputControlAt(QPoint p)
    {
        // A disabled button does not count as a control here, so a right press on it should still
        // raise the menu. That is the case of Command2 while a question is open: visible, but not
        // yet usable.
        for (QObject *o : f().client()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || !w->isVisible() || !w->geometry().contains(p))
                continue;
            if (qobject_cast<platform::Label *>(w))
                return true;
            if (qobject_cast<QAbstractButton *>(w) && w->isEnabled())
                return true;
        }
        return false;
    }

    void rightPress()
    {
        QWidget *area = f().client();
        const QPoint p(uniform(0, area->width() - 1), uniform(0, area->height() - 1));
        static constexpr std::array<Qt::KeyboardModifier, 4> kModifiers = {
            Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
        static constexpr std::array<const char *, 4> kModifierNames = {"", " with Shift",
                                                                      " with Ctrl", " with Alt"};
        const auto m = static_cast<std::size_t>(uniform(0, 3));
        // The widget the window system would deliver the press to.
        QWidget *target = area->childAt(p);
        if (!target)
            target = area;
        what = QStringLiteral("right press at %1,%2 on %3%4")
                   .arg(p.x())
                   .arg(p.y())
                   .arg(target->objectName(), kModifierNames[m]);
        // Worked out before the click, because the popup hook may trigger an item in the middle of
        // it.
        expect.popups = inputControlAt(p) ? 0 : 1;
        // mapFrom turns the point from the coordinates of the area into those of the target, so
        // both name the same spot.
        QTest::mouseClick(target, Qt::RightButton, kModifiers[m], target->mapFrom(area, p));
        if (!popups.isEmpty())
            what += QStringLiteral(", help menu raised");
        if (popupChoice) {
            what += QStringLiteral(", chose ") + popupChoice->objectName();
            helpItemChosen(popupChoice);
        }
        popupsRaised += static_cast<int>(popups.size());
    }

    void answer()
    {
        const int right = model.record >= 0 ? fixtureRecords().at(model.record).right : 1;
        int button = right;
        if (!chance(kRightPercent)) {
            // Picks evenly among the three wrong buttons: a number from 1 to 3 moves up by one
            // from the right button on. With right = 2, 1 stays 1, 2 becomes 3 and 3 becomes 4.
            button = uniform(1, 3);
            if (button >= right)
                ++button;
        }
        what = QStringLiteral("answer %1 (%2) to record %3")
                   .arg(button)
                   .arg(button == right ? "right" : "wrong")
                   .arg(model.record);
        QTest::mouseClick(f().Command1(static_cast<std::int16_t>(button)), Qt::LeftButton);
        // A wrong answer ends the game even when the question has already been scored. A right one
        // earns points only while the question is open, so pressing it again changes nothing in
        // the model.
        if (button != right) {
            model.game = Game::None;
            ++lostGames;
        } else if (model.game == Game::Open) {
            model.score += 5;
            model.game = Game::Scored;
            bestScore = std::max(bestScore, model.score);
        }
    }

    void next()
    {
        what = "Command2";
        const int score = model.score;
        QTest::mouseClick(f().Command2, Qt::LeftButton);
        // 125 is 25 questions of 5 points, so none is left to draw. The box is expected and the
        // game is over, and newQuestion stays false.
        if (score >= 125) {
            expect.boxes = {kMaximum};
            model.game = Game::None;
            ++fullGames;
            return;
        }
        model.game = Game::Open;
        expect.newQuestion = true;
        // The praise belongs to the exact scores 50 and 100. A game passes each only once, because
        // Command2 works only after another 5 points.
        if (score == 50)
            expect.boxes = {kPraise50};
        if (score == 100)
            expect.boxes = {kPraise100};
        praises += static_cast<int>(expect.boxes.size());
    }

    // Offered only between games, so there is no running game to end. model.record keeps its old
    // value until checkQuestion finds out which question came up.
    void start()
    {
        what = "mnuNashat";
        f().mnuNashat->trigger();
        model.game = Game::Open;
        model.score = 0;
        model.shown.clear();
        expect.newQuestion = true;
        ++games;
    }

    // The model is left alone for all three timers, so a tick that altered the score, the question
    // or the help windows would fail the next check.
    void tick(const char *name)
    {
        what = QStringLiteral("%1 tick").arg(name);
        f().findChild<platform::Timer *>(name)->fire();
    }

    void closeMain()
    {
        what = "close Form1";
        // The hook answers the closing question No, so close() should return false. If it does
        // not, the log says so and check finds the window gone.
        const bool closed = f().close();
        expect.boxes = {kClosing};
        if (closed)
            what += " (it closed)";
    }

    void aboutEvent(Ev e)
    {
        frmAbout &about = *frmAbout::existing();
        switch (e) {
        case Ev::AboutOk:
            what = "frmAbout cmdOK";
            QTest::mouseClick(about.cmdOK, Qt::LeftButton);
            model.aboutOpen = false;
            break;
        case Ev::AboutEsc:
        case Ev::AboutEnter: {
            // Keys go to the control with the focus, as the user's would.
            QWidget *focus = about.focusWidget() ? about.focusWidget() : &about;
            const bool esc = e == Ev::AboutEsc;
            what = QStringLiteral("frmAbout %1 on %2").arg(esc ? "Esc" : "Enter",
                                                           focus->objectName());
            // Worked out before the key is sent, because the key may close the window. Enter on
            // cmdSysInfo presses that button and leaves the window open; otherwise Esc and Enter
            // are both expected to close it.
            const bool sysInfo = !esc && focus == about.cmdSysInfo;
            QTest::keyClick(focus, esc ? Qt::Key_Escape : Qt::Key_Return);
            if (sysInfo)
                expect.boxes = {kSysInfoUnavailable};
            else
                model.aboutOpen = false;
            break;
        }
        case Ev::AboutSysInfo:
            what = "frmAbout cmdSysInfo";
            QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
            // The fake registry is empty: the tool is never found.
            expect.boxes = {kSysInfoUnavailable};
            break;
        case Ev::AboutLink:
            what = "frmAbout Label1";
            QTest::mouseClick(about.Label1, Qt::LeftButton);
            expect.programs = {QStringLiteral("Explorer.exe")};
            break;
        default: break;
        }
    }

    void restEvent(Ev e)
    {
        Form2 &rest = *Form2::existing();
        switch (e) {
        case Ev::RestClose:
            what = "Form2 close";
            rest.close();
            model.restOpen = false;
            break;
        case Ev::RestYes:
            what = "Form2 Да";
            // No expectation is set, so the click must open no box, start no program and leave the
            // rest window open.
            QTest::mouseClick(rest.Command1, Qt::LeftButton);
            break;
        case Ev::RestNoMove: {
            // A pointer movement over "Нет", delivered as the window would.
            QPushButton *no = rest.Command2;
            const QPoint at(uniform(0, no->width() - 1), uniform(0, no->height() - 1));
            what = QStringLiteral("mouse move over Нет at %1,%2").arg(at.x()).arg(at.y());
            // Built by hand with no mouse button held and sent straight to the widget, so the real
            // pointer need not move.
            QMouseEvent move(QEvent::MouseMove, at, no->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(no, &move);
            expect.jumped = true;
            break;
        }
        case Ev::RestCalc:
            what = "Form2 mnuOtcr";
            rest.mnuOtcr->trigger();
            expect.programs = {QStringLiteral("Calc.exe")};
            break;
        default: break;
        }
    }

    void run(Ev e)
    {
        // There is no default, so that a compiler that warns about unhandled enum values points at
        // a new event without a case.
        switch (e) {
        case Ev::Answer: answer(); break;
        case Ev::Next: next(); break;
        case Ev::Start: start(); break;
        case Ev::MenuExit: exitItem(false); break;
        case Ev::KeyF3: exitItem(true); break;
        case Ev::MenuProg: helpItem(f().mnuProg, Qt::Key_F6, false); break;
        case Ev::KeyF6: helpItem(f().mnuProg, Qt::Key_F6, true); break;
        case Ev::MenuRest: helpItem(f().mnuotdix, Qt::Key_F8, false); break;
        case Ev::KeyF8: helpItem(f().mnuotdix, Qt::Key_F8, true); break;
        case Ev::MenuVers: helpItem(f().mnuVers, Qt::Key_F7, false); break;
        case Ev::KeyF7: helpItem(f().mnuVers, Qt::Key_F7, true); break;
        case Ev::RightPress: rightPress(); break;
        case Ev::Tick1: tick("Timer1"); break;
        case Ev::Tick2: tick("Timer2"); break;
        case Ev::Tick3: tick("Timer3"); break;
        case Ev::CloseMain: closeMain(); break;
        case Ev::AboutOk:
        case Ev::AboutEsc:
        case Ev::AboutEnter:
        case Ev::AboutSysInfo:
        case Ev::AboutLink: aboutEvent(e); break;
        case Ev::RestClose:
        case Ev::RestYes:
        case Ev::RestNoMove:
        case Ev::RestCalc: restEvent(e); break;
        case Ev::EventLoop:
            // One turn of the real event loop: every window painted as it
            // stands, activation, and whatever real timer is due.
            what = "event loop turn";
            setPainting(true);
            QCoreApplication::processEvents();
            setPainting(false);
            ++loopTurns;
            break;
        }
    }

    // ---- checks; each returns what is wrong, or nothing

    QString windowState()
    {
        // Text for a failure report, with one digit for each answer button in order: "1101" means
        // that the third one is not visible, or not enabled.
        QString s = QStringLiteral("answers visible ");
        for (std::int16_t i = 1; i <= 4; ++i)
            s += f().Command1(i)->isVisible() ? '1' : '0';
        s += QStringLiteral(" enabled ");
        for (std::int16_t i = 1; i <= 4; ++i)
            s += f().Command1(i)->isEnabled() ? '1' : '0';
        return s + QStringLiteral(", Command2 visible %1 enabled %2, Label1 visible %3, "
                                  "mnuTest enabled %4, mnuNashat %5, Command3 visible %6 "
                                  "enabled %7, Answered %8, Score %9")
                       .arg(f().Command2->isVisible())
                       .arg(f().Command2->isEnabled())
                       .arg(f().Label1->isVisible())
                       .arg(f().mnuTest->isEnabled())
                       .arg(f().mnuNashat->isEnabled())
                       .arg(f().Command3->isVisible())
                       .arg(f().Command3->isEnabled())
                       .arg(Module1::Answered)
                       .arg(Module1::Score);
    }

    QString checkGameControls()
    {
        Form1 &w = f();
        // Two different questions: without a game not even one answer button may show, while
        // during a game all four must be visible and enabled.
        bool anyAnswer = false, allAnswers = true;
        for (std::int16_t i = 1; i <= 4; ++i) {
            const bool usable = w.Command1(i)->isVisible() && w.Command1(i)->isEnabled();
            anyAnswer = anyAnswer || w.Command1(i)->isVisible();
            allAnswers = allAnswers && usable;
        }
        // menuOn and menuOff are not opposites. If only some of the three items are enabled, both
        // are false, and the check fails with or without a game.
        const bool menuOn = w.mnuTest->isEnabled() && w.mnuNashat->isEnabled() &&
                            w.mnuExit->isEnabled();
        const bool menuOff = !w.mnuTest->isEnabled() && !w.mnuNashat->isEnabled() &&
                             !w.mnuExit->isEnabled();
        bool matches = false;
        switch (model.game) {
        case Game::None:
            matches = !anyAnswer && !w.Command2->isVisible() && !w.Label1->isVisible() && menuOn;
            break;
        case Game::Open:
        case Game::Scored: {
            const bool scored = model.game == Game::Scored;
            // Answered is compared only during a game, because the end of a game leaves it as it
            // was.
            matches = allAnswers && w.Label1->isVisible() && w.Command2->isVisible() &&
                      w.Command2->isEnabled() == scored && menuOff &&
                      Module1::Answered == (scored ? 1 : 0) && !w.Command3->isVisible();
            break;
        }
        }
        // The game-over button is never shown and usable at once.
        matches = matches && !(w.Command3->isVisible() && w.Command3->isEnabled());
        if (!matches)
            return QStringLiteral("the window does not show \"%1\": %2")
                .arg(gameName(model.game), windowState());
        return {};
    }

    QString checkQuestion(const QString &before)
    {
        if (model.game == Game::None)
            return {};
        const QString now = f().Label1->Caption();
        if (!expect.newQuestion) {
            if (now != before)
                return QStringLiteral("the question changed from %1 to %2 without a new one "
                                      "being asked for")
                    .arg(quoted(before), quoted(now));
            return {};
        }
        if (model.shown.contains(now))
            return QStringLiteral("question %1 shown twice in one game").arg(quoted(now));
        int record = -1;
        // The question is recognised by its text alone, so no two records of the table may have
        // the same one.
        for (int k = 0; k < fixtureRecords().size(); ++k) {
            if (fixtureRecords().at(k).question == now)
                record = k;
        }
        if (record < 0)
            return QStringLiteral("question %1 is not in the question file").arg(quoted(now));
        if (record >= kDrawnRecords)
            return QStringLiteral("the 26th record %1 was shown").arg(quoted(now));
        for (std::int16_t i = 1; i <= 4; ++i) {
            const QString caption = f().Command1(i)->Caption();
            const QString wanted = fixtureRecords().at(record).answers.at(static_cast<std::size_t>(i - 1));
            if (caption != wanted)
                return QStringLiteral("answer button %1 shows %2 with question %3, not %4")
                    .arg(i)
                    .arg(quoted(caption), quoted(now), quoted(wanted));
        }
        // The model learns the draw from the window: answer later looks up the right button
        // through model.record, and shown lets a repeat be noticed.
        model.shown.insert(now);
        model.record = record;
        return {};
    }

    // Top-level windows of class T, after deferred deletes have been done.
    template <class T>
    QString checkHelpWindow(const char *name, bool modelOpen, QPointer<T> &previous)
    {
        int count = 0;
        T *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (T *t = qobject_cast<T *>(w)) {
                ++count;
                found = t;
            }
        }
        if (count > 1)
            return QStringLiteral("%1 %2 windows").arg(count).arg(name);
        // A window that exists but is not open is an error of its own: closing a help window must
        // get rid of it, not just hide it.
        const bool open = found && found->isLoaded() && found->isVisible();
        if (found && !open)
            return QStringLiteral("a %1 is left over, loaded %2, visible %3")
                .arg(name)
                .arg(found->isLoaded())
                .arg(found->isVisible());
        if (open && T::existing() != found)
            return QStringLiteral("the open %1 is not the one instance").arg(name);
        if (open != modelOpen)
            return QStringLiteral("%1 is %2, it should be %3")
                .arg(name, open ? "open" : "closed", modelOpen ? "open" : "closed");
        // Showing an open window again must not make a new one.
        if (open && previous && previous != found)
            return QStringLiteral("a second %1 replaced the open one").arg(name);
        // found is null when the window is closed, so the next one opened is not mistaken for a
        // second one. The QPointer also turns null by itself when the window is deleted.
        previous = found;
        return {};
    }

    // "Нет" stays inside the rest window; after a jump its top edge lies
    // from 0 to 1999 twips and its left edge from 0 to 2999.
    QString checkRestButton(bool jumped)
    {
        Form2 *rest = Form2::existing();
        if (!rest || !rest->isVisible())
            return {};
        const QRect no = rest->Command2->geometry();
        const bool inRange = no.x() >= 0 && no.x() <= platform::twipsToPixels(2999) &&
                             no.y() >= 0 && no.y() <= platform::twipsToPixels(1999);
        // The first condition applies whenever the window is open; the range applies only after a
        // mouse move, because the button may start outside it.
        if (!rest->client()->rect().contains(no) || (jumped && !inRange))
            return QStringLiteral("\"Нет\" left its place: %1,%2 %3x%4")
                .arg(no.x())
                .arg(no.y())
                .arg(no.width())
                .arg(no.height());
        return {};
    }

    QString check(const QString &questionBefore, qsizetype aboutsBefore, qsizetype programsBefore)
    {
        // Comes first, since checks further down read the window through f(). A run-time error and
        // an exit status follow, so the report names them before what they may have caused.
        if (!main || Form1::existing() != main || !f().isLoaded() || !f().isVisible())
            return QStringLiteral("the main window is gone");
        if (!fakes->errors.errors.isEmpty()) {
            const platform::RuntimeError &e = fakes->errors.errors.first();
            return QStringLiteral("run-time error %1: %2").arg(e.number()).arg(e.description());
        }
        if (!fakes->exit.statuses.isEmpty())
            return QStringLiteral("the program was told to end with status %1")
                .arg(fakes->exit.statuses.first());
        const int score = Module1::Score;
        if (score < 0 || score > 125 || score % 5 != 0)
            return QStringLiteral("score %1 is not a multiple of 5 from 0 to 125").arg(score);
        if (score != model.score)
            return QStringLiteral("score %1, the answers given earn %2").arg(score).arg(model.score);

        QStringList boxes;
        for (const fake::MessageBoxCall &c : fakes->boxes.calls)
            boxes << c.text;
        if (boxes != expect.boxes) {
            QStringList q, w;
            for (const QString &b : boxes) q << quoted(b);
            for (const QString &b : expect.boxes) w << quoted(b);
            return QStringLiteral("message boxes [%1], expected [%2]")
                .arg(q.join(", "), w.join(", "));
        }
        // Unlike the box list, the lists of about boxes and programs are not cleared between
        // events; the sizes taken before the event mark where its own entries begin.
        const qsizetype systemAbouts = fakes->systemAbout.calls.size() - aboutsBefore;
        if (systemAbouts != expect.systemAbouts)
            return QStringLiteral("%1 system about boxes, expected %2")
                .arg(systemAbouts)
                .arg(expect.systemAbouts);
        QStringList started;
        // Only the part before the first blank is compared, so the arguments passed to a program
        // do not matter here.
        for (qsizetype i = programsBefore; i < fakes->programs.calls.size(); ++i)
            started << fakes->programs.calls.at(i).commandLine.section(QLatin1Char(' '), 0, 0);
        if (started != expect.programs)
            return QStringLiteral("programs started [%1], expected [%2]")
                .arg(started.join(", "), expect.programs.join(", "));
        if (popups.size() != expect.popups)
            return QStringLiteral("%1 popup menus raised, expected %2")
                .arg(popups.size())
                .arg(expect.popups);
        for (QMenu *m : popups) {
            if (m != f().mnuSpr)
                return QStringLiteral("the popup was %1, not the help menu").arg(m->objectName());
        }

        // The remaining checks stop at the first problem. checkQuestion and checkHelpWindow also
        // store what they saw for later events, so each must run just once per event.
        QString problem = checkGameControls();
        if (problem.isEmpty())
            problem = checkQuestion(questionBefore);
        if (problem.isEmpty())
            problem = checkHelpWindow<frmAbout>("frmAbout", model.aboutOpen, lastAbout);
        if (problem.isEmpty())
            problem = checkHelpWindow<Form2>("Form2", model.restOpen, lastRest);
        if (problem.isEmpty())
            problem = checkRestButton(expect.jumped);
        if (problem.isEmpty()) {
            // Form1::existing() gives only one form, so a second main window would show only in a
            // count of the top-level widgets.
            int mains = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                mains += qobject_cast<Form1 *>(w) ? 1 : 0;
            if (mains != 1)
                problem = QStringLiteral("%1 main windows").arg(mains);
        }
        return problem;
    }

    // A variable that is not set is a success and leaves value as it was; text that is not a
    // number returns false, which ends the test.
    static bool envNumber(const char *name, unsigned long &value)
    {
        if (!qEnvironmentVariableIsSet(name))
            return true;
        bool ok = false;
        value = qEnvironmentVariable(name).trimmed().toULong(&ok);
        return ok;
    }

private slots:
    void init()
    {
        fakes = std::make_unique<fake::FakeServices>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QFile::copy(QStringLiteral(FIXTURES_DIR "/soak/vopros"), dir->filePath("vopros")));
        previousDir = QDir::currentPath();
        // The program opens the question file by its bare name, so the temporary folder must be
        // the current one before the form is shown. The old folder is saved first for cleanup.
        QVERIFY(QDir::setCurrent(dir->path()));
        previousHandler = qInstallMessageHandler(quietHandler);
    }

    void cleanup()
    {
        if (previousHandler) {
            qInstallMessageHandler(previousHandler);
            previousHandler = nullptr;
        }
        // The windows go first, while the services and the random numbers they use still exist.
        // The temporary folder is left before it is deleted, since some systems refuse to remove
        // the current folder.
        platform::Form::destroyAll();
        flushDeletes();
        QDir::setCurrent(previousDir);
        dir.reset();
        fakes.reset();
        random.reset();
    }

    void randomEvents()
    {
        unsigned long seed = std::random_device{}();
        unsigned long events = kDefaultEvents;
        QVERIFY2(envNumber("SOAK_SEED", seed), "SOAK_SEED must be a whole number");
        QVERIFY2(envNumber("SOAK_EVENTS", events), "SOAK_EVENTS must be a whole number");
        // unsigned long may have 64 bits, while the generator takes a 32-bit seed. Cutting it here
        // makes the printed seed the one that is used.
        seed &= 0xFFFFFFFFul;
        qInfo("soak seed %lu, %lu events (repeat with SOAK_SEED=%lu SOAK_EVENTS=%lu)", seed,
              events, seed, events);
        gen.seed(static_cast<std::mt19937::result_type>(seed));
        random = std::make_unique<SoakRandom>(gen);
        // Has to come before the first Show, because the load already draws a question.
        platform::services().random = random.get();

        // Yes/No boxes: the closing question always No, the others at random.
        fakes->boxes.whileOpen = [this](const fake::MessageBoxCall &call) {
            if (call.style != MsgStyle::InformationYesNo)
                return;
            // For the closing question && stops before chance, so that question uses up no random
            // number. Swapping the two sides would change the run of a given seed.
            const bool yes = call.text != kClosing && chance(50);
            yesNoAnswers << yes;
            // Emptied first, so that the queue holds just the answer to this box and nothing is
            // left over for the next one.
            fakes->boxes.answers.clear();
            fakes->boxes.answers.enqueue(yes ? MsgAnswer::Yes : MsgAnswer::No);
        };

        platform::guard([] { Form1::instance().Show(); });
        main = Form1::existing();
        QVERIFY(main);
        // The popup records and returns; now and then an item is chosen.
        f().popupHook = [this](QMenu *menu) {
            popups << menu;
            popupChoice = nullptr;
            if (!chance(50))
                return;
            QList<QAction *> items;
            for (QAction *a : menu->actions()) {
                if (!a->isSeparator())
                    items << a;
            }
            popupChoice = items.at(uniform(0, static_cast<int>(items.size()) - 1));
            popupChoice->trigger();
        };
        setPainting(false);
        model = Model{};
        fakes->boxes.calls.clear();

        for (unsigned long n = 1; n <= events; ++n) {
            const Ev e = pick();
            expect = Expect{};
            popups.clear();
            yesNoAnswers.clear();
            popupChoice = nullptr;
            fakes->boxes.calls.clear();
            // Taken before the event, since checkQuestion needs the old caption to notice a change
            // nobody asked for.
            const QString questionBefore = f().Label1->Caption();
            const qsizetype aboutsBefore = fakes->systemAbout.calls.size();
            const qsizetype programsBefore = fakes->programs.calls.size();

            run(e);
            // What the event loop does after every event, timers and window
            // system events aside; posted events left waiting would make
            // every later flush walk them again.
            QCoreApplication::sendPostedEvents();
            flushDeletes();

            QString entry = QStringLiteral("#%1 %2").arg(n).arg(what);
            if (!fakes->boxes.calls.isEmpty()) {
                QStringList b;
                for (int i = 0; i < fakes->boxes.calls.size(); ++i) {
                    QString text = quoted(fakes->boxes.calls.at(i).text);
                    // Box and answer can share the index, because an event that asks two questions
                    // asks only Yes/No ones.
                    if (fakes->boxes.calls.at(i).style == MsgStyle::InformationYesNo)
                        text += yesNoAnswers.value(i) ? " Yes" : " No";
                    b << text;
                }
                entry += QStringLiteral(" [boxes: %1]").arg(b.join(", "));
            }
            if (main)
                entry += QStringLiteral(" -> %1, score %2").arg(gameName(model.game)).arg(model.score);
            // Logged before the check, so the failing event is the last line of the report.
            log.push_back(entry);
            if (log.size() > kLoggedEvents)
                log.pop_front();

            const QString problem = check(questionBefore, aboutsBefore, programsBefore);
            if (!problem.isEmpty()) {
                QString report = QStringLiteral("soak failed at event %1 of %2, seed %3 "
                                                "(repeat with SOAK_SEED=%3 SOAK_EVENTS=%2): %4\n"
                                                "last events:\n")
                                     .arg(n)
                                     .arg(events)
                                     .arg(seed)
                                     .arg(problem);
                for (const QString &l : log)
                    report += QStringLiteral("  ") + l + QLatin1Char('\n');
                QFAIL(qPrintable(report));
            }
        }

        qInfo("%d games: %d lost, %d to the maximum; best score %d; %d praise boxes; "
              "%d popups; frmAbout opened %d times, Form2 %d times; %d event loop turns",
              games, lostGames, fullGames, bestScore, praises, popupsRaised, aboutOpened,
              restOpened, loopTurns);
        // A full-length run must get through whole games, or its answers no
        // longer match the question file.
        if (events >= static_cast<unsigned long>(kDefaultEvents))
            QVERIFY2(fullGames > 0, "no game reached the maximum");
    }
};

// The macro creates the QApplication that the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
