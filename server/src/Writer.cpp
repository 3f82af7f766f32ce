#include "Writer.h"

#include "Db.h"

#include <algorithm>

namespace vl::server {
namespace {

// Bounds how long the first request of a batch waits for the others' work.
constexpr size_t kMaxBatch = 256;

// The writer whose work runs on this thread right now.
thread_local const Writer* t_running = nullptr;

} // namespace

Writer::Writer(Db& db, bool grouped)
    : m_db(db)
    , m_grouped(grouped) {
}

void Writer::submit(std::function<void()> work) {
    // Work that writes again from inside a unit is already inside its savepoint.
    if (t_running == this) return work();

    Job job{std::move(work), nullptr, false, false, {}};
    std::unique_lock lock(m_mutex);
    m_queue.push_back(&job);
    if (m_leading) {
        job.wake.wait(lock, [&] { return job.finished || job.leads; });
        if (job.finished) {
            lock.unlock();
            if (job.error) std::rethrow_exception(job.error);
            return;
        }
    }
    // Leading: this caller's job is first in the queue, since jobs leave it in order.
    m_leading = true;
    const size_t n = m_grouped ? std::min(m_queue.size(), kMaxBatch) : 1;
    std::vector<Job*> batch(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
    lock.unlock();
    try {
        runBatch(batch);
    } catch (...) {
        // Only bookkeeping can throw here; no caller may go on believing its work was saved.
        for (Job* failed : batch)
            if (!failed->error) failed->error = std::current_exception();
    }
    lock.lock();
    for (Job* done : batch) {
        done->finished = true;
        if (done != &job) done->wake.notify_one();
    }
    // The oldest caller still queued leads next; none left, the next caller leads at once.
    if (m_queue.empty()) {
        m_leading = false;
    } else {
        m_queue.front()->leads = true;
        m_queue.front()->wake.notify_one();
    }
    lock.unlock();
    if (job.error) std::rethrow_exception(job.error);
}

void Writer::rollbackAll() {
    if (!m_db.autocommit()) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
            // SQLite rolls back by itself on the next statement when it could not here.
        }
    }
}

void Writer::runBatch(const std::vector<Job*>& jobs) {
    size_t next = 0;
    while (next < jobs.size()) {
        try {
            m_db.prepare("BEGIN IMMEDIATE").run();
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
                m_db.prepare("SAVEPOINT request").run();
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
                    m_db.prepare("ROLLBACK TO request").run();
                }
                m_db.prepare("RELEASE request").run();
                if (!job->error) applied.push_back(job);
            } catch (...) {
                if (!job->error) job->error = std::current_exception();
                lost = true;
            }
        }
        std::exception_ptr failure;
        if (!lost) {
            try {
                m_db.prepare("COMMIT").run();
            } catch (...) {
                failure = std::current_exception();
                lost = true;
            }
        }
        if (lost) {
            // Nothing of this transaction reached the disk: none of its requests may say it did.
            rollbackAll();
            const auto error =
                failure ? failure : std::make_exception_ptr(DbError("transaction rolled back"));
            for (Job* job : applied)
                job->error = error;
        }
    }
}

} // namespace vl::server
