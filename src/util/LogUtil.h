#pragma once

#include <QString>
#include <QVariantMap>

// The logging facade of the portable code. It deliberately writes nothing: call
// sites keep their texts (class and method, "%1" placeholders) so that a sink can
// be added in one place without touching them.
class LogUtil
{
public:
    static void log(const QString& format) { Q_UNUSED(format) }
    static void log(const QString& format, const QString& a1)
    {
        Q_UNUSED(format) Q_UNUSED(a1)
    }
    static void log(const QString& format, const QString& a1, const QString& a2)
    {
        Q_UNUSED(format) Q_UNUSED(a1) Q_UNUSED(a2)
    }
    static void log(const QString& format, const QString& a1, const QString& a2,
                    const QString& a3)
    {
        Q_UNUSED(format) Q_UNUSED(a1) Q_UNUSED(a2) Q_UNUSED(a3)
    }
    static void log(const QString& format, const QString& a1, const QString& a2,
                    const QString& a3, const QString& a4)
    {
        Q_UNUSED(format) Q_UNUSED(a1) Q_UNUSED(a2) Q_UNUSED(a3) Q_UNUSED(a4)
    }
    static void log(const QString& format, const QString& a1, const QString& a2,
                    const QString& a3, const QString& a4, const QString& a5)
    {
        Q_UNUSED(format) Q_UNUSED(a1) Q_UNUSED(a2) Q_UNUSED(a3) Q_UNUSED(a4) Q_UNUSED(a5)
    }
    static void log(const QVariantMap& map) { Q_UNUSED(map) }
};
