#include "core/lists/TableQuery.h"

#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterStore.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

// From this many rows on, a closed list's rows are released by a worker (see close()).
constexpr qsizetype Release_Elsewhere_Rows = 5000;

FieldKind kindOf(const QSqlField& f) {
    switch (f.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return FieldKind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            // NUMERIC(18,4) columns (D_MONEY) carry a scale; plain doubles do not.
            return f.precision() > 0 ? FieldKind::Currency : FieldKind::Float;
        case QMetaType::QDateTime:
            return FieldKind::DateTime;
        case QMetaType::QDate:
            return FieldKind::Date;
        case QMetaType::QTime:
            return FieldKind::Time;
        case QMetaType::QByteArray:
            return FieldKind::Blob;
        default:
            return FieldKind::Text;
    }
}

// NULL first, then by value; texts by code-unit order.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.metaType() == QMetaType::fromType<Money>() && b.metaType() == QMetaType::fromType<Money>()) {
        const auto c = a.value<Money>() <=> b.value<Money>();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return a.toString().compare(b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

// A value as the sort compares it, in the order compareValues gives: NULL first, then
// numbers and dates by value, texts by code-unit order.
struct SortKey {
    bool null = true;
    bool isText = false;
    qint64 number = 0;
    double real = 0;
    QString text;
};

SortKey sortKey(FieldKind kind, const QVariant& v) {
    SortKey k;
    if (!v.isValid() || v.isNull())
        return k;
    k.null = false;
    switch (kind) {
        case FieldKind::Currency:
            k.number = v.value<Money>().raw();
            break;
        case FieldKind::Integer:
        case FieldKind::Boolean:
            k.number = v.toLongLong();
            break;
        case FieldKind::Float:
            k.real = v.toDouble();
            break;
        case FieldKind::DateTime:
            k.number = v.toDateTime().toMSecsSinceEpoch();
            break;
        case FieldKind::Date:
            k.number = v.toDate().toJulianDay();
            break;
        case FieldKind::Time:
            k.number = v.toTime().msecsSinceStartOfDay();
            break;
        default:
            k.isText = true;
            k.text = v.toString();
    }
    return k;
}

// A NUMERIC value of more than four decimals (a product of two amounts) as the engine's exact
// value rounded half away from zero: the driver hands it over as a double, which may fall on
// either side of a half unit. The engine rounds so too when it casts such a value.
Money exactMoney(const QVariant& v, int scale) {
    if (scale <= 4 || v.metaType().id() != QMetaType::Double)
        return toMoney(v);
    qint64 factor = 1;
    for (int i = 0; i < scale; ++i)
        factor *= 10;
    const double scaled = v.toDouble() * double(factor);
    // Beyond 2^52 the double holds no exact count of the engine's units.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return toMoney(v);
    return Money::fromRaw(divideRoundHalfAway(std::llround(scaled), factor / 10000));
}

int compareKeys(const SortKey& a, const SortKey& b) {
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? -1 : 1);
    if (a.isText)
        return a.text.compare(b.text);
    if (a.number != b.number)
        return a.number < b.number ? -1 : 1;
    return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
}

}  // namespace

