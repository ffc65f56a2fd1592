/*
 * Provides the platform services for X11 through Qt, plus one direct XCB query. Cursor and screen
 * answers come from Qt's screen list. copySelectionToClipboard() moves the PRIMARY selection's
 * text into CLIPBOARD. isAccessibilityTrusted() reports whether the X server offers the RECORD
 * extension, asking the server once and caching the answer. styleWindow() and
 * openAccessibilitySettings() only log.
 */
#include "platform/X11Platform.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QX11Info>

#include <cstdlib>
#include <cstring>

// After the Qt headers: X11 macros clash with Qt names.
#include <xcb/xcb.h>

X11Platform::X11Platform(QObject* parent)
    : Platform(parent)
{
}

X11Platform::~X11Platform() = default;

QString X11Platform::name() const
{
    return QStringLiteral("x11");
}

void X11Platform::styleWindow(WId window)
{
    qCDebug(lcPlatform) << "styleWindow" << window;
}

void X11Platform::copySelectionToClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // Selection mode reads PRIMARY. An empty text returns before anything is written, so the
    // clipboard keeps its current contents.
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty()) {
        qCDebug(lcPlatform) << "copySelectionToClipboard: no selection";
        return;
    }
    // A stale time makes the previous clipboard owner ignore our claim.
    if (QX11Info::isPlatformX11())
        QX11Info::setAppTime(QX11Info::getTimestamp());
    clipboard->setText(text, QClipboard::Clipboard);
}

bool X11Platform::isAccessibilityTrusted()
{
    // A negative m_recordAvailable means the server has not been asked yet. It is set to 0 before
    // asking, so a missing connection or a missing reply counts as absent and is never asked
    // again.
    if (m_recordAvailable < 0) {
        m_recordAvailable = 0;
        xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
        if (connection) {
            static const char kRecord[] = "RECORD";
            const xcb_query_extension_cookie_t cookie = xcb_query_extension(
                connection, static_cast<uint16_t>(std::strlen(kRecord)), kRecord);
            xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
            if (reply) {
                m_recordAvailable = reply->present ? 1 : 0;
                std::free(reply);
            }
        }
        qCDebug(lcPlatform) << "RECORD extension" << (m_recordAvailable ? "present" : "absent");
    }
    return m_recordAvailable == 1;
}

void X11Platform::openAccessibilitySettings()
{
    qCDebug(lcPlatform) << "openAccessibilitySettings: nothing to open on X11";
}

QPoint X11Platform::cursorPos() const
{
    return QCursor::pos();
}

QRect X11Platform::screenGeometryAt(const QPoint& point) const
{
    // A point off every screen falls back to the primary screen's geometry.
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen->geometry();
    return primaryScreenGeometry();
}

QRect X11Platform::primaryScreenGeometry() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the result is an empty QRect.
    return screen ? screen->geometry() : QRect();
}
