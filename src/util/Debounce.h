#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Runs only the last action of a burst of calls, one interval after that call.
class Debounce : public QObject
{
    Q_OBJECT
public:
    Debounce();
    explicit Debounce(int intervalMs);
    ~Debounce() override;

    // Replaces any pending action with this one and starts the interval again.
    void call(std::function<void()> action);
    void clear();
    bool isIdle() const;
    // Fires on time to the millisecond rather than within the usual 5% slack.
    void setPrecise(bool precise);

private:
    QTimer* m_timer = nullptr;
    int m_interval = 500;
    bool m_precise = false;
};
