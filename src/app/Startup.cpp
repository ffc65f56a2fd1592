#include "app/Startup.h"

#include <QApplication>
#include <QCursor>
#include <QFileOpenEvent>
#include <QFont>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLocale>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QtQml>
#include <QScopeGuard>
#include <QScreen>
#include <QTranslator>
#include <QWindow>

#include <new>

#include "app/AfterFirstFrame.h"
#include "app/FontSubstitution.h"
#include "app/AppEventFilter.h"
#include "app/CaretBlinkTimeout.h"
#include "app/MainWindowPlacement.h"
#include "app/MenuRelayout.h"
#include "app/RenderBackend.h"
#include "app/SingleInstance.h"
#include "app/StartupSizing.h"
#include "app/StartupTrace.h"
#include "app/StartupWarmUp.h"
#include "app/TestItemMap.h"
#include "app/TrayIcon.h"
#include "app/TrayStatus.h"
#include "crash/CrashReport.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "model/FileTransTableModel.h"
#include "model/TermDetailTableModel.h"
#include "model/TermRepoTableModel.h"
#include "model/TermSentDetailTableModel.h"
#include "model/TermSentRepoTableModel.h"
#include "model/TextTransTableModel.h"
#include "model/UserBillTableModel.h"
#include "platform/DesktopUtil.h"
#include "state/State.h"
#include "storage/QuickStorage.h"
#include "storage/TextTransStorage.h"
#include "util/AppConfig.h"
#include "util/LogUtil.h"

namespace {

const char kMainFontFamily[] = "PingFang SC";
const char kIconFontFile[] = ":/assets/fonts/iconfont.ttf";
const char kIconFontFallback[] = "glossamericon";
const char kMainWindowTitle[] = "Glossamer";
const char kMainQml[] = "qrc:/ui/main.qml";

QScreen* startScreen()
{
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// Made first, so that the type loader reads the sign-in page's QML on its own thread
// while this one checks for a running instance and reads the settings; the load then
// finds it ready, and the form, made after the first frame, finds its file compiled.
QList<QQmlComponent*> preloadFirstPage(QQmlEngine* engine)
{
    QList<QQmlComponent*> components;
    for (const char* url : {kMainQml, "qrc:/ui/pages/login/LoginPage.qml", "qrc:/ui/pages/login/UserLoginPanel.qml"})
        components << new QQmlComponent(engine, QUrl(QString::fromLatin1(url)), QQmlComponent::Asynchronous, engine);
    return components;
}

QWindow* findMainWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->title() == QLatin1String(kMainWindowTitle))
            return window;
    }
    return nullptr;
}

} // namespace

