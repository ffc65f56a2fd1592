/*
 * Posts the requests for one kind of base, to paths fixed at construction. Paged finds send an id
 * with page and size. Writes send named fields under the history header. Every call goes through
 * RequestService with three attempts and the tip window given at construction, and the callback
 * gets the answer unchanged. The constructor is protected, so each kind is a derived class that
 * supplies its own Paths.
 */
#include "service/RepoService.h"

#include "service/RequestService.h"
#include "service/TransRequest.h"
#include "state/User.h"
#include "util/JsonUtil.h"

namespace {

constexpr int Attempts = 3;

} // namespace

RepoService::RepoService(Paths paths, QString tipWindow, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
    , m_tipWindow(std::move(tipWindow))
{
}

RepoService::~RepoService() = default;

QJsonObject RepoService::pagedQuery(const QString& id, int page, int size) const
{
    // The history header's pairs become a map and then a JSON object, the same header that the
    // write bodies carry.
    const QVariantMap header = JsonUtil::mapFromPairs(TransRequest::historyHeader());
    // Paging is nested under its own key. Id "u1", page 2 and size 20 give {"header": …, "value":
    // "u1", "page": {"page": 2, "size": 20}}.
    return QJsonObject{{QStringLiteral("header"), QJsonObject::fromVariantMap(header)},
                       {QStringLiteral("value"), id},
                       {QStringLiteral("page"), QJsonObject{{QStringLiteral("page"), page}, {QStringLiteral("size"), size}}}};
}

void RepoService::post(const QString& path, const QJsonObject& body, const RequestCallback& callback) const
{
    // Each call reuses this instance's tip window and attempt count. Nothing is kept after
    // posting.
    RequestService::instance()->postJson(path, body, callback, m_tipWindow, true, Attempts);
}

void RepoService::findRepo(const QString& userId, const int& page, const int& size, const RequestCallback& callback)
{
    // Bases are found by the user's id, while their sentences are found by the base's id.
    post(m_paths.findRepo, pagedQuery(userId, page, size), callback);
}

void RepoService::findRepoSent(const QString& repoId, const int& page, const int& size,
                               const RequestCallback& callback)
{
    post(m_paths.findRepoSent, pagedQuery(repoId, page, size), callback);
}

void RepoService::addRepo(const QString& name, const QString& sourceLang, const QString& targetLang,
                          const bool& reversible, const RequestCallback& callback)
{
    // The user id comes from the User singleton, not from a parameter, as it does for deleteRepo.
    post(m_paths.addRepo,
         *RequestService::buildJson({"name", name, "user_id", User::instance()->userId, "src_lang", sourceLang,
                                     "tgt_lang", targetLang, "reversible", reversible},
                                    TransRequest::historyHeader()),
         callback);
}

void RepoService::addRepoSent(const QString& repoId, const QString& source, const QString& target,
                              const RequestCallback& callback)
{
    // A sentence body carries no user id, only the base's id.
    post(m_paths.addRepoSent,
         *RequestService::buildJson({"repo_id", repoId, "source", source, "target", target},
                                    TransRequest::historyHeader()),
         callback);
}

void RepoService::deleteRepo(const QString& id, const QString& name, const QString& sourceLang,
                             const QString& targetLang, const bool& reversible, const RequestCallback& callback)
{
    post(m_paths.deleteRepo,
         *RequestService::buildJson({"id", id, "name", name, "src_lang", sourceLang, "tgt_lang", targetLang,
                                     "reversible", reversible, "user_id", User::instance()->userId},
                                    TransRequest::historyHeader()),
         callback);
}

void RepoService::deleteRepoSent(const QString& id, const QString& repoId, const QString& source,
                                 const QString& target, const RequestCallback& callback)
{
    // Delete and update send the same four fields and differ only in the path.
    post(m_paths.deleteRepoSent,
         *RequestService::buildJson({"id", id, "repo_id", repoId, "source", source, "target", target},
                                    TransRequest::historyHeader()),
         callback);
}

void RepoService::updateRepoSent(const QString& id, const QString& repoId, const QString& source,
                                 const QString& target, const RequestCallback& callback)
{
    post(m_paths.updateRepoSent,
         *RequestService::buildJson({"id", id, "repo_id", repoId, "source", source, "target", target},
                                    TransRequest::historyHeader()),
         callback);
}
