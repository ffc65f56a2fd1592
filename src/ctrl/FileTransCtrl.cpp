#include "ctrl/FileTransCtrl.h"

#include "ctrl/DocumentFolder.h"
#include "ctrl/DocumentSaveDialog.h"

#include "model/FileTransHisData.h"
#include "service/FileTransService.h"
#include "state/Constant.h"
#include "state/Hud.h"
#include "state/State.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const QString MainWindow = QStringLiteral("main");
constexpr int QuickPollMs = 1000;
constexpr int SlowPollMs = 10000;
constexpr int ChecksPerTick = 3;

FileTransCtrl::OpenDialog& openDialogHook()
{
    static FileTransCtrl::OpenDialog hook;
    return hook;
}

FileTransCtrl::SaveDialog& saveDialogHook()
{
    static FileTransCtrl::SaveDialog hook;
    return hook;
}

// The types a translated document can have: what the target-type rule yields for the
// accepted source types.
bool isReceivableType(const QString& type)
{
    for (const QString& source : Constant::instance()->fileTypes()) {
        if (FileTransService::targetType(source) == type)
            return true;
    }
    return false;
}

} // namespace

FileTransCtrl::FileTransCtrl(QObject* parent)
    : QObject(parent)
    , m_service(new FileTransService())
{
    QString patterns;
    for (const QString& type : Constant::instance()->fileTypes())
        patterns += QStringLiteral("*.") + type + QLatin1Char(' ');
    m_fileFilter = QStringLiteral("Any files (%1)").arg(patterns);
    startCheckRuntime(true);
    connect(State::instance(), &State::windowActiveChange, this, &FileTransCtrl::onWindowActiveChange);
}

FileTransCtrl::~FileTransCtrl()
{
    // A choice still open has nowhere to go: the page that asked for it is gone. A
    // save dialog is the session's and stays.
    if (m_chooser) {
        m_chooser->disconnect(this);
        m_chooser->close();
    }
    m_service.reset();
    stopCheckRuntime();
}

void FileTransCtrl::setDialogsForTesting(OpenDialog open, SaveDialog save)
{
    openDialogHook() = std::move(open);
    saveDialogHook() = std::move(save);
}

void FileTransCtrl::mounted()
{
    // A paid job: the direction is chosen on purpose at each visit.
    clearDirection();
    updateTransList();
    supportLang(false);
}

int FileTransCtrl::pollInterval() const
{
    return m_checkTimer ? m_checkTimer->interval() : -1;
}

void FileTransCtrl::onWindowActiveChange()
{
    startCheckRuntime(State::instance()->windowActive());
}

void FileTransCtrl::startCheckRuntime(bool quick)
{
    if (m_checkTimer)
        stopCheckRuntime();
    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(quick ? QuickPollMs : SlowPollMs);
    connect(m_checkTimer, &QTimer::timeout, this, &FileTransCtrl::checkTransProcess);
    m_checkTimer->start();
}

void FileTransCtrl::stopCheckRuntime()
{
    if (!m_checkTimer)
        return;
    m_checkTimer->stop();
    m_checkTimer->disconnect(this);
    // May run inside the timer's own tick.
    m_checkTimer->deleteLater();
    m_checkTimer = nullptr;
}

void FileTransCtrl::checkTransProcess()
{
    if (m_watch.isEmpty()) {
        stopCheckRuntime();
        return;
    }
    // The one checked longest ago first, so that with many documents none waits for
    // ever behind ids that sort earlier.
    QStringList due;
    for (auto it = m_watch.cbegin(); it != m_watch.cend(); ++it) {
        if (it.value() == 0)
            due.append(it.key());
    }
    std::stable_sort(due.begin(), due.end(), [this](const QString& a, const QString& b) {
        return m_lastCheckTick.value(a, -1) < m_lastCheckTick.value(b, -1);
    });
    ++m_tick;
    for (const QString& id : due.mid(0, ChecksPerTick)) {
        m_watch.insert(id, 1);
        m_lastCheckTick.insert(id, m_tick);
        transProcess(id);
    }
}

void FileTransCtrl::transProcess(const QString& fileId)
{
    if (fileId.isEmpty())
        return;
    QWeakPointer<FileTransCtrl> weak = sharedFromThis();
    m_service->checkProcess(fileId, [weak, fileId](bool ok, const QVariantMap& reply) {
        if (const QSharedPointer<FileTransCtrl> self = weak.toStrongRef())
            self->handleCheck(fileId, ok, reply);
    });
}

int FileTransCtrl::rowOf(const QString& fileId)
{
    const QList<FileTransHisData>& rows = State::instance()->fileTransHistory();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).fileId == fileId)
            return i;
    }
    return -1;
}

