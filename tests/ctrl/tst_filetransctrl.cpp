/*
 * Drives FileTransCtrl against a reference service started by ServiceTestEnv; RefServiceControl
 * paces document processing, delays or fails replies, overrides them and returns the requests the
 * service logged. setDialogsForTesting replaces the open and save dialogs with lambdas: one
 * returns m_chosen, the other records the proposed path and returns m_savePath. Results are read
 * from the State singleton: fileTransHistory rows, fileTransStatus and windowHud entries, whose
 * tag lets answerHud emit the sure or cancel signal a dialog would. init signs in a fresh account
 * and clears shared state, and tests use the QTRY_ macros to spin the event loop until replies
 * land. The static helpers proposedSaveName and saveDocument are checked directly through data
 * rows.
 */
#include "FullDisk.h"
#include "OfficePackage.h"
#include "ClientFence.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "ctrl/Dispatch.h"
#include "ctrl/FileTransCtrl.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/Platform.h"
#include "service/FileTransService.h"
#include "service/RequestService.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"
#include "storage/SimpleStorage.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/mount.h>

#include "ctrl/DocumentFolder.h"

// The document page's controller against the reference service: submitting (one after
// another, with the repeat question), polling to the end, failures, cancelling,
// removing, downloading and saving.
class FileTransCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void mountLoadsListAndLanguages();
    void submitPollDownloadAndSave();
    void chosenFilesGoOneAfterAnother();
    void repeatedName();
    void missingUnsupportedAndDroppedFiles();
    void failingDocumentShowsItsError_data();
    void failingDocumentShowsItsError();
    void cancelWhileTranslating();
    void removeWhilePolling();
    void failingChecksStopPolling();
    void checksPerTick();
    void pollRateFollowsTheWindow();
    void saveNames_data();
    void saveNames();
    void savedContent_data();
    void savedContent();
    void downloadRefusesWhatItCannotSave_data();
    void downloadRefusesWhatItCannotSave();
    void startUpLanguagePreload();
    void throughTheDispatcher();
    void quickFileRecord();

private:
    QSharedPointer<FileTransCtrl> mountedCtrl();
    QString writeFile(const QString& relative, const QByteArray& content);
    QList<QJsonObject> documentRequests(const QString& action);
    const FileTransHisData* row(const QString& name) const;
    QVariantMap lastHud() const;
    void answerHud(bool sure);
    void pace(int stepMs);
    State* state() const { return State::instance(); }

    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_chosen;
    QStringList m_proposed;
    QString m_savePath;
};

void FileTransCtrlTest::initTestCase()
{
    // Every test needs the reference service; m_control is fetched once and then used for pacing,
    // injected faults and the request log.
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // Attempts time out after ten seconds for the whole run; failingDocumentShowsItsError sets the
    // default for its cases and puts 10000 back through a scope guard.
    RequestService::setAttemptTimeoutForTesting(10000);
    // The open dialog ignores its argument and returns m_chosen; the save dialog records each
    // proposed path and returns m_savePath.
    FileTransCtrl::setDialogsForTesting([this](const QString&) { return m_chosen; },
                                        [this](const QString& proposed) {
                                            m_proposed << proposed;
                                            return m_savePath;
                                        });
}

void FileTransCtrlTest::init()
{
    // Each test has an account of its own, so lists start empty.
    static int account = 0;
    // The static counter gives doc1, doc2 and so on, never repeated within one run.
    QVERIFY(ServiceSession::signIn(*m_control, QStringLiteral("doc%1").arg(++account)));
    // Empties the request log that documentRequests reads, so each test counts only its own
    // requests.
    m_control->reset();
    // A step of 20 lets documents finish well within the test timeouts; tests that need a document
    // to stay unfinished set 60000.
    pace(20);
    m_dir = std::make_unique<QTemporaryDir>();
    m_chosen.clear();
    m_proposed.clear();
    m_savePath.clear();
    // HUDs and history live in shared State, so they are emptied here; an active window gives the
    // 1000 ms poll rate checked in pollRateFollowsTheWindow.
    state()->setWindowHud({});
    state()->m_fileTransHistory.clear();
    state()->m_windowActive = true;
}

