#include "core/app/WindowSystemClock.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <cstdlib>
#include <ctime>
#include <memory>

#include <poll.h>
#include <xcb/xcb.h>

namespace {

std::function<quint32()>& steered() {
    static std::function<quint32()> source;
    return source;
}

quint32 monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000);
}

// A connection of its own to the X server the program shows on (Qt's reads its events on a
// thread of its own): a property appended to a window of this connection makes the server
// send a PropertyNotify event stamped with its time.
class XServerClock {
public:
    XServerClock() {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screen.rem; ++i)
            xcb_screen_next(&screen);
        if (!screen.rem)
            return;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(m_connection);
    }
    ~XServerClock() { xcb_disconnect(m_connection); }
    XServerClock(const XServerClock&) = delete;
    XServerClock& operator=(const XServerClock&) = delete;

    std::optional<quint32> now() {
        if (!m_window || xcb_connection_has_error(m_connection))
            return std::nullopt;
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, 0, nullptr);
        xcb_flush(m_connection);
        // A server that does not answer within a few seconds is not waited for any longer.
        const QDeadlineTimer deadline(3000);
        while (!xcb_connection_has_error(m_connection)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&::free)> owned(event, &::free);
                const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && property->window == m_window)
                    return quint32(property->time);
            }
            if (deadline.hasExpired())
                break;
            pollfd answer{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&answer, 1, int(deadline.remainingTime()));
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

}  // namespace

std::optional<quint32> WindowSystemClock::now() {
    if (steered())
        return steered()();
    if (QGuiApplication::platformName() != u"xcb")
        return monotonicNow();
    static XServerClock server;
    return server.now();
}

void WindowSystemClock::steer(std::function<quint32()> source) {
    steered() = std::move(source);
}
