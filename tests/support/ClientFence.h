#pragma once

#include <QString>

class RefServiceControl;

// Waits until what the client has already sent has reached the service and been
// answered, without guessing at the machine's speed: a request of ours through the
// client's own connection manager, sent after those. The service answers each
// connection on a thread of its own and may yet be slower with an earlier request
// than with ours: it serves checks that something did not happen, which it can then
// only let pass early, never fail.
class ClientFence
{
public:
    // When the service holds none of those answers back. The request goes to one of
    // the service's test controls, which it does not record. False when no answer came
    // within ceilingMs.
    static bool pass(int ceilingMs = 10000);
    // When the service holds answers back up to heldBackMs: ours is held back as long
    // (its path is one the service records but does not know).
    static bool passHeldBack(RefServiceControl& control, int heldBackMs, int ceilingMs = 10000);

private:
    static bool get(const QString& path, int ceilingMs);
};
