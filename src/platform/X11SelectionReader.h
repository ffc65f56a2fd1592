#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// Reads the PRIMARY selection of another client without blocking the event loop: the
// conversion is asked for and its answer picked up when it arrives. X11 types stay
// in the .cpp.
class X11SelectionReader : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 2000;

    explicit X11SelectionReader(QObject* parent = nullptr);
    ~X11SelectionReader() override;

    // Calls done with the selection's text (empty when there is none, or no answer
    // within TimeoutMs). A read still pending is dropped.
    void read(std::function<void(const QString&)> done);
    // Drops the pending read: its done is never called.
    void cancel();
    bool isPending() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    void request(quint32 target);
    void finish(const QString& text);
    void internAtoms();

    quint32 m_window = 0;
    quint32 m_target = 0;
    // Interned with the window, for the one connection Qt has.
    quint32 m_property = 0;
    quint32 m_utf8String = 0;
    quint32 m_incr = 0;
    std::function<void(const QString&)> m_done;
    QTimer* m_timeout = nullptr;
};
