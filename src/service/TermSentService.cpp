/*
 * Configures RepoService for sentence bases, passing the seven memory API paths and "termSent" as
 * the window for failure tips.
 */
#include "service/TermSentService.h"

namespace {

RepoService::Paths termSentPaths()
{
    const QString base = QStringLiteral("/api/memory/");
    // The braced list fills RepoService::Paths in member declaration order, so reordering these
    // entries changes which call uses which endpoint.
    return {base + "findTmRepoByUserIdByPage", base + "findTmSentByRepoIdByPage", base + "addTmRepo",
            base + "addTmSent",                base + "deleteTmRepo",             base + "deleteTmSent",
            base + "updateTmSent"};
}

} // namespace

TermSentService::TermSentService(QObject* parent)
    : RepoService(termSentPaths(), QStringLiteral("termSent"), parent)
{
}

TermSentService::~TermSentService() = default;
