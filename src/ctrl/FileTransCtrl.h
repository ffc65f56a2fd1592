#pragma once

#include <QEnableSharedFromThis>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class FileTransService;
class QFileDialog;
class QTimer;

// The document page: submits the user's documents one after another, polls the
// progress of every unfinished one, keeps State's document list, removes or cancels
// documents and saves translated ones where the user chooses.
class FileTransCtrl : public QObject, public QEnableSharedFromThis<FileTransCtrl>
{
    Q_OBJECT
public:
    explicit FileTransCtrl(QObject* parent = nullptr);
    ~FileTransCtrl() override;

    void mounted();

    // path is a local path or a file URL (as dropped on the page).
    void translation(const QString& path, const QString& sourceLang, const QString& targetLang);
    void transWithBrowser(const QString& sourceLang, const QString& targetLang);
    // item: {"id", "name", "time", "cancel"}; a cancelled (queued) document goes without a question.
    void removeTransHistory(const QVariantMap& item);
    void downloadTransHistory(const QString& fileId);
    void updateTransList();
    void supportLang(bool force);
    // Puts a document language list in State, and resets the chosen pair.
    static void applyLangList(const QVariantMap& langs);

    // The name the save dialog proposes, without folder: the server's name reduced to a
    // bare file name, "." + type cut off its end, then "_trans." + type. Empty when the
    // type is not one the client can receive.
    static QString proposedSaveName(const QString& serverName, const QString& type);
    // Writes the translated document of a "load" reply to path; false with a reason
    // when the content is missing or not base64, or the file cannot be written.
    static bool saveDocument(const QString& path, const QVariantMap& reply, QString* error);

    // The dialog that asks where a translated document of the type goes, not yet open;
    // it deletes itself when closed.
    static QFileDialog* saveDialog(const QString& proposedPath, const QString& type);

    // Tests stand in for the file dialogs; the result is taken at once.
    using OpenDialog = std::function<QStringList(const QString& filter)>;
    using SaveDialog = std::function<QString(const QString& proposedPath)>;
    static void setDialogsForTesting(OpenDialog open, SaveDialog save);

    const QString& fileFilter() const { return m_fileFilter; }
    // The poll interval in ms, -1 while the poll is stopped.
    int pollInterval() const;
    QMap<QString, int> watchedIds() const { return m_watch; }
    int queuedFiles() const { return m_queue.size(); }

    // Consecutive failed checks after which a document is no longer polled.
    static constexpr int MaxCheckFailures = 3;

private:
    void startCheckRuntime(bool quick);
    void stopCheckRuntime();
    void checkTransProcess();
    void transProcess(const QString& fileId);
    void handleCheck(const QString& fileId, bool ok, const QVariantMap& reply);
    void handleSubmit(const QString& name, const QString& sourceLang, const QString& targetLang, bool ok, const QVariantMap& reply);
    void transNextInQueue();
    void queueChosen(const QStringList& files, const QString& sourceLang, const QString& targetLang);
    static void saveChosen(QString path, const QVariantMap& reply);
    void onWindowActiveChange();
    // Empties the chosen pair, so that the pickers show no direction.
    static void clearDirection();
    static void removeStep(const QWeakPointer<FileTransCtrl>& weak, const QString& fileId);
    static int rowOf(const QString& fileId);

    QSharedPointer<FileTransService> m_service;
    QTimer* m_checkTimer = nullptr;
    // The documents followed: 1 while a check is in flight, else 0.
    QMap<QString, int> m_watch;
    QMap<QString, int> m_checkFailures;
    // The tick at which each id was last checked, for a fair pick.
    QHash<QString, qint64> m_lastCheckTick;
    qint64 m_tick = 0;
    QList<QVariantMap> m_queue;
    QString m_fileFilter;
    QStringList m_submittedNames;
    // The open "choose files" dialog, while it is up.
    QPointer<QFileDialog> m_chooser;
};
