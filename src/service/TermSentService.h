#pragma once

#include "service/RepoService.h"

#include <QEnableSharedFromThis>

// Sentence bases (translation memories) and their sentence pairs on the service;
// failures show in the "termSent" window.
class TermSentService : public RepoService, public QEnableSharedFromThis<TermSentService>
{
    Q_OBJECT
public:
    explicit TermSentService(QObject* parent = nullptr);
    ~TermSentService() override;
};
