#include "cli/WorkerThreads.h"

#include <malloc.h>

namespace sekiran {

WorkerThreads::WorkerThreads(std::size_t count, std::function<void()> work) : work_(std::move(work))
{
#ifdef M_ARENA_MAX
    // glibc gives threads up to eight malloc arenas per processor, each
    // reserving 64 MB of address space, which a limit on it counts whole.
    // The threads allocate little and share the one arena without loss.
    mallopt(M_ARENA_MAX, 1);
#endif
    threads_.reserve(count);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    if (pthread_attr_setstacksize(&attributes, StackSize) == 0) {
        for (std::size_t t = 0; t < count; ++t) {
            pthread_t thread;
            if (pthread_create(&thread, &attributes, &WorkerThreads::Run, this) != 0)
                break;
            threads_.push_back(thread);
        }
    }
    pthread_attr_destroy(&attributes);
}

WorkerThreads::~WorkerThreads()
{
    for (const pthread_t thread : threads_)
        pthread_join(thread, nullptr);
}

void* WorkerThreads::Run(void* self)
{
    static_cast<WorkerThreads*>(self)->work_();
    return nullptr;
}

}  // namespace sekiran
