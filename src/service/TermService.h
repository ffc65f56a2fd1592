#pragma once

#include "service/RepoService.h"

#include <QEnableSharedFromThis>

// Term bases and their term pairs on the service; failures show in the "term" window.
class TermService : public RepoService, public QEnableSharedFromThis<TermService>
{
    Q_OBJECT
public:
    explicit TermService(QObject* parent = nullptr);
    ~TermService() override;
};
