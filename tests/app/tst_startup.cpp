/*
 * Tests the application's startup. It runs the Startup helpers that pick a language and a font
 * level from stored settings, and the exit path when the main QML yields no object. It also starts
 * the real executable through AppProcess and checks the main window's first size and position.
 * Further cases cover the saved frame that is used once, and that Quick Controls are not imported
 * before the first frame.
 */
#include <QtTest>
#include <QQmlApplicationEngine>
#include <QSettings>

#include "AppProcess.h"
#include "app/Startup.h"

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void language_data();
    void language();
    void fontSize_data();
    void fontSize();
    void mainQmlWithoutObjectEndsWithMinusOne();
    void showsMainWindowSizedForTheScreen();
    void savedFrameIsUsedOnceAndRemoved();
    void quickControlsWaitForTheFirstFrame();
};

void StartupTest::language_data()
{
    // Each row maps a stored language setting to what chooseLanguage returns with "fallback" as
    // the default: only the exact codes en, zh and zh-Hant are kept, while "fr", empty and
    // upper-case "ZH" give the fallback.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("en") << "en" << "en";
    QTest::newRow("zh") << "zh" << "zh";
    QTest::newRow("zh-Hant") << "zh-Hant" << "zh-Hant";
    QTest::newRow("fr falls back") << "fr" << "fallback";
    QTest::newRow("empty falls back") << "" << "fallback";
    QTest::newRow("case matters") << "ZH" << "fallback";
}

void StartupTest::language()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QCOMPARE(Startup::chooseLanguage(stored, "fallback"), chosen);
}

void StartupTest::fontSize_data()
{
    // Rows expect -1 and non-negative numbers back unchanged, 7 included, while -2, empty and
    // non-numeric text give level 0.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("level");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("-2") << "-2" << 0;
    QTest::newRow("no number") << "big" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("7 stays for the largest level") << "7" << 7;
}

void StartupTest::fontSize()
{
    QFETCH(QString, stored);
    QFETCH(int, level);
    QCOMPARE(Startup::fontSizeLevel(stored), level);
}

void StartupTest::mainQmlWithoutObjectEndsWithMinusOne()
{
    QQmlApplicationEngine engine;
    const QUrl url("qrc:/ui/NoSuchFile.qml");
    // Registered before load so it reacts to this load's outcome: a file that yields no root
    // object must end the event loop with -1.
    Startup::watchMainLoad(&engine, url);
    // Set before load, because the engine warns about the missing file while loading.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*NoSuchFile.*"));
    engine.load(url);
    // exec only returns here once the watcher exits the application, and -1 is the exit code it
    // must use.
    QCOMPARE(qApp->exec(), -1);
}

void StartupTest::showsMainWindowSizedForTheScreen()
{
    AppProcess app;
    app.start();
    const QString window = app.waitForWindow("^Glossamer$");
    QVERIFY2(!window.isEmpty(), "no window titled Glossamer");
    // Xvfb's 1600x900 screen, no panels: the reference size, centred.
    QTRY_COMPARE(AppProcess::windowGeometry(window), QRect(160, 90, 1280, 720));
    // The window showing must not be followed by the process ending.
    QCOMPARE(app.process().state(), QProcess::Running);

    // The language chosen from the locale is written back, once the window is up.
    const auto storedLanguage = [&app]() {
        // A fresh QSettings on each call, so every QTRY retry reads the file as it is on disk now.
        return QSettings(app.settingsPath(), QSettings::IniFormat).value("language").toString();
    };
    // Either en or zh is accepted, depending on the locale of the machine running the test.
    QTRY_VERIFY(QStringList({"en", "zh"}).contains(storedLanguage()));
}

void StartupTest::savedFrameIsUsedOnceAndRemoved()
{
    AppProcess app;
    {
        // Scoped so that this QSettings is destroyed, writing its values to the file, before the
        // app starts and reads them.
        QSettings settings(app.settingsPath(), QSettings::IniFormat);
        // Work width|work height|window width|window height, with the work area equal to the test
        // screen.
        settings.setValue("winFrameTemp", "1600|900|1000|650");
        settings.setValue("language", "zh-Hant");
    }
    app.start();
    const QString window = app.waitForWindow("^Glossamer$");
    QVERIFY(!window.isEmpty());
    // The saved 1000x650 is used and centred on the 1600x900 screen: x = (1600-1000)/2 = 300, y =
    // (900-650)/2 = 125.
    QTRY_COMPARE(AppProcess::windowGeometry(window), QRect(300, 125, 1000, 650));
    QSettings settings(app.settingsPath(), QSettings::IniFormat);
    // The frame is consumed at start, while other keys such as language stay as written.
    QVERIFY(!settings.contains("winFrameTemp"));
    QCOMPARE(settings.value("language").toString(), QString("zh-Hant"));
}

// Qt Quick Controls (their plugins and the style's uncompiled QML) cost the sign-in page
// tens of milliseconds and it shows none: nothing may import them before the first frame.
void StartupTest::quickControlsWaitForTheFirstFrame()
{
    AppProcess app;
    // Makes the QML engine log each import and the startup category log its "first frame" message,
    // both into the merged output.
    app.setEnvironmentValue("QML_IMPORT_TRACE", "1");
    app.setEnvironmentValue("QT_LOGGING_RULES", "glossamer.startup.info=true");
    app.process().setProcessChannelMode(QProcess::MergedChannels);
    app.start();
    QByteArray output;
    // readAll drains the channel, so output is accumulated across retries until the marker
    // appears, for up to 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((output += app.process().readAll()).contains("first frame"), 15000);
    // Only what was logged before the first frame counts; imports after it are allowed.
    const QByteArray beforeFrame = output.left(output.indexOf("first frame"));
    // The trace does list the imports.
    QVERIFY(beforeFrame.contains("addLibraryImport: \"QtQuick\""));
    // On failure the whole pre-frame log is printed to show what pulled in Controls.
    QVERIFY2(!beforeFrame.contains("\"QtQuick.Controls\""), beforeFrame.constData());
    QVERIFY(!beforeFrame.contains("\"QtQuick.Templates\""));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"

