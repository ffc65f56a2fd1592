/*
 * Both fences send one GET through the client's own RequestService singleton and wait, with the
 * event loop turning, until either callback runs or the ceiling passes. passHeldBack first asks
 * the reference service to delay its path by heldBackMs and waits that much longer.
 */
#include "ClientFence.h"

#include "RefServiceControl.h"
#include "service/Request.h"
#include "service/RequestService.h"

#include <QSharedPointer>
#include <QTest>

bool ClientFence::pass(int ceilingMs)
{
    return get(QStringLiteral("/test/telemetry"), ceilingMs);
}

bool ClientFence::passHeldBack(RefServiceControl& control, int heldBackMs, int ceilingMs)
{
    const QString path = QStringLiteral("/fence");
    control.delay(path, heldBackMs);
    return get(path, heldBackMs + ceilingMs);
}

bool ClientFence::get(const QString& path, int ceilingMs)
{
    // Shared with the callbacks, which may yet run after the ceiling is reached.
    const QSharedPointer<bool> answered(new bool(false));
    RequestService* service = RequestService::instance();
    service->request()->asyncGet(
        service->baseUrl() + path, nullptr, ceilingMs,
        [answered](const QVariantMap&, Request::ReplyPtr) { *answered = true; },
        [answered](Request::RequestErrorType, int, Request::ReplyPtr) { *answered = true; });
    // An error reply also ends the wait with true. The ceiling serves both as the request's
    // timeout and as the wait limit.
    return QTest::qWaitFor([answered] { return *answered; }, ceilingMs);
}
