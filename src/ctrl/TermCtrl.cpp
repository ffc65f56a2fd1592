/*
 * Supplies the term-base Kind that RepoCtrl reads: codes, window name, the State members and
 * setters for term bases and their entries, and the delete questions. It then builds the
 * controller on its own TermService.
 */
#include "ctrl/TermCtrl.h"

#include "service/TermService.h"
#include "state/State.h"

const RepoCtrl::Kind& TermCtrl::kind()
{
    // A function-local static, built once on the first call. RepoCtrl keeps only a reference to
    // it, so it must outlive every controller. The values fill Kind's fields in declaration order.
    static const Kind table{601,
                            600,
                            701,
                            700,
                            QStringLiteral("term"),
                            &State::m_termRepoMap,
                            &State::m_termRepoCurId,
                            &State::m_termRepoSentPage,
                            &State::termRepoSentPageChange,
                            &State::setTermRepoMap,
                            &State::updateTermRepoSentences,
                            &State::removeTermRepoSentences,
                            &State::updateTermRepoSentence,
                            [] { return tr("确认删除该术语库吗？"); },
                            [] { return tr("术语库：%1"); },
                            [] { return tr("确认删除当前术语吗？"); },
                            [] { return tr("术语删除后不可恢复"); }};
    return table;
}

TermCtrl::TermCtrl(QObject* parent)
    : RepoCtrl(kind(), QSharedPointer<TermService>(new TermService(nullptr)), parent)
{
}

TermCtrl::~TermCtrl() = default;
