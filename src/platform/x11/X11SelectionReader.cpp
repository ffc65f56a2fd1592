#include "platform/x11/X11SelectionReader.h"

#include "platform/Platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextCodec>
#include <QTimer>
#include <QX11Info>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

// After the Qt headers: X11 macros clash with Qt names.
#include <xcb/xcb.h>
// xcb_poll_for_reply: takes a reply without waiting for it.
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// Sequence numbers wrap; the signed difference still orders them.
bool sentSince(unsigned int sequence, unsigned int since)
{
    return qint32(sequence - since) >= 0;
}

} // namespace

X11SelectionReader::X11SelectionReader(QObject* parent)
    : QObject(parent)
{
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (m_active.deadline.hasExpired())
            qCInfo(lcPlatform) << "X11SelectionReader: the selection took too long to read";
        else
            qCInfo(lcPlatform) << "X11SelectionReader: the selection owner did not answer";
        finish(QString(), Leave::Abandon);
    });
    m_drainTimeout = new QTimer(this);
    m_drainTimeout->setSingleShot(true);
    connect(m_drainTimeout, &QTimer::timeout, this, [this] {
        qCInfo(lcPlatform) << "X11SelectionReader: a transfer given up is left unfinished";
        abandonDrain();
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11SelectionReader::~X11SelectionReader()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_window && QX11Info::isPlatformX11()) {
        xcb_connection_t* connection = QX11Info::connection();
        // xcb would keep replies nobody takes.
        for (const Transfer* transfer : { &m_active, &m_drain }) {
            if (transfer->reading)
                xcb_discard_reply(connection, transfer->sequence);
        }
        xcb_destroy_window(connection, m_window);
        xcb_flush(connection);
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
        finish(clipboard ? clipboard->text(QClipboard::Selection) : QString(), Leave::Done);
        return;
    }
    m_active = Transfer();
    m_active.property = nextProperty();
    m_active.deadline = QDeadlineTimer(DeadlineMs);
    m_requestTime = 0;
    armTimeout(m_timeout, m_active.deadline);
    // The request waits for a server time of its own, which the server tells by the
    // change event of an empty write, without a round trip that blocks.
    m_timeMark = mark();
    xcb_flush(QX11Info::connection());
}

quint32 X11SelectionReader::nextProperty()
{
    for (int i = 0; i < PropertyCount; ++i) {
        m_propertyTurn = (m_propertyTurn + 1) % PropertyCount;
        if (m_properties[m_propertyTurn] != m_drain.property)
            break;
    }
    const quint32 property = m_properties[m_propertyTurn];
    // A late answer to an older read that used it can no longer be told from this one's.
    m_givenUp.erase(std::remove_if(m_givenUp.begin(), m_givenUp.end(),
                                   [property](const GivenUp& given) { return given.property == property; }),
                    m_givenUp.end());
    return property;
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

unsigned int X11SelectionReader::mark()
{
    // Replaced, not appended to: any client may give the property another type (an
    // owner may even answer into it), and an append to it would then fail for good.
    return xcb_change_property(QX11Info::connection(), XCB_PROP_MODE_REPLACE, m_window, m_timeProperty,
                               XCB_ATOM_INTEGER, 32, 0, nullptr)
        .sequence;
}

void X11SelectionReader::readValue(Transfer& transfer)
{
    xcb_connection_t* connection = QX11Info::connection();
    transfer.sequence = xcb_get_property(connection, 1, m_window, transfer.property, XCB_GET_PROPERTY_TYPE_ANY,
                                         transfer.offset / 4, PieceBytes / 4)
                            .sequence;
    transfer.reading = true;
    transfer.deletionSent = false;
    mark();
    xcb_flush(connection);
}

void X11SelectionReader::skipValue(Transfer& transfer)
{
    xcb_connection_t* connection = QX11Info::connection();
    transfer.sequence =
        xcb_get_property(connection, 0, m_window, transfer.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0).sequence;
    transfer.reading = true;
    transfer.deletionSent = true;
    xcb_delete_property(connection, m_window, transfer.property);
    mark();
    xcb_flush(connection);
}

void X11SelectionReader::deleteValue(quint32 property)
{
    xcb_delete_property(QX11Info::connection(), m_window, property);
    xcb_flush(QX11Info::connection());
}

void X11SelectionReader::takeReplies()
{
    xcb_connection_t* connection = QX11Info::connection();
    // Never waits: a reply that has not come is taken at a later event.
    const auto take = [connection](Transfer& transfer, PropertyReply* reply) {
        void* value = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!transfer.reading || !xcb_poll_for_reply(connection, transfer.sequence, &value, &error))
            return false;
        std::free(error);
        transfer.reading = false;
        reply->reset(static_cast<xcb_get_property_reply_t*>(value));
        return true;
    };
    PropertyReply reply;
    if (take(m_active, &reply))
        onValue(reply.get());
    if (take(m_drain, &reply))
        onSkipped(reply.get());
}