void FileTransCtrl::handleCheck(const QString& fileId, bool ok, const QVariantMap& reply)
{
    State* state = State::instance();
    // Removed or cancelled meanwhile, or the list no longer holds it: nothing to follow.
    const int row = rowOf(fileId);
    if (!m_watch.contains(fileId) || row < 0) {
        m_watch.remove(fileId);
        m_checkFailures.remove(fileId);
        return;
    }
    FileTransHisData& data = state->m_fileTransHistory[row];
    if (!ok) {
        const int failures = m_checkFailures.value(fileId) + 1;
        if (failures < MaxCheckFailures) {
            m_checkFailures.insert(fileId, failures);
            m_watch.insert(fileId, 0);
            return;
        }
        m_checkFailures.remove(fileId);
        m_watch.remove(fileId);
        data.errorMessage = tr("无法获取翻译进度");
        data.processText = data.errorMessage;
        emit state->fileTransHistoryChange(row);
        return;
    }
    m_checkFailures.remove(fileId);

    const QString status = reply.value(QStringLiteral("trans_status")).toString();
    const QString error = reply.value(QStringLiteral("error_message")).toString();
    bool changed = data.applyCheck(reply);
    if (FileTransHisData::progressOf(reply) >= 100) {
        m_watch.remove(fileId);
        data.completedTime = reply.value(QStringLiteral("completed_time")).toString();
        changed = true;
    } else if (!error.isEmpty()) {
        m_watch.remove(fileId);
        data.errorMessage = error;
        changed = true;
        Hud::warn(tr("文件翻译失败"), error, MainWindow);
    } else if (FileTransHisData::isFinalStatus(status)) {
        m_watch.remove(fileId);
        changed = true;
    } else {
        m_watch.insert(fileId, 0);
    }
    if (changed)
        emit state->fileTransHistoryChange(row);
}

void FileTransCtrl::translation(const QString& path, const QString& sourceLang, const QString& targetLang)
{
    // Dropped files arrive as URLs, with their names percent-encoded.
    const QString local = path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path;
    const QFileInfo info(local);
    if (local.isEmpty() || !info.isFile()) {
        Hud::liteWarn(tr("文件不存在或无法读取"), local.isEmpty() ? path : local, [] {}, MainWindow);
        transNextInQueue();
        return;
    }
    const QString name = local.mid(local.lastIndexOf(QLatin1Char('/')) + 1);
    const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (!Constant::instance()->fileTypes().contains(ext)) {
        Hud::liteWarn(tr("文件翻译不支持该类型") + QLatin1Char(':') + ext, QString(), [] {}, MainWindow);
        transNextInQueue();
        return;
    }
    QWeakPointer<FileTransCtrl> weak = sharedFromThis();
    if (m_submittedNames.contains(name)) {
        Hud::ask(
            tr("重复提交翻译任务，是否继续？"), tr("翻译文件：%1").arg(name),
            [weak, name, path, sourceLang, targetLang]() {
                if (const QSharedPointer<FileTransCtrl> self = weak.toStrongRef()) {
                    self->m_submittedNames.removeOne(name);
                    self->translation(path, sourceLang, targetLang);
                }
            },
            [weak]() {
                if (const QSharedPointer<FileTransCtrl> self = weak.toStrongRef())
                    self->transNextInQueue();
            },
            MainWindow);
        return;
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        Hud::liteWarn(tr("文件不存在或无法读取"), local, [] {}, MainWindow);
        transNextInQueue();
        return;
    }
    const QString content = QString::fromLatin1(file.readAll().toBase64());
    file.close();
    m_submittedNames.append(name);
    m_service->translate(content, name, ext, sourceLang, targetLang,
                         [weak, name, sourceLang, targetLang](bool ok, const QVariantMap& reply) {
                             if (const QSharedPointer<FileTransCtrl> self = weak.toStrongRef())
                                 self->handleSubmit(name, sourceLang, targetLang, ok, reply);
                         });
}

void FileTransCtrl::handleSubmit(const QString& name, const QString& sourceLang, const QString& targetLang,
                                 bool ok, const QVariantMap& reply)
{
    transNextInQueue();
    if (!ok) {
        // Not submitted after all: trying again is no repeat.
        m_submittedNames.removeOne(name);
        return;
    }
    const QString id = reply.value(QStringLiteral("file_id")).toString();
    m_watch.insert(id, 0);
    if (!m_checkTimer)
        startCheckRuntime(true);
    FileTransHisData record(reply);
    record.sourceLang = sourceLang;
    record.targetLang = targetLang;
    record.progress = 0;
    record.setTransStatus(QStringLiteral("preparing"), QString());
    State* state = State::instance();
    state->m_fileTransHistory.insert(0, record);
    emit state->fileTransHistoryChange(0);
}

