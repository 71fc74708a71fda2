#include "statistics/reports/logic/NarrowGrouping.h"

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "statistics/query/ParallelRead.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NarrowGrouping {

namespace {

// Long rows' keys are read by id, this many at a time.
constexpr int Ids_Per_Read = 200;

QString number(int n) {
    return QString::number(n);
}

// "CASE WHEN OCTET_LENGTH(a)<=64 THEN CAST(a AS VARCHAR(64) CHARACTER SET OCTETS) END AS a,...,
// CASE WHEN OCTET_LENGTH(a)>64 OR ... THEN ID END AS LID, <summed columns>"
QString innerColumns(const Grouping& g) {
    QStringList columns, longer;
    for (const Key& k : g.keys) {
        const QString bytes = number(k.bytes);
        columns << u"CASE WHEN OCTET_LENGTH("_s + k.column + u")<="_s + bytes + u" THEN CAST("_s + k.column +
                       u" AS VARCHAR("_s + bytes + u") CHARACTER SET OCTETS) END AS "_s + k.column;
        longer << u"OCTET_LENGTH("_s + k.column + u")>"_s + bytes;
    }
    columns << u"CASE WHEN "_s + longer.join(u" OR "_s) + u" THEN ID END AS LID"_s;
    for (const Sum& s : g.sums)
        columns << s.column;
    return columns.join(u',');
}

QString keyList(const Grouping& g) {
    QStringList keys;
    for (const Key& k : g.keys)
        keys << k.column;
    return keys.join(u',');
}

QString statement(const Grouping& g, const QString& where) {
    QStringList sums;
    for (const Sum& s : g.sums)
        sums << u"SUM("_s + s.column + u") AS "_s + s.field;
    // The union gives the grouping a stream of its own: the sort then carries the short copies
    // and the summed columns only, not the rows' long columns.
    const QString nulls = u"NULL,"_s.repeated(int(g.keys.size() + 1 + g.sums.size())).chopped(1);
    return u"select "_s + keyList(g) + u",LID,"_s + sums.join(u',') + u" FROM (select "_s + innerColumns(g) +
           u" FROM "_s + g.table + where + u" UNION ALL select "_s + nulls +
           u" FROM RDB$DATABASE WHERE 1=0) GROUP BY "_s + keyList(g) + u",LID"_s;
}

// The length of a text without its trailing blanks (the engine compares texts so).
qsizetype untrailed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end;
}

QVariant textValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

}  // namespace

Row Make_Row(const QVector<QVariant>& keys, const QVector<QVariant>& sums) {
    QVector<QVariant> values;
    values.reserve(keys.size() + sums.size());
    values << keys << sums;
    return Keyed_Row(std::move(values), int(keys.size()));
}

namespace {

// A key's text without its trailing blanks (the engine compares texts so); a key is a text or
// NULL.
QStringView keyText(const QVariant& v) {
    const QString& text = *static_cast<const QString*>(v.constData());
    return QStringView(text).first(untrailed(text));
}

// Keys are texts: anything else (a value some caller made) is turned into one first.
void asText(QVariant& v) {
    if (v.isValid() && v.metaType().id() != QMetaType::QString)
        v = v.toString();
}

// The order of rows of equal sums: by their keys, NULL first.
int compareKeys(const Row& a, const Row& b, int keys) {
    for (int i = 0; i < keys; ++i) {
        const QVariant& x = a.values.at(i);
        const QVariant& y = b.values.at(i);
        if (x.isValid() != y.isValid())
            return x.isValid() ? 1 : -1;
        if (!x.isValid())
            continue;
        if (const int c = keyText(x).compare(keyText(y)); c != 0)
            return c;
    }
    return 0;
}

}  // namespace

Row Keyed_Row(QVector<QVariant>&& values, int keyCount) {
    Row row;
    row.values = std::move(values);
    size_t hash = 0;
    for (int i = 0; i < keyCount; ++i) {
        QVariant& v = row.values[i];
        asText(v);
        hash = hash * 31 + (v.isValid() ? qHash(keyText(v)) + 1 : 0);
    }
    row.hash = hash;
    return row;
}