void FileTransCtrlTest::cleanup()
{
    // The test's controller is gone by now and its replies still in flight reach only
    // weak pointers; what is left are its timers, deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FileTransCtrlTest::cleanupTestCase()
{
    // Unsets the dialog hooks so that nothing after this fixture calls into its lambdas.
    FileTransCtrl::setDialogsForTesting(nullptr, nullptr);
    Platform::install(nullptr);
}

void FileTransCtrlTest::pace(int stepMs)
{
    m_control->post("/test/documentPace", QJsonObject{{"step_ms", stepMs}});
}

QSharedPointer<FileTransCtrl> FileTransCtrlTest::mountedCtrl()
{
    // Built without a parent and mounted as the dispatcher's factory would; the shared pointer
    // frees it when the test returns, before cleanup flushes its deferred deletions.
    QSharedPointer<FileTransCtrl> ctrl(new FileTransCtrl(nullptr));
    ctrl->mounted();
    return ctrl;
}

QString FileTransCtrlTest::writeFile(const QString& relative, const QByteArray& content)
{
    // Creates any missing parent folders; a failed open or a short write returns an empty path,
    // which then reaches the controller as a missing file.
    const QString path = m_dir->filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

QList<QJsonObject> FileTransCtrlTest::documentRequests(const QString& action)
{
    QList<QJsonObject> out;
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        // The service logs each body as a JSON string; it is parsed, and only document calls with
        // the given action (submit, check or remove) are kept, in the order they arrived.
        const QJsonObject body = QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        const QJsonObject header = body.value("header").toObject();
        if (header.value("fn").toString() == "auto_translation_file" && header.value("action").toString() == action)
            out.append(body);
    }
    return out;
}

const FileTransHisData* FileTransCtrlTest::row(const QString& name) const
{
    // The first row with that file name, or nullptr when the list has none.
    for (const FileTransHisData& data : state()->fileTransHistory()) {
        if (data.fileName == name)
            return &data;
    }
    return nullptr;
}

QVariantMap FileTransCtrlTest::lastHud() const
{
    const QVariantList huds = state()->windowHud();
    // The newest HUD is last; the empty map makes value() reads return empty values when no HUD
    // was shown.
    return huds.isEmpty() ? QVariantMap() : huds.last().toMap();
}

void FileTransCtrlTest::answerHud(bool sure)
{
    // The sure or cancel signal carries the tag of the newest HUD, as a dialog's answer would.
    const int tag = lastHud().value("tag").toInt();
    if (sure)
        emit state()->windowHudSureTap(tag);
    else
        emit state()->windowHudCancelTap(tag);
}

void FileTransCtrlTest::mountLoadsListAndLanguages()
{
    // With no cache the list must be fetched, and fileTransStatus reads 1 while it loads.
    SimpleStorage::instance()->remove(FileTransService::CacheKey);
    state()->setFileTransLangData(
        QVariantMap{{"zh", QVariantMap{{"target", QStringList{"en"}}}}, {"en", QVariantMap()}});
    // The direction is chosen anew at each visit, even one the languages still offer.
    state()->setFileTransSourceLang("zh");
    state()->setFileTransTargetLang("en");
    QSignalSpy status(state(), &State::fileTransStatusChange);
    auto ctrl = mountedCtrl();
    QCOMPARE(state()->fileTransSourceLang(), QString());
    QCOMPARE(state()->fileTransTargetLang(), QString());
    QCOMPARE(state()->fileTransStatus(), 1);
    // A direction picked before the language list arrives goes with its arrival.
    state()->setFileTransSourceLang("zh");
    state()->setFileTransTargetLang("en");
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    // More than three languages shows that the service's list replaced the two-entry preset.
    QTRY_VERIFY(state()->fileTransLangData().size() > 3);
    QCOMPARE(state()->fileTransSourceLang(), QString());
    QCOMPARE(state()->fileTransTargetLang(), QString());
    QVERIFY(state()->fileTransLangData().value("ru").toMap().contains("enName"));
    QVERIFY(state()->fileTransHistory().isEmpty());
    QVERIFY(!ctrl->fileFilter().isEmpty());
    // The filter names every supported source type in one group.
    QCOMPARE(ctrl->fileFilter(),
             QString("Any files (*.pdf *.docx *.pptx *.xlsx *.txt *.xml *.html *.md *.png *.jpeg *.jpg )"));
}

void FileTransCtrlTest::submitPollDownloadAndSave()
{
    auto ctrl = mountedCtrl();
    // Each test waits for the mount's list load to finish before it acts.
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    m_chosen = QStringList{writeFile("in/report.docx", OfficePackage::docx({"Hello world.", "Good morning!"})),
                writeFile("in/notes.txt", "I love you.\nthanks")};
    // Both files come from one dialog, and each goes to the service as its own submission.
    ctrl->transWithBrowser("en", "zh");

    QTRY_COMPARE(state()->fileTransHistory().size(), 2);
    // The newest submission stands first; each starts as "preparing".
    QCOMPARE(state()->fileTransHistory().at(0).fileName, QString("notes.txt"));
    QCOMPARE(state()->fileTransHistory().at(1).sourceLang, QString("en"));
    QTRY_VERIFY_WITH_TIMEOUT(row("report.docx")->transStatus == "completed"
                                 && row("notes.txt")->transStatus == "completed",
                             10000);
    QVERIFY(!row("report.docx")->completedTime.isEmpty());
    QCOMPARE(row("notes.txt")->processText, QString("自动翻译成功"));
    // Completed documents leave watchedIds.
    QVERIFY(ctrl->watchedIds().isEmpty());
    // Nothing left to follow: the timer stops at its next tick.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->pollInterval(), -1, 3000);

    struct Saved
    {
        QString name;
        QString proposed;
    };
    // Each proposed name is the base name plus _trans plus the type, e.g. report.docx becomes
    // report_trans.docx.
    for (const Saved& s : {Saved{"report.docx", "report_trans.docx"}, Saved{"notes.txt", "notes_trans.txt"}}) {
        const QString id = row(s.name)->fileId;
        m_savePath = m_dir->filePath("out/" + s.proposed);
        QDir().mkpath(m_dir->filePath("out"));
        state()->setWindowHud({});
        // Read before the download, because a successful save moves it to the out folder.
        const QString folder = DocumentFolder::start();
        QVERIFY(folder != "/");
        ctrl->downloadTransHistory(id);
        // Status 2 is set as soon as the download starts, and it is 0 again once the save HUD
        // appears.
        QCOMPARE(state()->fileTransStatus(), 2);
        QTRY_COMPARE(lastHud().value("title").toString(), QString("翻译文件保存成功"));
        QCOMPARE(state()->fileTransStatus(), 0);
        QCOMPARE(m_proposed.last(), folder + "/" + s.proposed);
        // The next dialog starts where this document went.
        QCOMPARE(DocumentFolder::start(), m_dir->filePath("out"));
        QCOMPARE(lastHud().value("message").toString(), m_savePath);

        // The saved file is byte for byte what the service produced.
        const QVariantMap loaded =
            ServiceTestEnv::await([&](RequestCallback cb) { FileTransService().loadHis(id, cb); });
        QFile saved(m_savePath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // loadHis returns the document as target_base64; the saved bytes must equal it once
        // decoded.
        QCOMPARE(bytes, QByteArray::fromBase64(loaded.value("target_base64").toString().toLatin1()));
        if (s.name == "report.docx") {
            const QStringList runs =
                OfficePackage::texts(OfficePackage::read(bytes).value("word/document.xml"), "w:t");
            // The expected translated text runs of the two paragraphs, read from
            // word/document.xml.
            QCOMPARE(runs, (QStringList{"你好世界。", "好早上！"}));
        } else {
            QCOMPARE(QString::fromUtf8(bytes), QString("我爱你。\n谢谢"));
        }
    }
}

void FileTransCtrlTest::chosenFilesGoOneAfterAnother()
{
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    m_control->reset();
    // Four files are chosen, one of them an .exe that the controller must skip.
    m_chosen = QStringList{writeFile("a.txt", "cat"), writeFile("data.exe", "x"), writeFile("b.md", "dog"),
                writeFile("c.html", "<p>hello</p>")};
    // Each submit answer comes late, so an early second submit would show.
    m_control->delay("/api/imt", 300, 3);
    // Counted before the files are chosen: reading the service's log runs an event loop,
    // which lets the first submit out, so a count of none after the choice would race it.
    QCOMPARE(documentRequests("submit").size() + 0, 0);
    ctrl->transWithBrowser("en", "zh");
    // The next dialog starts in the folder the files came from.
    QCOMPARE(DocumentFolder::start(), QFileInfo(m_chosen.first()).absolutePath());
    // One submit is out and three are queued: b.md, c.html and data.exe, which is turned away only
    // when its turn comes, as the final count of zero and the submitted names show.
    QTRY_COMPARE(documentRequests("submit").size(), 1);
    QCOMPARE(ctrl->queuedFiles(), 3);
    // For as long as the first answer is held back, the service has the first submit
    // only. A count read while the list is still empty afterwards was read before that
    // answer was handled (the answer is what fills the list).
    QElapsedTimer waited;
    waited.start();
    // Reading the log runs the event loop, so this loop ends when the first answer fills the list.
    while (state()->fileTransHistory().isEmpty()) {
        const int submits = documentRequests("submit").size();
        if (state()->fileTransHistory().isEmpty())
            QCOMPARE(submits, 1);
        QVERIFY2(waited.elapsed() < 10000, "the first submit was never answered");
    }
    QTRY_COMPARE_WITH_TIMEOUT(state()->fileTransHistory().size(), 3, 5000);
    QStringList names;
    for (const QJsonObject& body : documentRequests("submit"))
        names << body.value("source").toObject().value("name").toString();
    // Submissions follow the order of the choice, without the .exe.
    QCOMPARE(names, (QStringList{"a.txt", "b.md", "c.html"}));
    // The unsupported file was reported and skipped.
    bool warned = false;
    for (const QVariant& hud : state()->windowHud())
        warned |= hud.toMap().value("title").toString() == QString("文件翻译不支持该类型:exe");
    QVERIFY(warned);
    QCOMPARE(ctrl->queuedFiles(), 0);
}

void FileTransCtrlTest::repeatedName()
{
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    const QString first = writeFile("one/report.txt", "cat");
    const QString second = writeFile("two/report.txt", "dog");
    // The first report.txt is submitted and listed before the second file with the same name is
    // tried.
    ctrl->translation(first, "en", "zh");
    QTRY_COMPARE(state()->fileTransHistory().size(), 1);

    ctrl->translation(second, "en", "zh");
    // The same name from another folder makes the controller ask instead of submitting.
    QCOMPARE(lastHud().value("type").toString(), QString("ask"));
    QCOMPARE(lastHud().value("title").toString(), QString("重复提交翻译任务，是否继续？"));
    QCOMPARE(lastHud().value("message").toString(), QString("翻译文件：report.txt"));
    answerHud(false);

    // A submit after the refusal would have gone before the one confirmed next, whose
    // answer is awaited: the service then has exactly that one more.
    ctrl->translation(second, "en", "zh");
    answerHud(true);
    QTRY_COMPARE(state()->fileTransHistory().size(), 2);
    QCOMPARE(documentRequests("submit").size(), 2);
    // The confirmed submit carries the second file's content, dog in base64.
    QCOMPARE(documentRequests("submit").last().value("source").toObject().value("content_base64").toString(),
             QString::fromLatin1(QByteArray("dog").toBase64()));

    // A submission the service refused leaves its name free.
    const QString refused = writeFile("three/refused.txt", "cat");
    m_control->retCode("/api/imt", "ServerBusy", "busy", 3);
    state()->setWindowHud({});
    ctrl->translation(refused, "en", "zh");
    // Five submits: the two before, plus three attempts for this file, each refused with
    // ServerBusy.
    QTRY_COMPARE(documentRequests("submit").size(), 5);
    // The refusal's tip is shown in the same turn as the controller hears of it.
    QTRY_COMPARE_WITH_TIMEOUT(lastHud().value("title").toString(), QString("busy"), 10000);
    state()->setWindowHud({});
    ctrl->translation(refused, "en", "zh");
    QVERIFY(state()->windowHud().isEmpty());
    QTRY_COMPARE(state()->fileTransHistory().size(), 3);
}

void FileTransCtrlTest::missingUnsupportedAndDroppedFiles()
{
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    ctrl->translation(m_dir->filePath("gone.txt"), "en", "zh");
    // A missing file gives a lite HUD whose message is the path that was given.
    QCOMPARE(lastHud().value("title").toString(), QString("文件不存在或无法读取"));
    QCOMPARE(lastHud().value("message").toString(), m_dir->filePath("gone.txt"));
    QVERIFY(lastHud().value("lite").toBool());

    const QString locked = writeFile("locked.txt", "cat");
    // All permissions are cleared; when the file can still be opened, as under a superuser, this
    // check is skipped.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (!QFile(locked).open(QIODevice::ReadOnly)) {
        state()->setWindowHud({});
        ctrl->translation(locked, "en", "zh");
        QCOMPARE(lastHud().value("title").toString(), QString("文件不存在或无法读取"));
    }

    // A dropped file arrives as a URL: encoded characters and an upper-case extension.
    const QString dropped = writeFile("my notes #1.TXT", "hello");
    // fromLocalFile percent-encodes the space and the '#'; the controller decodes the URL back to
    // the file name and reports the type in lower case.
    ctrl->translation(QUrl::fromLocalFile(dropped).toString(), "en", "zh");
    QTRY_COMPARE(state()->fileTransHistory().size(), 1);
    const QJsonObject source = documentRequests("submit").last().value("source").toObject();
    QCOMPARE(source.value("name").toString(), QString("my notes #1.TXT"));
    QCOMPARE(source.value("type").toString(), QString("txt"));
}

void FileTransCtrlTest::failingDocumentShowsItsError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // The second row's content is 10485761 bytes, one byte over 10 * 1024 * 1024.
    QTest::newRow("pdf") << "scan.pdf" << QByteArray("%PDF-1.4") << "出错退出" << "cannot read pdf";
    QTest::newRow("over the limit") << "huge.txt" << QByteArray(10 * 1024 * 1024 + 1, 'a') << "出错退出（文件超出限制）"
                                    << "File is too large";
}

