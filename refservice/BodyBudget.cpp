#include "BodyBudget.h"

#include <malloc.h>

#include <chrono>

namespace {

constexpr long long Step = 1024 * 1024;

} // namespace

BodyBudget::Hold::~Hold()
{
    if (m_held > 0)
        m_budget.give(m_held);
}

bool BodyBudget::Hold::cover(long long bytes)
{
    if (bytes <= m_held)
        return true;
    if (!m_budget.take(bytes - m_held, bytes))
        return false;
    m_held = bytes;
    return true;
}

bool BodyBudget::Hold::grow(long long bytes)
{
    return bytes <= m_held || cover((bytes + Step - 1) / Step * Step);
}

long long BodyBudget::inUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_used;
}

// `bytes` more for a request whose share becomes `total`.
bool BodyBudget::take(long long bytes, long long total)
{
    const long long limit = total > SmallBytes ? TotalBytes - ReserveBytes : TotalBytes;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_freed.wait_for(lock, std::chrono::seconds(WaitSeconds), [&] { return m_used + bytes <= limit; }))
        return false;
    m_used += bytes;
    return true;
}

void BodyBudget::give(long long bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_used -= bytes;
    }
    m_freed.notify_all();
    // What a large body and the copies made of it leave in the heap goes back to the
    // system, rather than staying resident for good.
    if (bytes > SmallBytes)
        malloc_trim(0);
}
