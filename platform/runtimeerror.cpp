/*
 * Carries failures as RuntimeError exceptions and stops them before they reach the event loop.
 * guard() runs a handler, turns foreign exceptions into numbered errors and passes the result to
 * services().errors. HandlerScope keeps a stack of forms beside it, which runningHandlerForm()
 * searches from the innermost outwards.
 */
#include "runtimeerror.h"

#include "services.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <new>

namespace platform {
namespace {

// The forms whose handlers run now, innermost last.
QList<QPointer<QWidget>> &handlerStack()
{
    static QList<QPointer<QWidget>> forms;
    return forms;
}

}  // namespace

void raise(int number, const QString &description)
{
    throw RuntimeError(number, description);
}

QString reportText(const RuntimeError &e)
{
    return QStringLiteral("Run-time error '%1':\n\n%2").arg(e.number()).arg(e.description());
}

void guard(const std::function<void()> &handler) noexcept
{
    // Two levels, because an exception thrown in a catch clause is not seen by its sibling
    // clauses: the inner try translates, the outer one reports. As the function is noexcept, an
    // exception leaving report() would end the program.
    try {
        try {
            handler();
        } catch (const RuntimeError &) {
            throw;
        } catch (const std::bad_alloc &) {
            raise(err::OutOfMemory, QStringLiteral("Out of memory"));
        } catch (const std::exception &e) {
            raise(err::Internal, QString::fromLocal8Bit(e.what()));
        }
    } catch (const RuntimeError &e) {
        services().errors->report(e);
    } catch (...) {
        services().errors->report(RuntimeError(err::Internal, QStringLiteral("Internal error")));
    }
}

void guard(const QObject *context, const std::function<void()> &handler) noexcept
{
    const HandlerScope scope(context);
    guard(handler);
}

HandlerScope::HandlerScope(const QObject *context)
{
    // Appended even when null, so that the destructor's removeLast() takes this scope's own entry.
    handlerStack().append(formOf(context));
}

HandlerScope::~HandlerScope()
{
    handlerStack().removeLast();
}

QWidget *runningHandlerForm()
{
    const QList<QPointer<QWidget>> &stack = handlerStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        // A form deleted while its handler runs leaves a null QPointer; the search then falls back
        // to the next outer form.
        if (*it)
            return *it;
    }
    return nullptr;
}

QWidget *formOf(const QObject *object)
{
    // By class name, so that this stays free of the form code.
    for (const QObject *o = object; o; o = o->parent()) {
        if (o->isWidgetType() && o->inherits("platform::Form"))
            return static_cast<QWidget *>(const_cast<QObject *>(o));
    }
    return nullptr;
}

}  // namespace platform