void FileTransCtrlTest::failingDocumentShowsItsError()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(QString, error);
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    // Ten megabytes go through the service first: on a busy machine one attempt may
    // take longer than the short attempts of the other cases.
    RequestService::setAttemptTimeoutForTesting(RequestService::AttemptTimeoutMs);
    const auto shortAttempts = qScopeGuard([] { RequestService::setAttemptTimeoutForTesting(10000); });
    ctrl->translation(writeFile(name, content), "en", "zh");
    // Two minutes, because the large file is sent in full with the default attempt timeout.
    QTRY_VERIFY_WITH_TIMEOUT(row(name) && row(name)->transStatus == "aborted", 120000);
    QVERIFY(row(name)->errorMessage.contains(error));
    QCOMPARE(row(name)->processText, text);
    QCOMPARE(lastHud().value("title").toString(), QString("文件翻译失败"));
    QVERIFY(lastHud().value("message").toString().contains(error));
    // An aborted document leaves watchedIds at once.
    QVERIFY(ctrl->watchedIds().isEmpty());

    // A reload keeps it out of the poll.
    ctrl->updateTransList();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    QVERIFY(ctrl->watchedIds().isEmpty());
    QCOMPARE(row(name)->processText, text);
}

void FileTransCtrlTest::cancelWhileTranslating()
{
    // A step of 60000 keeps the document unfinished, so it stays watched.
    pace(60000);
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    ctrl->translation(writeFile("long.txt", "cat"), "en", "zh");
    QTRY_COMPARE(state()->fileTransHistory().size(), 1);
    const FileTransHisData data = state()->fileTransHistory().first();
    QVERIFY(ctrl->watchedIds().contains(data.fileId));

    state()->setWindowHud({});
    // The page passes the row as a map of id, name, time and cancel.
    ctrl->removeTransHistory({{"id", data.fileId}, {"name", data.fileName}, {"time", data.timeStr}, {"cancel", true}});
    // No question for a cancel: the removal goes at once and the list reloads.
    QVERIFY(state()->windowHud().isEmpty());
    // Status 3 while the removal is in flight, then 0 once the list has reloaded.
    QCOMPARE(state()->fileTransStatus(), 3);
    QVERIFY(!ctrl->watchedIds().contains(data.fileId));
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    QVERIFY(state()->fileTransHistory().isEmpty());
    QCOMPARE(documentRequests("remove").size(), 1);

    // Its name is free again: no repeat question.
    ctrl->translation(writeFile("again/long.txt", "dog"), "en", "zh");
    QVERIFY(state()->windowHud().isEmpty());
    QTRY_COMPARE(state()->fileTransHistory().size(), 1);
}

