#include <QApplication>
#include <QFontDatabase>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTranslator>
#include <QtQuickTest>

#include "RecordingDispatch.h"
#include "TestSandbox.h"
#include "TestHud.h"
#include "app/FontSubstitution.h"
#include "state/State.h"

// Lets a test show the interface in another language ("$testLanguage.use("en")"; the
// objects it creates afterwards read it) and see whether the application was asked to
// quit ("$testLanguage.quits"). No retranslation of what exists: that would re-run the
// running TestCase's own bindings.
class TestLanguage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int quits MEMBER m_quits NOTIFY quitsChanged)

public:
    explicit TestLanguage(QQmlEngine* engine)
        : QObject(engine)
    {
        connect(engine, &QQmlEngine::quit, this, [this]() {
            ++m_quits;
            emit quitsChanged();
        });
    }

    // "zh" is the source language and needs no translator.
    Q_INVOKABLE bool use(const QString& code)
    {
        QCoreApplication::removeTranslator(&m_translator);
        bool ok = code == QLatin1String("zh");
        if (!ok && m_translator.load(code + QStringLiteral(".qm"), QStringLiteral(":/translations")))
            ok = QCoreApplication::installTranslator(&m_translator);
        State::instance()->setLanguage(code);
        return ok;
    }

signals:
    void quitsChanged();

private:
    QTranslator m_translator;
    int m_quits = 0;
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
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty("$iconfont", m_iconFamily);
        context->setContextProperty("$state", State::instance());
        context->setContextProperty("$dispatch", new RecordingDispatch(engine));
        context->setContextProperty("$mainfont", QStringLiteral("PingFang SC"));
        context->setContextProperty("$webBase", QStringLiteral("http://127.0.0.1:18480"));
        context->setContextProperty("$testHud", new TestHud(engine));
        context->setContextProperty("$testLanguage", new TestLanguage(engine));
        context->setContextProperty("$screenshotDir", qEnvironmentVariable("GLOSSAMER_SCREENSHOT_DIR"));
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
    return quick_test_main_with_setup(argc, argv, "glossamer_qml", nullptr, &setup);
}

#include "tst_qml.moc"
