#pragma once

#include <QJsonArray>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class AppProcess;

// Drives the real executable with real X input (xdotool) and reads where its items
// are from the item map it writes when GLOSSAMER_TEST_ITEM_MAP is set.
class AppDriver
{
public:
    struct Item
    {
        bool found = false;
        QRectF rect;
        QString text;
        bool enabled = false;
        bool focused = false;
    };

    AppDriver(AppProcess& app, const QString& mapPath);

    // The visible QML windows in the map, each {"window", "title", "active", "items"}.
    QJsonArray windows() const;
    bool hasWindow(const QString& objectName) const;
    // The item of the window whose object-name path ends with `names` in order (gaps
    // allowed before the last name, which must be the item's own).
    Item item(const QString& window, const QStringList& names) const;
    Item waitItem(const QString& window, const QStringList& names, int timeoutMs = 10000);
    // Polls (with the event loop turning) until done or the time is up or the
    // application has gone.
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);
    // The number of the map's last write (0 before the first).
    int serial() const;
    // Waits until what `state` reads from the map has stayed the same over `writes` new
    // writes of it: still once the application has laid its items out again that often,
    // however slowly it runs. An empty state is never steady.
    bool waitSteady(const std::function<QString()>& state, int writes, int timeoutMs);

    // Clicks the centre of a main-window item, after focusing the main window as a
    // window manager would.
    bool click(const QStringList& names);
    // The same in another window of the application, known by its object name and X id.
    bool clickIn(const QString& window, const QString& windowId, const QStringList& names);
    bool fill(const QStringList& names, const QString& text);
    // Once the sign-in form shows: types the name and password into it and presses its
    // button, as a user does (the main window must be set).
    bool signIn(const QString& user, const QString& password);
    // Clicks a main-window button that opens a menu of the desktop and, once the menu
    // shows (it takes the keyboard), chooses its entry so many steps down.
    bool chooseMenuEntry(const QStringList& button, int downs);

    void setMainWindow(const QString& windowId) { m_mainWindow = windowId; }
    // Screen pixels per pixel of the application's windows (QT_SCALE_FACTOR): the map's
    // places are in the windows' own pixels, X's in the screen's.
    void setDeviceRatio(qreal ratio) { m_ratio = ratio; }
    static bool xdo(const QStringList& arguments);
    // Where the X server has the pointer; (-1, -1) when it cannot be asked.
    static QPoint pointer();
    // Moves the pointer and waits until the server has it there.
    static bool movePointer(const QPoint& to);

private:
    AppProcess& m_app;
    QString m_mapPath;
    QString m_mainWindow;
    qreal m_ratio = 1;
};