void FileTransCtrlTest::removeWhilePolling()
{
    pace(60000);
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    ctrl->translation(writeFile("a.txt", "cat"), "en", "zh");
    ctrl->translation(writeFile("b.txt", "dog"), "en", "zh");
    QTRY_COMPARE(state()->fileTransHistory().size(), 2);
    // At least two checks show that both documents are being polled before one is removed.
    QTRY_VERIFY_WITH_TIMEOUT(documentRequests("check").size() >= 2, 3000);
    const FileTransHisData doomed = *row("a.txt");

    ctrl->removeTransHistory({{"id", doomed.fileId}, {"name", "a.txt"}, {"time", doomed.timeStr}, {"cancel", false}});
    // Without cancel, the removal waits for a yes to this question.
    QCOMPARE(lastHud().value("type").toString(), QString("ask"));
    QCOMPARE(lastHud().value("title").toString(), QString("确认删除该文件吗？"));
    QCOMPARE(lastHud().value("message").toString(),
             QString("文件：a.txt（%1）\n删除后不可恢复").arg(doomed.timeStr));
    answerHud(true);
    // Confirming starts the removal at once; status stays 3 until the reload.
    QCOMPARE(state()->fileTransStatus(), 3);
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    QCOMPARE(state()->fileTransHistory().size(), 1);
    QCOMPARE(state()->fileTransHistory().first().fileName, QString("b.txt"));
    QCOMPARE(ctrl->watchedIds().keys(), QStringList{row("b.txt")->fileId});

    // The other document is still followed; the removed one is never asked about again.
    // Two ticks after the removal: the doomed one had its turn in each.
    const int before = documentRequests("check").size();
    QTRY_VERIFY_WITH_TIMEOUT(documentRequests("check").size() >= before + 2, 10000);
    for (const QJsonObject& body : documentRequests("check").mid(before))
        QVERIFY(body.value("file_id").toString() != doomed.fileId);
}

