#pragma once

#include "services.h"

namespace platform {

// Shows a message box through the installed service. A box without a title
// of its own carries the application title. The box belongs to
// messageBoxOwner().
MsgAnswer MsgBox(const QString &prompt, MsgStyle style, const QString &title = QString());

// The window a message box raised now belongs to: the form whose handler
// raises it, while that form is shown; otherwise the active window.
QWidget *messageBoxOwner();

// Message texts use carriage returns as line breaks; this turns them into
// what a Qt text shows.
QString displayText(const QString &text);

}  // namespace platform
