#include "Journal.h"

#include "Clock.h"
#include "Console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <memory>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

namespace vl {

namespace {

using OJson = nlohmann::ordered_json;

constexpr int hashBytes = crypto_generichash_BYTES; // 32: BLAKE2b-256

void initSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw JournalError("The journal's cryptography cannot start");
}

QByteArray blake2b(const QByteArray& prev, const QByteArray& content) {
    QByteArray out(hashBytes, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, hashBytes);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(prev.constData()),
                              size_t(prev.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(content.constData()),
                              size_t(content.size()));
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(out.data()), hashBytes);
    return out;
}

QString timeText(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs);
}

// What the hash covers: every field but the hash itself, in a fixed order.
QByteArray canonical(const JournalEntry& e) {
    OJson j = OJson::array({e.seq, timeText(e.at).toStdString(), e.terminal.toStdString(),
                            e.agent.toStdString(), e.kind.toStdString(), e.phase.toStdString(), e.game,
                            e.slot.toStdString(), e.token.toStdString(), e.amount, e.request.toStdString(),
                            e.outcome.toStdString(), e.message.toStdString(), e.answer.toStdString(), e.ref,
                            e.detail.toStdString(), e.signature.toHex().toStdString()});
    return QByteArray::fromStdString(j.dump());
}

QByteArray checkpointMessage(qint64 headSeq, const QByteArray& headHash, const QString& terminal) {
    return QByteArrayLiteral("velvet-lantern journal checkpoint ") + QByteArray::number(headSeq) + ' ' +
           headHash.toHex() + ' ' + terminal.toUtf8();
}

QString terminalOf(const QByteArray& publicKey) {
    return QStringLiteral("T-") + QString::fromLatin1(publicKey.left(6).toHex().toUpper());
}

constexpr const char* columns = "seq, at, terminal, agent, kind, phase, game, slot, token, amount, request,"
                                " outcome, message, answer, ref, detail, signature, hash";

constexpr const char* entriesColumns =
    " seq INTEGER PRIMARY KEY, at TEXT NOT NULL, terminal TEXT NOT NULL, agent TEXT NOT NULL,"
    " kind TEXT NOT NULL, phase TEXT NOT NULL, game INTEGER NOT NULL, slot TEXT NOT NULL,"
    " token TEXT NOT NULL, amount INTEGER NOT NULL, request TEXT NOT NULL, outcome TEXT NOT NULL,"
    " message TEXT NOT NULL, answer TEXT NOT NULL, ref INTEGER NOT NULL, detail TEXT NOT NULL,"
    " signature BLOB, hash BLOB NOT NULL";

// The head the first entry here chains from when older ones were moved to an
// archive, signed like a checkpoint; empty when the chain starts here.
constexpr const char* carriedTable =
    "carried (seq INTEGER NOT NULL, hash BLOB NOT NULL, signature BLOB NOT NULL)";

const QByteArray schema = QByteArray("CREATE TABLE IF NOT EXISTS entries (") + entriesColumns + ");" +
                          "CREATE TABLE IF NOT EXISTS " + carriedTable +
                          ";"
                          "CREATE INDEX IF NOT EXISTS entries_ref ON entries (ref);"
                          "CREATE INDEX IF NOT EXISTS entries_agent ON entries (agent, kind);"
                          "CREATE TRIGGER IF NOT EXISTS entries_kept BEFORE UPDATE ON entries"
                          " BEGIN SELECT RAISE(ABORT, 'the journal is append-only'); END;"
                          "CREATE TRIGGER IF NOT EXISTS entries_never_deleted BEFORE DELETE ON entries"
                          " BEGIN SELECT RAISE(ABORT, 'the journal is append-only'); END;";