void FileTransCtrl::transWithBrowser(const QString& sourceLang, const QString& targetLang)
{
    if (openDialogHook()) {
        queueChosen(openDialogHook()(m_fileFilter), sourceLang, targetLang);
        return;
    }
    if (m_chooser) {
        m_chooser->raise();
        m_chooser->activateWindow();
        return;
    }
    // Opened without a loop of its own: this is called from a click handler of the page,
    // which a sign-out while the dialog is up may destroy. The choice comes back here
    // only while the controller (and so the page) still exists.
    m_chooser = new QFileDialog(nullptr);
    m_chooser->setAttribute(Qt::WA_DeleteOnClose);
    m_chooser->setFileMode(QFileDialog::ExistingFiles);
    m_chooser->setNameFilter(m_fileFilter);
    m_chooser->setDirectory(DocumentFolder::start());
    QFileDialog* dialog = m_chooser;
    connect(dialog, &QDialog::finished, this, [this, dialog, sourceLang, targetLang](int result) {
        queueChosen(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList(), sourceLang, targetLang);
    });
    m_chooser->open();
}

void FileTransCtrl::queueChosen(const QStringList& files, const QString& sourceLang, const QString& targetLang)
{
    if (files.isEmpty())
        return;
    DocumentFolder::remember(files.first());
    for (const QString& file : files)
        m_queue.append(QVariantMap{{QStringLiteral("path"), file},
                                   {QStringLiteral("sourceLang"), sourceLang},
                                   {QStringLiteral("targetLang"), targetLang}});
    transNextInQueue();
}

void FileTransCtrl::transNextInQueue()
{
    if (m_queue.isEmpty())
        return;
    const QVariantMap next = m_queue.takeFirst();
    translation(next.value(QStringLiteral("path")).toString(), next.value(QStringLiteral("sourceLang")).toString(),
                next.value(QStringLiteral("targetLang")).toString());
}

void FileTransCtrl::updateTransList()
{
    State::instance()->setFileTransStatus(1);
    m_watch.clear();
    m_checkFailures.clear();
    m_lastCheckTick.clear();
    QWeakPointer<FileTransCtrl> weak = sharedFromThis();
    m_service->getList([weak](bool ok, const QVariantMap& reply) {
        State* state = State::instance();
        const QSharedPointer<FileTransCtrl> self = weak.toStrongRef();
        if (!self || !ok) {
            state->setFileTransStatus(0);
            return;
        }
        QList<FileTransHisData> rows;
        for (const QVariant& item : reply.value(QStringLiteral("file_list")).toList()) {
            FileTransHisData record(item.toMap());
            if (record.isInProgress() && !self->m_watch.contains(record.fileId))
                self->m_watch.insert(record.fileId, 0);
            rows.append(record);
        }
        state->m_fileTransHistory = rows;
        emit state->fileTransHistoryChange(0);
        if (!self->m_watch.isEmpty() && !self->m_checkTimer)
            self->startCheckRuntime(true);
        state->setFileTransStatus(0);
    });
}

void FileTransCtrl::removeTransHistory(const QVariantMap& item)
{
    const QString id = item.value(QStringLiteral("id")).toString();
    const QString name = item.value(QStringLiteral("name")).toString();
    QWeakPointer<FileTransCtrl> weak = sharedFromThis();
    if (item.value(QStringLiteral("cancel")).toBool()) {
        m_watch.remove(id);
        m_submittedNames.removeOne(name);
        removeStep(weak, id);
        return;
    }
    // The question is styled text: the file's name and time are shown as they are.
    Hud::ask(tr("确认删除该文件吗？"),
             tr("文件：%1（%2）")
                     .arg(name.toHtmlEscaped(), item.value(QStringLiteral("time")).toString().toHtmlEscaped())
                 + QLatin1Char('\n') + tr("删除后不可恢复"),
             [weak, id]() { removeStep(weak, id); }, nullptr, MainWindow);
}

void FileTransCtrl::removeStep(const QWeakPointer<FileTransCtrl>& weak, const QString& fileId)
{
    const QSharedPointer<FileTransCtrl> self = weak.toStrongRef();
    if (!self)
        return;
    State::instance()->setFileTransStatus(3);
    self->m_service->removeHis(fileId, [weak](bool ok, const QVariantMap&) {
        const QSharedPointer<FileTransCtrl> self = weak.toStrongRef();
        if (!self || !ok) {
            State::instance()->setFileTransStatus(0);
            return;
        }
        self->updateTransList();
    });
}

