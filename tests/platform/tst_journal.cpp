// The counter journal on disk: entries chain by their hashes and checkpoints
// are signed, so a changed, missing, reordered or cut entry, or a key put in
// place of the terminal's, is named at the first bad entry; a damaged file is
// set aside and a new one started; the key stays the owner's.
#include "Fakes.h"
#include "platform/Journal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sodium.h>
#include <sqlite3.h>

using namespace vl;

namespace {

// A journal of `notes` bet intents ("note 001", ...) after its opening
// entry, with a checkpoint after the tenth and one at the end. Closed when it
// returns, so the file holds everything.
void writeJournal(const QString& dir, int notes) {
    vl::FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 2, 30)));
    Journal j([dir] { return dir; }, clock);
    for (int i = 1; i <= notes; ++i) {
        JournalEntry e;
        e.agent = QStringLiteral("VL00101058");
        e.kind = journal::kind::bet;
        e.phase = journal::phase::intent;
        e.game = i % 2;
        e.slot = QStringLiteral("202503071001%1").arg(i % 2);
        e.token = QString::number(100000 + i);
        e.amount = i * 10;
        e.message = QStringLiteral("note %1").arg(i, 3, 10, QLatin1Char('0'));
        j.append(e);
        if (i == 10) j.checkpoint();
    }
    j.checkpoint();
}

void sql(const QString& file, const char* statements) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements, nullptr, nullptr, &error);
    const QString why = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(why));
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void tamperIsNamed_data() {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<qint64>("firstBad"); // 0: verifies; -1: somewhere after the first entry
        QTest::newRow("untouched") << "none" << qint64(0);
        QTest::newRow("a flipped byte")
            << "flip" << qint64(19); // note 017: after the opening and a checkpoint
        QTest::newRow("a deleted entry") << "delete" << qint64(5);
        QTest::newRow("two entries swapped") << "swap" << qint64(4);
        QTest::newRow("a truncated file") << "truncate" << qint64(-1);
        QTest::newRow("a replaced key") << "key" << qint64(1);
    }
    void tamperIsNamed() {
        QFETCH(QString, tamper);
        QFETCH(qint64, firstBad);
        QTemporaryDir dir;
        writeJournal(dir.path(), 300);
        const QString file = dir.filePath(Journal::fileName());
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")) ||
                QFileInfo(file + QStringLiteral("-wal")).size() == 0);
        if (tamper == QStringLiteral("flip")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const qsizetype at = bytes.indexOf("note 017");
            QVERIFY(at > 0);
            QCOMPARE(bytes.indexOf("note 017", at + 1), qsizetype(-1));
            bytes[at + 7] = '8';
            f.seek(0);
            f.write(bytes);
        } else if (tamper == QStringLiteral("delete")) {
            sql(file, "DROP TRIGGER entries_never_deleted; DELETE FROM entries WHERE seq = 5;");
        } else if (tamper == QStringLiteral("swap")) {
            sql(file,
                "DROP TRIGGER entries_kept;"
                "CREATE TEMP TABLE t AS SELECT * FROM entries WHERE seq IN (4, 6);"
                "UPDATE entries SET (at, terminal, agent, kind, phase, game, slot, token, amount, request,"
                " outcome, message, answer, ref, detail, signature, hash) = (SELECT at, terminal, agent,"
                " kind, phase, game, slot, token, amount, request, outcome, message, answer, ref, detail,"
                " signature, hash FROM t WHERE t.seq = 10 - entries.seq) WHERE seq IN (4, 6);");
        } else if (tamper == QStringLiteral("truncate")) {
            QFile f(file);
            QVERIFY(f.resize(f.size() * 2 / 3));
        } else if (tamper == QStringLiteral("key")) {
            QFile key(dir.filePath(Journal::keyFileName()));
            QVERIFY(key.remove());
            QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
            QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
            crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                                reinterpret_cast<unsigned char*>(sk.data()));
            QVERIFY(key.open(QIODevice::WriteOnly));
            key.write(sk);
        }
        const JournalVerdict v = Journal::verify(file);
        if (firstBad == 0) {
            QVERIFY2(v.ok, qPrintable(v.reason));
            QCOMPARE(v.entries, qint64(303));
            QCOMPARE(v.checkpoints, qint64(2));
            return;
        }
        QVERIFY(!v.ok);
        if (firstBad > 0) {
            QCOMPARE(v.badSeq, firstBad);
        } else {
            // Cut where the file was cut: every entry before it still checks out.
            QVERIFY2(v.badSeq >= 1 && v.badSeq <= 303, qPrintable(QString::number(v.badSeq) + v.reason));
            QCOMPARE(v.entries, v.badSeq - 1);
        }
        QVERIFY(!v.reason.isEmpty());
    }

    void oldEntriesMoveToArchive_data() {
        QTest::addColumn<QString>("tamper");
        QTest::newRow("untouched") << QString();
        QTest::newRow("carried head changed") << QStringLiteral("UPDATE carried SET hash = zeroblob(32);");
        QTest::newRow("carried head dropped") << QStringLiteral("DELETE FROM carried;");
        QTest::newRow("carried head moved on")
            << QStringLiteral("DROP TRIGGER entries_never_deleted; DELETE FROM entries WHERE seq = "
                              "(SELECT MIN(seq) FROM entries); UPDATE carried SET seq = seq + 1;");
    }
    // Entries past the keeping days move to a dated archive that closes with
    // its own signed checkpoint; the journal goes on from the head they ended
    // on, carried over signed, and both files verify. A carried head that was
    // changed, dropped or moved past a deleted entry is named.
    void oldEntriesMoveToArchive() {
        QFETCH(QString, tamper);
        QTemporaryDir dir;
        const QString path = dir.path();
        vl::FixedClock clock(QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC));
        QString archive;
        {
            Journal j([path] { return path; }, clock);
            j.setKeepDays(30);
            JournalEntry e;
            e.agent = QStringLiteral("VL00101058");
            e.kind = journal::kind::login;
            e.phase = journal::phase::event;
            for (int i = 0; i < 5; ++i)
                j.append(e);
            j.checkpoint();
            QCOMPARE(j.keep(), QString()); // nothing old enough yet
            clock.set(QDateTime(QDate(2025, 2, 20), QTime(9, 0), Qt::UTC));
            for (int i = 0; i < 3; ++i)
                j.append(e);
            archive = j.keep();
            QCOMPARE(archive, QStringLiteral("journal-archive-20250220-090000.sqlite"));
            QCOMPARE(j.entries().size(), size_t(3));
            QCOMPARE(j.entries().front().seq, qint64(8));
            QCOMPARE(j.append(e).seq, qint64(11));
            QCOMPARE(j.keep(), QString());
        }
        const QString archived = QDir(path).filePath(archive);
        const JournalVerdict old = Journal::verify(archived);
        QVERIFY2(old.ok, qPrintable(old.reason));
        QCOMPARE(old.entries, qint64(8)); // the opening, five logins, a checkpoint and the closing one
        QCOMPARE(old.checkpoints, qint64(2));
        QVERIFY(QFileInfo(archived).permissions().testFlag(QFileDevice::ReadOwner));