bool X11SelectionReader::isText(quint32 type, int format) const
{
    // STRING is Latin-1. TEXT and COMPOUND_TEXT (ISO 2022 with switching sets) are not
    // taken: we ask for neither, and a guess would show the wrong characters.
    return format == 8 && (type == m_utf8String || type == XCB_ATOM_STRING);
}

void X11SelectionReader::decode(Transfer& transfer, const char* bytes, int length)
{
    if (transfer.textEnded)
        return;
    const int size = int(qstrnlen(bytes, uint(length)));
    transfer.textEnded = size < length;
    if (!transfer.decoder && transfer.text.isNull()) {
        // Never more characters than bytes: the text is not copied again as it grows.
        const qint64 expected = transfer.incremental ? transfer.announced : transfer.received;
        transfer.text.reserve(int(std::min<qint64>(std::max<qint64>(expected, size), MaxBytes)));
        if (transfer.type == m_utf8String)
            transfer.decoder.reset(QTextCodec::codecForMib(106)->makeDecoder());
    }
    if (transfer.type == XCB_ATOM_STRING)
        transfer.text.append(QLatin1String(bytes, size));
    else if (transfer.decoder)
        transfer.text.append(transfer.decoder->toUnicode(bytes, size));
}

QString X11SelectionReader::takeText(Transfer& transfer)
{
    // A value that ends inside a character ends with a replacement for it.
    if (transfer.decoder && transfer.decoder->needsMoreData())
        transfer.text.append(QChar(QChar::ReplacementCharacter));
    return std::exchange(transfer.text, QString());
}

void X11SelectionReader::onValue(void* message)
{
    auto* reply = static_cast<xcb_get_property_reply_t*>(message);
    Transfer& transfer = m_active;
    if (!reply) {
        finish(QString(), Leave::Abandon);
        return;
    }
    const quint32 length = quint32(xcb_get_property_value_length(reply));
    const quint32 after = reply->bytes_after;
    if (!transfer.incremental && !transfer.offset && !transfer.received && reply->type == m_incr) {
        // It only announces the size; deleting it asks for the first piece.
        if (after)
            deleteValue(transfer.property);
        transfer.incremental = true;
        if (reply->format == 32 && length >= 4)
            std::memcpy(&transfer.announced, xcb_get_property_value(reply), 4);
        armTimeout(m_timeout, transfer.deadline);
        return;
    }
    // A transfer in pieces ends with an empty one.
    if (transfer.incremental && !transfer.offset && !length && !after && reply->type != XCB_ATOM_NONE) {
        finish(takeText(transfer), Leave::Done);
        return;
    }
    if (!isText(reply->type, reply->format) || (transfer.type && reply->type != transfer.type)) {
        qCInfo(lcPlatform) << "X11SelectionReader: the selection owner answered with something other than text";
        finish(QString(), Leave::Abandon);
        return;
    }
    // At its first byte, a value (or a piece) tells its size.
    if (!transfer.offset)
        transfer.received += length + after;
    if (transfer.received > MaxBytes) {
        qCInfo(lcPlatform) << "X11SelectionReader: selection larger than" << MaxBytes << "bytes dropped";
        // The rest of the piece is not wanted: deleting it asks for the next one.
        if (transfer.incremental && after)
            deleteValue(transfer.property);
        transfer.offset = 0;
        finish(QString(), transfer.incremental ? Leave::Drain : Leave::Abandon);
        return;
    }
    transfer.type = reply->type;
    decode(transfer, static_cast<const char*>(xcb_get_property_value(reply)), int(length));
    transfer.offset += length;
    armTimeout(m_timeout, transfer.deadline);
    if (after) {
        readValue(transfer);
        return;
    }
    // Read to its end, and so deleted.
    transfer.offset = 0;
    if (!transfer.incremental)
        finish(takeText(transfer), Leave::Done);
}

