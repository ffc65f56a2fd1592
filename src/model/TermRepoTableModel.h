#pragma once

#include "model/RepoListTableModel.h"

// The term bases of the term-base window.
class TermRepoTableModel : public RepoListTableModel
{
    Q_OBJECT
public:
    explicit TermRepoTableModel(QObject* parent = nullptr);
    ~TermRepoTableModel() override;

    static const Kind& kind();
};
