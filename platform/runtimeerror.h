#pragma once
// Run-time errors: the one way a failing platform operation reports itself.
// Handlers never let one escape into Qt: every entry from the event loop goes
// through guard(), which hands the error to the installed error handler.

#include <QString>

class QObject;
class QWidget;

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace platform {

// Error numbers follow the classic BASIC run-time error table.
namespace err {
inline constexpr int InvalidCall = 5;     // invalid procedure call or argument
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int TypeMismatch = 13;   // text that does not read as a number
inline constexpr int Internal = 51;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIO = 57;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description)
        : number_(number), description_(std::move(description)),
          what_(description_.toStdString()) {}

    int number() const noexcept { return number_; }
    const QString &description() const noexcept { return description_; }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

[[noreturn]] void raise(int number, const QString &description);

// The text the default handler shows for an error.
QString reportText(const RuntimeError &e);

// Runs one event handler. A run-time error (or any other exception) it throws
// goes to the installed error handler instead of into the event loop.
void guard(const std::function<void()> &handler) noexcept;
// The same for a handler of an event of context (a form, a control, a menu
// item or a timer): for its duration the form that context belongs to counts
// as the form whose handler runs, and message boxes it raises belong to it.
void guard(const QObject *context, const std::function<void()> &handler) noexcept;

// Marks a handler of the form that context belongs to as running, for the
// scope's life.
class HandlerScope {
public:
    explicit HandlerScope(const QObject *context);
    ~HandlerScope();
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;
};

// The form whose event handler runs now, the innermost one where handlers
// nest; nullptr outside handlers.
QWidget *runningHandlerForm();

// The form an object belongs to: the object itself or the first form among
// its parents (a menu item's menu leads to its menu bar's window); nullptr
// when it belongs to none.
QWidget *formOf(const QObject *object);

}  // namespace platform