void X11SelectionReader::onSkipped(void* message)
{
    auto* reply = static_cast<xcb_get_property_reply_t*>(message);
    Transfer& transfer = m_drain;
    if (!reply || reply->type == XCB_ATOM_NONE) {
        endDrain();
        return;
    }
    const quint32 length = quint32(xcb_get_property_value_length(reply));
    const quint32 after = reply->bytes_after;
    // What a read of the reader's own did not delete is deleted now.
    if (after && !transfer.deletionSent)
        deleteValue(transfer.property);
    if (!transfer.incremental && reply->type == m_incr && !transfer.offset) {
        transfer.incremental = true;
        armTimeout(m_drainTimeout, transfer.deadline);
        return;
    }
    const quint32 piece = transfer.offset + length + after;
    transfer.offset = 0;
    if (!transfer.incremental || !piece) {
        endDrain();
        return;
    }
    armTimeout(m_drainTimeout, transfer.deadline);
}

void X11SelectionReader::cancel()
{
    m_done = nullptr;
    dropActive(Leave::Drain);
}

bool X11SelectionReader::isPending() const
{
    return m_done != nullptr;
}

bool X11SelectionReader::isDraining() const
{
    return m_drain.property != 0;
}

void X11SelectionReader::finish(const QString& text, Leave leave)
{
    std::function<void(const QString&)> done = std::move(m_done);
    m_done = nullptr;
    dropActive(leave);
    if (done)
        done(text);
}

void X11SelectionReader::dropActive(Leave leave)
{
    Transfer transfer = std::exchange(m_active, Transfer());
    const quint32 requestTime = std::exchange(m_requestTime, 0);
    m_target = 0;
    if (m_timeout)
        m_timeout->stop();
    if (!transfer.property || leave == Leave::Done)
        return;
    if (!transfer.answered) {
        // Its answer may still come: it is then cleared away.
        if (requestTime) {
            if (m_givenUp.size() == PropertyCount)
                m_givenUp.removeFirst();
            m_givenUp.append({ transfer.property, requestTime });
        }
        return;
    }
    if (leave == Leave::Drain && (transfer.reading || transfer.incremental))
        startDrain(std::move(transfer));
    else
        drop(transfer);
}

void X11SelectionReader::drop(Transfer& transfer)
{
    xcb_connection_t* connection = QX11Info::connection();
    if (transfer.reading)
        xcb_discard_reply(connection, transfer.sequence);
    // A whole value is freed; a transfer in pieces is left as it stands, as deleting
    // its piece would ask its owner for the next one.
    if (!transfer.incremental)
        deleteValue(transfer.property);
    transfer = Transfer();
}

void X11SelectionReader::startDrain(Transfer transfer)
{
    if (isDraining()) {
        qCInfo(lcPlatform) << "X11SelectionReader: an earlier transfer is left unfinished";
        abandonDrain();
    }
    m_drain = std::move(transfer);
    m_drain.text = QString();
    m_drain.decoder.reset();
    m_drain.deadline = QDeadlineTimer(DeadlineMs);
    // A late answer: whether it comes in pieces is yet to be seen.
    if (!m_drain.reading && !m_drain.incremental)
        skipValue(m_drain);
    armTimeout(m_drainTimeout, m_drain.deadline);
}

