#pragma once
// Shared set-up of the in-process benchmarks: a working directory holding a
// question file, fake services with the real clock and random generator
// (so draws behave as in the program), and a clean slate between runs.

#include "fakeservices.h"
#include "form.h"
#include "runtimeerror.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace bench {

// The sample question file shipped with the program.
inline QString samplePath()
{
    return QStringLiteral(LEKSIKOR_SAMPLE_VOPROS);
}

inline QByteArray sampleBytes()
{
    QFile f(samplePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A temporary directory with a "vopros" that becomes the current directory
// while the object lives.
class WorkDir {
public:
    explicit WorkDir(const QByteArray &questions) : previous_(QDir::currentPath())
    {
        QFile f(dir_.filePath(QStringLiteral("vopros")));
        ok_ = dir_.isValid() && f.open(QIODevice::WriteOnly) &&
              f.write(questions) == questions.size();
        f.close();
        ok_ = ok_ && QDir::setCurrent(dir_.path());
    }
    ~WorkDir() { QDir::setCurrent(previous_); }
    WorkDir(const WorkDir &) = delete;
    WorkDir &operator=(const WorkDir &) = delete;

    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }
    QString file() const { return dir_.filePath(QStringLiteral("vopros")); }

private:
    QTemporaryDir dir_;
    QString previous_;
    bool ok_ = false;
};

// Fake services for everything that would block or reach outside, with the
// program's own clock and random generator put back.
class Services {
public:
    Services()
    {
        platform::services().clock = platform::realServices().clock;
        platform::services().random = platform::realServices().random;
    }
    ~Services()
    {
        platform::Form::destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    fake::FakeServices fakes;
};

inline void destroyForms()
{
    platform::Form::destroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs f and returns its duration in seconds (manual timing).
template <class F>
double timed(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QObject *watched) : watched_(watched) { watched_->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (watched_)
            watched_->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == watched_ && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QObject> watched_;
};

}  // namespace bench