TableQuery::TableQuery(Database& db, QString table, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_table(std::move(table)), m_sql(defaultSql()) {}

TableQuery::~TableQuery() {
    // A sort's first rows still being read on their own connection are waited for.
    for (QThread* reader : std::as_const(m_sortReaders)) {
        reader->wait();
        delete reader;
    }
}

QString TableQuery::defaultSql() const {
    return QStringLiteral("Select * from ") + m_table;
}

void TableQuery::setSql(const QString& sql, const QVariantList& values) {
    m_sql = sql;
    m_values = values;
}

TableQuery::ReadRows TableQuery::Read_Rows(const Database& db, const QString& sql,
                                           const QVariantList& values) {
    QSqlQuery q = db.exec(sql, values);
    const QSqlRecord record = Result_Record(q);
    ReadRows read;
    for (int i = 0; i < record.count(); ++i) {
        FieldDef def;
        def.name = record.fieldName(i);
        def.kind = kindOf(record.field(i));
        read.fields << def;
    }
    const QVector<FieldDef>& fields = read.fields;
    QVector<int> scales(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        scales[i] = record.field(i).precision();
    while (q.next()) {
        QVector<QVariant> row(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                row[i] = QVariant();
            else if (fields[i].kind == FieldKind::Currency)
                row[i] = QVariant::fromValue(exactMoney(v, scales.at(i)));
            else
                row[i] = v;
        }
        read.rows << row;
    }
    // A row that fails while it is read ends next() quietly: report it instead of a short list.
    if (q.lastError().isValid())
        throw DbError(q.lastError().text(), q.lastError());
    // The driver keeps a select's transaction until the query is cleared.
    q.clear();
    return read;
}

void TableQuery::close() {
    // A sort asked for and still being read is in force for whatever is read next.
    if (sorting()) {
        m_sortField = m_wantedSort;
        m_ascending = m_wantedAscending;
        m_sortShown = ++m_sortRequest;
    }
    if (!m_open)
        return;
    beginResetModel();
    m_open = false;
    m_complete = true;
    m_tailRead = true;
    m_sortedHead = false;
    if (m_pending.size() >= Release_Elsewhere_Rows)
        QThreadPool::globalInstance()->start([rows = std::exchange(m_pending, {})]() mutable { rows = {}; });
    m_pending.clear();
    // A long list is hundreds of thousands of small values, and releasing them takes a
    // noticeable moment (15 to 250 ms for 50,000 members): a worker releases them, so that
    // whatever replaces the list shows at once. The values share nothing with the list any more.
    if (m_rows.size() >= Release_Elsewhere_Rows)
        QThreadPool::globalInstance()->start([rows = std::exchange(m_rows, {})]() mutable { rows = {}; });
    m_rows.clear();
    m_view.clear();
    m_source.reset();
    m_base = 0;
    m_before = m_after = false;
    m_current = -1;
    endResetModel();
}

void TableQuery::setDisplayLabel(const QString& field, const QString& label) {
    m_labels.insert(field.toUpper(), label);
    const int i = fieldIndex(field);
    if (i >= 0) {
        m_fields[i].label = label;
        emit headerDataChanged(Qt::Horizontal, i, i);
    }
}

void TableQuery::setVisibleFields(const QStringList& fields) {
    m_visible.clear();
    for (const QString& f : fields)
        m_visible << f.toUpper();
    for (FieldDef& f : m_fields)
        f.visible = m_visible.isEmpty() || m_visible.contains(f.name.toUpper());
}

void TableQuery::setAlignment(const QString& field, Qt::Alignment alignment) {
    m_alignments.insert(field.toUpper(), alignment);
}

void TableQuery::setSortField(const QString& field, bool ascending) {
    const bool byId = field.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 && ascending;
    if (m_open && !m_complete && !byId && readsInPortions() && fieldIndex(field) >= 0) {
        // Not waited for: the engine reads the first rows in this order meanwhile.
        m_wantedSort = field;
        m_wantedAscending = ascending;
        startSortedHead();
        return;
    }
    // A sort asked for before and still being read is dropped; the read it held goes on.
    if (sorting()) {
        m_sortShown = ++m_sortRequest;
        restartPortions();
    }
    const QVariant id = currentValue(QStringLiteral("ID"));
    if (m_sortedHead && byId) {
        // Back to the rows read in ID order so far, the read going on.
        m_rows = std::exchange(m_pending, {});
        m_sortedHead = false;
    } else if (!byId) {
        completeRead();
    }
    m_sortField = field;
    m_ascending = ascending;
    beginResetModel();
    rebuildView();
    m_current = -1;
    endResetModel();
    if (!id.isValid() || !locate(QStringLiteral("ID"), id))
        setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

void TableQuery::setFilter(RowFilter filter, Condition condition) {
    // Rows read under a condition are not the whole list: another filter reads them again.
    if (m_open && (m_readUnderFilter || (!condition.isEmpty() && !m_complete)) && simpleCondition()) {
        m_filter = std::move(filter);
        m_filterCondition = std::move(condition);
        open();
        return;
    }
    if (filter)
        completeRead();
    m_filter = std::move(filter);
    m_filterCondition = std::move(condition);
    beginResetModel();
    rebuildView();
    m_current = -1;
    endResetModel();
    setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

void TableQuery::clearFilter() {
    setFilter({});
}

TableQuery::Condition TableQuery::Exact_Text_Condition(const QString& column, const QString& text) {
    Condition c;
    if (text.isEmpty()) {
        c.where = u'(' + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" || '.' = '.')");
    } else {
        c.where = u'(' + column + QStringLiteral(" = ? AND ") + column + QStringLiteral(" || '.' = ?)");
        c.values = {text, QString(text + u'.')};
    }
    return c;
}

void TableQuery::setExactFilter(const QString& column, const QString& text) {
    const int field = fieldIndex(column);
    if (field < 0)
        return;
    const FieldKind kind = m_fields.at(field).kind;
    setFilter(
        [field, kind, text](const QVector<QVariant>& row) {
            const QVariant& v = row.at(field);
            if (!v.isValid() || v.isNull())
                return text.isEmpty();
            return fieldToText(kind, v) == text;
        },
        kind == FieldKind::Text ? Exact_Text_Condition(m_fields.at(field).name, text) : Condition());
}

void TableQuery::rebuildView() {
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_filter || m_filter(m_rows.at(i)))
            m_view << i;
    }
    const int sortIndex = m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
    if (sortIndex < 0)
        return;
    // The sort field's values taken out once, so that a long list sorts in a moment.
    const FieldKind kind = m_fields.at(sortIndex).kind;
    QVector<SortKey> keys(m_rows.size());
    for (int i : std::as_const(m_view))
        keys[i] = sortKey(kind, m_rows.at(i).at(sortIndex));
    const auto less = [&keys, this](int a, int b) {
        const int c = compareKeys(keys.at(a), keys.at(b));
        if (c != 0)
            return m_ascending ? c < 0 : c > 0;
        return a < b;
    };
    // Rows read in portions come in ID order already.
    if (!std::is_sorted(m_view.begin(), m_view.end(), less))
        std::sort(m_view.begin(), m_view.end(), less);
}

// The order of the view: by the sort field, rows of equal value in the order read.
bool TableQuery::lessInView(int a, int b) const {
    const int sortIndex = m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
    if (sortIndex >= 0) {
        const int c = compareValues(m_rows.at(a).at(sortIndex), m_rows.at(b).at(sortIndex));
        if (c != 0)
            return m_ascending ? c < 0 : c > 0;
    }
    return a < b;
}

void TableQuery::setCurrentRow(int row) {
    if (row < -1 || row >= m_view.size())
        return;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

QVariant TableQuery::currentValue(const QString& field) const {
    const int f = fieldIndex(field);
    if (m_current < 0 || f < 0)
        return QVariant();
    return value(m_current, f);
}

bool TableQuery::locate(const QString& field, const QVariant& wanted) {
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    const bool byId = f == 0;
    // The first rows of a sort are not in ID order: the rest is read first.
    if (m_sortedHead)
        completeRead();
    for (int from = 0;;) {
        for (int r = from; r < m_view.size(); ++r) {
            if (compareValues(value(r, f), wanted) == 0) {
                setCurrentRow(r);
                return true;
            }
        }
        if (m_complete)
            return false;
        // Portions come in ID order: the rows held are every row between the lowest and the
        // highest ID read. An ID beyond them is not read up to (hundreds of thousands of rows
        // on a long list): the list holds the rows around it instead.
        if (byId) {
            if ((!m_before || compareValues(m_firstReadId, wanted) <= 0) &&
                compareValues(m_lastReadId, wanted) >= 0)
                return false;
            return jumpTo(wanted);
        }
        if (m_before) {
            completeRead();
            from = 0;
        } else {
            from = int(m_view.size());
            readNextPortion();
        }
    }
}

void TableQuery::deleteCurrent() {
    const QVariant id = currentValue(QStringLiteral("ID"));
    if (!id.isValid())
        return;
    m_db.exec(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ID=?"), {id});
    if (QVector<QVariant>* pending = pendingRow(id))
        m_pending.removeAt(pending - m_pending.data());
    const int row = m_current;
    removeStored(m_view.at(row));
    m_current = -1;
    setCurrentRow(m_view.isEmpty() ? -1 : std::min(row, int(m_view.size()) - 1));
}

void TableQuery::assignListed(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0 || m_view.isEmpty())
        return;
    for (int stored : std::as_const(m_view))
        m_rows[stored][f] = m_fields.at(f).kind == FieldKind::Currency && value.isValid()
                                ? QVariant::fromValue(toMoney(value))
                                : value;
    emit dataChanged(index(0, f), index(int(m_view.size()) - 1, f));
}

// Takes a row out of the rows read and out of the view; the current row is left to the caller.
void TableQuery::removeStored(int stored) {
    const int row = int(m_view.indexOf(stored));
    if (row >= 0)
        beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(stored);
    if (row >= 0)
        m_view.removeAt(row);
    for (int& v : m_view) {
        if (v > stored)
            --v;
    }
    if (row >= 0)
        endRemoveRows();
    if (!m_complete)
        --m_total;
}

// Puts a stored row (changed or new) where the filter and the sort want it in the view.
void TableQuery::placeInView(int stored) {
    const int row = int(m_view.indexOf(stored));
    const bool listed = !m_filter || m_filter(m_rows.at(stored));
    if (row >= 0 && listed && (row == 0 || !lessInView(stored, m_view.at(row - 1))) &&
        (row + 1 == m_view.size() || !lessInView(m_view.at(row + 1), stored))) {
        emit dataChanged(index(row, 0), index(row, columnCount(QModelIndex()) - 1));
        return;
    }
    const int currentStored = m_current >= 0 ? m_view.at(m_current) : -1;
    if (row >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        m_view.removeAt(row);
        endRemoveRows();
    }
    if (listed) {
        const auto at = std::upper_bound(m_view.begin(), m_view.end(), stored,
                                         [this](int a, int b) { return lessInView(a, b); });
        const int position = int(at - m_view.begin());
        beginInsertRows(QModelIndex(), position, position);
        m_view.insert(position, stored);
        endInsertRows();
    }
    m_current = -1;
    setCurrentRow(currentStored >= 0 ? int(m_view.indexOf(currentStored)) : -1);
}

void TableQuery::setEditable(bool on) {
    m_editable = on;
}

QVariant TableQuery::value(int row, int field) const {
    return m_rows.at(m_view.at(row)).at(field);
}

QString TableQuery::appendRow(const QVector<QVariant>& given) {
    QVector<QVariant> values = given;
    if (m_rowFill)
        m_rowFill(values);
    if (m_rowCheck) {
        if (const QString refused = m_rowCheck(values); !refused.isEmpty())
            return refused;
    }
    QStringList columns;
    QVariantList bound;
    for (int i = 0; i < m_fields.size() && i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        columns << m_fields.at(i).name;
        bound << v;
    }
    if (columns.isEmpty())
        return QString();
    const QString marks = QStringLiteral("?,").repeated(columns.size()).chopped(1);
    try {
        m_db.exec(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + columns.join(u',') +
                      QStringLiteral(") VALUES (") + marks + u')',
                  bound);
    } catch (const DbError& e) {
        // An update conflict goes to the posting, which runs the import again.
        if (e.isUpdateConflict())
            throw;
        return Engine_Error_Text(e);
    }
    return QString();
}

int TableQuery::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_view.size());
}