#if !defined(_WIN32)
        QVERIFY(!QFileInfo(archived).permissions().testFlag(QFileDevice::ReadOther));
#endif

        const QString file = QDir(path).filePath(Journal::fileName());
        if (!tamper.isEmpty()) sql(file, tamper.toUtf8().constData());
        const JournalVerdict now = Journal::verify(file);
        QCOMPARE(now.ok, tamper.isEmpty());
        if (!tamper.isEmpty()) QVERIFY(now.badSeq > 0);
        if (tamper.isEmpty()) QCOMPARE(now.entries, qint64(4));
    }

    // The chain goes on across a restart, and the export carries the public key
    // and every entry with its hash.
    void chainContinuesAndExports() {
        QTemporaryDir dir;
        writeJournal(dir.path(), 3);
        writeJournal(dir.path(), 2);
        const QString file = dir.filePath(Journal::fileName());
        const JournalVerdict v = Journal::verify(file);
        QVERIFY2(v.ok, qPrintable(v.reason));
        QCOMPARE(v.entries, qint64(1 + 3 + 1 + 2 + 1));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        Journal::exportLines(file, out);
        const QList<QByteArray> lines = out.data().trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 8);
        const Json head = Json::parse(lines.front().toStdString());
        QFile key(dir.filePath(Journal::keyFileName()));
        QVERIFY(key.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray::fromStdString(head.at("publicKey").get<std::string>()),
                 key.readAll().right(crypto_sign_PUBLICKEYBYTES).toHex());
        const Json last = Json::parse(lines.back().toStdString());
        QCOMPARE(last.at("seq").get<int>(), 8);
        QCOMPARE(last.at("kind").get<std::string>(), std::string("checkpoint"));
        QCOMPARE(last.at("hash").get<std::string>().size(), size_t(64));
    }

    // A file that is no journal is set aside under a dated name, said once on
    // the console, and a new journal starts; the key is the owner's alone.
    void damagedIsSetAside() {
        QTemporaryDir dir;
        QFile junk(dir.filePath(Journal::fileName()));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
        junk.close();
        vltest::ConsoleCapture console;
        vl::FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 2, 30)));
        {
            Journal j([&dir] { return dir.path(); }, clock);
            QCOMPARE(j.entries().size(), size_t(1));
            QVERIFY(j.setAside().startsWith(QStringLiteral("journal-damaged-")));
            QVERIFY(QFile::exists(dir.filePath(j.setAside())));
            QCOMPARE(console.lines.filter(QStringLiteral("set aside")).size(), 1);
            j.entries();
            QCOMPARE(console.lines.filter(QStringLiteral("set aside")).size(), 1);
        }
        QVERIFY(Journal::verify(dir.filePath(Journal::fileName())).ok);
#if !defined(_WIN32)
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString& name : {Journal::keyFileName(), Journal::fileName()}) {
            const QFileDevice::Permissions p = QFile::permissions(dir.filePath(name));
            QVERIFY2((p & others) == QFileDevice::Permissions(), qPrintable(name));
            QVERIFY(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
#endif
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
