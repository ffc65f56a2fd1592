#pragma once

#include "service/RequestCallback.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// The service side of a kind of base (term bases, sentence bases): one request per
// call, posted with the caller's callback; nothing is interpreted or kept. The two
// kinds differ only by their paths and the window that shows their failures.
class RepoService : public QObject
{
    Q_OBJECT
public:
    struct Paths
    {
        QString findRepo;
        QString findRepoSent;
        QString addRepo;
        QString addRepoSent;
        QString deleteRepo;
        QString deleteRepoSent;
        QString updateRepoSent;
    };

    ~RepoService() override;

    void findRepo(const QString& userId, const int& page, const int& size, const RequestCallback& callback);
    void findRepoSent(const QString& repoId, const int& page, const int& size, const RequestCallback& callback);
    void addRepo(const QString& name, const QString& sourceLang, const QString& targetLang, const bool& reversible,
                 const RequestCallback& callback);
    void addRepoSent(const QString& repoId, const QString& source, const QString& target,
                     const RequestCallback& callback);
    void deleteRepo(const QString& id, const QString& name, const QString& sourceLang, const QString& targetLang,
                    const bool& reversible, const RequestCallback& callback);
    void deleteRepoSent(const QString& id, const QString& repoId, const QString& source, const QString& target,
                        const RequestCallback& callback);
    void updateRepoSent(const QString& id, const QString& repoId, const QString& source, const QString& target,
                        const RequestCallback& callback);

    const Paths& paths() const { return m_paths; }

protected:
    RepoService(Paths paths, QString tipWindow, QObject* parent);

private:
    // {"header", "value": the bare id, "page": {"page", "size"}}: paging sits beside "value".
    QJsonObject pagedQuery(const QString& id, int page, int size) const;
    void post(const QString& path, const QJsonObject& body, const RequestCallback& callback) const;

    Paths m_paths;
    QString m_tipWindow;
};
