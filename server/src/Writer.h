#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace vl::server {

class Db;

// Every change to the database goes through here, on one connection.
// Grouped: one thread takes all requests waiting, runs each in its own savepoint inside one
// transaction and commits once, so the lot costs one disk flush; each caller returns only after
// that commit. A request that fails rolls back its own savepoint and leaves the others alone.
// Not grouped: callers take turns, one transaction and one flush each.
class Writer {
public:
    // afterRollback runs on the writing thread whenever a whole transaction was lost, so state
    // cached in memory can be read back from the database.
    Writer(Db& db, bool grouped, std::function<void()> afterRollback);
    ~Writer();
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
        std::promise<void> done;
    };

    void submit(std::function<void()> work);
    void loop();
    // Runs the jobs in order, each in a savepoint, committing them together where possible.
    void runBatch(const std::vector<Job*>& jobs);
    void rollbackAll();

    Db& m_db;
    const bool m_grouped;
    std::function<void()> m_afterRollback;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job*> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vl::server
