#include "io/Thread.h"

namespace vexal::io {

Thread::~Thread()
{
    join();
}

int Thread::startElsewhere(void (*run)(void *), void *argument)
{
    m_run = run;
    m_argument = argument;
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error == 0) {
        placeAway(&attributes);
        error = pthread_create(&m_thread, &attributes, &Thread::begin, this);
        pthread_attr_destroy(&attributes);
    }
    m_started = error == 0;
    return error;
}

void Thread::join()
{
    if (!m_started)
        return;
    pthread_join(m_thread, nullptr);
    m_started = false;
}

void Thread::placeAway(pthread_attr_t *attributes)
{
    const int here = sched_getcpu();
    if (here < 0 || sched_getaffinity(0, sizeof m_processors, &m_processors) != 0
        || CPU_COUNT(&m_processors) < 2 || !CPU_ISSET(here, &m_processors))
        return;
    cpu_set_t others = m_processors;
    CPU_CLR(here, &others);
    m_placed = pthread_attr_setaffinity_np(attributes, sizeof others, &others) == 0;
}

void *Thread::begin(void *thread)
{
    auto *self = static_cast<Thread *>(thread);
    if (self->m_placed) // from now on any processor the caller may use
        pthread_setaffinity_np(pthread_self(), sizeof self->m_processors, &self->m_processors);
    self->m_run(self->m_argument);
    return nullptr;
}

} // namespace vexal::io
