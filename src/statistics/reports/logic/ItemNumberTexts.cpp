#include "statistics/reports/logic/ItemNumberTexts.h"

#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/ItemSaleLines.h"

#include <QMutex>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Numbers missing up to this many are looked up by number; more are read by the caller's
// statement in one pass.
constexpr size_t Few_Missing = 2000;
// Numbers per statement when looked up by number.
constexpr qsizetype Numbers_Per_Read = 200;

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

void ItemNumberTexts::readAll(const Database& db, const QString& all) {
    IscRows rows(db, all, {});
    addRows(rows);
    m_whole = true;
}

void ItemNumberTexts::readMissing(const Database& db, const std::vector<qint64>& numbers, const QString& many,
                                  const QVariantList& manyValues) {
    QVariantList missing;
    for (const qint64 n : numbers) {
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
