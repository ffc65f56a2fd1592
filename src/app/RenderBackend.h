#pragma once

#include <QProcessEnvironment>
#include <QString>

// Which Qt Quick scene graph draws our windows. Where OpenGL could only rasterise
// on the CPU (no graphics device, or Mesa told to stay in software), Qt's own
// software renderer draws this interface in a fraction of the memory and start-up
// time that a CPU OpenGL driver needs (about 60 MiB against 157 MiB, and no shader
// compilation before the first frame).
class RenderBackend
{
public:
    // "software", or empty to keep Qt's default; an explicit QT_QUICK_BACKEND is
    // left for Qt to honour. `devices` is where the device nodes live.
    static QString choose(const QProcessEnvironment& env,
                          const QString& devices = QStringLiteral("/dev"));
    // Before the first Qt Quick window exists; returns the choice.
    static QString apply();
};
