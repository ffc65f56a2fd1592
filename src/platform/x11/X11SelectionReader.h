#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// Reads the PRIMARY selection of another client without blocking the event loop: the
// conversion is asked for on a window of our own and its answer picked up when it
// arrives, large answers piece by piece. Also follows who takes PRIMARY (XFixes), so
// that a selection made since a given moment can be told from an older one. X11 types
// stay in the .cpp.
class X11SelectionReader : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // An owner that sends no answer (or no next piece) within this is given up.
    static constexpr int TimeoutMs = 1000;
    // Larger selections are refused: still read to their end, then dropped.
    static constexpr int MaxBytes = 4 * 1024 * 1024;

    explicit X11SelectionReader(QObject* parent = nullptr);
    ~X11SelectionReader() override;

    // Calls done with the selection's text (empty when there is none, when it is too
    // large, or without an answer within TimeoutMs). A read still pending is dropped.
    // done may run before read() returns (our own selection).
    void read(std::function<void(const QString&)> done);
    // Drops the pending read: its done is never called. A transfer in pieces already
    // under way is still read to its end, so that its owner is not left hanging.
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
        quint32 type = 0;
        QByteArray bytes;
        bool incremental = false;
        bool refused = false;
    };
    enum class Chunk { More, Last, Failed };

    bool ensureWindow();
    void internAtoms();
    quint32 nextProperty();
    void request(quint32 target);
    void onSelectionNotify(void* event);
    void onPropertyNotify(void* event);
    // Reads the property's value into the transfer and deletes it (asking the owner
    // for the next piece of a transfer in pieces).
    Chunk takeChunk(Transfer& transfer);
    void startDrain(const Transfer& transfer);
    void endDrain();
    void finish(const QString& text);
    QString decode(const Transfer& transfer) const;

    static constexpr int PropertyCount = 4;

    quint32 m_window = 0;
    quint32 m_target = 0;
    // The server time this read asks with (0 while it is being fetched); the owner
    // echoes it, which tells this read's answers from those of reads given up.
    quint32 m_requestTime = 0;
    quint32 m_lastRequestTime = 0;
    // Interned with the window, for the one connection Qt has. Reads take turns with
    // a few properties, so that a late answer to a read given up does not land where
    // this read's answer goes, nor one a transfer still being read to its end uses.
    quint32 m_properties[PropertyCount] = {};
    int m_propertyTurn = 0;
    // Appended to with nothing, so that the server tells its time.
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
    QTimer* m_timeout = nullptr;
    QTimer* m_drainTimeout = nullptr;
};
