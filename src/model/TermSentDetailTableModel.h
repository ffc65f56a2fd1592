#pragma once

#include "model/RepoDetailTableModel.h"

// The sentence pairs shown in the sentence-base window.
class TermSentDetailTableModel : public RepoDetailTableModel
{
    Q_OBJECT
public:
    explicit TermSentDetailTableModel(QObject* parent = nullptr);
    ~TermSentDetailTableModel() override;

    static const Kind& kind();
};
