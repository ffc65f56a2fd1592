/*
 * Tests the WindowState registry, which finds a window among the application's windows by the
 * translated title of a registered name, such as "setting" or "about". It also records a native id
 * and an active flag for each reported name. An English translator is installed once for all
 * tests. The singleton and any live QWindow objects are shared across tests, so each test keeps
 * its windows local to its own scope.
 */
#include <QtTest>
#include <QTranslator>
#include <QWindow>

#include "state/Constant.h"
#include "state/WindowState.h"

namespace {

// The English interface, for the titles the registry translates.
class EnglishTitles : public QTranslator
{
public:
    // Only the "QObject" context is answered. An empty return tells Qt that no translation exists,
    // so the source text is used unchanged.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        const QString text = QString::fromUtf8(source);
        if (text == QStringLiteral("设置"))
            return QStringLiteral("Setting");
        if (text == QStringLiteral("关于"))
            return QStringLiteral("About");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class WindowStateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findsByTranslatedTitle();
    void firstOfTwoSameTitles();
    void registryFollowsReports();
    void unregisteredNamesAreIgnored();
    void fileTypes();

private:
    EnglishTitles m_translator;
};

void WindowStateTest::initTestCase()
{
    // Installed before any test so that title() and findWindow() see the English titles.
    QCoreApplication::installTranslator(&m_translator);
}

void WindowStateTest::findsByTranslatedTitle()
{
    WindowState* registry = WindowState::instance();
    QCOMPARE(registry->title(WindowState::Setting), QString("Setting"));
    QCOMPARE(registry->title(WindowState::Main), QString("Glossamer"));
    QCOMPARE(registry->title(WindowState::CopyTransDetail), QString("Glossamer_CopyTrans"));
    // No window with the "Setting" title exists yet.
    QVERIFY(!registry->findWindow("setting"));

    // A window that kept the source title is not the registered one.
    QWindow untranslated;
    untranslated.setTitle(QStringLiteral("设置"));
    // A match needs the translated title; the source title does not count.
    QVERIFY(!registry->findWindow("setting"));

    QWindow setting;
    setting.setTitle("Setting");
    QCOMPARE(registry->findWindow("setting"), &setting);
    QCOMPARE(registry->findWindow(WindowState::Setting), &setting);
}

void WindowStateTest::firstOfTwoSameTitles()
{
    QWindow first;
    first.setTitle("About");
    QWindow second;
    second.setTitle("About");
    const QWindowList all = QGuiApplication::allWindows();
    // When two windows share a title, the one earlier in allWindows() is expected.
    QWindow* expected = all.indexOf(&first) < all.indexOf(&second) ? &first : &second;
    QCOMPARE(WindowState::instance()->findWindow("about"), expected);
}

void WindowStateTest::registryFollowsReports()
{
    WindowState* registry = WindowState::instance();
    // Reported before its window exists: no identifier (-1), but active.
    registry->addWindowId("about");
    QCOMPARE(registry->windowId(WindowState::About), quint64(-1));
    QVERIFY(registry->isActive(WindowState::About));

    registry->setWindowActive("about", false);
    QVERIFY(!registry->isActive(WindowState::About));

    // Removing a name clears both its id and its active flag.
    registry->removeWindowId("about");
    QVERIFY(!registry->hasWindowId(WindowState::About));
    QVERIFY(!registry->isActive(WindowState::About));

    QWindow about;
    about.setTitle("About");
    // create() gives the window a native handle, so winId() is a real value for the registry to
    // take.
    about.create();
    registry->addWindowId(WindowState::About);
    QCOMPARE(registry->windowId(WindowState::About), quint64(about.winId()));
    QVERIFY(registry->isActive(WindowState::About));
}

void WindowStateTest::unregisteredNamesAreIgnored()
{
    WindowState* registry = WindowState::instance();
    QWindow window;
    window.setTitle("Main");
    // "Main" is not a registered name, so no window is found even though one has that title.
    QVERIFY(!registry->findWindow("Main"));
    QVERIFY(!registry->isRegistered("Main"));
    // Unknown and empty names must be ignored without changing any state.
    registry->addWindowId("Main");
    registry->setWindowActive("nothing", true);
    registry->removeWindowId("");
    QVERIFY(!registry->isActive(WindowState::Main));
}

void WindowStateTest::fileTypes()
{
    const QStringList& types = Constant::instance()->fileTypes();
    // Both the order and the exact list are checked.
    QCOMPARE(types, (QStringList{"pdf", "docx", "pptx", "xlsx", "txt", "xml", "html", "md", "png",
                                 "jpeg", "jpg"}));
    // Types are lowercase, so an upper-case extension must be lowered before lookup.
    QVERIFY(types.contains(QString("PDF").toLower()));
    QVERIFY(!types.contains("doc"));
}

QTEST_MAIN(WindowStateTest)
#include "tst_windowstate.moc"