void FileTransCtrlTest::failingChecksStopPolling()
{
    pace(60000);
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    ctrl->translation(writeFile("flaky.txt", "cat"), "en", "zh");
    QTRY_COMPARE(state()->fileTransHistory().size(), 1);
    // Every attempt of every check fails from here on.
    m_control->retCode("/api/imt", "ServerBusy", "busy", -1);
    // Once its checks keep failing, the document is dropped from watchedIds within eight seconds.
    QTRY_VERIFY_WITH_TIMEOUT(ctrl->watchedIds().isEmpty(), 8000);
    const FileTransHisData data = state()->fileTransHistory().first();
    // The row shows the same text as its progress and as its error.
    QCOMPARE(data.processText, QString("无法获取翻译进度"));
    QCOMPARE(data.errorMessage, QString("无法获取翻译进度"));
    m_control->reset();
    // Taken after the reset, so only checks sent from now on would raise it.
    const int checks = documentRequests("check").size();
    // Nothing left to follow: the poll stops at its next tick, after which no check can go.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->pollInterval(), -1, 10000);
    QCOMPARE(documentRequests("check").size(), checks);
}

void FileTransCtrlTest::checksPerTick()
{
    pace(60000);
    // Seven documents are submitted straight through the service, so the controller learns of them
    // only from the list it loads when mounted.
    QSharedPointer<FileTransService> service(new FileTransService());
    for (int i = 0; i < 7; ++i) {
        const QVariantMap reply = ServiceTestEnv::await([&](RequestCallback cb) {
            service->translate(QString::fromLatin1(QByteArray("cat").toBase64()), QStringLiteral("d%1.txt").arg(i),
                               "txt", "en", "zh", cb);
        });
        QVERIFY(reply.value("$ok").toBool());
    }
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    // With a step of 60000 all seven are unfinished, so all are watched.
    QCOMPARE(ctrl->watchedIds().size(), 7);
    // The ticks are driven here, so that none falls between the counts below however
    // slow the machine; the poll's own timer is stopped once no check is in flight.
    QTimer* poll = nullptr;
    // The active QTimer child is taken to be the poll timer.
    for (QTimer* timer : ctrl->findChildren<QTimer*>()) {
        if (timer->isActive())
            poll = timer;
    }
    QVERIFY(poll);
    poll->stop();
    // Counts watched ids whose value is 1, which this test reads as a check in flight.
    const auto inFlight = [&ctrl]() { return ctrl->watchedIds().keys(1).size(); };
    QTRY_COMPARE_WITH_TIMEOUT(inFlight(), 0, 10000);
    m_control->reset();
    QSet<QString> checked;
    for (int tick = 1; tick <= 3; ++tick) {
        QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
        // Each tick starts three of the seven checks at once.
        QCOMPARE(inFlight(), 3);
        // Each check is recorded before it is answered.
        QTRY_COMPARE_WITH_TIMEOUT(inFlight(), 0, 10000);
        // The log was reset before the first tick, so it holds 3, 6, then 9 checks.
        QCOMPARE(documentRequests("check").size(), 3 * tick);
        for (const QJsonObject& body : documentRequests("check"))
            checked.insert(body.value("file_id").toString());
    }
    // Those left over in one tick go first in the next: all seven within three ticks.
    QCOMPARE(checked.size(), 7);
}