int TableQuery::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QString TableQuery::displayText(int row, int field) const {
    const FieldDef& def = m_fields.at(field);
    if (!m_rowNumberField.isEmpty() && def.name.compare(m_rowNumberField, Qt::CaseInsensitive) == 0)
        return QString::number(qMax<qint64>(0, m_base) + row + 1);
    const QVariant v = value(row, field);
    if (!v.isValid() || v.isNull())
        return QString();
    if (def.kind == FieldKind::Currency)
        return v.value<Money>().toString(2);
    if (def.kind == FieldKind::Blob)
        return QStringLiteral("(BLOB)");
    return fieldToText(def.kind, v);
}

QVariant TableQuery::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_view.size())
        return QVariant();
    const int field = index.column();
    if (role == Qt::DisplayRole)
        return displayText(index.row(), field);
    if (role == Qt::EditRole)
        return fieldToText(m_fields.at(field).kind, value(index.row(), field));
    if (role == Qt::TextAlignmentRole) {
        const auto it = m_alignments.constFind(m_fields.at(field).name.toUpper());
        return int(it != m_alignments.cend() ? *it : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    return QVariant();
}

QVariant TableQuery::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_fields.at(section).displayLabel();
    if (role == Qt::TextAlignmentRole) {
        const auto it = m_alignments.constFind(m_fields.at(section).name.toUpper());
        return int(it != m_alignments.cend() ? *it : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    return QVariant();
}

Qt::ItemFlags TableQuery::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && index.column() > 0 &&
        m_fields.at(index.column()).kind != FieldKind::Blob)
        f |= Qt::ItemIsEditable;
    return f;
}

