#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The part of a desktop that shows applications' menu bars in its own panel (a global
// menu): a private session bus on which this object is the menu registrar. An
// application started on that bus hands its menu bar over; the test then reads the
// menus and clicks their items over D-Bus, as the panel does when a user clicks.
// The bus offers no other service (nothing is started on demand).
class GlobalMenuHost : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.AppMenu.Registrar")

public:
    struct Entry
    {
        int id = -1;
        QString label;
        bool visible = true;
        bool enabled = true;
        bool separator = false;
        // The menu it lies in.
        int menuId = -1;
        QList<Entry> children;
    };

    GlobalMenuHost();
    ~GlobalMenuHost() override;

    // Starts the bus and takes the registrar's name on it.
    bool start();
    QString errorText() const { return m_error; }
    // For DBUS_SESSION_BUS_ADDRESS of the application.
    QString busAddress() const { return m_address; }

    // Whether a window has handed its menu bar over (the newest one counts).
    bool hasMenu() const { return !m_service.isEmpty(); }
    // Forgets the menu bar handed over, before the application starts again.
    void forget();
    // The whole menu bar as the application describes it now; an entry of id -1 when it
    // cannot be read.
    Entry layout(QString* error = nullptr);
    // The item `item` of the menu titled `menu` (empty: the application menu, which has
    // no title), as the bar shows it now; id -1 when there is none.
    Entry find(const QString& menu, const QString& item, QString* error = nullptr);
    // Opens the menu and clicks the item, as a user does in the panel. Fails (with the
    // reason) when the item is not there, not shown or not enabled.
    bool click(const QString& menu, const QString& item, QString* error = nullptr);

public slots:
    Q_SCRIPTABLE void RegisterWindow(uint windowId, const QDBusObjectPath& menuObjectPath);
    Q_SCRIPTABLE void UnregisterWindow(uint windowId);

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;
    QString m_error;
    QDBusConnection m_connection;
    QString m_service;
    QString m_path;
};