bool Same_Keys(const Row& a, const Row& b, int keys) {
    return a.hash == b.hash && compareKeys(a, b, keys) == 0;
}

namespace {

QVariant sumValue(const QVariant& v) {
    return v.isValid() && !v.isNull() ? QVariant::fromValue(toMoney(v)) : QVariant();
}

// The keys of long rows, by id.
QHash<qint64, QVector<QVariant>> longKeys(const Database& db, const Grouping& g, const QList<qint64>& ids) {
    QHash<qint64, QVector<QVariant>> keys;
    for (qsizetype start = 0; start < ids.size(); start += Ids_Per_Read) {
        const QList<qint64> some = ids.mid(start, Ids_Per_Read);
        QVariantList values;
        for (const qint64 id : some)
            values << id;
        const QString marks = u"?,"_s.repeated(int(some.size())).chopped(1);
        QSqlQuery q =
            db.exec(u"SELECT ID,"_s + keyList(g) + u" FROM "_s + g.table + u" WHERE ID IN ("_s + marks + u')',
                    values);
        while (q.next()) {
            QVector<QVariant> k;
            for (int i = 0; i < g.keys.size(); ++i)
                k << textValue(q.value(i + 1));
            keys.insert(q.value(0).toLongLong(), k);
        }
        if (q.lastError().isValid())
            throw DbError(q.lastError().text(), q.lastError());
        q.clear();
    }
    return keys;
}

// The groups of one part: short rows as the engine grouped them, long rows with their keys.
QVector<Row> readPart(const Database& db, const Grouping& g, const QString& sql, const QVariantList& values) {
    const int keys = int(g.keys.size());
    const int sums = int(g.sums.size());
    QVector<Row> rows;
    QList<qint64> ids;
    QVector<QVector<QVariant>> longSums;
    QSqlQuery q = db.exec(sql, values);
    QVector<QVariant> k(keys), s(sums);
    while (q.next()) {
        for (int i = 0; i < sums; ++i)
            s[i] = sumValue(q.value(keys + 1 + i));
        const QVariant id = q.value(keys);
        if (!id.isNull()) {
            ids << id.toLongLong();
            longSums << s;
            continue;
        }
        for (int i = 0; i < keys; ++i)
            k[i] = textValue(q.value(i));
        rows << Make_Row(k, s);
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError().text(), q.lastError());
    q.clear();
    const QHash<qint64, QVector<QVariant>> found = longKeys(db, g, ids);
    for (int i = 0; i < ids.size(); ++i) {
        // A row deleted since it was summed keeps NULL keys rather than losing its sums.
        rows << Make_Row(found.value(ids.at(i), QVector<QVariant>(keys)), longSums.at(i));
    }
    return rows;
}

// The sort key's field among the rows' values and whether it sorts descending.
std::pair<int, bool> sortField(const Grouping& g, const QString& sortKey) {
    const QStringList key = sortKey.split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < g.sums.size() && !key.isEmpty(); ++i) {
        if (key.first().compare(g.sums.at(i).field, Qt::CaseInsensitive) == 0)
            return {int(g.keys.size()) + i,
                    key.size() > 1 && key.at(1).compare(u"DESC"_s, Qt::CaseInsensitive) == 0};
    }
    throw DbError(u"排序字段无效："_s + sortKey, QSqlError());
}

// The source's values once per part of its date range (MIN_RI_QI to MAX_RI_QI of `table`'s
// RI_QI), a long range being read in parts at once; the values alone without a range.
QVector<QVariantList> partValuesOf(const Database& db, const QString& table, const Source& source) {
    const qsizetype minAt = source.names.indexOf(u"MIN_RI_QI"_s);
    const qsizetype maxAt = source.names.indexOf(u"MAX_RI_QI"_s);
    if (minAt < 0 || maxAt < 0)
        return {source.values};
    return ParallelRead::Part_Values(source.names, source.values,
                                     ParallelRead::Date_Parts(db, table, source.values.value(minAt).toDate(),
                                                              source.values.value(maxAt).toDate()));
}

}  // namespace

