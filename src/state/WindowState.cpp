/*
 * Keeps, for each known window, its name, its translated title, its native id and whether it is
 * active. Windows are found by scanning QGuiApplication's windows for a matching title.
 * addWindowId records a window's id and marks it active; removeWindowId drops the id and marks it
 * inactive. The string overloads ignore names not in the table.
 */
#include "state/WindowState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

WindowState* WindowState::instance()
{
    static WindowState* s_instance = new WindowState();
    return s_instance;
}

// Titles are translated once, here, in the default context; each QML window must
// translate its own title to the same text or it cannot be found.
WindowState::WindowState()
{
    // One row per enum value; the same row feeds all three maps, so they always hold the same
    // keys.
    const struct {
        WindowName window;
        const char* name;
        QString title;
    } rows[] = {
        {Main, "main", QStringLiteral("Glossamer")},
        {Update, "update", QObject::tr("更新")},
        {Setting, "setting", QObject::tr("设置")},
        {About, "about", QObject::tr("关于")},
        {CopyTransTrigger, "copyTransTrigger", QStringLiteral("Glossamer_CopyTransTrigger")},
        {CopyTransDetail, "copyTransDetail", QStringLiteral("Glossamer_CopyTrans")},
        {Term, "term", QObject::tr("术语库")},
        {TermSent, "termSent", QObject::tr("例句库")},
    };
    for (const auto& row : rows) {
        m_names.insert(QString::fromLatin1(row.name), row.window);
        m_titles.insert(row.window, row.title);
        m_active.insert(row.window, false);
    }
}

QWindow* WindowState::findWindowByTitle(const QString& title)
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        // The first window in allWindows order with an equal title is returned; a second window
        // with that title is never found.
        if (window->title() == title)
            return window;
    }
    return nullptr;
}

qint64 WindowState::windowIdByTitle(const QString& title)
{
    QWindow* window = findWindowByTitle(title);
    // Returns -1 when no window has the title.
    return window ? static_cast<qint64>(window->winId()) : -1;
}

QWindow* WindowState::findWindow(WindowName window) const
{
    return findWindowByTitle(m_titles.value(window));
}

QWindow* WindowState::findWindow(const QString& name) const
{
    auto it = m_names.constFind(name);
    return it == m_names.constEnd() ? nullptr : findWindow(it.value());
}

void WindowState::addWindowId(WindowName window)
{
    // With no matching window, -1 is cast and stored as the all-ones quint64, and the window is
    // still marked active.
    m_ids.insert(window, static_cast<quint64>(windowIdByTitle(m_titles.value(window))));
    m_active.insert(window, true);
}

void WindowState::addWindowId(const QString& name)
{
    auto it = m_names.constFind(name);
    // Unknown names do nothing, which the window reports rely on.
    if (it != m_names.constEnd())
        addWindowId(it.value());
}

void WindowState::setWindowActive(WindowName window, bool active)
{
    // insert replaces the earlier flag for that window.
    m_active.insert(window, active);
}

void WindowState::setWindowActive(const QString& name, bool active)
{
    auto it = m_names.constFind(name);
    if (it != m_names.constEnd())
        setWindowActive(it.value(), active);
}

void WindowState::removeWindowId(WindowName window)
{
    m_ids.remove(window);
    m_active.insert(window, false);
}

void WindowState::removeWindowId(const QString& name)
{
    auto it = m_names.constFind(name);
    if (it != m_names.constEnd())
        removeWindowId(it.value());
}
