#pragma once
// Worker threads shared by every level the solver works on. A level hands in a batch of
// simulations and waits for that batch; batches of several levels interleave, so the threads
// stay busy while one level thinks about its next step.
//
// Each simulation builds its own game on the worker that runs it (class-wide variables are
// thread_local), and only one runs on a worker at a time.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace smile {

class SolverPool {
public:
    /// Whether this build can start threads; without them (the browser's) every batch runs on
    /// the caller, one task after the other, in the same order of results.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kThreads = false;
#else
    static constexpr bool kThreads = true;
#endif

    explicit SolverPool(int threads);
    ~SolverPool();
    SolverPool(const SolverPool&) = delete;
    SolverPool& operator=(const SolverPool&) = delete;

    /// Runs every task on the workers and returns when all of them have finished. Safe to call
    /// from several threads at once; never from inside a task.
    void runAll(std::vector<std::function<void()>> tasks);

    /// The cores this process may run on (its CPU affinity), at least 1: under `taskset -c 0,1`
    /// that is 2, whatever the machine has.
    static int usableCpus();

    int threads() const { return std::max(1, static_cast<int>(workers_.size())); }

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace smile