void FileTransCtrlTest::pollRateFollowsTheWindow()
{
    QSharedPointer<FileTransCtrl> ctrl(new FileTransCtrl(nullptr));
    // A fresh controller polls every 1000 ms while the window is active and every 10000 ms while
    // it is not.
    QCOMPARE(ctrl->pollInterval(), 1000);
    state()->m_windowActive = false;
    emit state()->windowActiveChange();
    QCOMPARE(ctrl->pollInterval(), 10000);
    state()->m_windowActive = true;
    emit state()->windowActiveChange();
    QCOMPARE(ctrl->pollInterval(), 1000);
    // Nothing to follow: the first tick stops the poll; the window's activity restarts it.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->pollInterval(), -1, 3000);
    // The window's activity is unchanged, yet the signal alone restarts the poll.
    emit state()->windowActiveChange();
    QCOMPARE(ctrl->pollInterval(), 1000);
}

void FileTransCtrlTest::saveNames_data()
{
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("name with its type") << "report.docx" << "docx" << "report_trans.docx";
    QTest::newRow("type without a dot") << "mydocx" << "docx" << "mydocx_trans.docx";
    QTest::newRow("another source type") << "scan.pdf" << "docx" << "scan.pdf_trans.docx";
    QTest::newRow("upper-case extension") << "Report.DOCX" << "docx" << "Report.DOCX_trans.docx";
    QTest::newRow("folders climbed") << "../../.config/autostart/x.txt" << "txt" << "x_trans.txt";
    QTest::newRow("backslash folders") << "..\\..\\evil.md" << "md" << "evil_trans.md";
    QTest::newRow("only dots") << ".." << "txt" << "document_trans.txt";
    QTest::newRow("a folder") << "dir/" << "html" << "document_trans.html";
    QTest::newRow("unknown content type") << "tool.exe" << "exe" << "";
    QTest::newRow("a source-only type") << "scan.pdf" << "pdf" << "";
    QTest::newRow("type with a folder") << "a.txt" << "../txt" << "";
    QTest::newRow("no type") << "a.txt" << "" << "";
    // fromUtf8 with an explicit length keeps the NUL at which a plain literal would end.
    QTest::newRow("NUL cuts nothing short") << QString::fromUtf8(".xsessionrc\0", 12) << "txt"
                                            << ".xsessionrc__trans.txt";
    QTest::newRow("NUL before the type") << QString::fromUtf8("a\0.txt", 6) << "txt" << "a__trans.txt";
    // Traced: \n, \r, ESC and DEL each become _, giving a_b_c_[31m_.md; dropping .md and adding
    // _trans.md yields the double underscore.
    QTest::newRow("line breaks and escapes") << "a\nb\rc\x1b[31m\x7f.md" << "md" << "a_b_c_[31m__trans.md";
    QTest::newRow("right-to-left override") << QString::fromUtf8("evil\u202Etxt.exe") << "txt"
                                            << "evil_txt.exe_trans.txt";
}

