/*
 * Drives a running application from a test by reading a JSON map the application writes and by
 * sending real X input through the xdotool program. The map lists its windows, and for each item
 * its object-name path, rectangle, text, enabled and focus state. Every lookup reads the file
 * again, so the polling helpers waitFor, waitItem and waitSteady see each new write. clickIn turns
 * an item's rectangle from window pixels into screen pixels using the device ratio and the
 * window's X geometry, then focuses the window, moves the pointer and clicks. fill, signIn and
 * chooseMenuEntry build on click, which needs setMainWindow to have been called first.
 */
#include "AppDriver.h"

#include "AppProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

AppDriver::AppDriver(AppProcess& app, const QString& mapPath)
    : m_app(app)
    , m_mapPath(mapPath)
{
}

QJsonArray AppDriver::windows() const
{
    QFile file(m_mapPath);
    // A map that is missing or cannot be opened, as before the application's first write, gives an
    // empty array, so lookups find nothing and pollers keep waiting.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not JSON, or JSON whose top level is not an array, also gives an empty array.
    return QJsonDocument::fromJson(file.readAll()).array();
}

bool AppDriver::hasWindow(const QString& objectName) const
{
    for (const QJsonValue& w : windows()) {
        if (w.toObject().value("window").toString() == objectName)
            return true;
    }
    return false;
}

AppDriver::Item AppDriver::item(const QString& window, const QStringList& names) const
{
    for (const QJsonValue& w : windows()) {
        if (w.toObject().value("window").toString() != window)
            continue;
        for (const QJsonValue& v : w.toObject().value("items").toArray()) {
            const QJsonObject o = v.toObject();
            const QStringList path = o.value("path").toString().split('/');
            // The last name must equal the item's own last path segment exactly.
            if (path.last() != names.last())
                continue;
            // The other names are matched in order, each taking the first ancestor equal to it.
            // For example, names {"signWindow", "loginButton"} match
            // "root/signWindow/form/loginButton": at reaches 1 at "signWindow", and "root" and
            // "form" are skipped.
            int at = 0;
            for (int i = 0; i < path.size() - 1 && at < names.size() - 1; ++i) {
                if (path.at(i) == names.at(at))
                    ++at;
            }
            if (at != names.size() - 1)
                continue;
            // The first matching item in map order wins, even if later items match too.
            Item found;
            found.found = true;
            // The rectangle is in the window's own pixels; a missing key reads as 0.
            found.rect = QRectF(o.value("x").toDouble(), o.value("y").toDouble(), o.value("w").toDouble(),
                                o.value("h").toDouble());
            found.text = o.value("text").toString();
            found.enabled = o.value("enabled").toBool();
            found.focused = o.value("focus").toBool();
            return found;
        }
    }
    return {};
}

bool AppDriver::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done is checked before the time limit, so a condition that already holds returns true even
    // with a timeout of 0. Waiting stops early once the application's process has ended.
    while (!done()) {
        if (timer.elapsed() > timeoutMs || m_app.process().state() == QProcess::NotRunning)
            return false;
        // qWait keeps the test's event loop turning for 20 ms between looks.
        QTest::qWait(20);
    }
    return true;
}

int AppDriver::serial() const
{
    const QJsonArray all = windows();
    // The serial is read from the first window entry only.
    return all.isEmpty() ? 0 : all.first().toObject().value("serial").toInt();
}

bool AppDriver::waitSteady(const std::function<QString()>& state, int writes, int timeoutMs)
{
    // Starting with an empty last value and since at -1 means the first non-empty read never
    // counts as steady.
    QString last;
    int since = -1;
    return waitFor([&] {
        const int now = serial();
        const QString read = state();
        // Any change, or an empty read, restarts the count at the current serial. For example,
        // with writes 2: "A" read at serial 5 sets since to 5; the same "A" at serial 6 gives 1,
        // which is not enough; at serial 7 it gives 2, which counts as steady.
        if (read.isEmpty() || read != last) {
            last = read;
            since = now;
            return false;
        }
        return now - since >= writes;
    }, timeoutMs);
}

AppDriver::Item AppDriver::waitItem(const QString& window, const QStringList& names, int timeoutMs)
{
    Item found;
    // A positive width is also required, so an item that is listed but not yet laid out keeps the
    // wait going. After a timeout the result is whatever the last look gave.
    waitFor([&] { return (found = item(window, names)).found && found.rect.width() > 0; }, timeoutMs);
    return found;
}

