#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace sekiran {

// Threads whose stacks are of a bounded size. A thread's stack is reserved
// whole when it is made, and the system's default (the stack limit, often
// 8 MB) lets a limit on the address space refuse threads that need a
// fraction of it. The threads' malloc arenas are bounded likewise.
class WorkerThreads {
public:
    // Enough for the deepest grading with many times to spare.
    static constexpr std::size_t StackSize = std::size_t{1} << 20;

    // Starts `count` threads running `work`, which must not throw; fewer
    // when the system refuses to make more.
    WorkerThreads(std::size_t count, std::function<void()> work);
    // Waits for every thread started.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    std::size_t Started() const { return threads_.size(); }

private:
    static void* Run(void* self);

    std::function<void()> work_;
    std::vector<pthread_t> threads_;
};

}  // namespace sekiran
