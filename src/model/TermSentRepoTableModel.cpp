/*
 * Binds RepoListTableModel to the sentence-base members, signals and setter of State and to
 * Dispatch::Ctrl_TermSent, through a static table built on first call that the base class holds by
 * reference for the model's life.
 */
#include "model/TermSentRepoTableModel.h"

#include "ctrl/Dispatch.h"
#include "state/State.h"

const RepoListTableModel::Kind& TermSentRepoTableModel::kind()
{
    static const Kind table{&State::m_termSentRepoMap,          &State::m_termSentRepoCurId,
                            &State::m_termSentRepoSearchText,   &State::termSentRepoListChange,
                            &State::termSentRepoSearchTextChange, &State::setTermSentRepoCurId,
                            Dispatch::Ctrl_TermSent};
    return table;
}

TermSentRepoTableModel::TermSentRepoTableModel(QObject* parent)
    : RepoListTableModel(kind(), parent)
{
}

TermSentRepoTableModel::~TermSentRepoTableModel() = default;
