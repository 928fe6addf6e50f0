#include "runtimeerror.h"

#include "form.h"
#include "services.h"

#include <new>

namespace platform {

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
    const Form::HandlerScope scope(Form::formOf(context));
    guard(handler);
}

}  // namespace platform
