#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

// A thread of the program's own, for work that must start at once and be joined.
namespace vexal::io {

class Thread {
public:
    Thread() = default;
    ~Thread(); // joins a thread still running
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // Starts `run(argument)` on a new thread off the processor of the caller: the system often
    // puts a new thread on its maker's processor, behind it, for milliseconds while another is
    // idle. Once running, the thread may use every processor the process may. 0, or the error
    // number when no thread could be had (nothing has started then).
    int startElsewhere(void (*run)(void *), void *argument);
    bool started() const { return m_started; }
    // Waits until the thread has ended.
    void join();

private:
    static void *begin(void *thread);
    void placeAway(pthread_attr_t *attributes);

    void (*m_run)(void *) = nullptr;
    void *m_argument = nullptr;
    cpu_set_t m_processors; // those the process may run on, when m_placed
    bool m_placed = false;  // placeAway() has kept the thread off one of them
    pthread_t m_thread{};
    bool m_started = false;
};

// Tells the processor the caller is waiting in a loop for another thread.
inline void pauseWhileSpinning()
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// Threads for work split into pieces: the processors there are, at most eight.
inline unsigned workingThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Runs `work(i)` for every i below `count`, on up to `threads` threads, this one among them.
template <typename Work> void forEachOnThreads(size_t count, unsigned threads, const Work &work)
{
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t i; (i = next++) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min<size_t>(threads, count); ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread &t : helpers)
        t.join();
}

} // namespace vexal::io
