#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class HotkeyGrabber;

// System-wide keyboard shortcuts: one per type, reported through hotkeyTrigger().
class GlobalHotkeys : public QObject
{
    Q_OBJECT
public:
    enum HotkeyType { CopyTransOpen = 0, CopyTransQuick = 1 };
    Q_ENUM(HotkeyType)

    // Marks this program's hot-key identifiers.
    static constexpr quint32 Signature = 0x474c534d; // 'GLSM'
    // Key code of the key "1", the answer for unknown names.
    static constexpr int DefaultKeyCode = 18;

    GlobalHotkeys();
    // Releases every combination still registered.
    ~GlobalHotkeys() override;

    // Replaces the type's key; cmd stands for Super. False when the combination
    // cannot be taken (for example when another application holds it): the type's
    // earlier key is then taken again, so it stays in force.
    bool registerHotkey(int type, QString keyName, bool ctrl, bool shift, bool cmd, bool alt = false);
    static int keyCodeForName(QString name);

    // {"key", "cmd", "ctrl", "shift", "alt", "id"} of the type's key in force; empty
    // when none.
    QVariantMap registeredInfo(int type) const;
    // Status of the last registration (0 on success).
    int lastStatus() const;

    // Delivery of a press of the hot key with this identifier.
    void handleHotkeyPressed(quint32 signature, int id);

signals:
    void hotkeyTrigger(GlobalHotkeys::HotkeyType const& type);

private:
    void unregisterHotkey(int type);
    static int modifiersOf(const QVariantMap& info);

    QMap<int, int> m_idToType;
    // type -> grab id in the grabber (the registration reference)
    QMap<int, int> m_typeToRef;
    QMap<int, QVariantMap> m_typeToInfo;
    int m_lastId = 0;
    int m_lastStatus = 0;
    std::unique_ptr<HotkeyGrabber> m_grabber;
};
Q_DECLARE_METATYPE(GlobalHotkeys::HotkeyType)