// One prepared statement; bound values never become SQL.
class Stmt {
public:
    Stmt(sqlite3* db, const QByteArray& sql)
        : m_db(db) {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) fail();
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void bind(int i, const QString& text) {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bindBlob(int i, const QByteArray& bytes) {
        if (bytes.isNull())
            sqlite3_bind_null(m_stmt, i);
        else
            sqlite3_bind_blob(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    QString text(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                 sqlite3_column_bytes(m_stmt, i));
    }
    qint64 integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
    QByteArray blob(int i) const {
        if (sqlite3_column_type(m_stmt, i) == SQLITE_NULL) return {};
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                          sqlite3_column_bytes(m_stmt, i));
    }
    JournalEntry entry() const {
        JournalEntry e;
        e.seq = integer(0);
        e.at = QDateTime::fromString(text(1), Qt::ISODateWithMs);
        e.terminal = text(2);
        e.agent = text(3);
        e.kind = text(4);
        e.phase = text(5);
        e.game = int(integer(6));
        e.slot = text(7);
        e.token = text(8);
        e.amount = integer(9);
        e.request = text(10);
        e.outcome = text(11);
        e.message = text(12);
        e.answer = text(13);
        e.ref = integer(14);
        e.detail = text(15);
        e.signature = blob(16);
        e.hash = blob(17);
        return e;
    }
    int errorCode() const { return sqlite3_errcode(m_db); }

private:
    [[noreturn]] void fail() const { throw JournalError(std::string("Journal: ") + sqlite3_errmsg(m_db)); }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void bindEntry(Stmt& q, const JournalEntry& e) {
    q.bind(1, e.seq);
    q.bind(2, timeText(e.at));
    q.bind(3, e.terminal);
    q.bind(4, e.agent);
    q.bind(5, e.kind);
    q.bind(6, e.phase);
    q.bind(7, qint64(e.game));
    q.bind(8, e.slot);
    q.bind(9, e.token);
    q.bind(10, e.amount);
    q.bind(11, e.request);
    q.bind(12, e.outcome);
    q.bind(13, e.message);
    q.bind(14, e.answer);
    q.bind(15, e.ref);
    q.bind(16, e.detail);
    q.bindBlob(17, e.signature);
    q.bindBlob(18, e.hash);
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw JournalError("Journal: " + why);
    }
}

QByteArray select(const char* rest) {
    return QByteArray("SELECT ") + columns + " FROM entries " + rest;
}

bool ownerOnly(const QString& path) {
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray readPublicKey(const QString& keyFile) {
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray secret = f.readAll();
    if (secret.size() != int(crypto_sign_SECRETKEYBYTES)) return {};
    return secret.right(int(crypto_sign_PUBLICKEYBYTES));
}

QString besideFile(const QString& file, const QString& name) {
    return QFileInfo(file).absoluteDir().filePath(name);
}

sqlite3* openReadOnly(const QString& file) {
    if (!QFileInfo::exists(file))
        throw JournalError("No journal at " + QDir::toNativeSeparators(file).toStdString());
    sqlite3* db = nullptr;
    const QByteArray name = file.toUtf8();
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw JournalError("Cannot open the journal: " + why);
    }
    return db;
}

} // namespace

namespace journal {
QString digest(const QByteArray& bytes) {
    initSodium();
    return QString::fromLatin1(blake2b({}, bytes).toHex());
}
} // namespace journal

Journal::Journal(std::function<QString()> folder, const Clock& clock)
    : m_folder(std::move(folder))
    , m_clock(clock) {
}

Journal::~Journal() {
    close();
}

void Journal::close() {
    // close_v2 everywhere: a statement still alive (a read cut short by a
    // throw) defers the close instead of leaving the connection open.
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

QString Journal::path() {
    open();
    return m_path;
}

qint64 Journal::headAtOpen() {
    open();
    return m_headAtOpen;
}

QString Journal::terminalId() {
    open();
    return m_terminal;
}

void Journal::loadKey(const QString& dir) {
    const QString keyPath = QDir(dir).filePath(keyFileName());
    QFile f(keyPath);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw JournalError("Cannot read the journal key: " + f.errorString().toStdString());
        m_secretKey = f.readAll();
        if (m_secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
            throw JournalError("The journal key " + QDir::toNativeSeparators(keyPath).toStdString() +
                               " is damaged");
    } else {
        m_secretKey.resize(crypto_sign_SECRETKEYBYTES);
        QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                            reinterpret_cast<unsigned char*>(m_secretKey.data()));
        // Owner-only before the secret is in it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !ownerOnly(keyPath) ||
            f.write(m_secretKey) != m_secretKey.size() || !f.flush())
            throw JournalError("Cannot write the journal key: " + f.errorString().toStdString());
    }
    m_publicKey = m_secretKey.right(int(crypto_sign_PUBLICKEYBYTES));
    m_terminal = terminalOf(m_publicKey);
}

