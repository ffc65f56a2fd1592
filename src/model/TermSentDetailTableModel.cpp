/*
 * Supplies RepoDetailTableModel with the sentence-base members and signals of State, through a
 * table built once on first call and shared by every TermSentDetailTableModel.
 */
#include "model/TermSentDetailTableModel.h"

#include "state/State.h"

const RepoDetailTableModel::Kind& TermSentDetailTableModel::kind()
{
    static const Kind table{&State::m_termSentRepoMap, &State::m_termSentRepoCurId, &State::m_termSentRepoSentPage,
                            &State::termSentRepoDetailChange, &State::termSentRepoCurIdChange};
    return table;
}

TermSentDetailTableModel::TermSentDetailTableModel(QObject* parent)
    : RepoDetailTableModel(kind(), parent)
{
}

TermSentDetailTableModel::~TermSentDetailTableModel() = default;
