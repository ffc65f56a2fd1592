/*
 * Reads another X client's PRIMARY selection without blocking. read() asks the owner to convert
 * the selection into a property on a hidden input-only window, and nativeEventFilter() catches the
 * SelectionNotify answer, reads the property and passes the text to the stored callback through
 * finish(). Only one read is in flight: a new read() or cancel() drops the waiting callback. A
 * single-shot timer ends an unanswered read with empty text. UTF-8 is requested first, and Latin-1
 * STRING only after a refusal.
 */
#include "platform/X11SelectionReader.h"

#include "platform/Platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QX11Info>

#include <cstdlib>
#include <cstring>
#include <utility>

// After the Qt headers: X11 macros clash with Qt names.
#include <xcb/xcb.h>

X11SelectionReader::X11SelectionReader(QObject* parent)
    : QObject(parent)
{
    // The timer is owned by this object so cancel() can stop it. Its timeout goes through
    // finish(), so the waiting callback gets empty text exactly once.
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        qCInfo(lcPlatform) << "X11SelectionReader: the selection owner did not answer";
        finish(QString());
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11SelectionReader::~X11SelectionReader()
{
    // The instance check covers destruction after the application object is gone. The window is
    // destroyed only if a read on X11 created it.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_window && QX11Info::isPlatformX11())
        xcb_destroy_window(QX11Info::connection(), m_window);
}

void X11SelectionReader::internAtoms()
{
    // All asked for at once: one round trip, and none afterwards.
    xcb_connection_t* connection = QX11Info::connection();
    const char* const names[] = { "GLOSSAMER_SELECTION", "UTF8_STRING", "INCR" };
    quint32* const atoms[] = { &m_property, &m_utf8String, &m_incr };
    xcb_intern_atom_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    // A missing reply stores XCB_ATOM_NONE, and std::free on a null reply does nothing.
    for (int i = 0; i < 3; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        *atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
    }
}

void X11SelectionReader::read(std::function<void(const QString&)> done)
{
    // Any earlier callback is dropped unanswered before the new one is stored, so an early
    // finish() below reaches the new one.
    cancel();
    m_done = std::move(done);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Our own selection, or no X11: Qt answers at once.
    if (!QX11Info::isPlatformX11() || (clipboard && clipboard->ownsSelection())) {
        finish(clipboard ? clipboard->text(QClipboard::Selection) : QString());
        return;
    }
    xcb_connection_t* connection = QX11Info::connection();
    // The window and the atoms are made once, on the first read that needs the server, and are
    // reused afterwards.
    if (!m_window) {
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, QX11Info::appRootWindow(), -10,
                          -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        internAtoms();
    }
    // The timer starts before the request, so a silent owner still ends the read.
    m_timeout->start(TimeoutMs);
    request(m_utf8String);
}

void X11SelectionReader::request(quint32 target)
{
    xcb_connection_t* connection = QX11Info::connection();
    // The target is remembered so the filter can match the answer. After a switch to STRING, a
    // late UTF-8 answer no longer matches.
    m_target = target;
    xcb_convert_selection(connection, m_window, XCB_ATOM_PRIMARY, target, m_property,
                          QX11Info::getTimestamp());
    // The flush sends the request at once instead of waiting for Qt's next flush.
    xcb_flush(connection);
}

void X11SelectionReader::cancel()
{
    m_done = nullptr;
    m_target = 0;
    if (m_timeout)
        m_timeout->stop();
}

bool X11SelectionReader::isPending() const
{
    return m_done != nullptr;
}

void X11SelectionReader::finish(const QString& text)
{
    // The callback is moved out and the state is cleared before it runs, so the callback may start
    // a new read() without that read being wiped.
    std::function<void(const QString&)> done = std::move(m_done);
    cancel();
    if (done)
        done(text);
}

bool X11SelectionReader::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(result)
    if (!m_done || !m_window || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client; masking it keeps such
    // SelectionNotify events.
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
        return false;
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
    // Answers meant for another window or another target are left to other filters. Returning true
    // below consumes the events handled here.
    if (notify->requestor != m_window || notify->target != m_target)
        return false;

    xcb_connection_t* connection = QX11Info::connection();
    if (notify->property == XCB_ATOM_NONE) {
        // Refused: older clients offer only Latin-1 text.
        if (m_target != XCB_ATOM_STRING)
            request(XCB_ATOM_STRING);
        else
            finish(QString());
        return true;
    }
    // Reads the whole property in one request and deletes it afterwards, as the selection protocol
    // asks of the requestor.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1000000),
        nullptr);
    if (!reply) {
        finish(QString());
        return true;
    }
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    const bool incremental = reply->type == m_incr;
    std::free(reply);
    if (incremental) {
        // Very large selections come in pieces; Qt's own reader assembles them.
        QClipboard* clipboard = QGuiApplication::clipboard();
        finish(clipboard ? clipboard->text(QClipboard::Selection) : QString());
        return true;
    }
    // Decodes by the target that answered: Latin-1 for STRING, UTF-8 otherwise. For example, bytes
    // C3 A9 become "é" under UTF-8.
    finish(m_target == XCB_ATOM_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes));
    return true;
}