bool Journal::tryOpen(const QString& file) {
    if (!QFileInfo::exists(file)) {
        // Owner-only from the start; the WAL files take its permissions.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !ownerOnly(file))
            throw JournalError("Cannot make the journal " + QDir::toNativeSeparators(file).toStdString() +
                               ": " + f.errorString().toStdString());
    }
    const QByteArray name = file.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        close();
        throw JournalError("Cannot open the journal: " + why);
    }
    sqlite3_busy_timeout(m_db, 2000);
    try {
        exec(m_db, "PRAGMA journal_mode=WAL");
        exec(m_db, "PRAGMA synchronous=FULL");
        // Deleted and moved entries leave no copy in the file's free space,
        // whatever the SQLite build's default (Debian's is on, a plain one off).
        exec(m_db, "PRAGMA secure_delete=ON");
        {
            Stmt check(m_db, "PRAGMA quick_check");
            if (!check.step() || check.text(0) != QLatin1String("ok")) return false;
        }
        exec(m_db, schema.constData());
        Stmt head(m_db, "SELECT seq, hash FROM entries UNION ALL SELECT seq, hash FROM carried"
                        " ORDER BY seq DESC LIMIT 1");
        if (head.step()) {
            m_headSeq = head.integer(0);
            m_headHash = head.blob(1);
            if (m_headHash.size() != hashBytes) return false;
        } else {
            m_headSeq = 0;
            m_headHash = QByteArray(hashBytes, '\0');
        }
    } catch (const JournalError&) {
        const int code = sqlite3_errcode(m_db);
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return false;
        throw;
    }
    return true;
}

void Journal::open() {
    if (m_db) return;
    initSodium();
    const QString dir = m_folder ? m_folder() : QString();
    if (dir.isEmpty()) throw JournalError("No data folder for the journal");
    loadKey(dir);
    const QString file = QDir(dir).filePath(fileName());
    try {
        if (!tryOpen(file)) {
            close();
            // Kept for whoever looks into it; the counter goes on with a new one.
            const QString aside =
                QStringLiteral("journal-damaged-%1.sqlite")
                    .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
            for (const char* suffix : {"", "-wal", "-shm"}) {
                const QString from = file + QLatin1String(suffix);
                if (QFile::exists(from))
                    QFile::rename(from, QDir(dir).filePath(aside + QLatin1String(suffix)));
            }
            m_setAside = aside;
            console(
                QStringLiteral("The journal was damaged; set aside as %1 and a new one started").arg(aside));
            if (!tryOpen(file)) throw JournalError("Cannot start a new journal");
        }
    } catch (...) {
        close();
        throw;
    }
    m_path = file;
    m_headAtOpen = m_headSeq;
    loadOpen();
    if (m_headSeq == 0) {
        JournalEntry start;
        start.kind = journal::kind::open;
        start.phase = journal::phase::event;
        OJson key;
        key["publicKey"] = m_publicKey.toHex().toStdString();
        if (!m_setAside.isEmpty()) key["setAside"] = m_setAside.toStdString();
        start.detail = QString::fromStdString(key.dump());
        append(start);
    }
}

JournalEntry Journal::append(JournalEntry e) {
    open();
    e.seq = m_headSeq + 1;
    e.at = m_clock.now().toUTC();
    e.terminal = m_terminal;
    e.hash = blake2b(m_headHash, canonical(e));
    Stmt insert(
        m_db,
        QByteArray("INSERT INTO entries (") + columns +
            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    bindEntry(insert, e);
    insert.step();
    track(e); // one transaction: flushed when it returns
    m_headSeq = e.seq;
    m_headHash = e.hash;
    return e;
}

QByteArray Journal::sign(qint64 seq, const QByteArray& hash) const {
    const QByteArray message = checkpointMessage(seq, hash, m_terminal);
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(m_secretKey.constData()));
    return signature;
}

JournalEntry Journal::checkpointOf(qint64 seq, const QByteArray& hash) const {
    JournalEntry e;
    e.kind = journal::kind::checkpoint;
    e.phase = journal::phase::event;
    e.ref = seq;
    e.detail = QString::fromLatin1(hash.toHex());
    e.signature = sign(seq, hash);
    return e;
}

