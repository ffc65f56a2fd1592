#pragma once

#include <QString>

class RefServiceControl;

// Waits until what the client has already sent is answered and handled, without
// guessing at the machine's speed: a request of ours through the client's own
// connection manager, sent after those, whose answer is handled after theirs.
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
