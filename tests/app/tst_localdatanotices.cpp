#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "AppDriver.h"
#include "AppProcess.h"
#include "DatabaseFile.h"
#include "DatabaseLock.h"
#include "FullDisk.h"
#include "MappedAppRun.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "TestDesktop.h"

// What the real executable tells of its local database, under a window manager on small
// screens, in both languages at the Large font: the notice that the file is held comes in
// the main window and goes by itself once the file has taken the changes; at the end of a
// run whose changes a full disk took nowhere, the main window stays with a notice that
// says how many, and the run ends once it is answered. Each notice lies inside the window,
// and the window inside the screen.
class LocalDataNoticesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_desktop.reset(); }
    void heldFileToldUntilWritten_data() { rows(); }
    void heldFileToldUntilWritten();
    void changesNotKeptToldAtTheEnd_data() { rows(); }
    void changesNotKeptToldAtTheEnd();

private:
    struct Run : MappedAppRun
    {
        QString folder() const { return app.profileDir() + "/data/Glossamer"; }
        QString database() const { return folder() + "/Glossamer.db"; }
    };
    void rows();
    // The desktop, and a database file of no tables yet, for the run to take.
    void prepare(Run& run);
    // The executable started on the desktop and signed in, its main window maximised where
    // the row says.
    void start(Run& run);
    // The notice of that title in the main window, inside the window, the window inside the
    // screen; a picture of the screen where pictures are kept. Its message.
    QString checkNotice(Run& run, const QString& title, const QString& shot);

    ServiceTestEnv m_env;
    QString m_user = QStringLiteral("notice-user");
    QScopedPointer<TestDesktop> m_desktop;
};

void LocalDataNoticesTest::initTestCase()
{
    if (!TestDesktop::windowManagerInstalled())
        QSKIP("openbox is not installed: these notices are checked under a window manager (tools/install-deps.sh)");
    // The language lists the run keeps in the database come from the service once signed in.
    QVERIFY(m_env.start());
    QVERIFY(ServiceSession::signIn(*m_env.control(), m_user));
}

void LocalDataNoticesTest::rows()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("1280x720-en-large") << QSize(1280, 720) << "en" << false;
    QTest::newRow("768x472-zh-large") << QSize(768, 472) << "zh" << false;
    QTest::newRow("768x472-en-large-main-maximised") << QSize(768, 472) << "en" << true;
}

void LocalDataNoticesTest::prepare(Run& run)
{
    QFETCH(QSize, screen);
    QFETCH(QString, language);
    m_desktop.reset(new TestDesktop(screen));
    QVERIFY2(m_desktop->start(), qPrintable(m_desktop->errorText()));
    m_desktop->enter();
    QSettings settings(run.app.settingsPath(), QSettings::IniFormat);
    settings.setValue("language", language);
    // Large.
    settings.setValue("fontSize", "2");
    QVERIFY(QDir().mkpath(run.folder()));
    QVERIFY(DatabaseFile::run(run.database(), "PRAGMA user_version = 1"));
}

void LocalDataNoticesTest::start(Run& run)
{
    QFETCH(bool, maximised);
    run.app.start();
    run.mainId = run.app.waitForWindow("^Glossamer$");
    QVERIFY2(!run.mainId.isEmpty(), "no main window");
    run.driver.setMainWindow(run.mainId);
    QVERIFY(run.driver.signIn(m_user, "pw-" + m_user));
    QVERIFY2(run.driver.waitItem("mainWindow", {"sidebar", "termButton"}, 30000).found, "not signed in");
    if (maximised)
        QVERIFY(m_desktop->maximise(run.mainId));
}

