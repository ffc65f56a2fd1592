#pragma once

#include <condition_variable>
#include <mutex>

// The memory that request bodies may take at once, over all connections. A body takes
// its share before it is read and gives it back when its request is done; a body that
// does not fit waits for room, for a while, and is then refused. Small bodies (every
// ordinary request) keep a reserve that large ones cannot take, so that a few large
// uploads never hold the rest of the service up.
class BodyBudget
{
public:
    static constexpr long long TotalBytes = 256LL * 1024 * 1024;
    static constexpr long long ReserveBytes = 16LL * 1024 * 1024;
    static constexpr long long SmallBytes = 1024 * 1024;
    // How long a body waits for room before it is refused.
    static constexpr int WaitSeconds = 30;

    // One request's share; given back when it goes.
    class Hold
    {
    public:
        explicit Hold(BodyBudget& budget)
            : m_budget(budget)
        {
        }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Makes the share at least `bytes`; false when no room came in time.
        bool cover(long long bytes);
        // The same for a body of unknown length that has reached `bytes`: the share
        // grows in steps, not with every piece.
        bool grow(long long bytes);

    private:
        BodyBudget& m_budget;
        long long m_held = 0;
    };

    long long inUse() const;

private:
    bool take(long long bytes, long long total);
    void give(long long bytes);

    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    long long m_used = 0;
};
