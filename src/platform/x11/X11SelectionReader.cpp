#include "platform/x11/X11SelectionReader.h"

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
#include <xcb/xfixes.h>

X11SelectionReader::X11SelectionReader(QObject* parent)
    : QObject(parent)
{
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        qCInfo(lcPlatform) << "X11SelectionReader: the selection owner did not answer";
        finish(QString());
    });
    m_drainTimeout = new QTimer(this);
    m_drainTimeout->setSingleShot(true);
    connect(m_drainTimeout, &QTimer::timeout, this, [this] {
        qCInfo(lcPlatform) << "X11SelectionReader: the selection owner stopped sending";
        endDrain();
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11SelectionReader::~X11SelectionReader()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_window && QX11Info::isPlatformX11()) {
        xcb_destroy_window(QX11Info::connection(), m_window);
        xcb_flush(QX11Info::connection());
    }
}

void X11SelectionReader::internAtoms()
{
    // All asked for at once: one round trip to the server, and none afterwards.
    xcb_connection_t* connection = QX11Info::connection();
    const char* const names[] = { "GLOSSAMER_SELECTION", "GLOSSAMER_SELECTION_2", "GLOSSAMER_SELECTION_3",
                                  "GLOSSAMER_SELECTION_4", "GLOSSAMER_TIME", "UTF8_STRING", "INCR" };
    quint32* const atoms[] = { &m_properties[0], &m_properties[1], &m_properties[2], &m_properties[3],
                               &m_timeProperty, &m_utf8String, &m_incr };
    constexpr int count = 7;
    static_assert(PropertyCount == 4, "one name per property");
    xcb_intern_atom_cookie_t cookies[count];
    for (int i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    for (int i = 0; i < count; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        *atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
    }
}

bool X11SelectionReader::ensureWindow()
{
    if (m_window)
        return true;
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t* connection = QX11Info::connection();
    m_window = xcb_generate_id(connection);
    // Property changes tell when the owner has put the next piece of a large answer.
    const uint32_t events[] = { XCB_EVENT_MASK_PROPERTY_CHANGE };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, QX11Info::appRootWindow(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events);
    internAtoms();

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // The server answers a client's XFixes requests only after it has told its version.
        std::free(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        m_ownerEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_xfixes_select_selection_input(connection, m_window, XCB_ATOM_PRIMARY,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    } else {
        qCInfo(lcPlatform) << "X11SelectionReader: no XFixes; every selection counts as new";
    }
    xcb_flush(connection);
    return true;
}

bool X11SelectionReader::watchesOwner()
{
    return ensureWindow() && m_ownerEvent != 0;
}

bool X11SelectionReader::ownerChangedSince(quint32 serverTime) const
{
    // Server times wrap after 49 days; the signed difference still orders them.
    return m_ownerChanged && qint32(m_lastOwnerChange - serverTime) >= 0;
}

void X11SelectionReader::read(std::function<void(const QString&)> done)
{
    cancel();
    m_done = std::move(done);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Our own selection, or no X11: Qt answers at once.
    if (!ensureWindow() || (clipboard && clipboard->ownsSelection())) {
        finish(clipboard ? clipboard->text(QClipboard::Selection) : QString());
        return;
    }
    m_active = Transfer();
    m_active.property = nextProperty();
    m_requestTime = 0;
    m_timeout->start(TimeoutMs);
    // The request waits for a server time of its own, which the server tells by the
    // change event of an empty append, without a round trip that blocks.
    xcb_connection_t* connection = QX11Info::connection();
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, m_window, m_timeProperty, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    xcb_flush(connection);
}

quint32 X11SelectionReader::nextProperty()
{
    for (int i = 0; i < PropertyCount; ++i) {
        m_propertyTurn = (m_propertyTurn + 1) % PropertyCount;
        if (m_properties[m_propertyTurn] != m_drain.property)
            break;
    }
    return m_properties[m_propertyTurn];
}

void X11SelectionReader::request(quint32 target)
{
    xcb_connection_t* connection = QX11Info::connection();
    m_target = target;
    // A time the server gave after the read began: owners built on Xt refuse a time
    // before they took the selection.
    xcb_convert_selection(connection, m_window, XCB_ATOM_PRIMARY, target, m_active.property, m_requestTime);
    xcb_flush(connection);
}

void X11SelectionReader::cancel()
{
    if (m_done && m_active.incremental)
        startDrain(m_active);
    m_done = nullptr;
    m_target = 0;
    m_requestTime = 0;
    m_active = Transfer();
    if (m_timeout)
        m_timeout->stop();
}

bool X11SelectionReader::isPending() const
{
    return m_done != nullptr;
}

bool X11SelectionReader::isDraining() const
{
    return m_drain.property != 0;
}

void X11SelectionReader::finish(const QString& text)
{
    std::function<void(const QString&)> done = std::move(m_done);
    m_done = nullptr;
    // A transfer in pieces that ends here unread (time-out) is read to its end.
    if (m_active.incremental)
        startDrain(m_active);
    m_active = Transfer();
    m_target = 0;
    m_requestTime = 0;
    m_timeout->stop();
    if (done)
        done(text);
}

void X11SelectionReader::startDrain(const Transfer& transfer)
{
    if (isDraining())
        qCInfo(lcPlatform) << "X11SelectionReader: an earlier transfer is left unfinished";
    m_drain = transfer;
    m_drain.refused = true;
    m_drain.bytes.clear();
    m_drainTimeout->start(TimeoutMs);
}

void X11SelectionReader::endDrain()
{
    m_drain = Transfer();
    m_drainTimeout->stop();
}

QString X11SelectionReader::decode(const Transfer& transfer) const
{
    if (transfer.refused)
        return QString();
    if (transfer.type == XCB_ATOM_STRING)
        return QString::fromLatin1(transfer.bytes);
    return QString::fromUtf8(transfer.bytes);
}

X11SelectionReader::Chunk X11SelectionReader::takeChunk(Transfer& transfer)
{
    xcb_connection_t* connection = QX11Info::connection();
    // One word more than allowed tells an oversized value from one that just fits.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, m_window, transfer.property, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxBytes / 4 + 1),
        nullptr);
    if (!reply)
        return Chunk::Failed;
    const int length = xcb_get_property_value_length(reply);
    if (reply->bytes_after > 0) {
        // Only a value read to its end is deleted by the read.
        xcb_delete_property(connection, m_window, transfer.property);
        xcb_flush(connection);
        transfer.refused = true;
    }
    transfer.type = reply->type;
    const bool incrementalStart = !transfer.incremental && reply->type == m_incr;
    if (incrementalStart) {
        // The value only announces the size; the read deleted it, which asks for the
        // first piece.
        transfer.incremental = true;
        std::free(reply);
        return Chunk::More;
    }
    if (!transfer.refused) {
        if (transfer.bytes.size() + length > MaxBytes) {
            transfer.refused = true;
            transfer.bytes.clear();
        } else {
            transfer.bytes.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
        }
    }
    std::free(reply);
    // A transfer in pieces ends with an empty one; any other answer is whole.
    if (transfer.incremental && length > 0)
        return Chunk::More;
    return Chunk::Last;
}

void X11SelectionReader::onSelectionNotify(void* message)
{
    auto* notify = static_cast<xcb_selection_notify_event_t*>(message);
    // The time tells a refusal of a read given up from one of this read; an owner that
    // answers with no time at all is taken at its word.
    const bool ours = m_done && m_requestTime && notify->target == m_target
        && (notify->time == m_requestTime || notify->time == XCB_CURRENT_TIME)
        && (notify->property == XCB_ATOM_NONE || notify->property == m_active.property);
    if (!ours) {
        // The late answer to a read given up: empty its property, and read a transfer in
        // pieces to its end so that the owner is not left waiting.
        if (notify->property == XCB_ATOM_NONE || isDraining())
            return;
        Transfer stray;
        stray.property = notify->property;
        if (takeChunk(stray) == Chunk::More)
            startDrain(stray);
        return;
    }
    if (notify->property == XCB_ATOM_NONE) {
        // Refused: older clients offer only Latin-1 text.
        if (m_target != XCB_ATOM_STRING)
            request(XCB_ATOM_STRING);
        else
            finish(QString());
        return;
    }
    switch (takeChunk(m_active)) {
    case Chunk::Failed:
        finish(QString());
        break;
    case Chunk::More:
        m_timeout->start(TimeoutMs);
        break;
    case Chunk::Last: {
        const QString text = decode(m_active);
        m_active = Transfer();
        finish(text);
        break;
    }
    }
}

void X11SelectionReader::onPropertyNotify(void* message)
{
    auto* notify = static_cast<xcb_property_notify_event_t*>(message);
    if (notify->state != XCB_PROPERTY_NEW_VALUE)
        return;
    if (notify->atom == m_timeProperty) {
        // The time of a read given up before it came serves the read now waiting.
        if (!m_done || m_requestTime)
            return;
        // Two reads never ask with one time, even within one ms. Times wrap after 49
        // days; the signed difference still orders them.
        quint32 time = notify->time;
        if (m_lastRequestTime && qint32(time - m_lastRequestTime) <= 0)
            time = m_lastRequestTime + 1;
        if (time == XCB_CURRENT_TIME)
            ++time;
        m_requestTime = m_lastRequestTime = time;
        request(m_utf8String);
        return;
    }
    if (m_done && m_active.incremental && notify->atom == m_active.property) {
        switch (takeChunk(m_active)) {
        case Chunk::More:
            m_timeout->start(TimeoutMs);
            break;
        case Chunk::Failed:
            m_active = Transfer();
            finish(QString());
            break;
        case Chunk::Last: {
            const QString text = decode(m_active);
            if (m_active.refused)
                qCInfo(lcPlatform) << "X11SelectionReader: selection larger than" << MaxBytes << "bytes dropped";
            m_active = Transfer();
            finish(text);
            break;
        }
        }
        return;
    }
    if (isDraining() && notify->atom == m_drain.property) {
        if (takeChunk(m_drain) == Chunk::More)
            m_drainTimeout->start(TimeoutMs);
        else
            endDrain();
    }
}

bool X11SelectionReader::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(result)
    if (!m_window || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (m_ownerEvent && type == m_ownerEvent) {
        auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->window != m_window)
            return false;
        if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE) {
            m_ownerChanged = true;
            m_lastOwnerChange = notify->timestamp;
        }
        return true;
    }
    if (type == XCB_SELECTION_NOTIFY) {
        if (reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor != m_window)
            return false;
        onSelectionNotify(event);
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        if (reinterpret_cast<xcb_property_notify_event_t*>(event)->window != m_window)
            return false;
        onPropertyNotify(event);
        return true;
    }
    return false;
}
