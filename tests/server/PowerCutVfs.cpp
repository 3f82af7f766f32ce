#include "PowerCutVfs.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace vl::server::test {
namespace {

std::atomic<PowerCutVfs*> g_active{nullptr};
sqlite3_vfs* g_real = nullptr;

// Our file, with the real one's storage right after it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* path;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f) {
    auto* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    delete file->path;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    sqlite3_file* r = real(f);
    const int rc = r->pMethods->xSync(r, flags);
    if (rc != SQLITE_OK) return rc;
    sqlite3_int64 size = 0;
    if (r->pMethods->xFileSize(r, &size) != SQLITE_OK) return SQLITE_IOERR_FSYNC;
    std::string content(static_cast<size_t>(size), '\0');
    if (size > 0 && r->pMethods->xRead(r, content.data(), static_cast<int>(size), 0) != SQLITE_OK)
        return SQLITE_IOERR_FSYNC;
    if (auto* vfs = PowerCutVfs::active())
        vfs->flushed(*reinterpret_cast<File*>(f)->path, std::move(content));
    return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), o, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->path = new std::string(name ? name : "");
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (auto* vfs = PowerCutVfs::active()) vfs->deleted(name);
    return g_real->xDelete(g_real, name, syncDir);
}

} // namespace

PowerCutVfs::PowerCutVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real) throw std::runtime_error("no default SQLite VFS");
    m_vfs = new sqlite3_vfs(*g_real);
    m_vfs->zName = "vl-power-cut";
    m_vfs->szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    m_vfs->pNext = nullptr;
    m_vfs->xOpen = xOpen;
    m_vfs->xDelete = xDelete;
    // The remaining calls take the VFS pointer but keep their state in the real VFS's data.
    m_vfs->pAppData = g_real->pAppData;
    g_active = this;
    sqlite3_vfs_register(m_vfs, 1);
}

PowerCutVfs::~PowerCutVfs() {
    g_active = nullptr;
    sqlite3_vfs_unregister(m_vfs);
    sqlite3_vfs_register(g_real, 1);
    delete m_vfs;
}

PowerCutVfs* PowerCutVfs::active() {
    return g_active;
}

std::map<std::string, std::string> PowerCutVfs::cut() {
    std::lock_guard lock(m_mutex);
    m_cut = true;
    return m_flushed;
}

int PowerCutVfs::flushes() const {
    std::lock_guard lock(m_mutex);
    return m_flushes;
}

void PowerCutVfs::flushed(const std::string& path, std::string content) {
    std::lock_guard lock(m_mutex);
    m_flushed[path] = std::move(content);
    ++m_flushes;
}

void PowerCutVfs::deleted(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_flushed.erase(path);
}

} // namespace vl::server::test
