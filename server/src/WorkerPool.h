#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

namespace vl::server {

// The HTTP server's threads. A request may wait on its batch's commit, so a fixed handful of
// threads would hold every other terminal behind the slowest commit. Here a request that finds
// no idle thread gets a new one, up to maxThreads; threads idle for a while end, down to a few
// kept ready.
class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t maxThreads);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

private:
    void work();

    const std::size_t m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::vector<std::thread::id> m_ended; // threads that returned, joined by the next enqueue
    std::size_t m_idle = 0;
    std::size_t m_running = 0;
    bool m_stopping = false;
};

} // namespace vl::server
