#pragma once
// Scripted stand-ins for every outside service. Constructing FakeServices
// installs them all; destroying it puts the previous services back.

#include "runtimeerror.h"
#include "services.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace fake {

struct MessageBoxCall {
    QString text;
    platform::MsgStyle style;
    QString title;
    QWidget *owner;
};

class MessageBoxes final : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(const QString &text, platform::MsgStyle style,
                             const QString &title, QWidget *owner) override;
    // Answers for the next Yes/No boxes, in order; Yes when none is left.
    QQueue<platform::MsgAnswer> answers;
    // Runs inside each box, while it is "open".
    std::function<void(const MessageBoxCall &)> whileOpen;
    QList<MessageBoxCall> calls;
};

class Clock final : public platform::Clock {
public:
    QDateTime now() const override { return current; }
    QDateTime current{QDate(2008, 9, 1), QTime(12, 0, 0)};
};

class Random final : public platform::Random {
public:
    void randomize() override { ++randomizeCount; }
    // Takes the scripted numbers in order; 0 when none is left.
    double next() override;
    QQueue<double> numbers;
    int randomizeCount = 0;
    int draws = 0;
};

class FontList final : public platform::FontList {
public:
    int count() const override { return static_cast<int>(names.size()); }
    QString name(int index) const override { return names.value(index); }
    QStringList names;
};

class Sleeper final : public platform::Sleeper {
public:
    void sleep(int milliseconds) override;
    QList<int> pauses;
    std::function<void(int)> onSleep;
};

struct StartCall {
    QString commandLine;
    int windowStyle;
};

class ProgramStarter final : public platform::ProgramStarter {
public:
    double start(const QString &commandLine, int windowStyle) override;
    QList<StartCall> calls;
    // When set, every start raises a run-time error; an empty command line
    // always does.
    bool fail = false;
};

class FileSystem final : public platform::FileSystem {
public:
    bool fileExists(const QString &path) const override;
    QStringList existing;
    mutable QStringList asked;
};

struct AboutCall {
    QWidget *owner;
    QString appName;
    QString otherText;
    QIcon icon;
};

class SystemAbout final : public platform::SystemAbout {
public:
    void show(QWidget *owner, const QString &appName, const QString &otherText,
              const QIcon &icon) override;
    QList<AboutCall> calls;
};

class ErrorHandler final : public platform::ErrorHandler {
public:
    void report(const platform::RuntimeError &error) override { errors.append(error); }
    QList<platform::RuntimeError> errors;
};

class ProgramExit final : public platform::ProgramExit {
public:
    void quit(int status) override { statuses.append(status); }
    QList<int> statuses;
};

class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices &) = delete;
    FakeServices &operator=(const FakeServices &) = delete;

    MessageBoxes boxes;
    Clock clock;
    Random random;
    FontList fonts;
    Sleeper sleeper;
    ProgramStarter programs;
    FileSystem files;
    SystemAbout systemAbout;
    ErrorHandler errors;
    ProgramExit exit;

private:
    platform::Services saved_;
};

}  // namespace fake
