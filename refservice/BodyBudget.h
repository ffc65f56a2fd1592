#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

// The memory that request bodies may take at once, over all connections. A body is
// charged for the bytes that have come, as they come, and gives its share back when
// its request is done: a peer that declares a length and sends nothing holds nothing.
// A body that does not fit waits for room, for a while, and is then refused. Room is
// granted only while every body being read can still be read to its end, one after
// another as the others give theirs back, so bodies that arrive together never wait on
// each other for ever. Small bodies (every ordinary request) keep a reserve that large
// ones cannot take, so that a few large uploads never hold the rest of the service up.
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
        // `expected`: the declared length, or for a body of unknown length the most any
        // body may take.
        Hold(BodyBudget& budget, long long expected);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Makes the share cover the `bytes` that have come; it grows in steps, never
        // beyond the expected length. False when no room came in time.
        bool grow(long long bytes);
        long long held() const { return m_held; }

    private:
        friend class BodyBudget;
        bool large() const { return m_expected > SmallBytes; }
        long long need() const { return m_expected - m_held; }

        BodyBudget& m_budget;
        const long long m_expected;
        long long m_held = 0;
    };

    long long inUse() const;

private:
    bool take(Hold& hold, long long bytes);
    void give(Hold& hold);
    // Whether, with `hold` given `bytes` more, every body held can still be completed.
    bool safeWith(const Hold& hold, long long bytes) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    long long m_used = 0;
    long long m_largeUsed = 0;
    std::vector<Hold*> m_holds;
};
