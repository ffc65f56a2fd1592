#pragma once

#include "ctrl/RepoCtrl.h"

// The sentence-base window's controller (Ctrl_TermSent): codes 801/800 and 901/900,
// window "termSent".
class TermSentCtrl : public RepoCtrl
{
    Q_OBJECT
public:
    explicit TermSentCtrl(QObject* parent = nullptr);
    ~TermSentCtrl() override;

    static const Kind& kind();
};
