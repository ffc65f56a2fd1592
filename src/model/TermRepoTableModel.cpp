/*
 * Binds RepoListTableModel to the term-base members, signals and setter of State and to
 * Dispatch::Ctrl_Term, through a static table built on first call that the base class keeps by
 * reference.
 */
#include "model/TermRepoTableModel.h"

#include "ctrl/Dispatch.h"
#include "state/State.h"

const RepoListTableModel::Kind& TermRepoTableModel::kind()
{
    static const Kind table{&State::m_termRepoMap,          &State::m_termRepoCurId,
                            &State::m_termRepoSearchText,   &State::termRepoListChange,
                            &State::termRepoSearchTextChange, &State::setTermRepoCurId,
                            Dispatch::Ctrl_Term};
    return table;
}

TermRepoTableModel::TermRepoTableModel(QObject* parent)
    : RepoListTableModel(kind(), parent)
{
}

TermRepoTableModel::~TermRepoTableModel() = default;
