#pragma once

#include "service/RepoService.h"

// Term bases and their term pairs on the service; failures show in the "term" window.
class TermService : public RepoService
{
    Q_OBJECT
public:
    explicit TermService(QObject* parent = nullptr);
    ~TermService() override;
};
