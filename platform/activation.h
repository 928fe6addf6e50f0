#pragma once
// Giving a window the keyboard focus after the window manager has moved it
// on its own.

class QWidget;

namespace platform {

// Activates window, as QWidget::activateWindow does. On X11 the request also
// goes to the window manager with the current time: when a dialog closes or
// a window is minimised, the window manager hands the focus to a window of
// its choosing at once, and a request stamped with the time of the user's
// last key press can be older than that focus change, so the X server
// ignores it.
void activateNow(QWidget *window);

}  // namespace platform
