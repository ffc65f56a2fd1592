#include "platform/Platform.h"

#include "platform/FakePlatform.h"
#include "platform/UserDefaults.h"
#include "platform/X11Platform.h"

#include <QDir>
#include <QGuiApplication>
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

void Platform::setUserDefaultValue(const QString& key, const QVariant& value)
{
    m_defaults->setValue(key, value);
}

void Platform::removeUserDefault(const QString& key)
{
    m_defaults->remove(key);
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

QRect Platform::availableGeometryAt(const QPoint& point) const
{
    QScreen* screen = hasGuiApplication() ? QGuiApplication::screenAt(point) : nullptr;
    if (!screen && hasGuiApplication())
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : screenGeometryAt(point);
}