JournalEntry Journal::checkpoint() {
    open();
    return append(checkpointOf(m_headSeq, m_headHash));
}

QString Journal::keep() {
    open();
    if (m_keepDays <= 0) return {};
    const QString cutoff = timeText(m_clock.now().toUTC().addDays(-m_keepDays));
    qint64 last = 0;
    QByteArray lastHash;
    {
        Stmt q(m_db, "SELECT seq, hash FROM entries WHERE at < ?1 ORDER BY seq DESC LIMIT 1");
        q.bind(1, cutoff);
        if (!q.step()) return {};
        last = q.integer(0);
        lastHash = q.blob(1);
    }
    const QString dir = QFileInfo(m_path).absolutePath();
    const QString name = QStringLiteral("journal-archive-%1.sqlite")
                             .arg(m_clock.now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString file = QDir(dir).filePath(name);
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !ownerOnly(file))
            throw JournalError("Cannot make the journal archive " +
                               QDir::toNativeSeparators(file).toStdString());
    }
    // The archive closes with its own checkpoint over the last entry it holds.
    JournalEntry closing = checkpointOf(last, lastHash);
    closing.seq = last + 1;
    closing.at = m_clock.now().toUTC();
    closing.terminal = m_terminal;
    closing.hash = blake2b(lastHash, canonical(closing));
    {
        Stmt attach(m_db, "ATTACH DATABASE ?1 AS archive");
        attach.bind(1, file);
        attach.step();
    }
    try {
        exec(m_db, (QByteArray("CREATE TABLE archive.entries (") + entriesColumns + ");" +
                    "CREATE TABLE archive." + carriedTable + ";")
                       .constData());
        exec(m_db, "BEGIN IMMEDIATE");
        try {
            exec(m_db, "INSERT INTO archive.carried SELECT * FROM main.carried");
            {
                Stmt move(m_db, QByteArray("INSERT INTO archive.entries SELECT ") + columns +
                                    " FROM main.entries WHERE seq <= ?1");
                move.bind(1, last);
                move.step();
            }
            {
                Stmt close(m_db, QByteArray("INSERT INTO archive.entries (") + columns +
                                     ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                                     "?15, ?16, ?17, ?18)");
                bindEntry(close, closing);
                close.step();
            }
            // The one place entries leave: moved whole, the head they end
            // on carried over, signed.
            exec(m_db, "DROP TRIGGER entries_never_deleted");
            {
                Stmt drop(m_db, "DELETE FROM main.entries WHERE seq <= ?1");
                drop.bind(1, last);
                drop.step();
            }
            exec(m_db, "DELETE FROM main.carried");
            {
                Stmt carry(m_db, "INSERT INTO main.carried (seq, hash, signature) VALUES (?1, ?2, ?3)");
                carry.bind(1, last);
                carry.bindBlob(2, lastHash);
                carry.bindBlob(3, sign(last, lastHash));
                carry.step();
            }
            exec(m_db, schema.constData());
            exec(m_db, "COMMIT");
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        sqlite3_exec(m_db, "DETACH DATABASE archive", nullptr, nullptr, nullptr);
        QFile::remove(file);
        throw;
    }
    exec(m_db, "DETACH DATABASE archive");
    loadOpen();
    console(QStringLiteral("Journal entries up to %1 moved to %2").arg(last).arg(name));
    return name;
}

std::vector<JournalEntry> Journal::unsettled(const QString& kind, const QString& agent) {
    open();
    std::vector<JournalEntry> out;
    for (const auto& [seq, intent] : m_open)
        if (intent.kind == kind && intent.agent == agent) out.push_back(intent);
    return out;
}

void Journal::loadOpen() {
    // Once per opening; from then on append() keeps the set.
    m_open.clear();
    Stmt q(m_db, select("AS i WHERE i.phase = 'intent' AND NOT EXISTS"
                        " (SELECT 1 FROM entries AS o WHERE o.ref = i.seq AND o.kind IN (i.kind, 'settle')"
                        " AND o.outcome IN ('accepted', 'refused', 'not sent', 'placed', 'not placed'))"
                        " ORDER BY i.seq"));
    while (q.step()) {
        JournalEntry e = q.entry();
        m_open.emplace(e.seq, std::move(e));
    }
}

