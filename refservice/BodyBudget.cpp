#include "BodyBudget.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>

namespace {

// The share grows by this much at a time, so that a large body takes the lock a few
// hundred times rather than at every piece.
constexpr long long Step = 64 * 1024;

} // namespace

BodyBudget::Hold::Hold(BodyBudget& budget, long long expected)
    : m_budget(budget)
    , m_expected(expected)
{
}

BodyBudget::Hold::~Hold()
{
    if (m_held > 0)
        m_budget.give(*this);
}

bool BodyBudget::Hold::grow(long long bytes)
{
    if (bytes <= m_held)
        return true;
    const long long share = std::max(bytes, std::min(m_expected, (bytes + Step - 1) / Step * Step));
    return m_budget.take(*this, share - m_held);
}

long long BodyBudget::inUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_used;
}

bool BodyBudget::take(Hold& hold, long long bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto room = [&] {
        const long long limit = hold.large() ? TotalBytes - ReserveBytes : TotalBytes;
        return m_used + bytes <= limit && safeWith(hold, bytes);
    };
    if (!m_freed.wait_for(lock, std::chrono::seconds(WaitSeconds), room))
        return false;
    if (hold.m_held == 0)
        m_holds.push_back(&hold);
    hold.m_held += bytes;
    m_used += bytes;
    return true;
}

void BodyBudget::give(Hold& hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_used -= hold.m_held;
        m_holds.erase(std::find(m_holds.begin(), m_holds.end(), &hold));
    }
    m_freed.notify_all();
    // What a large body and the copies made of it leave in the heap goes back to the
    // system, rather than staying resident for good.
    if (hold.m_held > SmallBytes)
        malloc_trim(0);
}

// The bodies held could all be read to their ends in some order: each in turn gets the
// rest of its length from what is free, then gives its whole share back. The one that
// needs least goes first; large bodies never reach into the reserve.
bool BodyBudget::safeWith(const Hold& hold, long long bytes) const
{
    struct Body
    {
        long long need;
        long long held;
    };
    std::vector<Body> small;
    std::vector<Body> large;
    long long free = TotalBytes - m_used - bytes;
    bool easy = true;
    const auto add = [&](const Hold& h, long long extra) {
        const Body body{std::max(0LL, h.need() - extra), h.m_held + extra};
        (h.large() ? large : small).push_back(body);
        easy = easy && body.need <= free - (h.large() ? ReserveBytes : 0);
    };
    for (const Hold* h : m_holds)
        add(*h, h == &hold ? bytes : 0);
    if (hold.m_held == 0)
        add(hold, bytes);
    // Every body can finish on what is free now: the common case, with no ordering.
    if (easy)
        return true;
    const auto byNeed = [](const Body& a, const Body& b) { return a.need < b.need; };
    std::sort(small.begin(), small.end(), byNeed);
    std::sort(large.begin(), large.end(), byNeed);
    size_t s = 0;
    size_t l = 0;
    for (;;) {
        if (s < small.size() && small[s].need <= free)
            free += small[s++].held;
        else if (l < large.size() && large[l].need <= free - ReserveBytes)
            free += large[l++].held;
        else
            return s == small.size() && l == large.size();
    }
}
