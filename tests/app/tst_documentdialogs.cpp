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
#include "ctrl/DocumentFolder.h"
#include "ctrl/FileTransCtrl.h"
#include "ctrl/GlobalCtrl.h"
#include "ctrl/UserLoginCtrl.h"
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
    // First, before the main window shows: it stays up to the end, since tearing it
    // down ends the application's loop and no loop of a question would run after that.
    void savedNameGetsTheTypesExtension_data();
    void savedNameGetsTheTypesExtension();
    void sessionEndWhileChoosingFiles();
    void sessionEndWhileSavingDocument();
    void downloadOutlivesThePage();
    void lateDownloadAfterSignOutOpensNothing();
    void directionChosenAtEachVisit();

private:
    // Shows the document page, submits a small text document through its controller and
    // waits until it is translated; its id goes to `fileId`.
    void showTranslatedDocument(const QString& account, const QTemporaryDir& dir, QString* fileId);
    QSharedPointer<FileTransCtrl> documentCtrl() const
    {
        return qSharedPointerCast<FileTransCtrl>(Dispatch::instance()->controller(Dispatch::Ctrl_FileTrans));
    }
    // Shows another page and waits until the document page and its controller are gone.
    void leaveDocumentPage();
    // Signs in and shows the document page of a real main window.
    void showDocumentPage(const QString& account);
    // The session ends at the service; the page learns it at its next request, goes,
    // and the sign-in page shows.
    void endSessionAndWaitForSignIn();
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
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QDialog"))
            delete widget;
    }
}

void DocumentDialogsTest::cleanupTestCase()
{
    delete m_engine;
    m_engine = nullptr;
    Platform::install(nullptr);
}

// The dialog is opened by the page's click handler; the session ends while it is up,
// so the page goes. The process lives on, the sign-in page shows, and the dialog of
// the page that is gone closes with it.
void DocumentDialogsTest::showDocumentPage(const QString& account)
{
    QVERIFY(ServiceSession::signIn(*m_env.control(), account));
    State* state = State::instance();
    state->setMainCurPage(QStringLiteral("fileTransPage"));
    emit state->userLoginedChange();

    // One main window for all: tearing it down ends the application's loop, and no
    // loop of a request would run after that.
    if (!m_engine) {
        m_engine = new QQmlApplicationEngine();
        Startup::setContextProperties(m_engine->rootContext(), "glossamericon", "PingFang SC");
        m_engine->load(QUrl("qrc:/ui/main.qml"));
        QVERIFY(!m_engine->rootObjects().isEmpty());
    }
    GlobalCtrl::instance()->setMainWindow(mainWindow());
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("uploadArea"), 30000);
    QVERIFY(Dispatch::instance()->controller(Dispatch::Ctrl_FileTrans));
    // A direction is chosen once the page has reset it.
    QTRY_VERIFY_WITH_TIMEOUT(state->fileTransStatus() == 0, 30000);
    state->setFileTransSourceLang(QStringLiteral("en"));
    state->setFileTransTargetLang(QStringLiteral("zh"));
}