void Journal::track(const JournalEntry& e) {
    if (e.phase == journal::phase::intent) {
        m_open.emplace(e.seq, e);
        return;
    }
    static const QStringList final{journal::outcome::accepted, journal::outcome::refused,
                                   journal::outcome::notSent, journal::outcome::placed,
                                   journal::outcome::notPlaced};
    if (e.phase != journal::phase::outcome || !final.contains(e.outcome)) return;
    const auto it = m_open.find(e.ref);
    if (it != m_open.end() && (e.kind == it->second.kind || e.kind == journal::kind::settle))
        m_open.erase(it);
}

std::vector<JournalEntry> Journal::entries(qint64 afterSeq, const QString& agent) {
    open();
    Stmt q(m_db, agent.isNull() ? select("WHERE seq > ?1 ORDER BY seq")
                                : select("WHERE seq > ?1 AND agent = ?2 ORDER BY seq"));
    q.bind(1, afterSeq);
    if (!agent.isNull()) q.bind(2, agent);
    std::vector<JournalEntry> out;
    while (q.step())
        out.push_back(q.entry());
    return out;
}

std::vector<JournalEntry> Journal::answersTo(qint64 intentSeq) {
    open();
    Stmt q(m_db, select("WHERE ref = ?1 AND kind NOT IN ('checkpoint') ORDER BY seq"));
    q.bind(1, intentSeq);
    std::vector<JournalEntry> out;
    while (q.step())
        out.push_back(q.entry());
    return out;
}

JournalEntry Journal::last(const QString& kind, const QString& agent) {
    open();
    Stmt q(m_db, select("WHERE agent = ?1 AND kind = ?2 ORDER BY seq DESC LIMIT 1"));
    q.bind(1, agent);
    q.bind(2, kind);
    return q.step() ? q.entry() : JournalEntry{};
}

JournalVerdict Journal::verify(const QString& file, const QString& keyFile) {
    JournalVerdict v;
    try {
        initSodium();
    } catch (const JournalError& e) {
        v.reason = QString::fromUtf8(e.what());
        return v;
    }
    const QByteArray publicKey = readPublicKey(keyFile.isEmpty() ? besideFile(file, keyFileName()) : keyFile);
    if (publicKey.isEmpty()) {
        v.reason = QStringLiteral("no readable key to check the signatures with");
        return v;
    }
    sqlite3* db = nullptr;
    try {
        db = openReadOnly(file);
    } catch (const JournalError& e) {
        v.reason = QString::fromUtf8(e.what());
        return v;
    }
    std::vector<QByteArray> hashes; // by seq - base - 1
    QByteArray prev(hashBytes, '\0');
    qint64 base = 0; // the last entry moved to an archive
    const auto signedBy = [&publicKey](const QByteArray& signature, qint64 seq, const QByteArray& hash,
                                       const QString& terminal) {
        const QByteArray message = checkpointMessage(seq, hash, terminal);
        return signature.size() == int(crypto_sign_BYTES) &&
               crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                           reinterpret_cast<const unsigned char*>(message.constData()),
                                           static_cast<unsigned long long>(message.size()),
                                           reinterpret_cast<const unsigned char*>(publicKey.constData())) ==
                   0;
    };
    const auto bad = [&](qint64 seq, const QString& why) {
        v.badSeq = seq;
        v.reason = why;
    };
    try {
        std::unique_ptr<Stmt> reading;
        try {
            reading = std::make_unique<Stmt>(db, select("ORDER BY seq"));
        } catch (const JournalError& e) {
            // Not even the table can be read: bad from the first entry on.
            bad(1, QStringLiteral("unreadable: %1").arg(QString::fromUtf8(e.what())));
            sqlite3_close_v2(db);
            return v;
        }
        Stmt& q = *reading;
        try {
            Stmt carried(db, "SELECT seq, hash, signature FROM carried");
            if (carried.step()) {
                base = carried.integer(0);
                prev = carried.blob(1);
                if (!signedBy(carried.blob(2), base, prev, terminalOf(publicKey))) {
                    bad(base + 1, QStringLiteral("the head carried from its archive is not signed"));
                    sqlite3_close_v2(db);
                    return v;
                }
            }
        } catch (const JournalError&) {
            // A journal from before archives: its chain starts at 1.
        }
        qint64 expected = base + 1;
        const QByteArray prevOfBase = prev;
        while (true) {
            bool row = false;
            try {
                row = q.step();
            } catch (const JournalError& e) {
                bad(expected, QStringLiteral("unreadable from here: %1").arg(QString::fromUtf8(e.what())));
                break;
            }
            if (!row) break;
            const JournalEntry e = q.entry();
            if (e.seq != expected) {
                bad(expected, e.seq > expected ? QStringLiteral("missing") : QStringLiteral("out of order"));
                break;
            }
            if (e.hash != blake2b(prev, canonical(e))) {
                bad(e.seq, QStringLiteral("its hash does not match its content or the entry before it"));
                break;
            }
            if (e.kind == journal::kind::open) {
                const OJson key = OJson::parse(e.detail.toStdString(), nullptr, false);
                const std::string hex =
                    key.is_object() ? key.value("publicKey", std::string()) : std::string();
                if (QByteArray::fromStdString(hex) != publicKey.toHex()) {
                    bad(e.seq, QStringLiteral("the journal was started with another key"));
                    break;
                }
            }
            if (e.kind == journal::kind::checkpoint) {
                const bool headKnown = e.ref >= base && e.ref <= base + qint64(hashes.size()) && e.ref >= 1;
                const QByteArray head = !headKnown      ? QByteArray()
                                        : e.ref == base ? QByteArray(prevOfBase)
                                                        : hashes[size_t(e.ref - base - 1)];
                if (!headKnown || e.detail.toLatin1() != head.toHex() ||
                    !signedBy(e.signature, e.ref, head, e.terminal)) {
                    bad(e.seq, QStringLiteral("its signature does not verify"));
                    break;
                }
                ++v.checkpoints;
            }
            hashes.push_back(e.hash);
            prev = e.hash;
            ++v.entries;
            ++expected;
        }
        // Every entry moved to an archive leaves only the signed head.
        if (!v.badSeq && v.entries == 0 && base == 0) v.reason = QStringLiteral("no entries");
        v.ok = v.badSeq == 0 && (v.entries > 0 || base > 0);
    } catch (const JournalError& e) {
        v.reason = QString::fromUtf8(e.what());
        v.ok = false;
    }
    sqlite3_close_v2(db);
    return v;
}

