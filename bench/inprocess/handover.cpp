// What the hand-over costs beyond its designed waits, taken apart: the
// loading sequence over this machine's real font list (Timer1's tick, with a
// fake Sleep), the hand-over tick itself (Timer2: hide the splash, load and
// show Form1, unload the splash), and the decoding of the large pictures
// that the first load of Form1 pays for once.
//
// Offscreen by default; run with QT_QPA_PLATFORM=xcb on a display to see
// the same with real window-system flushes.

#include "benchsupport.h"
#include "controls.h"
#include "form1.h"
#include "frmsplash.h"

#include <QImage>

namespace {

enum Step { LoadingSequence = 0, HandOverTick = 1, Both = 2 };

void BM_HandOver(benchmark::State &state)
{
    const auto step = static_cast<Step>(state.range(0));
    state.SetLabel(step == LoadingSequence ? "Timer1: fonts and texts"
                   : step == HandOverTick  ? "Timer2: Form1 loaded and shown"
                                           : "both ticks");
    bench::WorkDir dir(bench::sampleBytes());
    bench::Services services;
    services.fakes.fonts.names.clear();
    platform::services().fonts = platform::realServices().fonts;
    const int fonts = platform::services().fonts->count();
    if (!dir.ok()) {
        state.SkipWithError("no working directory");
        return;
    }
    for (auto _ : state) {
        frmSplash &splash = frmSplash::instance();
        platform::guard([&] { splash.Load(); });
        auto *timer1 = splash.findChild<platform::Timer *>(QStringLiteral("Timer1"));
        auto *timer2 = splash.findChild<platform::Timer *>(QStringLiteral("Timer2"));
        if (!timer1 || !timer2) {
            state.SkipWithError("the splash has no timers");
            break;
        }
        double seconds = 0;
        const double first = bench::timed([&] { timer1->fire(); });
        if (step != HandOverTick)
            seconds += first;
        const double second = bench::timed([&] { timer2->fire(); });
        if (step != LoadingSequence)
            seconds += second;
        state.SetIterationTime(seconds);
        const Form1 *form = Form1::existing();
        const frmSplash *left = frmSplash::existing();
        if (!form || !form->isVisible() || (left && left->isLoaded())) {
            state.SkipWithError("the hand-over did not happen");
            break;
        }
        if (!services.fakes.errors.errors.isEmpty()) {
            state.SkipWithError(qPrintable(services.fakes.errors.errors.first().description()));
            break;
        }
        services.fakes.sleeper.pauses.clear();
        bench::destroyForms();
    }
    state.counters["fonts"] = fonts;
}
BENCHMARK(BM_HandOver)
    ->ArgName("step")
    ->Arg(LoadingSequence)
    ->Arg(HandOverTick)
    ->Arg(Both)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Decoding the four large JPEGs of Form1, as its first load does.
void BM_DecodeFormPictures(benchmark::State &state)
{
    static const char *const names[] = {"form1_background.jpg", "button_face.jpg",
                                        "button_pressed1.jpg", "button_pressed2.jpg"};
    for (auto _ : state) {
        for (const char *name : names) {
            QImage image(QStringLiteral(":/assets/") + QLatin1String(name));
            if (image.isNull()) {
                state.SkipWithError("a picture is missing from the resources");
                return;
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_DecodeFormPictures)->Unit(benchmark::kMillisecond);

}  // namespace
