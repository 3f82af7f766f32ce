#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

struct sqlite3_vfs;

namespace vl::server::test {

// A SQLite VFS, made the process default while it lives, that passes everything to the real one
// and remembers each file's content as of its last flush (xSync). cut() returns what a power cut
// at that moment would leave on disk: only what was flushed. Files never flushed are missing.
class PowerCutVfs {
public:
    PowerCutVfs();
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // Full path -> flushed content. Flushes that finish after this returns are not in it, and
    // isCut() is true for anyone who learns of such a flush.
    std::map<std::string, std::string> cut();
    bool isCut() const { return m_cut; }
    int flushes() const;

    // Used by the VFS callbacks.
    static PowerCutVfs* active();
    void flushed(const std::string& path, std::string content);
    void deleted(const std::string& path);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_flushed;
    int m_flushes = 0;
    std::atomic<bool> m_cut{false};
    sqlite3_vfs* m_vfs = nullptr;
};

} // namespace vl::server::test
