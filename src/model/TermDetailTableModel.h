#pragma once

#include "model/RepoDetailTableModel.h"

// The term pairs shown in the term-base window.
class TermDetailTableModel : public RepoDetailTableModel
{
    Q_OBJECT
public:
    explicit TermDetailTableModel(QObject* parent = nullptr);
    ~TermDetailTableModel() override;

    static const Kind& kind();
};
