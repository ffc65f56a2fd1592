#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QTextDecoder;
class QTimer;

// Reads the PRIMARY selection of another client without ever waiting for the X server
// on the interface thread: the conversion is asked for on a window of our own and its
// answer picked up when it arrives; the answer's value is read and decoded in pieces, and
// the reply to each property read is taken when an event the server sends after it has
// come: no step on the interface thread grows with the selection's size.
// Only text is taken. Also follows who takes PRIMARY (XFixes), so that a selection
// made since a given moment can be told from an older one. X11 types stay in the .cpp.
class X11SelectionReader : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // An owner that sends no answer (or no next piece) within this is given up.
    static constexpr int TimeoutMs = 1000;
    // However steadily its owner sends, a read is given up after this, and so is the
    // reading to its end of a transfer given up.
    static constexpr int DeadlineMs = 5000;
    // Larger selections are refused.
    static constexpr int MaxBytes = 4 * 1024 * 1024;
    // What one property read asks for: no single reply is large.
    static constexpr int PieceBytes = 256 * 1024;

    explicit X11SelectionReader(QObject* parent = nullptr);
    ~X11SelectionReader() override;

    // Calls done with the selection's text (empty when there is none, when it is not
    // text, when it is too large, or without an answer in time). A read still pending
    // is dropped. done may run before read() returns (our own selection).
    void read(std::function<void(const QString&)> done);
    // Drops the pending read: its done is never called. A transfer in pieces already
    // under way is still read to its end (within DeadlineMs), so that its owner is not
    // left hanging.
    void cancel();
    bool isPending() const;
    // Whether a given-up transfer in pieces is still being read to its end.
    bool isDraining() const;

    // Whether the server reports who takes PRIMARY (XFixes). Starts the reports.
    bool watchesOwner();
    // Whether a client took PRIMARY (also the same client again) at or after this
    // server time (ms), as far as the reports received so far tell.
    bool ownerChangedSince(quint32 serverTime) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    struct Transfer
    {
        quint32 property = 0;
        // The owner has answered into the property.
        bool answered = false;
        bool incremental = false;
        // The text type: that of the first piece of a transfer in pieces.
        quint32 type = 0;
        // What the owner announced a transfer in pieces would send (a lower bound).
        quint32 announced = 0;
        // The bytes of the values (or pieces) begun so far, each counted whole at its start.
        qint64 received = 0;
        // Decoded as the pieces come; a piece may end inside a character, which the
        // decoder keeps for the next.
        QString text;
        std::unique_ptr<QTextDecoder> decoder;
        // A NUL ends the text; the pieces after it are still read.
        bool textEnded = false;
        // Bytes of the property's current value read so far.
        quint32 offset = 0;
        // A property read is under way (its request's sequence number); a drain's
        // read is followed by the property's deletion.
        bool reading = false;
        unsigned int sequence = 0;
        bool deletionSent = false;
        QDeadlineTimer deadline;
    };
    // What becomes of the read's transfer when the read ends.
    enum class Leave { Done, Drain, Abandon };
    // A read given up before its answer came: the late answer is cleared away.
    struct GivenUp
    {
        quint32 property;
        quint32 time;
    };

    bool ensureWindow();
    void internAtoms();
    quint32 nextProperty();
    void request(quint32 target);
    // Asks the server for an event that reaches us after the replies to every request
    // sent so far; returns the request's sequence number.
    unsigned int mark();
    // Reads the next piece of the property's value, deleting it with the piece that
    // reaches its end (which asks the owner of a transfer in pieces for the next one).
    void readValue(Transfer& transfer);
    // Learns the value's type and size without its bytes, and deletes it.
    void skipValue(Transfer& transfer);
    void deleteValue(quint32 property);
    // Takes the replies that have come.
    void takeReplies();
    void onValue(void* reply);
    void onSkipped(void* reply);
    void onSelectionNotify(void* event);
    void onPropertyNotify(void* event);
    void onLateAnswer(quint32 property, quint32 time);
    // Ends the read under way, then calls its done with the text.
    void finish(const QString& text, Leave leave);
    void dropActive(Leave leave);
    // Leaves a transfer unread, no longer asking its owner for anything.
    void drop(Transfer& transfer);
    // Reads a transfer given up to its end, within DeadlineMs.
    void startDrain(Transfer transfer);
    void endDrain();
    void abandonDrain();
    // Restarts the time-out for the next answer, or for what remains before the deadline.
    void armTimeout(QTimer* timer, const QDeadlineTimer& deadline);
    bool isText(quint32 type, int format) const;
    // Adds a piece of the value to the text read so far.
    void decode(Transfer& transfer, const char* bytes, int length);
    // The whole text read, taken out of the transfer.
    QString takeText(Transfer& transfer);

    static constexpr int PropertyCount = 4;

    quint32 m_window = 0;
    quint32 m_target = 0;
    // The server time this read asks with (0 while it is being fetched); the owner
    // echoes it, which tells this read's answers from those of reads given up.
    quint32 m_requestTime = 0;
    quint32 m_lastRequestTime = 0;
    // The request whose event tells this read's time: an earlier time might precede
    // the owner's taking of the selection.
    unsigned int m_timeMark = 0;
    // Interned with the window, for the one connection Qt has. Reads take turns with
    // a few properties, so that a late answer to a read given up does not land where
    // this read's answer goes, nor one a transfer still being read to its end uses.
    quint32 m_properties[PropertyCount] = {};
    int m_propertyTurn = 0;
    // Emptied, so that the server tells its time, and sends an event after the
    // replies before it.
    quint32 m_timeProperty = 0;
    quint32 m_utf8String = 0;
    quint32 m_incr = 0;
    // The XFixes selection event's code; 0 without XFixes.
    int m_ownerEvent = 0;
    bool m_ownerChanged = false;
    quint32 m_lastOwnerChange = 0;

    std::function<void(const QString&)> m_done;
    Transfer m_active;
    Transfer m_drain;
    QVector<GivenUp> m_givenUp;
    QTimer* m_timeout = nullptr;
    QTimer* m_drainTimeout = nullptr;
};