void Journal::exportLines(const QString& file, QIODevice& out, const QString& keyFile) {
    const QByteArray publicKey = readPublicKey(keyFile.isEmpty() ? besideFile(file, keyFileName()) : keyFile);
    if (publicKey.isEmpty()) throw JournalError("No readable journal key beside the journal");
    sqlite3* db = openReadOnly(file);
    const auto write = [&out](const OJson& line) {
        const QByteArray bytes = QByteArray::fromStdString(line.dump()) + '\n';
        if (out.write(bytes) != bytes.size()) throw JournalError("Cannot write the export");
    };
    try {
        OJson head;
        head["publicKey"] = publicKey.toHex().toStdString();
        head["terminal"] = terminalOf(publicKey).toStdString();
        head["hash"] = "BLAKE2b-256 over the previous entry's hash and the entry's content";
        head["signature"] = "Ed25519 over \"velvet-lantern journal checkpoint <seq> <head hash> <terminal>\"";
        write(head);
        Stmt q(db, select("ORDER BY seq"));
        while (q.step()) {
            const JournalEntry e = q.entry();
            OJson l;
            l["seq"] = e.seq;
            l["at"] = timeText(e.at).toStdString();
            l["terminal"] = e.terminal.toStdString();
            l["agent"] = e.agent.toStdString();
            l["kind"] = e.kind.toStdString();
            l["phase"] = e.phase.toStdString();
            l["game"] = e.game;
            l["slot"] = e.slot.toStdString();
            l["token"] = e.token.toStdString();
            l["amount"] = e.amount;
            l["request"] = e.request.toStdString();
            l["outcome"] = e.outcome.toStdString();
            l["message"] = e.message.toStdString();
            l["answer"] = e.answer.toStdString();
            l["ref"] = e.ref;
            l["detail"] = e.detail.toStdString();
            l["signature"] = e.signature.toHex().toStdString();
            l["hash"] = e.hash.toHex().toStdString();
            write(l);
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

} // namespace vl
