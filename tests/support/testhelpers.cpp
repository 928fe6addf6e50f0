#include "testhelpers.h"

#include "form.h"

#include <QCoreApplication>

namespace fake {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void destroyAllForms()
{
    platform::Form::destroyAll();
    flushDeletes();
}

std::optional<platform::RuntimeError> errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const platform::RuntimeError &e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace fake