void X11SelectionReader::endDrain()
{
    if (m_drain.reading)
        xcb_discard_reply(QX11Info::connection(), m_drain.sequence);
    m_drain = Transfer();
    m_drainTimeout->stop();
}

void X11SelectionReader::abandonDrain()
{
    drop(m_drain);
    m_drainTimeout->stop();
}

void X11SelectionReader::armTimeout(QTimer* timer, const QDeadlineTimer& deadline)
{
    timer->start(int(std::min<qint64>(TimeoutMs, std::max<qint64>(0, deadline.remainingTime()))));
}

void X11SelectionReader::onLateAnswer(quint32 property, quint32 time)
{
    // Each read given up is cleared away once, whatever else claims to answer it.
    const auto given = std::find_if(m_givenUp.begin(), m_givenUp.end(), [=](const GivenUp& given) {
        return given.property == property && (given.time == time || time == XCB_CURRENT_TIME);
    });
    if (given == m_givenUp.end())
        return;
    m_givenUp.erase(given);
    if (isDraining()) {
        deleteValue(property);
        return;
    }
    // Read to its end if it comes in pieces, so that its owner is not left waiting.
    Transfer late;
    late.property = property;
    late.answered = true;
    startDrain(std::move(late));
}

void X11SelectionReader::onSelectionNotify(void* message)
{
    auto* notify = static_cast<xcb_selection_notify_event_t*>(message);
    // Anyone may send these: only the answer to the read under way (its property and
    // its time; an owner that answers with no time at all is taken at its word) is
    // read, once. Nothing else costs a request.
    const bool ours = m_done && m_requestTime && !m_active.answered && notify->selection == XCB_ATOM_PRIMARY
        && notify->target == m_target && (notify->time == m_requestTime || notify->time == XCB_CURRENT_TIME)
        && (notify->property == XCB_ATOM_NONE || notify->property == m_active.property);
    if (!ours) {
        if (notify->property != XCB_ATOM_NONE)
            onLateAnswer(notify->property, notify->time);
        return;
    }
    if (notify->property == XCB_ATOM_NONE) {
        // Refused: older clients offer only Latin-1 text.
        if (m_target != XCB_ATOM_STRING)
            request(XCB_ATOM_STRING);
        else
            finish(QString(), Leave::Done);
        return;
    }
    m_active.answered = true;
    readValue(m_active);
    armTimeout(m_timeout, m_active.deadline);
}

void X11SelectionReader::onPropertyNotify(void* message)
{
    auto* notify = static_cast<xcb_property_notify_event_t*>(message);
    if (notify->state != XCB_PROPERTY_NEW_VALUE)
        return;
    if (notify->atom == m_timeProperty) {
        // The time comes from the write this read made, or one after it.
        const unsigned int sequence = reinterpret_cast<xcb_generic_event_t*>(notify)->full_sequence;
        if (!m_done || m_requestTime || !sentSince(sequence, m_timeMark))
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
    // The next piece of a transfer in pieces; a value changed while it is being read
    // is read as it stands.
    if (m_done && m_active.incremental && !m_active.reading && notify->atom == m_active.property) {
        readValue(m_active);
        armTimeout(m_timeout, m_active.deadline);
    } else if (m_drain.incremental && !m_drain.reading && notify->atom == m_drain.property) {
        skipValue(m_drain);
        armTimeout(m_drainTimeout, m_drain.deadline);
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
    // Replies to our property reads come before any event the server sends after
    // them: taken first, they are handled in the order the server answered.
    if (type == XCB_SELECTION_NOTIFY) {
        if (reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor != m_window)
            return false;
        takeReplies();
        onSelectionNotify(event);
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        if (reinterpret_cast<xcb_property_notify_event_t*>(event)->window != m_window)
            return false;
        takeReplies();
        onPropertyNotify(event);
        return true;
    }
    return false;
}
