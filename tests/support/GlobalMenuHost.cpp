/*
 * Plays the menu registrar on a private dbus-daemon. start() writes a bus configuration into a
 * temporary folder, runs the daemon, reads its address and registers this object under the
 * registrar's name. An application pointed at that address calls RegisterWindow, which records the
 * caller's bus name and menu object path. layout(), find() and click() then call the dbusmenu
 * interface at that service and path. forget() clears the pair, so hasMenu() stays false until the
 * next registration.
 */
#include "GlobalMenuHost.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QVariantMap>

namespace {

const char* const kConnectionName = "glossamer-test-global-menu";
const char* const kMenuInterface = "com.canonical.dbusmenu";

// A session bus that starts nothing on demand: no service folders.
const char* const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// One node of the layout: (id, properties, children as variants of nodes).
GlobalMenuHost::Entry readEntry(const QDBusArgument& argument)
{
    GlobalMenuHost::Entry entry;
    QVariantMap properties;
    // Reads one dbusmenu node of the form (ia{sv}av); each child is itself a node wrapped in a
    // variant, so the recursion follows the menu tree to its full depth.
    argument.beginStructure();
    argument >> entry.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        entry.children << readEntry(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    entry.label = properties.value("label").toString();
    // Properties left out take the dbusmenu defaults: shown, enabled, and a normal item unless
    // type says separator.
    entry.visible = properties.value("visible", true).toBool();
    entry.enabled = properties.value("enabled", true).toBool();
    entry.separator = properties.value("type").toString() == QLatin1String("separator");
    return entry;
}

} // namespace

GlobalMenuHost::GlobalMenuHost()
    : m_connection(QString())
{
}

GlobalMenuHost::~GlobalMenuHost()
{
    // Drops the named connection, then gives the daemon five seconds to exit after terminate()
    // before kill().
    if (m_connection.isConnected())
        QDBusConnection::disconnectFromBus(QLatin1String(kConnectionName));
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        if (!m_bus.waitForFinished(5000)) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }
}

bool GlobalMenuHost::start()
{
    const QString config = m_dir.filePath("bus.conf");
    QFile file(config);
    // Fails early when the temporary folder could not be made; that folder is also where the
    // daemon creates its socket, through the tmpdir listen address.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(QString::fromLatin1(kBusConfig).arg(m_dir.path()).toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the bus configuration in %1").arg(m_dir.path());
        return false;
    }
    file.close();
    m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon as this very child, so terminate() reaches it, and
    // --print-address=1 writes its address to standard output, which is read below.
    m_bus.start(QStringLiteral("dbus-daemon"), {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (!m_bus.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon could not be started");
        return false;
    }
    // It prints its address once it accepts connections.
    const QDeadlineTimer deadline(30000);
    // Waits up to 30 seconds, in 100 ms steps, for a whole line and stops early if the daemon
    // exits; an empty read then fails start().
    while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() == QProcess::Running)
        m_bus.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    m_connection = QDBusConnection::connectToBus(m_address, QLatin1String(kConnectionName));
    if (!m_connection.isConnected()) {
        m_error = QStringLiteral("cannot connect to the bus: %1").arg(m_connection.lastError().message());
        return false;
    }
    // Only Q_SCRIPTABLE slots are exported, so the bus sees RegisterWindow and UnregisterWindow
    // under the interface named by Q_CLASSINFO.
    if (!m_connection.registerObject(QStringLiteral("/com/canonical/AppMenu/Registrar"), this,
                                     QDBusConnection::ExportScriptableSlots)
        || !m_connection.registerService(QStringLiteral("com.canonical.AppMenu.Registrar"))) {
        m_error = QStringLiteral("cannot take the menu registrar's name: %1").arg(m_connection.lastError().message());
        return false;
    }
    return true;
}

void GlobalMenuHost::RegisterWindow(uint windowId, const QDBusObjectPath& menuObjectPath)
{
    Q_UNUSED(windowId)
    m_service = message().service();
    m_path = menuObjectPath.path();
}

void GlobalMenuHost::UnregisterWindow(uint windowId)
{
    Q_UNUSED(windowId)
}

void GlobalMenuHost::forget()
{
    m_service.clear();
    m_path.clear();
}

GlobalMenuHost::Entry GlobalMenuHost::layout(QString* error)
{
    if (!hasMenu()) {
        if (error)
            *error = QStringLiteral("no menu bar was handed over");
        return {};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, QLatin1String(kMenuInterface),
                                                       QStringLiteral("GetLayout"));
    // Parent id 0 is the root, depth -1 asks for the whole tree, and an empty property list asks
    // for every property.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, 10000);
    // The reply carries the layout revision first and the root node second, hence at least two
    // arguments and index 1 below.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        if (error)
            *error = QStringLiteral("the menu bar could not be read: %1").arg(reply.errorMessage());
        return {};
    }
    return readEntry(reply.arguments().at(1).value<QDBusArgument>());
}

GlobalMenuHost::Entry GlobalMenuHost::find(const QString& menu, const QString& item, QString* error)
{
    // Only the bar's direct children are searched as menus and their direct children as items;
    // deeper submenus are not looked at, and separators never match.
    const Entry bar = layout(error);
    for (const Entry& top : bar.children) {
        if (top.label != menu)
            continue;
        for (const Entry& entry : top.children) {
            if (!entry.separator && entry.label == item) {
                Entry found = entry;
                // The enclosing menu's id goes with the item, so that click() can send AboutToShow
                // for that menu before the event.
                found.menuId = top.id;
                return found;
            }
        }
    }
    // Keeps any message layout() already set, so a read failure is reported instead of a missing
    // item.
    if (error && error->isEmpty())
        *error = QStringLiteral("no item \"%1\" in the menu \"%2\"").arg(item, menu);
    return {};
}

bool GlobalMenuHost::click(const QString& menu, const QString& item, QString* error)
{
    QString why;
    const Entry found = find(menu, item, &why);
    if (found.id < 0 || !found.visible || !found.enabled) {
        // A missing item reports find()'s reason; otherwise visible picks the word, so an item
        // both hidden and disabled reads as hidden.
        if (error && found.id < 0)
            *error = why;
        else if (error)
            *error = QStringLiteral("the item \"%1\" is %2").arg(item, found.visible ? "disabled" : "hidden");
        return false;
    }
    // A panel asks the application to get the menu ready before it opens it.
    QDBusMessage open = QDBusMessage::createMethodCall(m_service, m_path, QLatin1String(kMenuInterface),
                                                       QStringLiteral("AboutToShow"));
    open << found.menuId;
    m_connection.call(open, QDBus::Block, 10000);
    QDBusMessage clicked = QDBusMessage::createMethodCall(m_service, m_path, QLatin1String(kMenuInterface),
                                                          QStringLiteral("Event"));
    // The event arguments are the item id, the event name, data as a variant holding 0, and
    // timestamp 0.
    clicked << found.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
            << uint(0);
    // An item may end the application at once: no answer is waited for.
    if (!m_connection.send(clicked)) {
        if (error)
            *error = QStringLiteral("the click could not be sent: %1").arg(m_connection.lastError().message());
        return false;
    }
    return true;
}
