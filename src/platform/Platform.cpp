#include "platform/Platform.h"

#include "platform/fake/FakePlatform.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11Platform.h"

#include "platform/GlobalMouseMonitor.h"
#include "platform/HotkeyGrabber.h"
#include "util/WindowPlacement.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QStandardPaths>

// Debug lines only when asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcPlatform, "glossamer.platform", QtInfoMsg)

namespace {
std::unique_ptr<Platform>& current()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}

// Chosen before the application object existed (start-up reads settings that
// early), so the kind of desktop was not known yet.
bool& provisional()
{
    static bool value = false;
    return value;
}

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Targets that describe a clipboard rather than hold its content, and Qt's own
// alias of an image: written back they would be offered twice.
bool isMetaFormat(const QString& format)
{
    static const QStringList meta { QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"),
                                    QStringLiteral("TIMESTAMP"), QStringLiteral("SAVE_TARGETS"),
                                    QStringLiteral("application/x-qt-image") };
    return meta.contains(format);
}
}

Platform::Platform(QObject* parent)
    : QObject(parent)
    , m_defaults(std::make_unique<UserDefaults>())
{
}

Platform::~Platform() = default;

Platform* Platform::instance()
{
    std::unique_ptr<Platform>& platform = current();
    if (!platform || (provisional() && hasGuiApplication())) {
        provisional() = !hasGuiApplication();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            platform = std::make_unique<X11Platform>();
        else
            platform = std::make_unique<FakePlatform>();
        qCDebug(lcPlatform) << "platform:" << platform->name();
    }
    return platform.get();
}

void Platform::install(Platform* platform)
{
    provisional() = false;
    current().reset(platform);
}

QVariant Platform::userDefaultValue(const QString& key)
{
    return m_defaults->value(key);
}

bool Platform::setUserDefaultValue(const QString& key, const QVariant& value)
{
    return m_defaults->setValue(key, value);
}

void Platform::setUserDefaultValueSoon(const QString& key, const QVariant& value)
{
    m_defaults->setValueSoon(key, value);
}

bool Platform::writePendingUserDefaults()
{
    return m_defaults->writePending();
}

bool Platform::removeUserDefault(const QString& key)
{
    return m_defaults->remove(key);
}

QString Platform::userDefaultsFile()
{
    return m_defaults->filePath();
}

bool Platform::prefersDarkAppearance() const
{
    if (!hasGuiApplication())
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QString Platform::folder(Folder kind) const
{
    switch (kind) {
    case Folder::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case Folder::Library: {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(path);
        return path;
    }
    case Folder::Temporary:
        break;
    }
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

std::optional<QMargins> Platform::frameExtentsAhead(QWindow*, const QSize&)
{
    return std::nullopt;
}

std::optional<QMargins> Platform::frameExtentsDrawn(const QWindow* window, const QSize& screen)
{
    if (!window)
        return std::nullopt;
    const QMargins frame = window->frameMargins();
    return WindowPlacement::isLikelyFrame(frame, screen) ? std::optional<QMargins>(frame) : std::nullopt;
}

QRect Platform::availableGeometryAt(const QPoint& point) const
{
    QScreen* screen = hasGuiApplication() ? QGuiApplication::screenAt(point) : nullptr;
    if (!screen && hasGuiApplication())
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : screenGeometryAt(point);
}

bool Platform::readClipboard(ClipboardFormats* formats)
{
    formats->clear();
    QClipboard* clipboard = hasGuiApplication() ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data)
        return false;
    int listed = 0;
    for (const QString& format : data->formats()) {
        if (isMetaFormat(format))
            continue;
        ++listed;
        const QByteArray bytes = data->data(format);
        // A format whose bytes cannot be read is left out.
        if (!bytes.isNull())
            formats->append({ format, bytes });
    }
    // Formats offered but none readable: the clipboard could not be read.
    return listed == 0 || !formats->isEmpty();
}

void Platform::writeClipboard(const ClipboardFormats& formats)
{
    QClipboard* clipboard = hasGuiApplication() ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    if (formats.isEmpty()) {
        clipboard->clear(QClipboard::Clipboard);
        return;
    }
    auto* data = new QMimeData();
    for (const auto& format : formats) {
        if (!isMetaFormat(format.first))
            data->setData(format.first, format.second);
    }
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

void Platform::beginSelectionGesture(quint32 serverTime)
{
    Q_UNUSED(serverTime)
}

QString Platform::capturedSelection() const
{
    return m_captured;
}

void Platform::cancelCapture()
{
    m_captured.clear();
}

void Platform::landCapture(const QString& text)
{
    m_captured = text;
    if (!text.isEmpty())
        emit selectionCaptured();
    emit captureEnded();
}

void Platform::makeFloatingPanel(QWindow* window)
{
    if (!window)
        return;
    const bool wasVisible = window->isVisible();
    // Unmanaged (override-redirect on X11): a window manager stacks a full-screen
    // window above its stays-on-top layer, but never above a window it does not
    // manage; nor does it move such a window to another desktop or give it the focus.
    window->setFlags(window->flags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                     | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    // New flags reach a shown window only when it is shown again.
    if (wasVisible)
        window->setVisible(true);
}
