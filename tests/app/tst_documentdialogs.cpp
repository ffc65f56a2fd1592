#include <QtTest>
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "SceneItems.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "app/Startup.h"
#include "ctrl/Dispatch.h"
#include "ctrl/FileTransCtrl.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/Platform.h"
#include "state/State.h"
#include "state/User.h"

// The file dialogs of the document page, as real widget dialogs: choosing files from
// the real page while the session ends, and the name a translated document is saved
// under.
class DocumentDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    // First: tearing the main window down (after the other) ends the application's
    // loop, and no loop of a question would run after that.
    void savedNameGetsTheTypesExtension_data();
    void savedNameGetsTheTypesExtension();
    void sessionEndWhileChoosingFiles();

private:
    static QList<QWidget*> shownDialogs(const char* className)
    {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits(className) && widget->isVisible())
                found << widget;
        }
        return found;
    }
    QQuickWindow* mainWindow() const
    {
        return m_engine->rootObjects().first()->findChild<QQuickWindow*>("mainWindow");
    }
    QQuickItem* windowItem(const QString& name) const { return SceneItems::visible(mainWindow(), name); }

    ServiceTestEnv m_env;
    QQmlApplicationEngine* m_engine = nullptr;
};

void DocumentDialogsTest::initTestCase()
{
    QVERIFY(m_env.start());
}

void DocumentDialogsTest::cleanup()
{
    delete m_engine;
    m_engine = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QDialog"))
            delete widget;
    }
}

void DocumentDialogsTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

// The dialog is opened by the page's click handler; the session ends while it is up,
// so the page goes. The process lives on, the sign-in page shows, and the dialog of
// the page that is gone closes with it.
void DocumentDialogsTest::sessionEndWhileChoosingFiles()
{
    QVERIFY(ServiceSession::signIn(*m_env.control(), QStringLiteral("dialogs")));
    State* state = State::instance();
    state->setMainCurPage(QStringLiteral("fileTransPage"));
    emit state->userLoginedChange();

    m_engine = new QQmlApplicationEngine();
    Startup::setContextProperties(m_engine->rootContext(), "glossamericon", "PingFang SC");
    m_engine->load(QUrl("qrc:/ui/main.qml"));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    GlobalCtrl::instance()->setMainWindow(mainWindow());
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("uploadArea"), 30000);
    QVERIFY(Dispatch::instance()->controller(Dispatch::Ctrl_FileTrans));
    // A direction is chosen once the page has reset it.
    QTRY_VERIFY_WITH_TIMEOUT(state->fileTransStatus() == 0, 30000);
    state->setFileTransSourceLang(QStringLiteral("en"));
    state->setFileTransTargetLang(QStringLiteral("zh"));

    // As soon as the dialog shows (also inside a loop the click may have started), the
    // service ends the session and the next request of the page learns it.
    QStringList chooserFilters;
    bool ended = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&]() {
        const QList<QWidget*> dialogs = shownDialogs("QFileDialog");
        if (ended || dialogs.isEmpty())
            return;
        ended = true;
        chooserFilters = static_cast<QFileDialog*>(dialogs.first())->nameFilters();
        m_env.control()->expireSession(User::instance()->session);
        // The periodic session renewal is the request that learns it.
        GlobalCtrl::instance()->updateSession();
    });
    watch.start();

    QQuickItem* upload = windowItem("uploadArea");
    QTest::mouseClick(mainWindow(), Qt::LeftButton, {},
                      upload->mapToScene(QPointF(upload->width() / 2, upload->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
    // The page's own dialog: the document types.
    QVERIFY2(chooserFilters.join(' ').contains("*.docx"), qPrintable(chooserFilters.join(' ')));

    QTRY_VERIFY_WITH_TIMEOUT(User::instance()->isSessionEmpty(), 30000);
    auto* loader = mainWindow()->findChild<QObject*>("pageLoader");
    QTRY_VERIFY_WITH_TIMEOUT(loader->property("source").toUrl().toString().endsWith("pages/login/LoginPage.qml"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("signWindow"), 30000);
    QVERIFY(!Dispatch::instance()->controller(Dispatch::Ctrl_FileTrans));
    QTRY_VERIFY_WITH_TIMEOUT(shownDialogs("QFileDialog").isEmpty(), 30000);
}

void DocumentDialogsTest::savedNameGetsTheTypesExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << "mine" << "docx" << "" << "mine.docx";
    QTest::newRow("its extension") << "mine.pdf" << "pdf" << "" << "mine.pdf";
    QTest::newRow("proposed name kept") << "" << "xlsx" << "" << "report_trans.xlsx";
    // The question names the file that would be replaced: the one with the extension.
    QTest::newRow("asks about the file written") << "mine" << "txt" << "mine.txt" << "mine.txt";
}

void DocumentDialogsTest::savedNameGetsTheTypesExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, existing);
    QFETCH(QString, written);

    QTemporaryDir dir;
    if (!existing.isEmpty()) {
        QFile file(dir.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFileDialog* dialog = FileTransCtrl::saveDialog(dir.filePath("report_trans." + type), type);
    // The widget dialog, whatever the desktop offers, so that the test can type into it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QSignalSpy selected(dialog, &QFileDialog::fileSelected);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    if (!typed.isEmpty())
        name->setText(typed);

    // The overwrite question is a loop of its own: it is answered "yes" from outside.
    QString asked;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&]() {
        const QList<QWidget*> boxes = shownDialogs("QMessageBox");
        if (boxes.isEmpty())
            return;
        auto* box = static_cast<QMessageBox*>(boxes.first());
        asked = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    answer.start();
    QMetaObject::invokeMethod(dialog, "accept"); // the Save button
    QTRY_COMPARE_WITH_TIMEOUT(selected.count(), 1, 30000);
    QCOMPARE(selected.first().first().toString(), dir.filePath(written));
    if (existing.isEmpty())
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
    else
        QVERIFY2(asked.contains(existing), qPrintable(asked));
}

QTEST_MAIN(DocumentDialogsTest)
#include "tst_documentdialogs.moc"
