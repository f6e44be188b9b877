/*
 * Finds the first top-level window that the window manager lists for a given process and asks the
 * window manager to activate it. The constructor interns the three EWMH atoms, adds property
 * changes on the root window to what this client already selects there, and installs itself as a
 * native event filter. Then watch sets the process and looks at once, and each later change of
 * _NET_CLIENT_LIST on the root looks again until a window is found and m_done stops the search.
 * Without an X connection or screen nothing is stored and no filter is installed.
 */
#include "platform/WindowActivation.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

// Interns `name` even if it does not exist yet and waits for the reply; a failed request gives
// XCB_ATOM_NONE, which for the client list makes lookForWindow return at once.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection,
                                                            0,
                                                            std::uint16_t(qstrlen(name)),
                                                            name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

ActivateWhenMapped::ActivateWhenMapped()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    m_connection = connection;
    m_root = screen->root;
    m_clientList = atom(connection, "_NET_CLIENT_LIST");
    m_wmPid = atom(connection, "_NET_WM_PID");
    m_activeWindow = atom(connection, "_NET_ACTIVE_WINDOW");
    // The root's property changes tell when the window manager's list changes; what Qt selects
    // on the root is kept.
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, m_root);
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(connection,
                                                                                    cookie,
                                                                                    nullptr);
    // Setting the event mask replaces this client's whole selection on the root, so the mask
    // already selected is read and PROPERTY_CHANGE is added to it.
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0)
                               | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ActivateWhenMapped::~ActivateWhenMapped()
{
    // Only a constructor that reached a connection installed the filter, so only then is it
    // removed.
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void ActivateWhenMapped::watch(long pid)
{
    m_pid = pid;
    m_done = false;
    lookForWindow();
}

bool ActivateWhenMapped::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_done || m_pid <= 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit of response_type marks an event sent by a client; masking it off lets sent
    // property notifications through as well.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (property->window == m_root && property->atom == m_clientList)
        lookForWindow();
    return false;
}

void ActivateWhenMapped::lookForWindow()
{
    auto *connection = static_cast<xcb_connection_t *>(m_connection);
    if (!connection || m_done || m_pid <= 0 || m_clientList == XCB_ATOM_NONE)
        return;
    const xcb_get_property_cookie_t listCookie
        = xcb_get_property(connection, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, 4096);
    xcb_get_property_reply_t *list = xcb_get_property_reply(connection, listCookie, nullptr);
    if (!list)
        return;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
    const int count = xcb_get_property_value_length(list) / int(sizeof(xcb_window_t));
    xcb_window_t found = XCB_WINDOW_NONE;
    // The newest window is last.
    for (int i = count - 1; i >= 0 && found == XCB_WINDOW_NONE; --i) {
        const xcb_get_property_cookie_t pidCookie
            = xcb_get_property(connection, 0, windows[i], m_wmPid, XCB_ATOM_CARDINAL, 0, 1);
        xcb_get_property_reply_t *pid = xcb_get_property_reply(connection, pidCookie, nullptr);
        // _NET_WM_PID must be exactly one 32-bit value equal to the watched process; windows
        // without it, or whose reply fails, are skipped.
        if (pid && xcb_get_property_value_length(pid) == 4
            && *static_cast<const std::uint32_t *>(xcb_get_property_value(pid))
                   == std::uint32_t(m_pid))
            found = windows[i];
        std::free(pid);
    }
    std::free(list);
    if (found == XCB_WINDOW_NONE)
        return;
    // Set before sending, so later list changes no longer search even when the window manager
    // ignores the request.
    m_done = true;
    // Source 2: asked for on the user's behalf (they asked for the run), which a window manager
    // grants as it grants a taskbar's click.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = found;
    request.type = m_activeWindow;
    request.data.data32[0] = 2;
    // The timestamp is CURRENT_TIME, and the third field, the requester's currently active window,
    // is left as none.
    request.data.data32[1] = XCB_CURRENT_TIME;
    request.data.data32[2] = 0;
    // Sent to the root with the substructure masks, the form the EWMH defines for messages to the
    // window manager.
    xcb_send_event(connection,
                   0,
                   m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
}

} // namespace platform
