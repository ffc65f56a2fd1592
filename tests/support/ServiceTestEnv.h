#pragma once

#include <QSharedPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "TestSandbox.h"
#include "service/RequestCallback.h"

class UserService;

// What every test against the reference service needs: its own profile, the fake
// platform, a running service with the client's addresses pointed at it, the test
// controls and a fake secret store behind User.
class ServiceTestEnv
{
public:
    bool start();

    RefService& service() { return m_service; }
    RefServiceControl* control() const { return m_control.get(); }
    QSharedPointer<FakeSecretStore> secrets() const { return m_secrets; }

    // Runs one service call and waits for its callback: its map, with "$ok" holding
    // the success flag; "$timeout" is set when no answer came.
    static QVariantMap await(const std::function<void(RequestCallback)>& call,
                             int timeoutMs = 10000);
    // The same for one call on a fresh UserService.
    static QVariantMap awaitUser(const std::function<void(UserService&, RequestCallback)>& request);

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    RefService m_service;
    std::unique_ptr<RefServiceControl> m_control;
    QSharedPointer<FakeSecretStore> m_secrets;
};