void FileTransCtrlTest::saveNames()
{
    QFETCH(QString, serverName);
    QFETCH(QString, type);
    QFETCH(QString, proposed);
    QCOMPARE(FileTransCtrl::proposedSaveName(serverName, type), proposed);
}

void FileTransCtrlTest::savedContent_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("saved");
    // Base64 of a short known text, so a successful save is recognisable in exists.txt.
    const QString good = QString::fromLatin1(QByteArray("new content").toBase64());
    QTest::newRow("replaces an existing file") << QVariantMap{{"target_base64", good}} << "exists.txt" << true;
    // An empty document is saved as an empty file, unlike a reply with the key missing.
    QTest::newRow("empty document") << QVariantMap{{"target_base64", ""}} << "empty.txt" << true;
    QTest::newRow("content missing") << QVariantMap{} << "exists.txt" << false;
    QTest::newRow("not base64") << QVariantMap{{"target_base64", "@@not base64@@"}} << "exists.txt" << false;
    QTest::newRow("folder missing") << QVariantMap{{"target_base64", good}} << "nowhere/x.txt" << false;
    QTest::newRow("full disk") << QVariantMap{{"target_base64", good}} << "full/x.txt" << false;
    QTest::newRow("NUL in the path") << QVariantMap{{"target_base64", good}}
                                     << QString::fromUtf8("exists.txt\0.docx", 16) << false;
}

void FileTransCtrlTest::savedContent()
{
    QFETCH(QVariantMap, reply);
    QFETCH(QString, target);
    QFETCH(bool, saved);
    // Every row first writes old content to exists.txt, so a failed replace can be seen to leave
    // it.
    const QString existing = writeFile("exists.txt", "old content");
    const QString path = m_dir->filePath(target);
    std::unique_ptr<FullDisk> disk;
    if (target.startsWith("full/")) {
        // A small file system is mounted over full and then filled; the row is skipped where no
        // such mount is possible.
        disk = std::make_unique<FullDisk>(m_dir->filePath("full"), 64);
        if (!disk->isMounted())
            QSKIP("no file system of our own can be mounted here");
        QVERIFY(disk->fill());
    }
    QString error;
    QCOMPARE(FileTransCtrl::saveDocument(path, reply, &error), saved);
    // The error text is set exactly when the save fails.
    QCOMPARE(error.isEmpty(), saved);
    // Nothing half written is left where the document was to go.
    if (!saved)
        QVERIFY(!QFileInfo::exists(path) || target.startsWith("exists.txt"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A failure leaves what was there untouched.
    if (target.startsWith("exists.txt"))
        QCOMPARE(file.readAll(), saved ? QByteArray("new content") : QByteArray("old content"));
}

void FileTransCtrlTest::downloadRefusesWhatItCannotSave_data()
{
    QTest::addColumn<QJsonObject>("reply");
    // Whether the save dialog opened: an unknown type is refused before asking, while bad or
    // missing content is found only after a name was chosen.
    QTest::addColumn<bool>("dialog");
    const QJsonObject header{{"ret_code", "succ"}, {"request_id", "r"}};
    QTest::newRow("unknown content type")
        << QJsonObject{{"header", header}, {"file_name", "x.exe"}, {"content_type", "exe"}, {"target_base64", "eA=="}}
        << false;
    QTest::newRow("invalid content")
        << QJsonObject{{"header", header}, {"file_name", "x.txt"}, {"content_type", "txt"}, {"target_base64", "%%%"}}
        << true;
    QTest::newRow("content missing")
        << QJsonObject{{"header", header}, {"file_name", "x.txt"}, {"content_type", "txt"}} << true;
}

void FileTransCtrlTest::downloadRefusesWhatItCannotSave()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, dialog);
    auto ctrl = mountedCtrl();
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    m_savePath = m_dir->filePath("x_trans.txt");
    // The next document reply is this object, whatever id is asked for.
    m_control->reply("/api/imt", reply);
    ctrl->downloadTransHistory("any");
    QTRY_COMPARE(lastHud().value("title").toString(), QString("保存翻译文件失败"));
    QCOMPARE(lastHud().value("type").toString(), QString("warning"));
    QCOMPARE(m_proposed.size(), dialog ? 1 : 0);
    // Nothing is written at the chosen path, and status returns to 0.
    QVERIFY(!QFile::exists(m_savePath));
    QCOMPARE(state()->fileTransStatus(), 0);
}

