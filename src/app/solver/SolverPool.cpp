/*
 * Feeds batches of tasks through one queue to a fixed set of threads. A caller of runAll queues
 * its closures and sleeps on its own batch's counter, which the workers count down, so callers
 * sharing the queue wake independently. The queue and the stop flag are guarded by mutex_, each
 * counter by its batch's mutex.
 */
#include "app/solver/SolverPool.hpp"

#include <algorithm>
#include <memory>

#if defined(__linux__)
#include <sched.h>
#endif

namespace smile {

int SolverPool::usableCpus() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    if (!kThreads) return 1;
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

SolverPool::SolverPool(int threads) {
    if (!kThreads) return;
    for (int i = 0; i < std::max(threads, 1); ++i) workers_.emplace_back([this] { work(); });
}

SolverPool::~SolverPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void SolverPool::runAll(std::vector<std::function<void()>> tasks) {
    struct Batch {
        std::mutex mutex;
        std::condition_variable done;
        std::size_t left = 0;
    };
    if (workers_.empty()) {
        for (auto& t : tasks) t();
        return;
    }
    // Shared with every closure, so the batch outlives the caller's return while the last worker
    // is still unlocking its mutex.
    auto batch = std::make_shared<Batch>();
    batch->left = tasks.size();
    if (tasks.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& t : tasks)
            queue_.push_back([batch, t = std::move(t)] {
                t();
                std::lock_guard l(batch->mutex);
                if (--batch->left == 0) batch->done.notify_all();
            });
    }
    wake_.notify_all();
    std::unique_lock l(batch->mutex);
    batch->done.wait(l, [&] { return batch->left == 0; });
}

void SolverPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Empty here means stopping: tasks still queued at shutdown are run first.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

}  // namespace smile
