/*
 * Picks Qt Quick's software scene graph when the environment or the device folder shows that
 * OpenGL would only rasterise on the CPU, and otherwise leaves Qt's default.
 */
#include "app/RenderBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>

namespace {
bool isSet(const QProcessEnvironment& env, const QString& name)
{
    const QString value = env.value(name).trimmed().toLower();
    // After trimming and lowering, "1" or "yes" counts as set, while an empty value, "0" and "
    // False " do not.
    return !value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("false");
}

bool hasGraphicsDevice(const QString& devices)
{
    const QDir dri(devices + QStringLiteral("/dri"));
    if (!dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")},
                      QDir::System | QDir::Files).isEmpty())
        return true;
    // The proprietary NVIDIA driver may run without any DRM node.
    return QFileInfo::exists(devices + QStringLiteral("/nvidiactl"));
}
}

QString RenderBackend::choose(const QProcessEnvironment& env, const QString& devices)
{
    // Either variable already names a backend, so nothing is overridden.
    if (!env.value(QStringLiteral("QT_QUICK_BACKEND")).isEmpty()
        || !env.value(QStringLiteral("QMLSCENE_DEVICE")).isEmpty())
        return QString();
    const QString gallium = env.value(QStringLiteral("GALLIUM_DRIVER")).toLower();
    const bool cpuDriver = gallium == QLatin1String("llvmpipe") || gallium == QLatin1String("softpipe")
        || gallium == QLatin1String("swr");
    if (isSet(env, QStringLiteral("LIBGL_ALWAYS_SOFTWARE")) || cpuDriver || !hasGraphicsDevice(devices))
        return QStringLiteral("software");
    return QString();
}

QString RenderBackend::apply()
{
    // Only a non-empty choice is set; an empty one leaves the backend to Qt.
    const QString backend = choose(QProcessEnvironment::systemEnvironment());
    if (!backend.isEmpty())
        QQuickWindow::setSceneGraphBackend(backend);
    return backend;
}