bool AppDriver::xdo(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    // Success needs xdotool to finish within 10 s with exit code 0.
    if (xdotool.waitForFinished(10000) && xdotool.exitCode() == 0)
        return true;
    // A step that fails here says no more than "cannot type": keep xdotool's own words.
    qWarning("xdotool %s failed (%s): %s", qPrintable(arguments.join(' ')),
             xdotool.state() == QProcess::NotRunning ? qPrintable(QString::number(xdotool.exitCode()))
                                                     : "no answer in 10 s",
             xdotool.readAllStandardError().constData());
    return false;
}

bool AppDriver::click(const QStringList& names)
{
    return clickIn("mainWindow", m_mainWindow, names);
}

bool AppDriver::clickIn(const QString& window, const QString& windowId, const QStringList& names)
{
    const Item target = waitItem(window, names);
    if (!target.found) {
        // Every window:path pair in the map goes into the warning, so a failed lookup shows what
        // was actually there.
        QStringList shown;
        for (const QJsonValue& w : windows()) {
            for (const QJsonValue& v : w.toObject().value("items").toArray())
                shown << w.toObject().value("window").toString() + ":" + v.toObject().value("path").toString();
        }
        qWarning("no visible item %s in the window %s; shown: %s", qPrintable(names.join('/')), qPrintable(window),
                 qPrintable(shown.join(' ')));
        return false;
    }
    // The window's place is asked of the X server, in screen pixels.
    const QRect geometry = AppProcess::windowGeometry(windowId);
    // For example, an item at (10, 20) sized 100×40 with ratio 2 has centre (60, 40) scaled to
    // (120, 80). With the window at (300, 200), the pointer goes to (420, 280).
    const QPointF centre = target.rect.center() * m_ratio;
    // The window is focused with --sync before the pointer moves and the button is pressed, so the
    // click lands in a window that already has focus.
    return xdo({"windowfocus", "--sync", windowId})
           && movePointer(QPoint(geometry.x() + qRound(centre.x()), geometry.y() + qRound(centre.y())))
           && xdo({"click", "1"});
}

QPoint AppDriver::pointer()
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getmouselocation", "--shell"});
    // A run that does not finish within 10 s gives (-1, -1).
    if (!xdotool.waitForFinished(10000))
        return {-1, -1};
    const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput());
    QPoint at(-1, -1);
    // --shell prints lines such as "X=…" and "Y=…". A coordinate with no such line stays at -1.
    for (const QString& line : out.split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

bool AppDriver::movePointer(const QPoint& to)
{
    // Not "mousemove --sync": it waits for the pointer to leave where it was, so it
    // never returns when an earlier client already left the pointer on the target.
    if (!xdo({"mousemove", QString::number(to.x()), QString::number(to.y())}))
        return false;
    QElapsedTimer timer;
    timer.start();
    // The server is polled for up to 10 s until it reports the pointer exactly at the target.
    while (timer.elapsed() < 10000) {
        if (pointer() == to)
            return true;
        QTest::qWait(20);
    }
    qWarning("the pointer did not reach %d,%d (it is at %d,%d)", to.x(), to.y(), pointer().x(), pointer().y());
    return false;
}

bool AppDriver::fill(const QStringList& names, const QString& text)
{
    // ctrl+a then BackSpace empties the field before typing. --clearmodifiers releases any held
    // modifier keys while those keys are sent, and the text is typed with 15 ms between keys.
    return click(names) && xdo({"key", "--clearmodifiers", "ctrl+a", "BackSpace"})
           && xdo({"type", "--delay", "15", text});
}

bool AppDriver::chooseMenuEntry(const QStringList& button, int downs)
{
    // Counts the visible X windows belonging to the application's process id.
    auto shownWindows = [this] {
        QProcess xdotool;
        xdotool.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(m_app.process().processId())});
        xdotool.waitForFinished(10000);
        return QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
    };
    // Counted before the click, so the menu shows up as one more window than before.
    const int before = shownWindows();
    if (!click(button))
        return false;
    // The menu takes the keyboard once it shows.
    if (!waitFor([&] { return shownWindows() > before; }, 30000))
        return false;
    // For example, downs 2 sends Down, Down, Return with 60 ms between keys; 0 or less sends only
    // Return.
    QStringList keys;
    for (int i = 0; i < downs; ++i)
        keys << "Down";
    keys << "Return";
    return xdo(QStringList{"key", "--delay", "60"} + keys);
}

bool AppDriver::signIn(const QString& user, const QString& password)
{
    // The sign-in form's login button gets up to 30 s to appear. After that, each step runs only
    // if the one before it succeeded.
    return waitItem("mainWindow", {"signWindow", "loginButton"}, 30000).found
           && fill({"subPageLoader", "nameInput"}, user) && fill({"subPageLoader", "passwdInput"}, password)
           && click({"loginButton"});
}