QString FileTransCtrl::proposedSaveName(const QString& serverName, const QString& type)
{
    if (type.isEmpty() || !isReceivableType(type))
        return QString();
    // Only a bare name: no folder of the server's choosing, in either separator.
    QString name = serverName.mid(qMax(serverName.lastIndexOf(QLatin1Char('/')),
                                       serverName.lastIndexOf(QLatin1Char('\\')))
                                  + 1);
    // A control character, NUL above all, would cut the name short or hide part of it:
    // the file written would not be the one checked and asked about.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    }
    const QString suffix = QLatin1Char('.') + type;
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("document");
    return name + QStringLiteral("_trans") + suffix;
}

bool FileTransCtrl::saveDocument(const QString& path, const QVariantMap& reply, QString* error)
{
    const QVariant encoded = reply.value(QStringLiteral("target_base64"));
    if (!encoded.isValid() || encoded.isNull()) {
        *error = tr("翻译文件内容缺失");
        return false;
    }
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encoded.toString().toUtf8(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        *error = tr("翻译文件内容无效");
        return false;
    }
    // The file system would stop at a NUL and write somewhere else than asked.
    if (path.contains(QChar(0))) {
        *error = tr("文件名无效");
        return false;
    }
    QSaveFile file(path);
    // Flushed before the commit: a commit that flushes a small document itself onto a full
    // disk reports success and leaves an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) != decoded.decoded.size() || !file.flush()
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void FileTransCtrl::downloadTransHistory(const QString& fileId)
{
    State::instance()->setFileTransStatus(2);
    // Holds nothing of the controller: the answer is still saved after the page was
    // left, but not once the session that asked for it has ended.
    const quint64 session = DocumentSaveDialog::instance()->session();
    m_service->loadHis(fileId, [session](bool ok, const QVariantMap& reply) {
        State::instance()->setFileTransStatus(0);
        if (!ok || !DocumentSaveDialog::instance()->isCurrent(session))
            return;
        const QString type = reply.value(QStringLiteral("content_type")).toString();
        const QString name = proposedSaveName(reply.value(QStringLiteral("file_name")).toString(), type);
        if (name.isEmpty()) {
            Hud::warn(tr("保存翻译文件失败"), tr("不支持的文件类型：%1").arg(type), MainWindow);
            return;
        }
        // Proposed where the user last kept a document rather than in a download
        // folder that may not exist (the dialog would then open at "/").
        const QString proposed = DocumentFolder::start() + QLatin1Char('/') + name;
        if (saveDialogHook()) {
            saveChosen(saveDialogHook()(proposed), reply);
            return;
        }
        // One at a time: the one shown gives way to the newer document.
        DocumentSaveDialog::instance()->show(saveDialog(proposed, type),
                                             [reply](const QString& path) { saveChosen(path, reply); });
    });
}

QFileDialog* FileTransCtrl::saveDialog(const QString& proposedPath, const QString& type)
{
    auto* dialog = new QFileDialog(nullptr, QObject::tr("保存翻译文件"), proposedPath);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without extension gets the document's: the file checked for
    // overwriting is the one written.
    dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(type.toUpper(), type));
    dialog->setDefaultSuffix(type);
    dialog->selectFile(proposedPath);
    return dialog;
}

void FileTransCtrl::saveChosen(QString path, const QVariantMap& reply)
{
    if (path.isEmpty())
        return;
    if (path.startsWith(QLatin1String("file://")))
        path = QUrl(path).toLocalFile();
    DocumentFolder::remember(path);
    QString error;
    if (!saveDocument(path, reply, &error)) {
        Hud::warn(tr("保存翻译文件失败"), error, MainWindow);
        return;
    }
    Hud::info(tr("翻译文件保存成功"), path, MainWindow);
}

void FileTransCtrl::supportLang(bool force)
{
    State* state = State::instance();
    if (!force && state->fileTransLangData().size() > 3)
        return;
    // Holds nothing of the controller: a map that arrives is always kept.
    m_service->supportLang(
        [](bool ok, const QVariantMap& langs) {
            if (ok)
                applyLangList(langs);
        },
        false);
}

void FileTransCtrl::applyLangList(const QVariantMap& langs)
{
    State* state = State::instance();
    state->setFileTransLangData(langs);
    emit state->fileTransHistoryChange(0);
    clearDirection();
}

void FileTransCtrl::clearDirection()
{
    State* state = State::instance();
    state->setFileTransSourceLang(QString());
    state->setFileTransTargetLang(QString());
}
