#pragma once
// Small helpers shared by the tests.

#include "runtimeerror.h"

#include <functional>
#include <optional>

namespace fake {

// Deletes the forms that an unload scheduled for deletion.
void flushDeletes();

// Every form instance gone at once, and the deletions behind them done: a
// clean slate for the next test.
void destroyAllForms();

// The run-time error an action raises, if any.
std::optional<platform::RuntimeError> errorOf(const std::function<void()> &action);

}  // namespace fake
