#pragma once

#include <QObject>

// System-wide key combinations: while grabbed, a press of the combination anywhere
// on the desktop is reported here, whatever the lock keys (NumLock, CapsLock).
class HotkeyGrabber : public QObject
{
    Q_OBJECT
public:
    // Super is the key in the place of the other desktop's Command key.
    enum Modifier { Control = 0x1, Shift = 0x2, Super = 0x4, Alt = 0x8 };

    // Grab results besides 0 (grabbed).
    static constexpr int StatusTaken = -9878;   // another client holds the combination
    static constexpr int StatusNoKey = -9870;   // the key does not exist on this keyboard
    static constexpr int StatusFailed = -9871;  // the desktop refused for another reason

    ~HotkeyGrabber() override;

    // keyCode is the portable virtual key code (the codes of GlobalHotkeys's key table),
    // modifiers an or of Modifier. A second grab under the same id replaces the first.
    // On failure nothing stays grabbed.
    virtual int grab(int id, int keyCode, int modifiers) = 0;
    virtual void release(int id) = 0;

signals:
    // Key presses only; auto-repeat of a held key is not reported.
    void pressed(int id);

protected:
    explicit HotkeyGrabber(QObject* parent = nullptr);
};
