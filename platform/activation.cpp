/*
 * Activates a window twice over: first through Qt, then, on X11, by a message to the root window
 * that names the window to activate. The second step is left out when the platform is not X11, or
 * when the window is hidden, not top-level, or the atom or screen cannot be had.
 */
#include "activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {
namespace {

xcb_atom_t netActiveWindow(xcb_connection_t *connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        // The length sent leaves out the closing zero: 19 bytes less 1 is 18.
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        // Without a reply the atom stays XCB_ATOM_NONE, so the next call asks again.
        if (reply) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    return atom;
}

}  // namespace

void activateNow(QWidget *window)
{
    if (!window)
        return;
    window->activateWindow();
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->isVisible() || !window->isWindow())
        return;
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return;
    const xcb_atom_t atom = netActiveWindow(connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (atom == XCB_ATOM_NONE || !screen)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom;
    event.data.data32[0] = 1;                  // asked by an application
    event.data.data32[1] = XCB_CURRENT_TIME;   // the window manager's own time
    event.data.data32[2] = XCB_NONE;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // xcb only queues requests; without the flush the message could wait in the buffer.
    xcb_flush(connection);
}

}  // namespace platform
