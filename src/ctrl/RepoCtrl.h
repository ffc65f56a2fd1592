#pragma once

#include "state/Constant.h"

#include <QEnableSharedFromThis>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class RepoService;
class State;

// The controller of a base window (term bases or sentence bases): pages through the
// user's bases (20 a page) and a base's entries (50 a page), creates and deletes bases,
// adds, edits and deletes entries, and talks to the window only through State. The two
// kinds differ only by the values of their Kind.
class RepoCtrl : public QObject, public QEnableSharedFromThis<RepoCtrl>
{
    Q_OBJECT
public:
    struct Kind
    {
        int listRequested;
        int listArrived;
        int entriesRequested;
        int entriesArrived;
        QString window;
        QVariantMap State::*map;
        QString State::*curId;
        int State::*sentPage;
        void (State::*sentPageChange)();
        void (State::*setMap)(const QVariantMap&, bool);
        void (State::*updateSentences)(const QString&, int, const QVariantList&, int, int);
        int (State::*removeSentences)(const QString&, int, const QString&);
        void (State::*updateSentence)(const QString&, int, const QString&, const QString&, const QString&);
        // Translated when asked: the delete-base question and its first line (with %1
        // for the name), the delete-entry question and its message.
        std::function<QString()> deleteRepoTitle;
        std::function<QString()> deleteRepoName;
        std::function<QString()> deleteSentTitle;
        std::function<QString()> deleteSentMessage;
    };

    static constexpr int RepoPageSize = 20;
    static constexpr int SentPageSize = Constant::SentPageSize;
    // The value of "createTime" when "create_time" is missing or unreadable.
    static constexpr uint NoTime = 4294967295u;
    // The key of the marker that closes the list of bases once every page is loaded.
    static const QString EndKey;

    ~RepoCtrl() override;

    void mounted();

    void updateRepoList(const bool& reset);
    void updateRepoSentences(const QString& repoId, const bool& reset);
    void addRepo(const QString& name, const QString& sourceLang, const QString& targetLang, const bool& reversible);
    void addRepoSent(const QString& repoId, const QString& source, const QString& target);
    void deleteRepo(const QString& repoId, const QString& name, const QString& sourceLang, const QString& targetLang,
                    const bool& reversible);
    void deleteRepoSent(const QString& id, const QString& repoId, const QString& source, const QString& target);
    void updateRepoSent(const QString& id, const QString& repoId, const QString& source, const QString& target);

    // The base entry State keeps for a base record of the service; withTime reads
    // "create_time" (list replies), else the entry has no "createTime" nor "pageCount".
    static QVariantMap baseEntry(const QVariantMap& record, bool withTime);
    static uint parseCreateTime(const QString& text);

    int listState() const { return m_listState; }

protected:
    RepoCtrl(const Kind& kind, QSharedPointer<RepoService> service, QObject* parent);

private:
    const Kind& m_kind;
    QSharedPointer<RepoService> m_service;
    // 0 idle, 1 loading the next page, 2 refreshing from page 0, -1 every page loaded.
    int m_listState = 0;
    // Pages of bases the service has given since the last refresh: the next page to ask
    // for. Counted apart from the bases held, which include those created here.
    int m_pagesLoaded = 0;
    // Counts refreshes; a list reply from an earlier one is dropped.
    int m_listGeneration = 0;
};
