#include "Writer.h"

#include "Db.h"

#include <algorithm>

namespace vl::server {
namespace {

// Bounds how long the first request of a batch waits for the last one's work.
constexpr size_t kMaxBatch = 256;

// The writer whose work runs on this thread right now.
thread_local const Writer* t_running = nullptr;

} // namespace

Writer::Writer(Db& db, bool grouped, std::function<void()> afterRollback)
    : m_db(db)
    , m_grouped(grouped)
    , m_afterRollback(std::move(afterRollback)) {
    if (m_grouped) m_thread = std::thread([this] { loop(); });
}

Writer::~Writer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void Writer::submit(std::function<void()> work) {
    // Work that writes again from inside the writer is already inside a savepoint.
    if (t_running == this) return work();

    Job job{std::move(work), nullptr, {}};
    auto done = job.done.get_future();
    if (m_grouped) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) throw DbError("the database is closing");
            m_queue.push_back(&job);
        }
        m_wake.notify_one();
        done.wait();
    } else {
        std::lock_guard lock(m_mutex);
        runBatch({&job});
    }
    if (job.error) std::rethrow_exception(job.error);
}

void Writer::loop() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) return;
        const size_t n = std::min(m_queue.size(), kMaxBatch);
        std::vector<Job*> batch(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
        lock.unlock();
        runBatch(batch);
        lock.lock();
    }
}

void Writer::rollbackAll() {
    if (!m_db.autocommit()) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
            // SQLite rolls back by itself on the next statement when it could not here.
        }
    }
    if (m_afterRollback) m_afterRollback();
}

void Writer::runBatch(const std::vector<Job*>& jobs) {
    size_t next = 0;
    while (next < jobs.size()) {
        try {
            m_db.exec("BEGIN IMMEDIATE");
        } catch (...) {
            for (; next < jobs.size(); ++next)
                jobs[next]->error = std::current_exception();
            break;
        }
        std::vector<Job*> applied;
        bool lost = false;
        for (; next < jobs.size() && !lost; ++next) {
            Job* job = jobs[next];
            try {
                m_db.exec("SAVEPOINT request");
                t_running = this;
                try {
                    job->work();
                } catch (...) {
                    job->error = std::current_exception();
                }
                t_running = nullptr;
                if (job->error) {
                    // Some errors (disk full, I/O) end the whole transaction on their own.
                    if (m_db.autocommit()) {
                        lost = true;
                        continue;
                    }
                    m_db.exec("ROLLBACK TO request");
                }
                m_db.exec("RELEASE request");
                if (!job->error) applied.push_back(job);
            } catch (...) {
                if (!job->error) job->error = std::current_exception();
                lost = true;
            }
        }
        std::exception_ptr failure;
        if (!lost) {
            try {
                m_db.exec("COMMIT");
            } catch (...) {
                failure = std::current_exception();
                lost = true;
            }
        }
        if (lost) {
            // Nothing of this transaction reached the disk: none of its requests may say it did.
            rollbackAll();
            const auto error = failure ? failure : std::make_exception_ptr(DbError("transaction rolled back"));
            for (Job* job : applied)
                job->error = error;
        }
    }
    for (Job* job : jobs)
        job->done.set_value();
}

} // namespace vl::server
