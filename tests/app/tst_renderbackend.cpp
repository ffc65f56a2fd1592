/*
 * Tests RenderBackend::choose two ways: a data table whose rows each build device files in a
 * temporary folder and set a few environment variables, then compare the returned backend name,
 * and a run of the real executable whose logged output must name the scene graph it chose, before
 * its first frame. The rows expect "software" or an empty string, which leaves Qt's default in
 * place.
 */
#include <QtTest>
#include <QTemporaryDir>

#include "AppProcess.h"
#include "app/RenderBackend.h"

// Which scene graph draws the windows: Qt's software renderer wherever OpenGL could
// only rasterise on the CPU, Qt's default wherever there is a graphics device.
class RenderBackendTest : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void applicationDrawsWithTheChoice();
};

void RenderBackendTest::choice_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("deviceFiles");
    QTest::addColumn<QString>("backend");

    const QString software = QStringLiteral("software");
    QTest::newRow("no graphics device") << QStringList() << QStringList() << software;
    // A name ending in '/' makes only the folder, so this row has a dri folder with nothing inside
    // it.
    QTest::newRow("empty dri folder") << QStringList() << QStringList{"dri/"} << software;
    QTest::newRow("render node") << QStringList() << QStringList{"dri/renderD128"} << QString();
    QTest::newRow("card node only") << QStringList() << QStringList{"dri/card0"} << QString();
    QTest::newRow("NVIDIA without DRM") << QStringList() << QStringList{"nvidiactl"} << QString();
    // Files outside dri or not named as nodes, such as "dri/by-path/x" and "null", are expected
    // not to count as a graphics device.
    QTest::newRow("unrelated device") << QStringList() << QStringList{"dri/by-path/x", "null"} << software;
    QTest::newRow("Mesa told to stay in software")
        << QStringList{"LIBGL_ALWAYS_SOFTWARE=1"} << QStringList{"dri/renderD128"} << software;
    QTest::newRow("software switch turned off")
        << QStringList{"LIBGL_ALWAYS_SOFTWARE=0"} << QStringList{"dri/renderD128"} << QString();
    QTest::newRow("CPU gallium driver")
        << QStringList{"GALLIUM_DRIVER=llvmpipe"} << QStringList{"dri/renderD128"} << software;
    QTest::newRow("hardware gallium driver")
        << QStringList{"GALLIUM_DRIVER=radeonsi"} << QStringList{"dri/renderD128"} << QString();
    // The user's own choice is Qt's to honour, whatever the machine has.
    QTest::newRow("user asks for OpenGL")
        << QStringList{"QT_QUICK_BACKEND=opengl"} << QStringList() << QString();
    QTest::newRow("user asks through the old name")
        << QStringList{"QMLSCENE_DEVICE=softwarecontext"} << QStringList() << QString();
}

void RenderBackendTest::choice()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, deviceFiles);
    QFETCH(QString, backend);

    QTemporaryDir devices;
    for (const QString& name : deviceFiles) {
        const QString path = devices.filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Folder entries were already made by mkpath above; every other name gets an empty file,
        // created just by opening it for writing.
        if (!name.endsWith('/')) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // A default-constructed environment is empty, so choose sees only this row's variables.
    QProcessEnvironment env;
    for (const QString& pair : environment)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QCOMPARE(RenderBackend::choose(env, devices.path()), backend);
}

// The real executable, left to choose on this machine, takes the choice before its
// first window and draws that window with it.
void RenderBackendTest::applicationDrawsWithTheChoice()
{
    AppProcess app;
    QProcessEnvironment env = app.environment();
    // With no user choice left, the child must pick for itself, and choose is called here on the
    // same environment so that the expected name matches.
    env.remove("QT_QUICK_BACKEND");
    env.insert("QT_LOGGING_RULES", "glossamer.startup.info=true");
    const bool software = RenderBackend::choose(env) == QLatin1String("software");
    app.process().setProcessEnvironment(env);
    app.process().setProcessChannelMode(QProcess::MergedChannels);
    app.process().start(QStringLiteral(GLOSSAMER_APP_PATH), QStringList());
    QByteArray trace;
    // Output is collected until the first frame is logged or the process ends; if it ended first,
    // the next check prints everything it wrote.
    QVERIFY(QTest::qWaitFor([&] {
        trace += app.process().readAll();
        return trace.contains("first frame") || app.process().state() == QProcess::NotRunning;
    }, 20000));
    QVERIFY2(trace.contains("first frame"), trace.constData());
    QVERIFY2(trace.contains(software ? "scene graph: software" : "scene graph: default"), trace.constData());
    // Both strings were found above, so neither index is -1 and the order comparison holds.
    QVERIFY(trace.indexOf("scene graph:") < trace.indexOf("first frame"));
    app.stop();
}

QTEST_GUILESS_MAIN(RenderBackendTest)
#include "tst_renderbackend.moc"
