#pragma once

#include "ctrl/RepoCtrl.h"

// The term-base window's controller (Ctrl_Term): codes 601/600 and 701/700, window "term".
class TermCtrl : public RepoCtrl
{
    Q_OBJECT
public:
    explicit TermCtrl(QObject* parent = nullptr);
    ~TermCtrl() override;

    static const Kind& kind();
};
