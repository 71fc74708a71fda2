#include "statistics/reports/logic/ItemNumberTexts.h"

#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/ItemNumberPacks.h"
#include "core/db/ItemSaleLines.h"

#include <QMutex>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Numbers missing up to this many are looked up by number; more are read by the caller's
// statement in one pass.
constexpr size_t Few_Missing = 2000;
// Numbers per statement when looked up by number.
constexpr qsizetype Numbers_Per_Read = 200;
// A packed run is read when at least one in this many of its numbers is wanted (reading a run
// costs about as much as looking up that many numbers).
constexpr qint64 Pack_Share = 64;
// Packed runs per statement when read by their first number.
constexpr qsizetype Packs_Per_Read = 200;
// Packed runs inflated at once.
constexpr qsizetype Runs_Inflated = 64;

QMutex& keptLock() {
    static QMutex lock;
    return lock;
}

std::optional<ItemNumberTexts>& kept() {
    static std::optional<ItemNumberTexts> texts;
    return texts;
}

}  // namespace

ItemNumberTexts ItemNumberTexts::Take(const Database& db, const QStringList& columns) {
    {
        QMutexLocker locked(&keptLock());
        std::optional<ItemNumberTexts>& k = kept();
        if (k && k->m_db == &db && k->m_serial == db.openSerial() && k->m_columns == columns) {
            ItemNumberTexts texts = std::move(*k);
            k.reset();
            return texts;
        }
    }
    return ItemNumberTexts(db, columns);
}

ItemNumberTexts::ItemNumberTexts(const Database& db, const QStringList& columns)
    : m_db(&db), m_serial(db.openSerial()), m_columns(columns) {}

void ItemNumberTexts::Keep(ItemNumberTexts&& texts) {
    if (texts.m_serial == 0)
        return;
    QMutexLocker locked(&keptLock());
    kept() = std::move(texts);
}

const NarrowGrouping::Row* ItemNumberTexts::find(qint64 number) const {
    const auto found = m_rows.constFind(number);
    return found == m_rows.cend() ? nullptr : &*found;
}

const NarrowGrouping::Row& ItemNumberTexts::add(qint64 number, IscRows& rows, int at) {
    const int keys = int(m_columns.size());
    QVector<QVariant> values(keys);
    for (int i = 0; i < keys; ++i) {
        if (!rows.isNull(at + i))
            values[i] = rows.sharedText(at + i);
    }
    return *m_rows.insert(number, NarrowGrouping::Keyed_Row(std::move(values), keys));
}

void ItemNumberTexts::addRows(IscRows& rows) {
    while (rows.next())
        add(rows.integer(0), rows, 1);
}

qint64 ItemNumberTexts::readPacks(const Database& db, const std::vector<qint64>* missing) {
    if (!ItemNumberPacks::Exists(db))
        return 0;
    const QString table = ItemNumberPacks::Table;
    const QList<QVariantList> runs = db.rows(u"SELECT ID_MIN,ID_MAX FROM "_s + table + u" ORDER BY ID_MIN"_s);
    if (runs.isEmpty())
        return 0;
    QVariantList wanted;
    if (missing) {
        for (const QVariantList& run : runs) {
            const qint64 first = run.at(0).toLongLong(), last = run.at(1).toLongLong();
            const auto from = std::lower_bound(missing->cbegin(), missing->cend(), first);
            const qint64 count = std::upper_bound(from, missing->cend(), last) - from;
            if (count > 0 && count * Pack_Share >= last - first + 1)
                wanted << first;
        }
    }
    // Each packed column's place among the keys (-1: not a key), and the texts a column
    // repeats shared as IscRows::sharedText shares them.
    int at[ItemNumberPacks::Packed_Columns];
    for (int i = 0; i < ItemNumberPacks::Packed_Columns; ++i)
        at[i] = int(m_columns.indexOf(ItemSaleLines::Numbered_Columns().at(i)));
    std::vector<SharedTexts> shared(size_t(m_columns.size()));
    const int keys = int(m_columns.size());
    // Only the numbers wanted: making each number's row costs more than reading it.
    const auto add = [&](const ItemNumberPacks::Texts& t) {
        if (missing ? !std::binary_search(missing->cbegin(), missing->cend(), t.number)
                    : m_rows.contains(t.number))
            return;
        QVector<QVariant> values(keys);
        for (int i = 0; i < ItemNumberPacks::Packed_Columns; ++i) {
            if (at[i] < 0 || t.isNull[i])
                continue;
            values[at[i]] = shared[size_t(at[i])].text(t.texts[i]);
        }
        m_rows.insert(t.number, NarrowGrouping::Keyed_Row(std::move(values), keys));
    };
    const auto unpack = [&](const QString& sql, const QVariantList& values) {
        QList<QByteArray> packed;
        for (const QVariantList& row : db.rows(sql, values))
            packed << row.at(0).toByteArray();
        // Inflated some runs at a time (a run's texts take seven times its packed size).
        for (qsizetype from = 0; from < packed.size(); from += Runs_Inflated) {
            for (const QByteArray& run : ItemNumberPacks::Inflate(packed.mid(from, Runs_Inflated)))
                ItemNumberPacks::Unpack_Inflated(run, add);
        }
    };
    if (!missing) {
        unpack(u"SELECT NEI_RONG FROM "_s + table, {});
    } else {
        for (qsizetype from = 0; from < wanted.size(); from += Packs_Per_Read) {
            const QVariantList part = wanted.mid(from, Packs_Per_Read);
            unpack(u"SELECT NEI_RONG FROM "_s + table + u" WHERE ID_MIN IN ("_s +
                       QStringList(part.size(), u"?"_s).join(u',') + u')',
                   part);
        }
    }
    return runs.last().at(1).toLongLong();
}

void ItemNumberTexts::readAll(const Database& db, const QString& all) {
    const qint64 packed = readPacks(db, nullptr);
    IscRows rows(db, all, {packed});
    addRows(rows);
    m_whole = true;
}

void ItemNumberTexts::readMissing(const Database& db, const std::vector<qint64>& numbers, const QString& many,
                                  const QVariantList& manyValues) {
    std::vector<qint64> notKept;
    for (const qint64 n : numbers) {
        if (!m_rows.contains(n))
            notKept.push_back(n);
    }
    if (notKept.empty())
        return;
    std::sort(notKept.begin(), notKept.end());
    readPacks(db, &notKept);
    QVariantList missing;
    for (const qint64 n : notKept) {
        if (!m_rows.contains(n))
            missing << n;
    }
    if (missing.isEmpty())
        return;
    if (size_t(missing.size()) > Few_Missing) {
        IscRows rows(db, many, manyValues);
        addRows(rows);
        return;
    }
    QStringList texts;
    for (const QString& c : m_columns)
        texts << u"I."_s + c;
    for (qsizetype from = 0; from < missing.size(); from += Numbers_Per_Read) {
        const QVariantList part = missing.mid(from, Numbers_Per_Read);
        QStringList marks(part.size(), u"?"_s);
        IscRows rows(db,
                     u"SELECT I.ID,"_s + texts.join(u',') + u" FROM "_s + ItemSaleLines::Item_Table +
                         u" I WHERE I.ID IN ("_s + marks.join(u',') + u')',
                     part);
        addRows(rows);
    }
}
