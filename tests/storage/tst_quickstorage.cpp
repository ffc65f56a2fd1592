#include "platform/fake/FakePlatform.h"
#include "platform/DesktopUtil.h"
#include "storage/QuickStorage.h"

#include "TestSandbox.h"

#include <QtTest>
#include <QGuiApplication>
#include <QPalette>

#include <memory>

#include <unistd.h>

// The string store over the user defaults, with the fake platform underneath and
// the real INI file in a temporary home.
class QuickStorageTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    FakePlatform* m_platform = nullptr;

    // A restart: a new platform object reads the same file afresh.
    void restart()
    {
        m_platform = new FakePlatform();
        Platform::install(m_platform);
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
        QVERIFY(m_sandbox->isValid());
        restart();
    }
    void cleanup()
    {
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void roundTripAcrossRestart_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "language" << "zh-Hant";
        QTest::newRow("empty value") << "copy_trans" << "";
        QTest::newRow("quotes and sql") << "quitStyle" << "a'b\"c'); DROP TABLE defaultkv; --";
        QTest::newRow("json") << "loginTemp" << "{\"name\":\"x\",\"list\":[1,2]}";
        QTest::newRow("bars") << "hotKey_copyTransOpen" << "d|1|0|1";
        QTest::newRow("ini syntax") << "k" << "[General]\nx=1;#\\ @Variant(00)";
        QTest::newRow("comma list look") << "winFrameTemp" << "1, 2, 3";
        QTest::newRow("unicode and spaces") << "uuid" << QString::fromUtf8("  中文 value  ");
        QTest::newRow("key with slash") << "a/b" << "nested";
        QTest::newRow("key with spaces and unicode") << QString::fromUtf8("键 k=") << "v";
    }
    void roundTripAcrossRestart()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QuickStorage::instance()->setValue(key, value);
        QCOMPARE(QuickStorage::instance()->value(key), value);
        restart();
        QCOMPARE(QuickStorage::instance()->value(key), value);
        QCOMPARE(QuickStorage::instance()->value(key).isNull(), false);
    }

    void writesReachDiskAtOnce()
    {
        QuickStorage::instance()->setValue("fontSize", "3");
        const QString file = m_platform->userDefaultsFile();
        QVERIFY2(file.startsWith(m_sandbox->path()), qPrintable(file));
        QVERIFY(file.contains("GlossamerOrg/GlossamerTest"));
        // Another reader of the file sees the value without any sync by us.
        QSettings reader(file, QSettings::IniFormat);
        QCOMPARE(reader.value("fontSize").toString(), QStringLiteral("3"));

        QuickStorage::instance()->remove("fontSize");
        QSettings reader2(file, QSettings::IniFormat);
        QVERIFY(!reader2.contains("fontSize"));
    }

    // What start-up keeps for later (so that the first frame never waits for the disk)
    // is read back at once and reaches the file with the next write of any kind, with
    // writePending(), when the platform goes, and always the file it was meant for.
    void laterWritesReachTheFile_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("written when asked") << "writePending";
        QTest::newRow("with the next write") << "setValue";
        QTest::newRow("with the next removal") << "remove";
        QTest::newRow("when the platform goes") << "restart";
        QTest::newRow("before the file changes") << "rename";
    }
    void laterWritesReachTheFile()
    {
        QFETCH(QString, then);
        QuickStorage* store = QuickStorage::instance();
        const QString file = m_platform->userDefaultsFile();
        store->setValueSoon("uuid", "desktop-1");
        QCOMPARE(store->value("uuid"), QStringLiteral("desktop-1"));
        QVERIFY(!QSettings(file, QSettings::IniFormat).contains("uuid"));

        if (then == "writePending") {
            store->writePending();
        } else if (then == "setValue") {
            store->setValue("language", "en");
        } else if (then == "remove") {
            store->remove("language");
        } else if (then == "restart") {
            restart();
        } else {
            QCoreApplication::setApplicationName("Other");
            QCOMPARE(store->value("uuid"), QString());
            QCoreApplication::setApplicationName("GlossamerTest");
        }
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("uuid").toString(), QStringLiteral("desktop-1"));
        QCOMPARE(store->value("uuid"), QStringLiteral("desktop-1"));
        QVERIFY(!store->writeFailed());
    }

    void missingEmptyAndRemoved()
    {
        QuickStorage* store = QuickStorage::instance();
        QCOMPARE(store->value("never"), QString());
        QCOMPARE(store->valueOr("never", "righttop"), QStringLiteral("righttop"));

        store->setValue("copyTransPosi", "");
        QCOMPARE(store->valueOr("copyTransPosi", "righttop"), QStringLiteral("righttop"));
        store->setValue("copyTransPosi", "lefbottom");
        QCOMPARE(store->valueOr("copyTransPosi", "righttop"), QStringLiteral("lefbottom"));

        store->setValue("other", "kept");
        store->remove("copyTransPosi");
        restart();
        QCOMPARE(store->value("copyTransPosi"), QString());
        QCOMPARE(store->value("other"), QStringLiteral("kept"));
    }

    void emptyKeyNeverWipesTheStore()
    {
        QuickStorage* store = QuickStorage::instance();
        store->setValue("language", "en");
        store->remove("");
        store->setValue("", "x");
        QCOMPARE(store->value(""), QString());
        restart();
        QCOMPARE(store->value("language"), QStringLiteral("en"));
    }

    void followsTheApplicationName()
    {
        // Values written before start-up names the application stay with the old name.
        QuickStorage::instance()->setValue("language", "zh");
        QCoreApplication::setApplicationName("Other");
        QCOMPARE(QuickStorage::instance()->value("language"), QString());
        QuickStorage::instance()->setValue("language", "en");
        QCoreApplication::setApplicationName("GlossamerTest");
        QCOMPARE(QuickStorage::instance()->value("language"), QStringLiteral("zh"));
    }

    void interfaceStyle()
    {
        const QPalette original = QGuiApplication::palette();
        QPalette light = original;
        light.setColor(QPalette::Window, QColor(240, 240, 240));
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));

        QGuiApplication::setPalette(light);
        QCOMPARE(DesktopUtil::userDefault("AppleInterfaceStyle"), QString());
        QGuiApplication::setPalette(dark);
        QCOMPARE(DesktopUtil::userDefault("AppleInterfaceStyle"), QStringLiteral("Dark"));
        // A stored value wins over the palette.
        DesktopUtil::setUserDefault("AppleInterfaceStyle", "Light");
        QCOMPARE(DesktopUtil::userDefault("AppleInterfaceStyle"), QStringLiteral("Light"));
        DesktopUtil::removeUserDefault("AppleInterfaceStyle");
        QGuiApplication::setPalette(light);
        QCOMPARE(DesktopUtil::userDefault("AppleInterfaceStyle"), QString());
        QGuiApplication::setPalette(original);
    }

    // A settings file Qt cannot parse is no write failure: when it is found at start it
    // is kept aside for rescue and a new one started; when it appears during the run the
    // write that replaces it lands. Either way the user is not told the settings cannot
    // be saved.
    void unparsableFileIsNoWriteFailure_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("atStart");
        const QByteArray binary("\x00\x01\x02garbage\xff\xfe", 12);
        QTest::newRow("binary, at start") << binary << true;
        QTest::newRow("unclosed section, at start") << QByteArray("[broken\nx=1\n") << true;
        QTest::newRow("binary, during the run") << binary << false;
    }
    void unparsableFileIsNoWriteFailure()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, atStart);
        QuickStorage* store = QuickStorage::instance();
        const QString file = m_platform->userDefaultsFile();
        store->setValue("language", "en");
        const auto spoil = [&] {
            QFile spoilt(file);
            QVERIFY(spoilt.open(QIODevice::WriteOnly));
            QCOMPARE(spoilt.write(content), qint64(content.size()));
        };
        spoil();
        if (atStart) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings file .*UserDefaults.ini is unreadable; "
                                                                  "kept as .*UserDefaults.ini.unreadable-"));
            restart();
        }
        QSignalSpy failures(store, &QuickStorage::firstWriteFailure);
        QVERIFY(DesktopUtil::setUserDefault("uuid", "desktop-2"));
        store->setValue("fontSize", "3");
        QVERIFY(DesktopUtil::removeUserDefault("fontSize"));
        QCOMPARE(failures.count(), 0);
        QVERIFY(!store->writeFailed());

        QSettings reader(file, QSettings::IniFormat);
        QCOMPARE(reader.status(), QSettings::NoError);
        QCOMPARE(reader.value("uuid").toString(), QStringLiteral("desktop-2"));
        QVERIFY(!reader.contains("fontSize"));
        const QStringList kept = QFileInfo(file).dir().entryList({"UserDefaults.ini.unreadable-*"}, QDir::Files);
        if (atStart) {
            QCOMPARE(kept.size(), 1);
            QFile old(QFileInfo(file).dir().filePath(kept.first()));
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), content);
        } else {
            QVERIFY(kept.isEmpty());
        }
        restart();
        QCOMPARE(store->value("uuid"), QStringLiteral("desktop-2"));
    }

    // The store remembers a failure for the rest of the process; no other case looks.
    void unwritableSettingsAreNoticedOnce()
    {
        QuickStorage* store = QuickStorage::instance();
        store->setValue("uuid", "desktop-1");
        QVERIFY(!store->writeFailed());
        const QString file = m_platform->userDefaultsFile();
        QVERIFY(QFileInfo(file).isFile());
        // A read-only file in a read-only folder; root ignores permissions, so there the
        // file's place is taken by a folder, which no one can write as a file either.
        const QString folder = QFileInfo(file).absolutePath();
        if (::geteuid() == 0) {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        } else {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        restart();
        QSignalSpy failures(store, &QuickStorage::firstWriteFailure);
        store->setValue("uuid", "desktop-2");
        store->setValue("language", "en");
        store->remove("language");
        QVERIFY(store->writeFailed());
        QCOMPARE(failures.count(), 1);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void preferredLanguage()
    {
        DesktopUtil::changeDefaultLanguage("en");
        DesktopUtil::changeDefaultLanguage("zh-Hans");
        restart();
        QCOMPARE(m_platform->userDefaultValue("AppleLanguages").toStringList(), QStringList { "zh-Hans" });
    }
};

int main(int argc, char* argv[])
{
    // The fake platform stands in for the desktop; offscreen keeps the test off X.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QuickStorageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_quickstorage.moc"
