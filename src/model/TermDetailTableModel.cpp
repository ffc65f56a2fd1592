/*
 * Supplies RepoDetailTableModel with the term-base members and signals of State, through a table
 * built once on first call and shared by every instance.
 */
#include "model/TermDetailTableModel.h"

#include "state/State.h"

const RepoDetailTableModel::Kind& TermDetailTableModel::kind()
{
    static const Kind table{&State::m_termRepoMap, &State::m_termRepoCurId, &State::m_termRepoSentPage,
                            &State::termRepoDetailChange, &State::termRepoCurIdChange};
    return table;
}

TermDetailTableModel::TermDetailTableModel(QObject* parent)
    : RepoDetailTableModel(kind(), parent)
{
}

TermDetailTableModel::~TermDetailTableModel() = default;
