// The two clicks of a game, from the mouse event to the labels changed:
// a click on the right answer button (status line, score, next button) and
// a click on "Следующий вопрос" (the next question and its four answers).
// Real mouse clicks on the shown window, offscreen, with fake services and
// the sample question file. The paint:1 variants go on until the window
// has painted what the click changed, as the event loop would do next.
//
// The yardstick is a plain QPushButton whose click sets a QLabel's text.

#include "benchsupport.h"
#include "controls.h"
#include "conversions.h"
#include "form1.h"
#include "module1.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

enum Paint { HandlerOnly = 0, UntilPainted = 1 };

// Hands out the repaints that the click has asked for, timers held back.
void paintPending()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// Form1 shown, its hint animation over, and ready for a game.
struct Game {
    Game() : dir(bench::sampleBytes())
    {
        platform::guard([] { Form1::instance().Show(); });
        form = Form1::existing();
        if (!form)
            return;
        form->Timer3->fire();  // the hint animation ends for good
        paintPending();
    }
    // A new game. The game menu is disabled while a game runs, so a game
    // still running is ended first with a wrong answer.
    void start()
    {
        if (form->Command2->isVisible())
            click(form->Command1(static_cast<std::int16_t>(rightIndex() % 4 + 1)));
        form->mnuNashat->trigger();
        paintPending();
    }
    // The answer button that is right for the question on show.
    std::int16_t rightIndex() const
    {
        return static_cast<std::int16_t>(platform::textToNumber(Module1::CorrectAnswer));
    }
    bool ok() const { return dir.ok() && form && services.fakes.errors.errors.isEmpty(); }
    // A game in progress, started afresh before it nears the praise boxes and
    // the maximum; false when none could be started.
    bool keepRunning()
    {
        const auto running = [this] { return Module1::Score < 40 && form->Command2->isVisible(); };
        if (!running())
            start();
        return running();
    }

    bench::WorkDir dir;
    bench::Services services;
    Form1 *form = nullptr;
};

void BM_AnswerClick(benchmark::State &state)
{
    const bool untilPainted = state.range(0) == UntilPainted;
    Game game;
    if (!game.ok()) {
        state.SkipWithError("Form1 did not show");
        return;
    }
    Form1 &form = *game.form;
    game.start();
    for (auto _ : state) {
        if (!game.keepRunning()) {
            state.SkipWithError("no game could be started");
            break;
        }
        platform::GraphicButton *right = form.Command1(game.rightIndex());
        bench::PaintCounter statusPainted(form.Label2);
        state.SetIterationTime(bench::timed([&] {
            click(right);
            if (untilPainted)
                paintPending();
        }));
        if (form.Label2->Caption() != QStringLiteral("Молодец правильно!") ||
            !form.Command2->isEnabled()) {
            state.SkipWithError("the right answer was not taken");
            break;
        }
        if (untilPainted && statusPainted.paints == 0) {
            state.SkipWithError("the status line was not painted");
            break;
        }
        click(form.Command2);
        paintPending();
    }
    if (!game.services.fakes.errors.errors.isEmpty())
        state.SkipWithError("a run-time error was reported");
}
BENCHMARK(BM_AnswerClick)
    ->ArgName("paint")
    ->Arg(HandlerOnly)
    ->Arg(UntilPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_NextQuestionClick(benchmark::State &state)
{
    const bool untilPainted = state.range(0) == UntilPainted;
    Game game;
    if (!game.ok()) {
        state.SkipWithError("Form1 did not show");
        return;
    }
    Form1 &form = *game.form;
    game.start();
    for (auto _ : state) {
        if (!game.keepRunning()) {
            state.SkipWithError("no game could be started");
            break;
        }
        click(form.Command1(game.rightIndex()));
        paintPending();
        const QString before = form.Label1->Caption();
        bench::PaintCounter questionPainted(form.Label1);
        state.SetIterationTime(bench::timed([&] {
            click(form.Command2);
            if (untilPainted)
                paintPending();
        }));
        if (form.Label1->Caption() == before || form.Command2->isEnabled()) {
            state.SkipWithError("no next question was shown");
            break;
        }
        if (untilPainted && questionPainted.paints == 0) {
            state.SkipWithError("the new question was not painted");
            break;
        }
    }
    if (!game.services.fakes.errors.errors.isEmpty())
        state.SkipWithError("a run-time error was reported");
}
BENCHMARK(BM_NextQuestionClick)
    ->ArgName("paint")
    ->Arg(HandlerOnly)
    ->Arg(UntilPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PlainButtonClick(benchmark::State &state)
{
    const bool untilPainted = state.range(0) == UntilPainted;
    QWidget window;
    window.resize(1016, 703);
    QPushButton button(QStringLiteral("apple"), &window);
    button.setGeometry(24, 312, 345, 49);
    QLabel label(&window);
    label.setGeometry(64, 24, 393, 153);
    int n = 0;
    QObject::connect(&button, &QPushButton::clicked, &label,
                     [&] { label.setText(QStringLiteral("Молодец правильно! %1").arg(++n)); });
    window.show();
    paintPending();
    for (auto _ : state) {
        const int before = n;
        state.SetIterationTime(bench::timed([&] {
            click(&button);
            if (untilPainted)
                paintPending();
        }));
        if (n != before + 1) {
            state.SkipWithError("the click was not delivered");
            break;
        }
    }
}
BENCHMARK(BM_PlainButtonClick)
    ->ArgName("paint")
    ->Arg(HandlerOnly)
    ->Arg(UntilPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
