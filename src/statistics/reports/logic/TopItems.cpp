/*
 * Adds up the sold lines of XIAO_SHOU_BIAO per distinct set of item attributes and returns the
 * groups ordered by one of the sums. Read runs two statements that split the lines between them:
 * those whose attributes are all short are grouped on compact binary copies, the rest on the
 * columns as they stand. Their groups are merged in memory by a text key, then sorted and cut to
 * the wanted number. The statements, the merged rows and the returned fields share one column
 * order, attributes first and sums after, taken from Attribute_Fields and Sums.
 */
#include "statistics/reports/logic/TopItems.h"

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace TopItems {

namespace {

// The sums: the list's field, then the line column it adds up.
const std::pair<const char16_t*, const char16_t*> Sums[] = {
    {u"SHU_LIANG", u"SHU_LIANG"},   {u"JIN_E", u"SHI_SHOU_JIN_E"}, {u"CHENG_BEN", u"CHENG_BEN_JIN_E"},
    {u"LI_RUN", u"LI_RUN_JIN_E"},   {u"YUN_FEI", u"YUN_FEI"},      {u"TAX_VALUE1", u"TAX_VALUE1"},
    {u"TAX_VALUE2", u"TAX_VALUE2"}, {u"TAX_VALUE3", u"TAX_VALUE3"}};
// Sum s stands at position attributes + s in the statements' results as well as in Row::values, so
// adding a sum means extending the table above and nothing else.
constexpr int Sum_Count = int(std::size(Sums));

QString attributeList() {
    return Attribute_Fields().join(u',');
}

// "SUM(SHI_SHOU_JIN_E) AS JIN_E,..."
QString sumList() {
    QStringList sums;
    for (const auto& [field, column] : Sums)
        sums << u"SUM("_s + QString::fromUtf16(column) + u") AS "_s + QString::fromUtf16(field);
    return sums.join(u',');
}

// Every attribute NULL or at most Short_Bytes long.
QString shortCondition() {
    // COALESCE lets a NULL attribute count as length 0, so the condition is never unknown.
    // Otherwise neither it nor its NOT would hold for such a line, and the line would be missing
    // from both statements.
    QStringList parts;
    for (const QString& a : Attribute_Fields())
        parts << u"COALESCE(OCTET_LENGTH("_s + a + u"),0)<="_s + QString::number(Short_Bytes);
    return parts.join(u" AND "_s);
}

// Joins a further condition to the caller's WHERE text, or starts one when that is blank. No blank
// precedes AND, so the text must end in a bracket or a blank. An OR outside brackets would tie the
// added condition to its last part only.
QString andOrWhere(const QString& where) {
    return where.trimmed().isEmpty() ? u" WHERE "_s : u"AND "_s;
}

// Engine equality of texts: trailing blanks do not count; NULL differs from every text.
QString keyPart(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return u"N|"_s;
    QString text = v.toString();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    // The length in front keeps neighbouring parts apart even when a text contains the separator.
    // "AB" with two trailing blanks gives "V2:AB|", an empty text "V0:|", and NULL "N|".
    return u"V"_s + QString::number(text.size()) + u':' + text + u'|';
}

// Brings both statements' attributes to one form, since the binary copies can arrive as bytes and
// the plain columns as text. Without this, equal attributes could not be matched by key.
QVariant textValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

struct Row {
    QString key;
    QVector<QVariant> values;  // attributes, then sums (Money or NULL)
};

// NULL ranks below every amount and equal to another NULL, so it comes first in ascending order
// and last in descending order.
int compareSums(const QVariant& a, const QVariant& b) {
    const bool aNull = !a.isValid();
    const bool bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const auto c = a.value<Money>() <=> b.value<Money>();
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Lines whose attributes are all short, grouped on short binary copies of them.
QString shortStatement(const QString& where) {
    // The union gives the grouping a stream of its own, so the sort carries the short copies
    // and the sums only, not the lines' 255-character columns.
    QStringList copies;
    // The cast has room for the whole value because shortCondition admits only lines whose
    // attributes fit into Short_Bytes.
    for (const QString& a : Attribute_Fields())
        copies << u"CAST("_s + a + u" AS VARCHAR("_s + QString::number(Short_Bytes) +
                      u") CHARACTER SET OCTETS) AS "_s + a;
    QStringList columns;
    for (const auto& [field, column] : Sums)
        columns << QString::fromUtf16(column);
    // One NULL per attribute and sum, 11 + 8 = 19, to match the first select's columns; chopped
    // removes the last comma. The branch built from it yields no rows, as 1=0 never holds.
    const QString nulls = u"NULL,"_s.repeated(int(copies.size()) + Sum_Count).chopped(1);
    return u"select "_s + attributeList() + u',' + sumList() + u" FROM (select "_s + copies.join(u',') +
           u',' + columns.join(u',') + u" FROM XIAO_SHOU_BIAO"_s + where + andOrWhere(where) + u'(' +
           shortCondition() + u") UNION ALL select "_s + nulls +
           u" FROM RDB$DATABASE WHERE 1=0) GROUP BY "_s + attributeList();
}

// The other lines, grouped on the attributes as they stand.
QString longStatement(const QString& where) {
    // Negating the very condition of the short statement puts each line in exactly one of the two,
    // so none is counted twice.
    return u"select "_s + attributeList() + u',' + sumList() + u" FROM XIAO_SHOU_BIAO"_s + where +
           andOrWhere(where) + u"NOT ("_s + shortCondition() + u") GROUP BY "_s + attributeList();
}

}  // namespace

const QStringList& Attribute_Fields() {
    static const QStringList fields{u"TIAO_MA"_s, u"PIN_MING"_s, u"DAN_WEI"_s, u"GUI_GE"_s,
                                    u"LEI_BIE"_s, u"HUO_HAO"_s,  u"PIN_PAI"_s, u"YAN_SE"_s,
                                    u"CHI_MA"_s,  u"CAI_ZHI"_s,  u"CHAN_DI"_s};
    return fields;
}

TableQuery::ReadRows Read(const Database& db, const QString& where, const QVariantList& values,
                          const QString& sortKey, std::optional<qint64> first) {
    const int attributes = int(Attribute_Fields().size());
    QVector<Row> rows;
    QHash<QString, int> byKey;
    // Both statements contain the caller's WHERE once, so the same values are bound to each.
    for (const QString& sql : {shortStatement(where), longStatement(where)}) {
        const TableQuery::ReadRows read = TableQuery::Read_Rows(db, sql, values);
        for (const QVector<QVariant>& r : read.rows) {
            Row row;
            row.values.resize(attributes + Sum_Count);
            for (int a = 0; a < attributes; ++a) {
                row.values[a] = textValue(r.at(a));
                row.key += keyPart(row.values[a]);
            }
            // A NULL sum stays an invalid QVariant, which compareSums and the merge below treat as
            // NULL, distinct from an amount of zero.
            for (int s = 0; s < Sum_Count; ++s) {
                const QVariant v = r.at(attributes + s);
                if (v.isValid() && !v.isNull())
                    row.values[attributes + s] = QVariant::fromValue(toMoney(v));
            }
            // The hash holds positions and not pointers, because rows may move in memory as it
            // grows. A key can turn up in both statements, for example when trailing blanks alone
            // make a text longer than Short_Bytes.
            const auto found = byKey.constFind(row.key);
            if (found == byKey.cend()) {
                byKey.insert(row.key, int(rows.size()));
                rows << row;
                continue;
            }
            // The same attributes as the engine compares them: one row, as its grouping gives.
            QVector<QVariant>& into = rows[*found].values;
            for (int s = attributes; s < attributes + Sum_Count; ++s) {
                const QVariant& add = row.values.at(s);
                if (!add.isValid())
                    continue;
                // As in SQL's SUM, NULL adds nothing: NULL and 5.00 give 5.00, and two NULLs stay
                // NULL.
                into[s] = into.at(s).isValid()
                              ? QVariant::fromValue(into.at(s).value<Money>() + add.value<Money>())
                              : add;
            }
        }
    }

    // "JIN_E DESC" splits into field and direction; JIN_E is the second sum, so sortField becomes
    // 11 + 1 = 12. Only sums can be sorted by: an empty key or another field throws DbError.
    const QStringList key = sortKey.split(u' ', Qt::SkipEmptyParts);
    int sortField = -1;
    for (int s = 0; s < Sum_Count && !key.isEmpty(); ++s) {
        if (key.first().compare(QString::fromUtf16(Sums[s].first), Qt::CaseInsensitive) == 0)
            sortField = attributes + s;
    }
    if (sortField < 0)
        throw DbError(u"排序字段无效："_s + sortKey, QSqlError());
    const bool descending = key.size() > 1 && key.at(1).compare(u"DESC"_s, Qt::CaseInsensitive) == 0;
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int c = compareSums(a.values.at(sortField), b.values.at(sortField));
        if (c != 0)
            return descending ? c > 0 : c < 0;
        // Equal sums fall back to the key, ascending in both directions. Keys are unique after the
        // merge, so the order is fully determined although std::sort is not stable.
        return a.key < b.key;
    });
    // The cut has to wait until here, since each statement alone sees only part of the groups and
    // could not tell which lead overall.
    if (first && *first < rows.size())
        rows.resize(int(*first));

    // The fields are listed in the order of Row::values, so the values can be handed over without
    // rearranging.
    TableQuery::ReadRows out;
    for (const QString& a : Attribute_Fields())
        out.fields << FieldDef{a, QString(), FieldKind::Text, true};
    for (const auto& [field, column] : Sums)
        out.fields << FieldDef{QString::fromUtf16(field), QString(), FieldKind::Currency, true};
    out.rows.reserve(rows.size());
    for (const Row& r : rows)
        out.rows << r.values;
    return out;
}

}  // namespace TopItems