TableQuery::ReadRows Read(const Database& db, const Grouping& g, const Source& source, const QString& sortKey,
                          std::optional<qint64> first) {
    const int keys = int(g.keys.size());
    sortField(g, sortKey);

    const QVector<QVariantList> partValues = partValuesOf(db, g.table, source);
    const QString sql = statement(g, source.where);
    QVector<QVector<Row>> parts(partValues.size());
    ParallelRead::Run(db, int(partValues.size()), [&](const Database& partDb, int part) {
        parts[part] = readPart(partDb, g, sql, partValues.at(part));
    });

    // Groups with the same keys as the engine compares them become one.
    Groups groups;
    for (QVector<Row>& part : parts) {
        for (Row& row : part)
            groups.add(std::move(row), keys);
        part.clear();
    }
    return Ordered(g, std::move(groups.rows), sortKey, first);
}

void Groups::add(Row&& row, int keys) {
    int same = -1;
    for (auto it = byHash.constFind(row.hash); it != byHash.cend() && it.key() == row.hash; ++it) {
        if (Same_Keys(rows.at(*it), row, keys)) {
            same = *it;
            break;
        }
    }
    if (same < 0) {
        byHash.insert(row.hash, int(rows.size()));
        rows << std::move(row);
        return;
    }
    QVector<QVariant>& into = rows[same].values;
    for (int s = keys; s < into.size(); ++s) {
        const QVariant& add = row.values.at(s);
        if (add.isValid())
            into[s] = into.at(s).isValid()
                          ? QVariant::fromValue(into.at(s).value<Money>() + add.value<Money>())
                          : add;
    }
}

TableQuery::ReadRows Ordered(const Grouping& g, QVector<Row> rows, const QString& sortKey,
                             std::optional<qint64> first) {
    const auto [field, descending] = sortField(g, sortKey);
    const int keys = int(g.keys.size());
    // The sort key of each row taken out of its value once (NULL lowest), and the start of its
    // first key (rows of equal sums are ordered by their keys; most differ there, without
    // reaching into the rows, and the rest mostly further on in the first key, compared where
    // the place points to it): the rows' places sorted, only as far as the rows kept.
    struct Place {
        bool valid;
        qint64 sum;
        quint64 head;
        QStringView first;
        int row;
    };
    const auto headOf = [&](QStringView text) -> quint64 {
        quint64 head = quint64(1) << 63;
        for (int c = 0; c < 3; ++c)
            head |= quint64(c < text.size() ? text.at(c).unicode() : 0) << (32 - 16 * c);
        return head;
    };
    QVector<Place> places;
    places.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant& v = rows.at(i).values.at(field);
        const bool keyed = keys > 0 && rows.at(i).values.at(0).isValid();
        const QStringView text = keyed ? keyText(rows.at(i).values.at(0)) : QStringView();
        places.append(
            {v.isValid(), v.isValid() ? v.value<Money>().raw() : 0, keyed ? headOf(text) : 0, text, i});
    }
    const auto before = [&](const Place& a, const Place& b) {
        if (a.valid != b.valid || a.sum != b.sum) {
            const bool less = a.valid != b.valid ? b.valid : a.sum < b.sum;
            return descending ? !less : less;
        }
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = a.first.compare(b.first); c != 0)
            return c < 0;
        return compareKeys(rows.at(a.row), rows.at(b.row), keys) < 0;
    };
    if (first && *first < places.size()) {
        const auto end = places.begin() + qMax<qint64>(0, *first);
        std::partial_sort(places.begin(), end, places.end(), before);
        places.erase(end, places.end());
    } else {
        std::sort(places.begin(), places.end(), before);
    }

    TableQuery::ReadRows out;
    for (const Key& k : g.keys)
        out.fields << FieldDef{k.column, QString(), FieldKind::Text, true};
    for (const Sum& s : g.sums)
        out.fields << FieldDef{s.field, QString(), FieldKind::Currency, true};
    out.rows.reserve(places.size());
    for (const Place& p : places)
        out.rows << std::move(rows[p.row].values);
    return out;
}

}  // namespace NarrowGrouping