void FileTransCtrlTest::startUpLanguagePreload()
{
    // Without a cache the preload leaves the list to the page and asks nothing.
    SimpleStorage::instance()->remove(FileTransService::CacheKey);
    state()->setFileTransLangData(QVariantMap{{"zh", QVariantMap()}});
    GlobalCtrl::instance()->supportFileLang(true);
    QVERIFY(ClientFence::pass());
    QCOMPARE(state()->fileTransLangData().size(), 1);
    QVERIFY(m_control->received("/api/imt").isEmpty());

    // A fresh cache is put in State at once.
    QVariantMap cache;
    for (const char* code : {"zh", "en", "fr", "de"})
        cache.insert(code, QVariantMap{{"name", code}, {"enName", code}});
    // The current time marks the cache as fresh.
    cache.insert("$time", TimeUtil::currentSecs());
    // The cache is stored as a JSON string under the service's key.
    SimpleStorage::instance()->setValue(FileTransService::CacheKey, QVariant(JsonUtil::mapToStr(cache)));
    state()->setFileTransSourceLang("zh");
    state()->setFileTransTargetLang("fr");
    GlobalCtrl::instance()->supportFileLang(true);
    // The cache's four entries replace the one-entry list at once.
    QCOMPARE(state()->fileTransLangData().size(), 4);
    // A language list resets the direction.
    QCOMPARE(state()->fileTransSourceLang(), QString());
    QCOMPARE(state()->fileTransTargetLang(), QString());
}

void FileTransCtrlTest::throughTheDispatcher()
{
    // The page's own calls, with QML's argument forms, reach the controller.
    Dispatch* dispatch = Dispatch::instance();
    QVERIFY(dispatch->initController(Dispatch::Ctrl_FileTrans));
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    const QString file = writeFile("dropped file.txt", "cat");
    // QML passes the dropped file as a URL string and the languages as strings, all in one list.
    QVERIFY(dispatch->run(Dispatch::Ctrl_FileTrans, "translation", {QUrl::fromLocalFile(file).toString(), "en", "zh"}));
    QTRY_COMPARE(state()->fileTransHistory().size(), 1);
    const FileTransHisData data = state()->fileTransHistory().first();
    QCOMPARE(data.fileName, QString("dropped file.txt"));
    QVERIFY(dispatch->run(Dispatch::Ctrl_FileTrans, "removeTransHistory",
                          {QVariantMap{{"id", data.fileId}, {"name", data.fileName}, {"time", data.timeStr},
                                       {"cancel", true}}}));
    QTRY_VERIFY(state()->fileTransHistory().isEmpty());
    QTRY_COMPARE(state()->fileTransStatus(), 0);
    // True because the init above created the controller.
    QVERIFY(dispatch->releaseController(Dispatch::Ctrl_FileTrans));
}

void FileTransCtrlTest::quickFileRecord()
{
    state()->setMainCurPage("textTransPage");
    // With no stored file, the page and the HUDs stay as they are.
    state()->setQuickTransfileData(QString());
    GlobalCtrl::instance()->checkQuickFileTransData();
    QCOMPARE(state()->mainCurPage(), QString("textTransPage"));
    QVERIFY(state()->windowHud().isEmpty());

    state()->setQuickTransfileData("/home/a/tool.exe");
    GlobalCtrl::instance()->checkQuickFileTransData();
    // An .exe path still switches to the file page, then warns with the path as its message;
    // confirming clears the stored path.
    QCOMPARE(state()->mainCurPage(), QString("fileTransPage"));
    QCOMPARE(lastHud().value("title").toString(), QString("文件翻译不支持该类型"));
    QCOMPARE(lastHud().value("message").toString(), QString("/home/a/tool.exe"));
    answerHud(true);
    QCOMPARE(state()->quickTransfileData().value("path").toString(), QString());

    // On the sign-in page the page stays; a valid file asks nothing.
    state()->setMainCurPage("login");
    state()->setWindowHud({});
    // An upper-case PDF extension is accepted.
    state()->setQuickTransfileData("/home/a/Report.PDF");
    GlobalCtrl::instance()->checkQuickFileTransData();
    QCOMPARE(state()->mainCurPage(), QString("login"));
    QVERIFY(state()->windowHud().isEmpty());
}

QTEST_MAIN(FileTransCtrlTest)
#include "tst_filetransctrl.moc"
