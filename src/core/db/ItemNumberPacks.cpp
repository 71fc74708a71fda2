/*
 * Turns ranges of item numbers into compressed binary values in one table, and back. Pack_New
 * reads each range, writes a header and then every number with its texts, and inserts the
 * compressed result. Unpack inflates one value and hands it to Unpack_Inflated; a caller with many
 * values can run Inflate first and pass each result there itself. Writer and reader share one
 * layout, so a change to either needs the other changed too.
 */
#include "core/db/ItemNumberPacks.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/IscApi.h"
#include "core/db/Transaction.h"

#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <thread>

namespace ItemNumberPacks {

namespace {

// What a packed run begins with, before the names of its columns.
constexpr std::string_view Format = "XSPJ1";

void putInt(QByteArray& out, qint64 value) {
    const qint64 v = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The length goes first, with -1 for NULL and 0 for an empty text: "AB" takes 8 + 2 bytes, NULL
// just 8. A NULL must come with empty `bytes`, as the reader skips none after -1.
void putBytes(QByteArray& out, const QByteArray& bytes, bool null) {
    putInt(out, null ? -1 : bytes.size());
    out.append(bytes);
}

// The packed columns' names, one text.
QByteArray columnNames() {
    return ItemSaleLines::Numbered_Columns().join(u',').toUtf8();
}

// Reads what putInt and putBytes wrote, stopping at the end of the data.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_at(data.constData()), m_end(data.constData() + data.size()) {}
    bool integer(qint64& value) {
        if (m_end - m_at < qsizetype(sizeof value))
            return false;
        // Copied, not cast: after texts of varying length the position need not be aligned for a
        // qint64.
        std::memcpy(&value, m_at, sizeof value);
        value = qFromLittleEndian(value);
        m_at += sizeof value;
        return true;
    }
    // A text; `null` when it was written as NULL.
    bool bytes(std::string_view& out, bool& null) {
        qint64 size = 0;
        if (!integer(size) || size < -1 || size > m_end - m_at)
            return false;
        null = size < 0;
        out = null ? std::string_view() : std::string_view(m_at, size_t(size));
        m_at += null ? 0 : size;
        return true;
    }
    bool atEnd() const { return m_at == m_end; }

private:
    const char* m_at;
    const char* m_end;
};

}  // namespace

// The unique index on ID_MIN makes a second insert of the same run fail, which Pack_New relies on.
QList<ItemSaleLines::Object> Objects() {
    return {{Table, QStringLiteral("CREATE TABLE %1 (ID_MIN INTEGER NOT NULL,ID_MAX INTEGER NOT NULL,"
                                   "NEI_RONG BLOB SUB_TYPE 0)")
                        .arg(Table)},
            {Index, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (ID_MIN)").arg(Index, Table)}};
}

bool Exists(const Database& db) {
    return db.Table_Exists(Table);
}

int Pack_New(Database& db, int perPack) {
    Q_ASSERT(ItemSaleLines::Numbered_Columns().size() == Packed_Columns);
    // An increment of 0 reads the generator without using up a number.
    const qint64 handedOut =
        db.scalar(QStringLiteral("SELECT GEN_ID(%1,0) FROM RDB$DATABASE").arg(ItemSaleLines::Item_Generator))
            .toLongLong();
    // MAX over an empty table is NULL, read here as 0, so the first run starts at number 1.
    qint64 last = db.scalar(QStringLiteral("SELECT MAX(ID_MAX) FROM %1").arg(Table)).toLongLong();
    const QString read = QStringLiteral("SELECT ID,%1 FROM %2 WHERE ID BETWEEN ? AND ? ORDER BY ID")
                             .arg(ItemSaleLines::Numbered_Columns().join(u','), ItemSaleLines::Item_Table);
    int packed = 0;
    // Only full runs are packed: with 1024 per run, `last` 2048 and 3500 handed out, 2049 to 3072
    // is packed, and the next run, ending at 4096, waits.
    for (; last + perPack <= handedOut; last += perPack) {
        QByteArray run;
        putBytes(run, QByteArray(Format.data(), qsizetype(Format.size())) + ',' + columnNames(), false);
        {
            // A range without any rows still gives a run, of the header alone, so `last` can move
            // past it.
            IscRows rows(db, read, {last + 1, last + perPack});
            while (rows.next()) {
                putInt(run, rows.integer(0));
                for (int i = 1; i <= Packed_Columns; ++i)
                    putBytes(run, rows.isNull(i) ? QByteArray() : rows.text(i).toUtf8(), rows.isNull(i));
            }
        }
        try {
            Transaction add(db);
            db.exec(QStringLiteral("INSERT INTO %1 (ID_MIN,ID_MAX,NEI_RONG) VALUES (?,?,?)").arg(Table),
                    {last + 1, last + perPack, qCompress(run)});
            add.commit();
        } catch (const DbError&) {
            // Another till packed the run first: it goes on from there.
            if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID_MIN=?").arg(Table), {last + 1}).isValid())
                return packed;
            // No run starts at this number, so the insert failed for another reason.
            throw;
        }
        ++packed;
    }
    return packed;
}

bool Unpack(const QByteArray& packed, const std::function<void(const Texts&)>& each) {
    return Unpack_Inflated(qUncompress(packed), each);
}

QList<QByteArray> Inflate(const QList<QByteArray>& packed) {
    // Sized before the threads start: each then writes only its own elements and the list never
    // grows under them.
    QList<QByteArray> out(packed.size());
    const auto inflate = [&](qsizetype first, qsizetype step) {
        // With three threads the first takes runs 0, 3, 6 and the second 1, 4, 7.
        for (qsizetype i = first; i < packed.size(); i += step)
            out[i] = packed.at(i).isEmpty() ? QByteArray() : qUncompress(packed.at(i));
    };
    // A few runs are not worth a thread; more go to up to four.
    const qsizetype threads =
        std::clamp<qsizetype>(std::min<qsizetype>(packed.size() / 8, QThread::idealThreadCount()), 1, 4);
    // 20 runs give two threads (20 / 8) if the machine has as many, 7 runs just the calling one.
    std::vector<std::thread> others;
    for (qsizetype t = 1; t < threads; ++t)
        others.emplace_back(inflate, t, threads);
    inflate(0, threads);
    // The threads use `packed` and `out` by reference, so they must end before the return.
    for (std::thread& t : others)
        t.join();
    return out;
}

bool Unpack_Inflated(const QByteArray& data, const std::function<void(const Texts&)>& each) {
    const QByteArray expected = QByteArray(Format.data(), qsizetype(Format.size())) + ',' + columnNames();
    // Walked twice, checked whole the first time so that a damaged run adds nothing, without a
    // copy of its numbers.
    for (const bool call : {false, true}) {
        Reader in(data);
        std::string_view format;
        bool null = false;
        if (data.isEmpty() || !in.bytes(format, null) ||
            format != std::string_view(expected.constData(), size_t(expected.size())))
            return false;
        // One object serves every call, its texts pointing into `data`: `each` must copy what it
        // keeps.
        Texts t;
        while (!in.atEnd()) {
            if (!in.integer(t.number))
                return false;
            for (int i = 0; i < Packed_Columns; ++i) {
                if (!in.bytes(t.texts[i], t.isNull[i]))
                    return false;
            }
            if (call)
                each(t);
        }
    }
    return true;
}

}  // namespace ItemNumberPacks
