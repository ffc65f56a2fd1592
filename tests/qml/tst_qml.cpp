#include <QApplication>
#include <QFontDatabase>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>
#include <QTranslator>

#include "RecordingDispatch.h"
#include "TestBases.h"
#include "TestSandbox.h"
#include "TestHud.h"
#include "TestAccount.h"
#include "TestFileHistory.h"
#include "TestFrames.h"
#include "TestInputMethod.h"
#include "TestWarnings.h"
#include "model/FileTransTableModel.h"
#include "app/FontSubstitution.h"
#include "app/StartupSizing.h"
#include "model/TermDetailTableModel.h"
#include "model/TermRepoTableModel.h"
#include "model/TermSentDetailTableModel.h"
#include "model/TermSentRepoTableModel.h"
#include "model/UserBillTableModel.h"
#include "state/State.h"
#include "util/AppConfig.h"

// Lets a QML test switch the interface language the way start-up installs it.
class TestTranslator : public QObject
{
    Q_OBJECT

public:
    explicit TestTranslator(QQmlEngine* engine)
        : QObject(engine), m_engine(engine)
    {
    }

    // "zh" (the source texts), "en" or "zh-Hant".
    Q_INVOKABLE bool use(const QString& language)
    {
        QCoreApplication::removeTranslator(&m_translator);
        bool ok = true;
        if (language != QLatin1String("zh")) {
            ok = m_translator.load(language + QStringLiteral(".qm"), QStringLiteral(":/translations"));
            if (ok)
                QCoreApplication::installTranslator(&m_translator);
        }
        m_engine->retranslate();
        return ok;
    }

private:
    QQmlEngine* m_engine;
    QTranslator m_translator;
};

// Lets a QML test switch the font size level the way the settings window does
// ("$testFont.use(2)" is the Large font).
class TestFont : public QObject
{
    Q_OBJECT

public:
    explicit TestFont(QObject* parent)
        : QObject(parent)
    {
    }

    Q_INVOKABLE void use(int level) { State::instance()->setWindowFontSize(level); }
};

// Lets a QML test lay the windows out as start-up does on a screen of the given work
// area ("$testScreen.use(1280, 720)"): the window scales and the main window's sizes.
// Returns the main window's start size.
class TestScreen : public QObject
{
    Q_OBJECT

public:
    explicit TestScreen(QObject* parent)
        : QObject(parent)
    {
    }

    Q_INVOKABLE QVariantMap use(int width, int height)
    {
        const StartupSizing sizing = StartupSizing::fromWorkArea(QRect(0, 0, width, height));
        State* state = State::instance();
        state->writeWindowWidthScale(sizing.widthScale());
        state->writeWindowHeightScale(sizing.heightScale());
        state->writeMainWindowSize(sizing.mainWindowSize());
        return sizing.mainWindowSize();
    }
};

// Counts the application's quit requests ("$testQuits.count").
class QuitCounter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count MEMBER m_count NOTIFY countChanged)

public:
    explicit QuitCounter(QQmlEngine* engine)
        : QObject(engine)
    {
        connect(engine, &QQmlEngine::quit, this, [this]() {
            ++m_count;
            emit countChanged();
        });
    }

signals:
    void countChanged();

private:
    int m_count = 0;
};

// Runs the QML test files of one folder against the real components in the
// resources, the real State and a recording "$dispatch".
class QmlSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_sandbox.reset(new TestSandbox(QStringLiteral("GlossamerQmlTest")));
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/iconfont.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        m_iconFamily = families.isEmpty() ? QStringLiteral("glossamericon") : families.first();
        FontSubstitution::install(QStringLiteral("zh"));
        // Every native model but the text history's: its view is tested without it.
        qmlRegisterType<FileTransTableModel>("TableModel", 0, 1, "FileTransTableModel");
        qmlRegisterType<UserBillTableModel>("TableModel", 0, 1, "UserBillTableModel");
        qmlRegisterType<TermSentRepoTableModel>("TableModel", 0, 1, "TermSentRepoTableModel");
        qmlRegisterType<TermSentDetailTableModel>("TableModel", 0, 1, "TermSentDetailTableModel");
        qmlRegisterType<TermRepoTableModel>("TableModel", 0, 1, "TermRepoTableModel");
        qmlRegisterType<TermDetailTableModel>("TableModel", 0, 1, "TermDetailTableModel");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty("$iconfont", m_iconFamily);
        context->setContextProperty("$state", State::instance());
        context->setContextProperty("$dispatch", new RecordingDispatch(engine));
        context->setContextProperty("$mainfont", QStringLiteral("PingFang SC"));
        context->setContextProperty("$webBase", QStringLiteral("http://127.0.0.1:18480"));
        context->setContextProperty("$serviceMailDomain", AppConfig::serviceMailDomain());
        context->setContextProperty("$testHud", new TestHud(engine));
        context->setContextProperty("$testAccount", new TestAccount(engine));
        context->setContextProperty("$testFileHistory", new TestFileHistory(engine));
        context->setContextProperty("$testTranslator", new TestTranslator(engine));
        context->setContextProperty("$testQuits", new QuitCounter(engine));
        context->setContextProperty("$testFont", new TestFont(engine));
        context->setContextProperty("$testScreen", new TestScreen(engine));
        context->setContextProperty("$screenshotDir", qEnvironmentVariable("GLOSSAMER_SCREENSHOT_DIR"));
        context->setContextProperty("$testBases", new TestBases(engine));
        context->setContextProperty("$testFrames", new TestFrames(engine));
        context->setContextProperty("$testInputMethod", new TestInputMethod(engine));
        context->setContextProperty("$testWarnings", new TestWarnings(engine));
    }

private:
    QScopedPointer<TestSandbox> m_sandbox;
    QString m_iconFamily;
};

int main(int argc, char** argv)
{
    // A widgets application, as in the product: the platform menus fall back to widgets.
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    QmlSetup setup;
    const int failed = quick_test_main_with_setup(argc, argv, "glossamer_qml", nullptr, &setup);
    // A warning logged where no picture was taken fails the run all the same.
    return TestWarnings::reportLeft() ? qMax(failed, 1) : failed;
}

#include "tst_qml.moc"
