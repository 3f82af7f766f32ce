#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vl::server {

// Who stands behind a token digest, kept in memory so that a request does not read the sessions
// table. Sessions change only at a login: it calls invalidate() after its commit, and an entry
// read from the database before that commit is never stored (see begin()).
class SessionCache {
public:
    struct Entry {
        std::int64_t agentId = 0;
        std::string userName;
        bool current = false;
    };

    std::optional<Entry> find(const std::string& digest) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(digest);
        if (it == m_entries.end()) return std::nullopt;
        return it->second;
    }
    // Taken before the database is read; store() drops the entry if a login committed meanwhile.
    std::uint64_t begin() const {
        std::lock_guard lock(m_mutex);
        return m_generation;
    }
    void store(std::uint64_t generation, const std::string& digest, Entry entry) {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) return;
        if (m_entries.size() >= kMaxEntries) m_entries.clear();
        m_entries.insert_or_assign(digest, std::move(entry));
    }
    void invalidate() {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_entries.clear();
    }

private:
    // Far above the terminals of one operator; the bound only stops stale tokens piling up.
    static constexpr size_t kMaxEntries = 100'000;

    mutable std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace vl::server