QString LocalDataNoticesTest::checkNotice(Run& run, const QString& title, const QString& shot)
{
    AppDriver& driver = run.driver;
    const bool shown = driver.waitFor(
        [&] { return driver.item("mainWindow", {"dialogTitle"}).text == title; }, 60000);
    if (!shown) {
        QTest::qFail(qPrintable("no notice \"" + title + "\" in the main window"), __FILE__, __LINE__);
        return QString();
    }
    // Laid out at its size before it is measured.
    driver.waitSteady([&] {
        const AppDriver::Item sure = driver.item("mainWindow", {"sureButton"});
        return sure.found ? QString("%1,%2,%3,%4").arg(sure.rect.x()).arg(sure.rect.y()).arg(sure.rect.width())
                                .arg(sure.rect.height())
                          : QString();
    }, 3, 30000);
    const QString folder = qEnvironmentVariable("GLOSSAMER_TEST_BINARY_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder + "/screenshots"))
        m_desktop->grab().save(folder + "/screenshots/onscreen-" + shot + ".png");
    const QRect client = AppProcess::windowGeometry(run.mainId);
    const QRectF window(QPointF(0, 0), QSizeF(client.size()));
    for (const QString& name : {"dialogTitle", "dialogMessage", "sureButton"}) {
        const AppDriver::Item item = driver.item("mainWindow", {name});
        if (!item.found || !window.contains(item.rect)) {
            QTest::qFail(qPrintable(QString("%1: %2 at %3,%4 %5x%6 leaves the window of %7x%8").arg(shot, name)
                                        .arg(item.rect.x()).arg(item.rect.y()).arg(item.rect.width())
                                        .arg(item.rect.height()).arg(client.width()).arg(client.height())),
                         __FILE__, __LINE__);
            return QString();
        }
    }
    const QRect frame = m_desktop->frameGeometry(run.mainId);
    if (!QRect(QPoint(0, 0), m_desktop->screenSize()).contains(frame)) {
        QTest::qFail(qPrintable(shot + ": the main window leaves the screen"), __FILE__, __LINE__);
        return QString();
    }
    return driver.item("mainWindow", {"dialogMessage"}).text;
}

void LocalDataNoticesTest::heldFileToldUntilWritten()
{
    QFETCH(QString, language);
    Run run;
    prepare(run);
    if (QTest::currentTestFailed())
        return;
    // Another program reads the file from before the start to after the notice.
    DatabaseLock reader(run.database(), DatabaseLock::Kind::Read);
    QVERIFY(reader.isHeld());
    start(run);
    if (QTest::currentTestFailed())
        return;
    const QString title = language == "en" ? "Local data cannot be saved for now" : "本地数据暂时无法保存";
    const QString message = checkNotice(run, title, QString("held-") + QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(message.contains(language == "en" ? "written at the next start" : "下次启动时写入"), qPrintable(message));

    reader.release();
    QVERIFY2(run.driver.waitFor([&] { return !run.driver.item("mainWindow", {"dialogTitle"}).found; }, 60000),
             "the notice stays after the file has taken the changes");
    QVERIFY(run.driver.waitFor([&] {
        return DatabaseFile::rows(run.database(), "SELECT count(*) FROM defaultkv WHERE key = 'textTrans_supportLang'")
            == QList<QStringList>{{"1"}};
    }, 60000));
}

void LocalDataNoticesTest::changesNotKeptToldAtTheEnd()
{
    QFETCH(QString, language);
    Run run;
    FullDisk disk(run.folder());
    if (!disk.isMounted())
        QSKIP("no file system of our own can be mounted here");
    prepare(run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(disk.fill());
    start(run);
    if (QTest::currentTestFailed())
        return;
    // Told while the run goes on; the notice answered.
    checkNotice(run, language == "en" ? "Local data cannot be saved for now" : "本地数据暂时无法保存",
                QString("full-") + QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(run.driver.click({"sureButton"}));
    QVERIFY(run.driver.waitFor([&] { return !run.driver.item("mainWindow", {"dialogTitle"}).found; }, 30000));

    // Quit as a user does; the window stays for the last word.
    QVERIFY(AppDriver::xdo({"windowactivate", "--sync", run.mainId}));
    QVERIFY(AppDriver::xdo({"key", "--window", run.mainId, "ctrl+q"}));
    const QString message = checkNotice(run, language == "en" ? "Local data was not saved" : "本地数据未能保存",
                                        QString("notkept-") + QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    const QRegularExpression count(language == "en" ? "Changes of this run that could not be saved: ([0-9]+)\\. "
                                                    : "本次运行未能保存的更改共 ([0-9]+) 项。");
    QFETCH(bool, maximised);
    QFETCH(QSize, screen);
    if (maximised)
        QCOMPARE(AppProcess::windowGeometry(run.mainId).width(), screen.width());
    const QRegularExpressionMatch found = count.match(message);
    QVERIFY2(found.hasMatch() && found.captured(1).toInt() > 0, qPrintable(message));
    QCOMPARE(run.app.process().state(), QProcess::Running);
    QVERIFY(run.driver.click({"sureButton"}));
    QVERIFY(run.app.process().waitForFinished(30000));
    QCOMPARE(run.app.process().exitCode(), 0);
}

QTEST_MAIN(LocalDataNoticesTest)
#include "tst_localdatanotices.moc"
