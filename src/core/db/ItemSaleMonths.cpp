#include "core/db/ItemSaleMonths.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"

#include <limits>
#include <map>
#include <set>
#include <vector>

namespace ItemSaleMonths {

namespace {

// What a pack begins with: its format and the summed columns in their order.
QByteArray header() {
    return QByteArrayLiteral("XSYB1,") + ItemSaleLines::Summed_Columns().join(u',').toUtf8();
}

void putNumber(QByteArray& out, quint64 value) {
    while (value >= 0x80) {
        out.append(char(value | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

void putSigned(QByteArray& out, qint64 value) {
    putNumber(out, (quint64(value) << 1) ^ quint64(value >> 63));
}

// Reads what putNumber and putSigned wrote, stopping at the end of the data.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : m_at(reinterpret_cast<const uchar*>(data.constData())), m_end(m_at + data.size()) {}
    bool number(quint64& value) {
        value = 0;
        for (int shift = 0; shift < 64 && m_at < m_end; shift += 7) {
            const uchar b = *m_at++;
            value |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool integer(qint64& value) {
        quint64 v = 0;
        if (!number(v) || v > quint64(std::numeric_limits<qint64>::max()))
            return false;
        value = qint64(v);
        return true;
    }
    bool signedNumber(qint64& value) {
        quint64 v = 0;
        if (!number(v))
            return false;
        value = qint64(v >> 1) ^ -qint64(v & 1);
        return true;
    }
    bool bytes(QByteArrayView expected) {
        quint64 size = 0;
        if (!number(size) || size != quint64(expected.size()) || qint64(size) > m_end - m_at ||
            QByteArrayView(m_at, qsizetype(size)) != expected)
            return false;
        m_at += size;
        return true;
    }
    bool atEnd() const { return m_at == m_end; }

private:
    const uchar* m_at;
    const uchar* m_end;
};

int summed() {
    return int(ItemSaleLines::Summed_Columns().size());
}

// A month's sums by number as they are packed: for each number its lines, then each summed
// column's sum and count of values.
class MonthSums {
public:
    // Adds a pack; false when it cannot be read.
    bool read(const QByteArray& packed) {
        return Unpack(packed, [&](const Entry& e) {
            std::vector<qint64>& to = at(e.number);
            to[0] += e.lines;
            for (int i = 0; i < summed(); ++i) {
                to[size_t(1 + 2 * i)] += e.sums[i];
                to[size_t(2 + 2 * i)] += e.counts[i];
            }
        });
    }
    // Adds the copy's rows of the month `from` that pass `condition`, as the caller's
    // transaction sees them.
    void add(const Database& db, const QDate& from, const QString& condition) {
        QStringList sums;
        for (const QString& c : ItemSaleLines::Summed_Columns())
            sums << QStringLiteral("CAST(SUM(%1)*10000 AS BIGINT),COUNT(%1)").arg(c);
        const int columns = 2 + 2 * summed();
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT PIN_ID,COUNT(*),%1 FROM %2 WHERE RI_QI>=? AND RI_QI<? AND %3 "
                                   "GROUP BY PIN_ID")
                        .arg(sums.join(u','), ItemSaleLines::Table, condition),
                    {from, from.addMonths(1)}, columns);
        for (const QVariantList& row : rows) {
            std::vector<qint64>& to = at(row.at(0).toLongLong());
            for (int i = 1; i < columns; ++i)
                to[size_t(i - 1)] += row.at(i).toLongLong();
        }
    }
    QByteArray packed() const {
        QByteArray out;
        const QByteArray h = header();
        putNumber(out, quint64(h.size()));
        out.append(h);
        qint64 last = 0;
        for (const auto& [number, values] : m_sums) {
            putSigned(out, number - last);
            last = number;
            putNumber(out, quint64(values[0]));
            for (int i = 0; i < summed(); ++i) {
                const qint64 count = values[size_t(2 + 2 * i)];
                putNumber(out, quint64(count));
                if (count != 0)
                    putSigned(out, values[size_t(1 + 2 * i)]);
            }
        }
        return qCompress(out);
    }
    qint64 lines() const {
        qint64 n = 0;
        for (const auto& [number, values] : m_sums)
            n += values[0];
        return n;
    }

private:
    std::vector<qint64>& at(qint64 number) {
        std::vector<qint64>& to = m_sums[number];
        if (to.empty())
            to.resize(size_t(1 + 2 * summed()));
        return to;
    }
    std::map<qint64, std::vector<qint64>> m_sums;
};

// Set in the fold's transaction: the rows it marks are added to their packs.
const QString Fold_Context = QStringLiteral("XIAO_SHOU_YUE_BAO_HE_BING");

// The copy's condition for its folded rows, kept off the mark's index (which holds every
// folded row: the date's index finds a month's rows).
const QString Folded = QStringLiteral("HE_BING+0=1");

// Within a snapshot transaction: makes the month's pack from its rows that pass `condition`
// (folded ones, and the unfolded ones the fold marks in the same transaction), after updating
// every folded row of the month without changing it (see the header).
void makePack(Database& db, const QDate& month, const QString& condition) {
    db.exec(QStringLiteral("UPDATE %1 SET HE_BING=1 WHERE RI_QI>=? AND RI_QI<? AND %2")
                .arg(ItemSaleLines::Table, Folded),
            {month, month.addMonths(1)});
    MonthSums sums;
    sums.add(db, month, condition);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE YUE=?").arg(Table), {month});
    db.exec(QStringLiteral("INSERT INTO %1 (YUE,HANG_SHU,NEI_RONG) VALUES (?,?,?)").arg(Table),
            {month, sums.lines(), sums.packed()});
}

}  // namespace

QList<ItemSaleLines::Object> Objects() {
    QStringList changed;
    for (const QString& c : QStringList{QStringLiteral("ID"), QStringLiteral("RI_QI"),
                                        QStringLiteral("PIN_ID"), QStringLiteral("HE_BING")} +
                                ItemSaleLines::Summed_Columns())
        changed << QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(c);
    return {
        {Table, QStringLiteral("CREATE TABLE %1 (YUE DATE NOT NULL,HANG_SHU BIGINT,NEI_RONG BLOB SUB_TYPE 0)")
                    .arg(Table)},
        {QStringLiteral("IX_XSYB_YUE"),
         QStringLiteral("CREATE UNIQUE INDEX IX_XSYB_YUE ON %1 (YUE)").arg(Table)},
        // A folded row leaving its month's sums (deleted, or a value of it changed) drops the
        // month's pack; so does a row folded other than by Fold_Unmarked's transaction (a till
        // of an older build folding, a fill).
        {Trigger,
         QStringLiteral("CREATE TRIGGER %1 FOR %2 AFTER INSERT OR UPDATE OR DELETE AS\n"
                        "BEGIN\n"
                        "  IF (NOT INSERTING AND OLD.HE_BING=1 AND OLD.RI_QI IS NOT NULL AND\n"
                        "      (DELETING OR %3)) THEN\n"
                        "    DELETE FROM %4 WHERE YUE=OLD.RI_QI-EXTRACT(DAY FROM OLD.RI_QI)+1;\n"
                        "  IF (NOT DELETING AND NEW.HE_BING=1 AND NEW.RI_QI IS NOT NULL AND\n"
                        "      (INSERTING OR OLD.HE_BING IS NULL) AND\n"
                        "      RDB$GET_CONTEXT('USER_TRANSACTION','%5') IS NULL) THEN\n"
                        "    DELETE FROM %4 WHERE YUE=NEW.RI_QI-EXTRACT(DAY FROM NEW.RI_QI)+1;\n"
                        "END")
             .arg(Trigger, ItemSaleLines::Table, changed.join(QStringLiteral(" OR ")), Table, Fold_Context)}};
}

bool Exists(const Database& db) {
    return db.Table_Exists(Table);
}

QDate Month_Of(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

bool Unpack(const QByteArray& packed, const std::function<void(const Entry&)>& each) {
    const QByteArray data = qUncompress(packed);
    const QByteArray expected = header();
    const int sums = summed();
    std::vector<qint64> values(size_t(2 * sums));
    // Walked twice, checked whole the first time so that a damaged pack adds nothing.
    for (const bool call : {false, true}) {
        Reader in(data);
        if (data.isEmpty() || !in.bytes(expected))
            return false;
        Entry e;
        e.sums = values.data();
        e.counts = values.data() + sums;
        while (!in.atEnd()) {
            qint64 step = 0;
            if (!in.signedNumber(step) || !in.integer(e.lines))
                return false;
            e.number += step;
            for (int i = 0; i < sums; ++i) {
                qint64& count = values[size_t(sums + i)];
                qint64& sum = values[size_t(i)];
                sum = 0;
                if (!in.integer(count) || (count != 0 && !in.signedNumber(sum)))
                    return false;
            }
            if (call)
                each(e);
        }
    }
    return true;
}

void Fold_Unmarked(Database& db) {
    // The rows this transaction marks are in their packs (the trigger lets them be).
    db.scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION','%1',1) FROM RDB$DATABASE")
                  .arg(Fold_Context));
    std::set<QDate> months;
    for (const QVariant& day :
         db.column(QStringLiteral("SELECT DISTINCT RI_QI FROM %1 WHERE HE_BING IS NULL AND RI_QI IS NOT NULL")
                       .arg(ItemSaleLines::Table)))
        months.insert(Month_Of(day.toDate()));
    for (const QDate& month : months) {
        const QList<QVariantList> kept =
            db.rows(QStringLiteral("SELECT NEI_RONG FROM %1 WHERE YUE=?").arg(Table), {month}, 1);
        MonthSums sums;
        if (kept.isEmpty() || !sums.read(kept.first().first().toByteArray())) {
            makePack(db, month, QStringLiteral("(HE_BING IS NULL OR %1)").arg(Folded));
            continue;
        }
        sums.add(db, month, QStringLiteral("HE_BING IS NULL"));
        db.exec(QStringLiteral("UPDATE %1 SET HANG_SHU=?,NEI_RONG=? WHERE YUE=?").arg(Table),
                {sums.lines(), sums.packed(), month});
    }
}

int Build_Missing(Database& db, const std::function<bool()>& cancelled) {
    if (!Exists(db) || !ItemSaleLines::Exists(db))
        return 0;
    std::set<QDate> packed;
    for (const QVariant& month : db.column(QStringLiteral("SELECT YUE FROM %1").arg(Table)))
        packed.insert(month.toDate());
    // The copy's months, each found through the date index from the last one on.
    const QString first =
        QStringLiteral("SELECT FIRST 1 RI_QI FROM %1 WHERE RI_QI IS NOT NULL ORDER BY RI_QI")
            .arg(ItemSaleLines::Table);
    const QString next = QStringLiteral("SELECT FIRST 1 RI_QI FROM %1 WHERE RI_QI>=? ORDER BY RI_QI")
                             .arg(ItemSaleLines::Table);
    const QString anyFolded =
        QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE RI_QI>=? AND RI_QI<? AND %2 ORDER BY RI_QI")
            .arg(ItemSaleLines::Table, Folded);
    int made = 0;
    for (QVariant day = db.scalar(first); day.isValid() && !(cancelled && cancelled());) {
        const QDate month = Month_Of(day.toDate());
        day = db.scalar(next, {month.addMonths(1)});
        if (packed.count(month) || !db.scalar(anyFolded, {month, month.addMonths(1)}).isValid())
            continue;
        try {
            Transaction build(db);
            Require_Snapshot(db);
            if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE YUE=?").arg(Table), {month}).isValid())
                continue;
            makePack(db, month, Folded);
            build.commit();
            ++made;
        } catch (const DbError& e) {
            // Another till changed a line of the month or packed it: the next time packs it.
            qWarning("Month of item sales not packed: %s", qPrintable(e.message()));
        }
    }
    return made;
}

}  // namespace ItemSaleMonths
