#pragma once

#include "service/RepoService.h"

// Sentence bases (translation memories) and their sentence pairs on the service;
// failures show in the "termSent" window.
class TermSentService : public RepoService
{
    Q_OBJECT
public:
    explicit TermSentService(QObject* parent = nullptr);
    ~TermSentService() override;
};
