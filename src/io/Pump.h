#pragma once

#include <QElapsedTimer>

#include <functional>

namespace vexal::io {

// Long loops over a file call a pump between records so that windows repaint and timers
// tick. Serving events is costly, so the pump lets the call through at most every few
// milliseconds: a count of a million records stays fast while a progress bar still moves.
class Pump {
public:
    Pump() = default;
    explicit Pump(std::function<void()> serve, int intervalMs = 20)
        : m_serve(std::move(serve)), m_intervalMs(intervalMs)
    {
        m_timer.start();
    }

    void operator()()
    {
        if (m_serve && m_timer.elapsed() >= m_intervalMs) {
            m_serve();
            m_timer.restart();
        }
    }

private:
    std::function<void()> m_serve;
    int m_intervalMs = 20;
    QElapsedTimer m_timer;
};

} // namespace vexal::io
