// Module1::LoadQuestions on the sample question file, and on the same file
// followed by 1 GiB that is never meant to be read (a sparse tail made with
// ftruncate, so it costs no disk). Both must take the same time: the reader
// stops after the 156th item.
//
// The yardstick is a bare read of the sample: open, read it whole, split it
// at commas and line ends, close.

#include "benchsupport.h"
#include "form1.h"
#include "module1.h"
#include "seqinput.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kTail = qint64(1) << 30;  // 1 GiB

// Two working directories: the sample as it is, and the sample with the
// sparse tail. Made once for all the benchmarks of this file.
struct Files {
    Files() : sampleDir(bench::sampleBytes()), sparseDir(bench::sampleBytes())
    {
        QFile f(sparseDir.file());
        const qint64 size = QFileInfo(f).size();
        ok = sampleDir.ok() && sparseDir.ok() && size > 0 && f.resize(size + kTail);
        struct stat st {};
        if (ok && ::stat(QFile::encodeName(sparseDir.file()).constData(), &st) == 0) {
            sparseSize = st.st_size;
            sparseAllocated = st.st_blocks * 512;
        }
    }
    bench::WorkDir sampleDir;
    bench::WorkDir sparseDir;
    bool ok = false;
    qint64 sparseSize = 0;
    qint64 sparseAllocated = 0;
};

Files &files()
{
    static Files f;
    return f;
}

QString dirOf(int which)
{
    return which == 0 ? files().sampleDir.path() : files().sparseDir.path();
}

void BM_LoadQuestions(benchmark::State &state)
{
    if (!files().ok) {
        state.SkipWithError("could not make the question files");
        return;
    }
    const int which = static_cast<int>(state.range(0));
    state.SetLabel(which == 0 ? "sample" : "sample+1GiB sparse tail");
    QDir::setCurrent(dirOf(which));

    bench::Services services;
    // LoadQuestions writes onto Form1's controls: load the window first,
    // hidden, as the hand-over's load does before it shows it.
    platform::guard([] { Form1::instance().Load(); });
    if (!services.fakes.errors.errors.isEmpty() || !Form1::existing()) {
        state.SkipWithError("Form1 did not load");
        return;
    }
    QString firstQuestion;
    for (auto _ : state) {
        try {
            Module1::LoadQuestions();
        } catch (const platform::RuntimeError &e) {
            state.SkipWithError(qPrintable(e.description()));
            break;
        }
        // Row 25 is never drawn, so it always stands as read.
        benchmark::DoNotOptimize(Module1::QuestionBank[25][0].size());
    }
    if (Module1::QuestionBank[25][0].isEmpty() || Module1::Score != 0)
        state.SkipWithError("LoadQuestions did not fill the bank");
    if (which == 1) {
        state.counters["file_MiB"] = static_cast<double>(files().sparseSize) / (1 << 20);
        state.counters["allocated_KiB"] = static_cast<double>(files().sparseAllocated) / 1024;
    }
}
BENCHMARK(BM_LoadQuestions)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// How far into the file the reader goes for 156 items.
void BM_Read156Items(benchmark::State &state)
{
    if (!files().ok) {
        state.SkipWithError("could not make the question files");
        return;
    }
    const int which = static_cast<int>(state.range(0));
    state.SetLabel(which == 0 ? "sample" : "sample+1GiB sparse tail");
    const QString path = QDir(dirOf(which)).filePath(QStringLiteral("vopros"));
    long long bytes = 0;
    for (auto _ : state) {
        try {
            platform::SequentialFile file(path);
            for (int i = 0; i < 156; ++i)
                benchmark::DoNotOptimize(file.readItem());
            bytes = file.bytesRead();
            file.close();
        } catch (const platform::RuntimeError &e) {
            state.SkipWithError(qPrintable(e.description()));
            break;
        }
    }
    state.counters["bytes_read"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Read156Items)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BareReadOfSample(benchmark::State &state)
{
    const QString path = bench::samplePath();
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the sample");
            break;
        }
        QByteArray bytes = f.readAll();
        f.close();
        bytes.replace("\r\n", ",");
        bytes.replace('\n', ',');
        benchmark::DoNotOptimize(bytes.split(','));
    }
}
BENCHMARK(BM_BareReadOfSample)->Unit(benchmark::kMicrosecond);

}  // namespace
