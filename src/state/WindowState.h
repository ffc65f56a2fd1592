/*
 * Declares the window registry shared by its .cpp: an enum of the known windows and maps keyed by
 * name or enum value. Lookups go by title, so the title map is what ties each enum value to a live
 * window.
 */
#pragma once

#include <QMap>
#include <QString>

class QWindow;

// Finds the top-level QML windows by their title and remembers which are open and
// active, as the windows report it.
class WindowState
{
public:
    enum WindowName {
        Main = 0,
        Update = 1,
        Setting = 2,
        About = 3,
        CopyTransTrigger = 4,
        CopyTransDetail = 5,
        Term = 6,
        TermSent = 7,
    };

    static WindowState* instance();

    static QWindow* findWindowByTitle(const QString& title);
    static qint64 windowIdByTitle(const QString& title);
    QWindow* findWindow(WindowName window) const;
    QWindow* findWindow(const QString& name) const;

    void addWindowId(WindowName window);
    void addWindowId(const QString& name);
    void setWindowActive(WindowName window, bool active);
    void setWindowActive(const QString& name, bool active);
    void removeWindowId(WindowName window);
    void removeWindowId(const QString& name);

    // isActive returns false for an enum value that has no entry.
    bool isRegistered(const QString& name) const { return m_names.contains(name); }
    QString title(WindowName window) const { return m_titles.value(window); }
    bool isActive(WindowName window) const { return m_active.value(window); }
    bool hasWindowId(WindowName window) const { return m_ids.contains(window); }
    // Returns 0 when no id was recorded.
    quint64 windowId(WindowName window) const { return m_ids.value(window); }

private:
    WindowState();

    // QML-side names such as "copyTransTrigger", mapped to their enum values.
    QMap<QString, WindowName> m_names;
    QMap<WindowName, QString> m_titles;
    // Filled only by addWindowId and emptied by removeWindowId.
    QMap<WindowName, quint64> m_ids;
    QMap<WindowName, bool> m_active;
};
