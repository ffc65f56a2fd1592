#pragma once

#include "model/RepoListTableModel.h"

// The sentence bases of the sentence-base window.
class TermSentRepoTableModel : public RepoListTableModel
{
    Q_OBJECT
public:
    explicit TermSentRepoTableModel(QObject* parent = nullptr);
    ~TermSentRepoTableModel() override;

    static const Kind& kind();
};
