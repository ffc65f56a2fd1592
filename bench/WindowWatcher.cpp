/*
 * Times when a program's top-level window is mapped and first drawn, using X events and the DAMAGE
 * extension on a connection of its own. The constructor subscribes to child events of the root.
 * next() gives each new top-level window a damage object and reports map and damage events one at
 * a time. belongsTo() matches a mapped window to a process id and title through its properties,
 * takeDamage() re-arms reporting, and grab() reads the pixels. reset() must run before each
 * program so that windows of earlier runs are forgotten.
 */
#include "WindowWatcher.h"

#include <QElapsedTimer>

#include <xcb/damage.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>

WindowWatcher::WindowWatcher()
{
    m_connection = xcb_connect(nullptr, nullptr);
    // Without a connection or the damage extension the constructor stops here, leaving m_root or
    // m_damageEvent zero, so ok() reports false.
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return;
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr);
    free(version);
    // Damage events are numbered from the extension's first event code, so the code next()
    // compares against is derived here.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // SUBSTRUCTURE_NOTIFY on the root reports the creation and mapping of its children, which
    // next() relies on.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_pidAtom = atom("_NET_WM_PID");
    m_nameAtom = atom("_NET_WM_NAME");
    m_utf8Atom = atom("UTF8_STRING");
    xcb_flush(m_connection);
}

WindowWatcher::~WindowWatcher()
{
    xcb_disconnect(m_connection);
}

void WindowWatcher::reset()
{
    xcb_flush(m_connection);
    // Drains every queued event, so that a map or damage left by a previous program cannot be
    // taken for the next one's.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        free(event);
    // The windows of earlier programs are gone, and their damage objects with them.
    m_damages.clear();
}

bool WindowWatcher::next(const QElapsedTimer& clock, qint64 timeoutMs, Event* next)
{
    const int fd = xcb_get_file_descriptor(m_connection);
    while (clock.elapsed() < timeoutMs) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit marks events sent by another client; masking it lets those match as
            // well.
            const uint8_t type = event->response_type & 0x7f;
            *next = Event();
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation: a frame drawn between its mapping and our
                // seeing the mapping still counts. Its own mapping is reported to us
                // also once a window manager has put it into a frame of its own.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == m_root && !m_damages.contains(created->window)) {
                    const uint32_t damage = xcb_generate_id(m_connection);
                    // NON_EMPTY reports only when the region goes from empty to non-empty, which
                    // is why takeDamage() must empty it before another report can come.
                    xcb_damage_create(m_connection, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &mask);
                    xcb_flush(m_connection);
                    m_damages.insert(created->window, damage);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                next->mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            } else if (type == m_damageEvent) {
                next->damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable;
            }
            free(event);
            // A creation alone yields nothing and reading goes on; a map or a damage returns at
            // once.
            if (next->mapped || next->damaged)
                return true;
        }
        pollfd wait {fd, POLLIN, 0};
        // Waits at most 5 ms for more input, so the time-out is checked at least that often.
        poll(&wait, 1, 5);
    }
    return false;
}

xcb_atom_t WindowWatcher::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return value;
}

QByteArray WindowWatcher::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

bool WindowWatcher::belongsTo(xcb_window_t window, qint64 pid, const QByteArray& title)
{
    const QByteArray pidValue = property(window, m_pidAtom, XCB_ATOM_CARDINAL);
    quint32 windowPid = 0;
    // _NET_WM_PID is one CARDINAL of four bytes; any other size, including an absent property,
    // rejects the window.
    if (pidValue.size() != sizeof windowPid)
        return false;
    memcpy(&windowPid, pidValue.constData(), sizeof windowPid);
    if (windowPid != quint32(pid))
        return false;
    // The UTF-8 _NET_WM_NAME is tried first and then the Latin-1 WM_NAME, so a window setting
    // either one matches.
    return property(window, m_nameAtom, m_utf8Atom) == title
        || property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title;
}

void WindowWatcher::takeDamage(xcb_window_t window)
{
    // Subtracting the whole region empties it, so the next drawing is reported again.
    xcb_damage_subtract(m_connection, m_damages.value(window), XCB_NONE, XCB_NONE);
    xcb_flush(m_connection);
}

QImage WindowWatcher::grab(xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return QImage();
    const int width = geometry->width;
    const int height = geometry->height;
    const int depth = geometry->depth;
    free(geometry);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    // Only the 32-bit pixels a 24- or 32-bit window has on this server are read.
    if (!reply || (depth != 24 && depth != 32) || xcb_get_image_data_length(reply) < width * height * 4) {
        free(reply);
        return QImage();
    }
    const QImage image(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32);
    // The QImage only wraps the reply's buffer, so a deep copy is made before the reply is freed.
    QImage copy = image.copy();
    free(reply);
    return copy;
}
