/*
 * Sets up a test's environment against the reference service in a fixed order, and turns the
 * client's callback-style requests into blocking calls. start() must run first. The sandbox comes
 * before the platform and the stores are used. The control is created only after the service has
 * started, because it needs the service's base URL.
 */
#include "ServiceTestEnv.h"

#include <QStandardPaths>
#include <QTest>

#include "platform/fake/FakePlatform.h"
#include "service/UserService.h"
#include "state/User.h"

bool ServiceTestEnv::start()
{
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    if (!m_sandbox->isValid())
        return false;
    Platform::install(new FakePlatform());
    if (!m_service.start())
        return false;
    m_service.pointClientHere();
    m_control = std::make_unique<RefServiceControl>(m_service.baseUrl());
    m_secrets.reset(new FakeSecretStore());
    User::instance()->setSecretStore(m_secrets);
    return true;
}

QVariantMap ServiceTestEnv::await(const std::function<void(RequestCallback)>& call, int timeoutMs)
{
    bool done = false;
    QVariantMap result;
    call([&](bool ok, const QVariantMap& data) {
        done = true;
        result = data;
        result.insert("$ok", ok);
    });
    // qWaitFor processes events while it waits, which is what lets the callback run; on timeout
    // the map gets "$timeout" and no "$ok".
    if (!QTest::qWaitFor([&]() { return done; }, timeoutMs))
        result.insert("$timeout", true);
    return result;
}

QVariantMap ServiceTestEnv::awaitUser(const std::function<void(UserService&, RequestCallback)>& request)
{
    QSharedPointer<UserService> service(new UserService(nullptr));
    return await([&](RequestCallback done) { request(*service, done); });
}
