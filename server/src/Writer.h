#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace vl::server {

class Db;

// Every change to the database goes through here, on one connection.
// Grouped: whichever caller finds the connection free becomes the leader: it takes every request
// waiting (its own included), runs each in its own savepoint inside one transaction and commits
// once, so the lot costs one disk flush. Each caller returns only after the commit holding its
// work. A request that fails rolls back its own savepoint and leaves the others alone. A lone
// request runs on its own thread, with no hand-over. Not grouped: one request per commit.
class Writer {
public:
    Writer(Db& db, bool grouped);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Runs work as one unit and returns its result once it is committed. Rethrows what work threw,
    // or the error that kept its transaction from committing.
    template <typename F> auto run(F&& work) -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            submit([&] { work(); });
        } else {
            std::optional<R> result;
            submit([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

private:
    struct Job {
        std::function<void()> work;
        std::exception_ptr error;
        bool finished = false; // guarded by m_mutex
        bool leads = false;    // guarded by m_mutex: this caller runs the next batch
        // Only this caller waits here, so a batch wakes its own callers and the next leader, not
        // every caller still queued.
        std::condition_variable wake;
    };

    void submit(std::function<void()> work);
    // Runs the jobs in order, each in a savepoint, committing them together where possible.
    void runBatch(const std::vector<Job*>& jobs);
    void rollbackAll();

    Db& m_db;
    const bool m_grouped;
    std::mutex m_mutex;
    std::vector<Job*> m_queue;
    bool m_leading = false;
};

} // namespace vl::server
