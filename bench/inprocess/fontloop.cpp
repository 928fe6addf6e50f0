// The splash's loading sequence over a long font list: the first tick of
// frmSplash's Timer1 writes every font name into the status line, and each
// caption is painted before the next is written. Offscreen, with 1,000 fake
// font names and a fake Sleep, so what is timed is the loop itself.
//
// The yardstick is a plain QPushButton of the same size and font on a plain
// window, given the same captions with setText() and repaint().

#include "benchsupport.h"
#include "controls.h"
#include "frmsplash.h"
#include "units.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// Font names of the lengths real ones have, all different.
QStringList fakeFontNames(int count)
{
    static const char *const stems[] = {"Liberation Serif", "DejaVu Sans Mono", "Andika",
                                        "URW Bookman", "Noto Sans Cyrillic Condensed",
                                        "Nimbus Roman"};
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1 %2").arg(QLatin1String(stems[i % 6])).arg(i);
    return names;
}

void BM_SplashFontLoop(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    bench::Services services;
    services.fakes.fonts.names = fakeFontNames(count);

    for (auto _ : state) {
        frmSplash &splash = frmSplash::instance();
        platform::guard([&] { splash.Load(); });
        auto *timer1 = splash.findChild<platform::Timer *>(QStringLiteral("Timer1"));
        if (!timer1 || !splash.isVisible()) {
            state.SkipWithError("the splash did not load and show");
            break;
        }
        bench::PaintCounter painted(splash.Command1);
        state.SetIterationTime(bench::timed([&] { timer1->fire(); }));

        // Every caption has to have been painted: the fonts, then three texts.
        if (painted.paints < count + 3 || splash.Command1->Caption() != QStringLiteral("Загрузка") ||
            !services.fakes.errors.errors.isEmpty()) {
            state.SkipWithError("the loading sequence did not paint every caption");
            break;
        }
        services.fakes.sleeper.pauses.clear();
        bench::destroyForms();
    }
    state.counters["fonts"] = count;
}
BENCHMARK(BM_SplashFontLoop)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainButtonCaptionLoop(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QStringList names = fakeFontNames(count);

    QWidget window;
    window.setFixedSize(platform::twipsToPixels(7380), platform::twipsToPixels(4245));
    QPushButton button(&window);
    button.setFont(platform::designFont(QStringLiteral("Times New Roman"), 18, true));
    platform::placeTwips(&button, -480, 2880, 7695, 975);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the plain window was not exposed");
        return;
    }
    bench::PaintCounter painted(&button);

    for (auto _ : state) {
        painted.paints = 0;
        state.SetIterationTime(bench::timed([&] {
            for (const QString &name : names) {
                button.setText(QStringLiteral("Loading Fonts.........") + QStringLiteral(" ") + name);
                button.repaint();
            }
        }));
        if (painted.paints < count) {
            state.SkipWithError("the plain button was not painted at every caption");
            break;
        }
    }
    state.counters["fonts"] = count;
}
BENCHMARK(BM_PlainButtonCaptionLoop)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
