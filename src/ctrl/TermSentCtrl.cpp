/*
 * Supplies the sentence-base Kind that RepoCtrl reads, shaped like the term one but with
 * sentence-base codes, window "termSent" and the sentence-base State members. It then builds the
 * controller on its own TermSentService.
 */
#include "ctrl/TermSentCtrl.h"

#include "service/TermSentService.h"
#include "state/State.h"

const RepoCtrl::Kind& TermSentCtrl::kind()
{
    using UpdatePage = void (State::*)(const QString&, int, const QVariantList&, int, int);
    using UpdateOne = void (State::*)(const QString&, int, const QString&, const QString&, const QString&);
    static const Kind table{801,
                            800,
                            901,
                            900,
                            QStringLiteral("termSent"),
                            &State::m_termSentRepoMap,
                            &State::m_termSentRepoCurId,
                            &State::m_termSentRepoSentPage,
                            &State::termSentRepoSentPageChange,
                            &State::setTermSentRepoMap,
                            static_cast<UpdatePage>(&State::updateTermSentRepoSentences),
                            &State::removeTermSentRepoSentences,
                            static_cast<UpdateOne>(&State::updateTermSentRepoSentences),
                            [] { return tr("确认删除该例句库吗？"); },
                            [] { return tr("例句库：%1"); },
                            [] { return tr("确认删除当前例句吗？"); },
                            [] { return tr("例句删除后不可恢复"); }};
    return table;
}

TermSentCtrl::TermSentCtrl(QObject* parent)
    : RepoCtrl(kind(), QSharedPointer<TermSentService>(new TermSentService(nullptr)), parent)
{
}

TermSentCtrl::~TermSentCtrl() = default;