QString Startup::defaultLanguage()
{
    return QLocale().language() == QLocale::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

QString Startup::chooseLanguage(const QString& stored, const QString& fallback)
{
    static const QStringList accepted{"en", "zh", "zh-Hant"};
    return accepted.contains(stored) ? stored : fallback;
}

int Startup::fontSizeLevel(const QString& stored)
{
    const int level = stored.toInt();
    return level < -1 ? 0 : level;
}

void Startup::setContextProperties(QQmlContext* context, const QString& iconFamily,
                                   const QString& mainFont, const QRect& startFrame)
{
    context->setContextProperty("$iconfont", iconFamily);
    context->setContextProperty("$state", State::instance());
    context->setContextProperty("$dispatch", Dispatch::instance());
    context->setContextProperty("$mainfont", mainFont);
    // The product web site's address, a setting, for the pages that link to it.
    context->setContextProperty("$webBase", AppConfig::webBase());
    context->setContextProperty("$serviceMailDomain", AppConfig::serviceMailDomain());
    context->setContextProperty("$tray", new TrayStatus(context));
    context->setContextProperty("$startFrame", startFrame);
    // Qt names no preferences key on most Linux desktops; Ctrl+, is the one their
    // applications use.
    const QKeySequence preferences(QKeySequence::Preferences);
    context->setContextProperty("$preferencesKey", preferences.isEmpty()
                                                       ? QStringLiteral("Ctrl+,")
                                                       : preferences.toString(QKeySequence::PortableText));
}

void Startup::registerTableModels()
{
    // In this order: text history, document history, cost records, then the base models.
    qmlRegisterType<TextTransTableModel>("TableModel", 0, 1, "TextTransTableModel");
    qmlRegisterType<FileTransTableModel>("TableModel", 0, 1, "FileTransTableModel");
    qmlRegisterType<UserBillTableModel>("TableModel", 0, 1, "UserBillTableModel");
    qmlRegisterType<TermSentRepoTableModel>("TableModel", 0, 1, "TermSentRepoTableModel");
    qmlRegisterType<TermSentDetailTableModel>("TableModel", 0, 1, "TermSentDetailTableModel");
    qmlRegisterType<TermRepoTableModel>("TableModel", 0, 1, "TermRepoTableModel");
    qmlRegisterType<TermDetailTableModel>("TableModel", 0, 1, "TermDetailTableModel");
}

void Startup::watchMainLoad(QQmlApplicationEngine* engine, const QUrl& url)
{
    QObject::connect(
        engine, &QQmlApplicationEngine::objectCreated, qApp,
        [url](QObject* object, const QUrl& objectUrl) {
            if (!object && objectUrl == url) {
                LogUtil::log("main.qml yielded no object, start-up ends");
                QCoreApplication::exit(-1);
            }
        },
        Qt::QueuedConnection);
}

int Startup::run(int argc, char* argv[])
{
    try {
        QString program;
        const int code = runApplication(argc, argv, program);
        if (code != kRestartCode)
            return code;
        // Only now, with the engine torn down (window frame saved, history emptied),
        // may the new process start: the two must never share the settings at once.
        QProcess::startDetached(program, {});
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int Startup::runApplication(int argc, char* argv[], QString& program)
{
    StartupTrace::mark("main");
    QCoreApplication::setApplicationName(QStringLiteral("Glossamer"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    StartupTrace::mark(RenderBackend::apply() == QLatin1String("software") ? "scene graph: software"
                                                                           : "scene graph: default");

    const QString language = defaultLanguage();
    State* state = State::instance();

    StartupWarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.applicationReady();
    // The warm-up thread uses the application: it ends first, whichever way this returns.
    const auto finishWarmUp = qScopeGuard([&warmUp] { warmUp.finish(); });
    program = QCoreApplication::applicationFilePath();
    StartupTrace::mark("application object");
    StartupTrace::watchWindows(&app);

    QQmlApplicationEngine engine;
    registerTableModels();
    const QList<QQmlComponent*> preloaded = preloadFirstPage(&engine);
    StartupTrace::mark("QML engine");

    // One instance: a later start hands its link, or the wish to be shown, to the
    // running one and goes.
    SingleInstance instance(qEnvironmentVariable("GLOSSAMER_INSTANCE_KEY"));
    const QString link = SingleInstance::linkArgument(app.arguments());
    auto handOver = [&]() { return link.isEmpty() ? instance.activate() : instance.forward(link); };
    if (handOver())
        return 0;
    // A running instance that did not answer in time still keeps its channel.
    if (!instance.listen() && handOver())
        return 0;
    instance.deliverAsFileOpen(&app);
    QObject::connect(&instance, &SingleInstance::activationRequested, &app,
                     []() { GlobalCtrl::instance()->raiseWindow(QStringLiteral("main")); });

    QFont mainFont(QString::fromLatin1(kMainFontFamily));
    mainFont.setStyle(QFont::StyleNormal);
    QApplication::setFont(mainFont);
    const QString mainFontFamily = QString::fromLatin1(kMainFontFamily);

    // Never deleted: it watches the application until the process ends.
    app.installEventFilter(new AppEventFilter());
    MenuRelayout::install(&app);
    CaretBlinkTimeout::instance();

    QScreen* screen = startScreen();
    state->m_screenDpi = 1.0;
    state->m_fontScale = 1.0;
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1600, 900);
    const StartupSizing sizing = StartupSizing::fromWorkArea(workArea);
    LogUtil::log("desktop:(%1, %2). scale: (%3, %4). dpiScale: %5",
                 QString::number(workArea.width()), QString::number(workArea.height()),
                 QString::number(sizing.widthScale()), QString::number(sizing.heightScale()),
                 QString::number(1.0));
    state->m_windowWidthScale = sizing.widthScale();
    state->m_windowHeightScale = sizing.heightScale();
    emit state->windowHeightScaleChange();
    emit state->windowWidthScaleChange();
    state->m_mainWindowSize = sizing.mainWindowSize();
    emit state->mainWindowSizeChange();
    LogUtil::log("desktop-preferWinSize:(%1, %2).", QString::number(sizing.preferredSize().width()),
                 QString::number(sizing.preferredSize().height()));

    StartupTrace::mark("instance channel, font, screen and sizes");

    QTranslator translator;
    QApplication::installTranslator(&translator);
    QuickStorage* settings = QuickStorage::instance();
    const QString stored = settings->value("language");
    const QString uiLanguage = chooseLanguage(stored, language);
    // Written with the device id once the window is up: the window need not wait for
    // the disk.
    if (uiLanguage != stored)
        settings->setValueSoon("language", uiLanguage);
    translator.load(QStringLiteral("%1.qm").arg(uiLanguage), QStringLiteral(":/translations"));
    state->setLanguage(uiLanguage);
    FontSubstitution::install(uiLanguage);
    LogUtil::log("desktop language:%1", uiLanguage);

    state->setWindowFontSize(fontSizeLevel(settings->value("fontSize")));
    // The remembered quit choice holds from the first close, the sign-in page's too.
    GlobalCtrl::instance()->restoreQuitStyle();

    QString iconFamily = QString::fromLatin1(kIconFontFallback);
    const int fontId = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty()) {
        iconFamily = families.first();
        LogUtil::log("load font: %1", QString::number(fontId));
    } else {
        LogUtil::log("load fontfail!!: %1", QString::number(fontId));
    }

    // The window opens at its place and size: moved after it is mapped, it would jump
    // under a window manager (and draw twice).
    const QString savedFrame = settings->value("winFrameTemp");
    const QSize startSize = sizing.sizeWithSavedFrame(savedFrame);
    const QRect startFrame(sizing.centredPosition(startSize), startSize);

    StartupTrace::mark("translator, settings and icon font");
    setContextProperties(engine.rootContext(), iconFamily, mainFontFamily, startFrame);

    const QUrl url(QString::fromLatin1(kMainQml));
    watchMainLoad(&engine, url);
    // The main window shows during the load.
    MainWindowPlacement placement(QString::fromLatin1(kMainWindowTitle), screen, startFrame);
    app.installEventFilter(&placement);
    engine.load(url);
    app.removeEventFilter(&placement);
    qDeleteAll(preloaded);
    StartupTrace::mark("main.qml loaded");

    if (QWindow* window = findMainWindow()) {
        DesktopUtil::setWindowStyle(window->winId());
        if (!savedFrame.isEmpty())
            settings->remove("winFrameTemp");
        GlobalCtrl::instance()->setMainWindow(window);
        TrayIcon::createAfterFirstFrame(window, &app);
        window->show();
        window->raise();
        window->requestActivate();
        StartupTrace::watch(window);
        StartupTrace::mark("main window shown");
    }

    // Without a root object the queued load handler ends the loop with -1.
    if (!engine.rootObjects().isEmpty()) {
        GlobalCtrl* global = GlobalCtrl::instance();
        global->setRoot(engine.rootObjects().first(), &engine, mainFontFamily);
        global->checkTheme();
        global->watchSettingsWrites();
        // The version, the configuration and the language lists come from the network
        // and the database, which the sign-in page need not wait for.
        AfterFirstFrame::run(findMainWindow(), &app, [global]() {
            global->checkVersion(false);
            global->checkConfig();
            global->supportTextLang(true);
            global->supportFileLang(true);
        });
    }
    StartupTrace::mark("hand-over to the global controller");

    CrashReport::reportLastCrash();
    CrashReport::installBreakpad();
    CrashReport::crashIfRequested();

    if (!link.isEmpty())
        QCoreApplication::postEvent(&app, new QFileOpenEvent(QUrl(link)));

    // Local copies of long history entries never outlive a run: emptied off the
    // user-interface thread once the window is up (with many rows it takes a while).
    AfterFirstFrame::run(findMainWindow(), &app, []() { TextTransStorage::clearInBackground(); });
    // What start-up chose to keep (a first start's language and device id).
    AfterFirstFrame::run(findMainWindow(), &app, [settings]() { settings->writePending(); });

    TestItemMap::installIfRequested(&app);

    StartupTrace::mark("event loop");
    LogUtil::log("main finish");
    const int code = app.exec();
    // Held by start-up and not yet written when the run ends before its first frame.
    settings->writePending();
    // A long emptying is not waited for at exit: the next start goes on with it.
    TextTransStorage::stopClear();
    // The database's last word, while the window is still there to say it in.
    if (GlobalCtrl* global = engine.rootObjects().isEmpty() ? nullptr : GlobalCtrl::instance())
        global->finishLocalData();
    return code;
}