// A cell's text as its field's value. A money cell reads the forms shops copy ("1,000.00",
// "¥5", full-width digits) and keeps a changed amount to the cent, as it shows it; the amount
// it holds, typed back with its four decimals, stays as it is.
bool TableQuery::cellFromText(const QModelIndex& index, const QString& text, QVariant* out) const {
    const FieldDef& def = m_fields.at(index.column());
    if (def.kind != FieldKind::Currency || text.trimmed().isEmpty())
        return fieldFromText(def.kind, text, out);
    const std::optional<Money> read = Read_Number_Text(text);
    if (!read)
        return false;
    const QVariant held = value(index.row(), index.column());
    const std::optional<Money> value =
        !held.isNull() && toMoney(held) == *read ? read : Read_Amount_Text(text);
    if (!value)
        return false;
    *out = QVariant::fromValue(*value);
    return true;
}

// Posts an in-place edit of one cell to the table; a text that does not convert is refused.
bool TableQuery::setData(const QModelIndex& index, const QVariant& text, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const FieldDef& def = m_fields.at(index.column());
    QVariant v;
    if (!cellFromText(index, text.toString(), &v)) {
        emit editRefused(Bad_Number_Text(Caption_Of_Label(def.displayLabel())));
        return false;
    }
    QString refused;
    if (def.length > 0 && text.toString().size() > def.length)
        refused = QStringLiteral("“%1”最多%2个字。").arg(def.displayLabel()).arg(def.length);
    QVector<QVariant> row = m_rows.at(m_view.at(index.row()));
    row[index.column()] = v;
    if (refused.isEmpty() && m_rowCheck)
        refused = m_rowCheck(row);
    if (refused.isEmpty()) {
        try {
            if (m_posted.contains(def.name, Qt::CaseInsensitive)) {
                // A value tills post to: the change typed is added to the value stored now,
                // which the cell then shows.
                const RegisterChange change{
                    def.name, toMoney(m_rows.at(m_view.at(index.row())).at(index.column())), toMoney(v)};
                runPosting(m_db, [&] {
                    if (const std::optional<Money> now =
                            RegisterStore::Apply_Change(m_db, m_table, row.at(0).toLongLong(), change))
                        refused = RegisterStore::Below_Zero_Text(def.displayLabel(), *now);
                    v = QVariant::fromValue(toMoney(m_db.scalar(
                        QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(def.name, m_table), {row.at(0)})));
                });
            } else {
                m_db.exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + def.name +
                              QStringLiteral("=? WHERE ID=?"),
                          {v, row.at(0)});
            }
        } catch (const DbError& e) {
            refused = Engine_Error_Text(e);
        }
    }
    if (!refused.isEmpty()) {
        if (m_posted.contains(def.name, Qt::CaseInsensitive) &&
            v.metaType() == QMetaType::fromType<Money>()) {
            m_rows[m_view.at(index.row())][index.column()] = v;
            emit dataChanged(index, index);
        }
        emit editRefused(refused);
        return false;
    }
    m_rows[m_view.at(index.row())][index.column()] = v;
    if (QVector<QVariant>* pending = pendingRow(row.at(0)))
        (*pending)[index.column()] = v;
    emit dataChanged(index, index);
    return true;
}