void DocumentDialogsTest::endSessionAndWaitForSignIn()
{
    QTRY_VERIFY_WITH_TIMEOUT(User::instance()->isSessionEmpty(), 30000);
    auto* loader = mainWindow()->findChild<QObject*>("pageLoader");
    QTRY_VERIFY_WITH_TIMEOUT(loader->property("source").toUrl().toString().endsWith("pages/login/LoginPage.qml"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("signWindow"), 30000);
    QVERIFY(!Dispatch::instance()->controller(Dispatch::Ctrl_FileTrans));
}

// The dialog is opened by the page's click handler; the session ends while it is up,
// so the page goes. The process lives on, the sign-in page shows, and the dialog of
// the page that is gone closes with it.
void DocumentDialogsTest::sessionEndWhileChoosingFiles()
{
    showDocumentPage(QStringLiteral("dialogs"));
    if (QTest::currentTestFailed())
        return;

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

    endSessionAndWaitForSignIn();
    QTRY_VERIFY_WITH_TIMEOUT(shownDialogs("QFileDialog").isEmpty(), 30000);
}

// A translated document's save dialog is up when the session ends: it closes, and the
// signed-out account's document can no longer be written anywhere.
void DocumentDialogsTest::sessionEndWhileSavingDocument()
{
    QTemporaryDir dir;
    QString fileId;
    showTranslatedDocument(QStringLiteral("dialogs"), dir, &fileId);
    if (QTest::currentTestFailed())
        return;
    auto ctrl = documentCtrl();

    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    DocumentFolder::remember(out + "/earlier.txt");
    ctrl->downloadTransHistory(fileId);
    QTRY_VERIFY_WITH_TIMEOUT(!shownDialogs("QFileDialog").isEmpty(), 30000);
    QPointer<QFileDialog> dialog = static_cast<QFileDialog*>(shownDialogs("QFileDialog").first());
    QCOMPARE(dialog->selectedFiles().value(0), out + "/notes_trans.txt");
    ctrl.reset();

    m_env.control()->expireSession(User::instance()->session);
    GlobalCtrl::instance()->updateSession();
    endSessionAndWaitForSignIn();
    QTRY_VERIFY_WITH_TIMEOUT(shownDialogs("QFileDialog").isEmpty(), 30000);
    // Had it stayed, its Save button would still write the document.
    if (dialog)
        QMetaObject::invokeMethod(dialog, "accept");
    QCoreApplication::processEvents();
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
}

void DocumentDialogsTest::showTranslatedDocument(const QString& account, const QTemporaryDir& dir, QString* fileId)
{
    showDocumentPage(account);
    if (QTest::currentTestFailed())
        return;
    const QSharedPointer<FileTransCtrl> ctrl = documentCtrl();
    QVERIFY(ctrl);
    const QString source = dir.filePath("notes.txt");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("I love you.\nthanks") > 0);
    file.close();
    FileTransCtrl::setDialogsForTesting([source](const QString&) { return QStringList{source}; }, nullptr);
    ctrl->transWithBrowser(QStringLiteral("en"), QStringLiteral("zh"));
    FileTransCtrl::setDialogsForTesting(nullptr, nullptr);
    const auto translated = [&] {
        for (const FileTransHisData& row : State::instance()->fileTransHistory()) {
            if (row.fileName == "notes.txt" && row.transStatus == "completed")
                *fileId = row.fileId;
        }
        return !fileId->isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(translated(), 30000);
}

void DocumentDialogsTest::leaveDocumentPage()
{
    State::instance()->setMainCurPage(QStringLiteral("textTransPage"));
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("pageFlick"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!Dispatch::instance()->controller(Dispatch::Ctrl_FileTrans), 30000);
}

// A download answered after the page was left still asks where the document goes, and
// the dialog stays up while the user moves between pages; saving writes the file.
void DocumentDialogsTest::downloadOutlivesThePage()
{
    QTemporaryDir dir;
    QString fileId;
    showTranslatedDocument(QStringLiteral("outlives"), dir, &fileId);
    if (QTest::currentTestFailed())
        return;
    auto ctrl = documentCtrl();
    // No progress check left to take the delay meant for the download.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->pollInterval(), -1, 30000);

    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    DocumentFolder::remember(out + "/earlier.txt");
    // Long enough for leaving the page to come first on a loaded machine too.
    m_env.control()->delay(QStringLiteral("/api/imt"), 10000);
    ctrl->downloadTransHistory(fileId);
    ctrl.reset();
    leaveDocumentPage();
    // The answer is still on its way.
    QCOMPARE(State::instance()->fileTransStatus(), 2);

    QTRY_VERIFY_WITH_TIMEOUT(!shownDialogs("QFileDialog").isEmpty(), 30000);
    QPointer<QFileDialog> dialog = static_cast<QFileDialog*>(shownDialogs("QFileDialog").first());
    QCOMPARE(dialog->selectedFiles().value(0), out + "/notes_trans.txt");

    State::instance()->setMainCurPage(QStringLiteral("fileTransPage"));
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("uploadArea"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(State::instance()->fileTransStatus(), 0, 30000);
    leaveDocumentPage();
    QVERIFY(dialog && dialog->isVisible());

    QMetaObject::invokeMethod(dialog, "accept"); // the Save button
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out + "/notes_trans.txt").size() > 0, 30000);
}

// Signed out while a download is on its way: its answer, successful at the service that
// still knows the session, opens no dialog.
void DocumentDialogsTest::lateDownloadAfterSignOutOpensNothing()
{
    QTemporaryDir dir;
    QString fileId;
    showTranslatedDocument(QStringLiteral("lateanswer"), dir, &fileId);
    if (QTest::currentTestFailed())
        return;
    auto ctrl = documentCtrl();

    ctrl->downloadTransHistory(fileId);
    ctrl.reset();
    // At once: the answer cannot have been handled before.
    UserLoginCtrl::signOutLocally();
    QTRY_VERIFY_WITH_TIMEOUT(State::instance()->fileTransStatus() == 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("signWindow"), 30000);
    QCoreApplication::processEvents();
    QVERIFY(shownDialogs("QFileDialog").isEmpty());
}

// A paid job's direction is chosen on purpose at each visit: one picked before the
// page was left is not in force, nor shown, when the user comes back.
void DocumentDialogsTest::directionChosenAtEachVisit()
{
    showDocumentPage(QStringLiteral("direction"));
    if (QTest::currentTestFailed())
        return;
    State* state = State::instance();
    state->setFileTransSourceLang(QString());
    state->setFileTransTargetLang(QString());
    const auto pick = [this](const char* picker, const QString& code) {
        QVariant chosen;
        QMetaObject::invokeMethod(windowItem(picker), "select", Q_RETURN_ARG(QVariant, chosen), Q_ARG(QVariant, code));
        return chosen.toBool();
    };
    QVERIFY(pick("sourceSelect", "en"));
    QVERIFY(pick("targetSelect", "zh"));
    QCOMPARE(state->fileTransSourceLang(), QString("en"));
    QCOMPARE(state->fileTransTargetLang(), QString("zh"));

    leaveDocumentPage();
    state->setMainCurPage(QStringLiteral("fileTransPage"));
    QTRY_VERIFY_WITH_TIMEOUT(windowItem("uploadArea"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(state->fileTransStatus(), 0, 30000);
    for (const char* picker : {"sourceSelect", "targetSelect"}) {
        QQuickItem* select = windowItem(picker);
        QTRY_COMPARE_WITH_TIMEOUT(select->property("selectValue").toString(), QString(), 30000);
        QCOMPARE(select->findChild<QQuickItem*>("picker")->property("currentKey").toString(), QString());
    }
    QCOMPARE(state->fileTransSourceLang(), QString());
    QCOMPARE(state->fileTransTargetLang(), QString());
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
