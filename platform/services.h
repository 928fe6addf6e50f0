#pragma once
// The outside world, as the windows see it. Every service the forms use goes
// through one of these interfaces, so tests can swap in scripted fakes.

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class RuntimeError;
class Registry;

enum class MsgStyle { OkOnly, InformationOk, InformationYesNo };
enum class MsgAnswer { Ok, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // title is never empty here: MsgBox() has already put the application
    // title in place of a missing one. In Yes/No boxes Yes is the default.
    // owner is the window the box belongs to (or nullptr): the box stays
    // on top of it, and the keys go back to it when the box closes.
    virtual MsgAnswer show(const QString &text, MsgStyle style, const QString &title,
                           QWidget *owner) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // Reseeds from the clock.
    virtual void randomize() = 0;
    // The next number, at least 0 and below 1.
    virtual double next() = 0;
};

class FontList {
public:
    virtual ~FontList() = default;
    virtual int count() const = 0;
    virtual QString name(int index) const = 0;
};

// The font list's names from Qt's list of families: each family once, by its
// own name, in Qt's order. Qt names a family that several foundries supply
// once for each, as "Family [Foundry]".
QStringList plainFamilyNames(const QStringList &qtFamilies);

class Sleeper {
public:
    virtual ~Sleeper() = default;
    // Blocks the thread; no event is handled meanwhile.
    virtual void sleep(int milliseconds) = 0;
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Window style 1: normal with focus; 2: minimised with focus.
    // Returns at once with the task id; raises a run-time error when the
    // command line cannot be started.
    virtual double start(const QString &commandLine, int windowStyle) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // True for an existing file; a folder does not count.
    virtual bool fileExists(const QString &path) const = 0;
};

class SystemAbout {
public:
    virtual ~SystemAbout() = default;
    // Modal; returns when the box is closed.
    virtual void show(QWidget *owner, const QString &appName, const QString &otherText,
                      const QIcon &icon) = 0;
};

class ErrorHandler {
public:
    virtual ~ErrorHandler() = default;
    // The default handler reports the error and ends the program.
    virtual void report(const RuntimeError &error) = 0;
};

class ProgramExit {
public:
    virtual ~ProgramExit() = default;
    // Status 0 when the last loaded window has gone; non-zero after an error.
    virtual void quit(int status) = 0;
};

struct Services {
    MessageBoxes *messageBoxes = nullptr;
    Clock *clock = nullptr;
    Random *random = nullptr;
    FontList *fonts = nullptr;
    Sleeper *sleeper = nullptr;
    ProgramStarter *programs = nullptr;
    FileSystem *files = nullptr;
    SystemAbout *systemAbout = nullptr;
    ErrorHandler *errors = nullptr;
    ProgramExit *exit = nullptr;
    Registry *registry = nullptr;
};

// The services in use. Starts with the real ones (the registry stays empty
// until the program loads its store).
Services &services();

// The real services, for putting back after a test.
Services realServices();

}  // namespace platform
