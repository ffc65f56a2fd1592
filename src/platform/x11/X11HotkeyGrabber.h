#pragma once

#include "platform/HotkeyGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QMap>
#include <QSet>
#include <QVector>

#include <array>

// Hot keys on X11: passive key grabs on the root window, one per lock-key variant
// (none, NumLock, CapsLock, both), delivered through a native event filter.
class X11HotkeyGrabber : public HotkeyGrabber, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11HotkeyGrabber(QObject* parent = nullptr);
    ~X11HotkeyGrabber() override;

    int grab(int id, int keyCode, int modifiers) override;
    void release(int id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    // The X key symbol of a portable key code (0 when unknown).
    static quint32 keysymForKeyCode(int keyCode);

private:
    struct Grab
    {
        QVector<quint8> keycodes;
        quint16 modifiers = 0;
        // NumLock's modifier when grabbed: a later change of the modifier map must
        // not leave variants behind on release.
        quint16 numLock = 0;
        std::array<quint16, 4> lockVariants() const;
    };
    quint16 numLockMask() const;
    void ungrabAll(const Grab& grab);

    QMap<int, Grab> m_grabs;
    // Keys held down since their press: a further press is auto-repeat.
    QSet<quint8> m_held;
    QMap<quint8, quint32> m_releaseTime;
};
