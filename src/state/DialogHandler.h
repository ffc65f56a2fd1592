#pragma once

#include <functional>

// The callbacks of one open dialog, kept by Hud until the answer arrives.
class DialogHandler
{
public:
    using Callback = std::function<void()>;

    DialogHandler(Callback sure, Callback cancel)
        : m_sure(std::move(sure)), m_cancel(std::move(cancel))
    {
    }

    void sure() const
    {
        if (m_sure)
            m_sure();
    }
    void cancel() const
    {
        if (m_cancel)
            m_cancel();
    }

private:
    Callback m_sure;
    Callback m_cancel;
};
