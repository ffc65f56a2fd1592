/*
 * Configures RepoService for term bases, passing the seven memory API paths and "term" as the
 * window for failure tips.
 */
#include "service/TermService.h"

namespace {

RepoService::Paths termPaths()
{
    const QString base = QStringLiteral("/api/memory/");
    // The braced list fills RepoService::Paths in member declaration order, so reordering these
    // entries changes which call uses which endpoint.
    return {base + "findTermRepoByUserIdByPage", base + "findTermPhraseByRepoIdByPage", base + "addTermRepo",
            base + "addTermPhrase",              base + "deleteTermRepo",               base + "deleteTermPhrase",
            base + "updateTermPhrase"};
}

} // namespace

TermService::TermService(QObject* parent)
    : RepoService(termPaths(), QStringLiteral("term"), parent)
{
}

TermService::~TermService() = default;
