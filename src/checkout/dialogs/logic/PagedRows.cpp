/*
 * Feeds a Qt view with the rows of one table, a page at a time. open() empties the model, counts
 * the matches and reads the first page; later pages come through fetchMore or loadAll, which both
 * end in readPage. Paging goes on from the last loaded ID, so the table needs a unique ID column.
 * Stored rows hold their values in the order of m_fields, which row() and value() use to find a
 * column by name.
 */
#include "checkout/dialogs/logic/PagedRows.h"

#include "core/base/Formats.h"
#include "core/db/Database.h"

PagedRows::PagedRows(const Database& db, QString table, QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_table(std::move(table)), m_columns(std::move(columns)) {}

void PagedRows::open(const QString& where, const QVariantList& values) {
    // The reset is finished before a query runs, so an exception from the database cannot leave
    // attached views in the middle of a reset.
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    m_total = 0;
    endResetModel();
    // The column names are read once and kept for later calls of open(). Firebird pads names in
    // its system tables with blanks, hence the TRIM, and stores unquoted names in upper case, so
    // m_table must be spelled that way to be found.
    if (m_fields.isEmpty()) {
        // Every column but the photo, in table order: the rows hand over whole records.
        const QVariantList fields =
            m_db.column(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME=? ORDER BY RDB$FIELD_POSITION"),
                        {m_table});
        for (const QVariant& f : fields) {
            if (f.toString() != u"TU_PIAN")
                m_fields << f.toString();
        }
        m_idField = int(m_fields.indexOf(QStringLiteral("ID")));
    }
    m_where = where;
    m_values = values;
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    m_total = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_table + condition, values).toInt();
    m_open = true;
    m_atEnd = false;
    readPage();
}

void PagedRows::readPage() {
    if (!m_open || m_atEnd)
        return;
    // The brackets keep an OR in the caller's condition from escaping the ID test added below,
    // which would bring loaded rows back.
    QString condition = m_where.isEmpty() ? QString() : QStringLiteral("(") + m_where + QStringLiteral(")");
    QVariantList values = m_values;
    // Continues behind the last row instead of skipping a number of rows, so rows added or deleted
    // meanwhile do not shift the pages. The ID is bound last because its placeholder comes last.
    if (!m_rows.isEmpty()) {
        condition += (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("ID > ?");
        values << m_rows.last().value(m_idField);
    }
    const QString sql = QStringLiteral("SELECT FIRST ") + QString::number(Page_Size) + u' ' +
                        m_fields.join(u',') + QStringLiteral(" FROM ") + m_table +
                        (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                        QStringLiteral(" ORDER BY ID");
    const QList<QVariantList> page = m_db.rows(sql, values);
    // A short page marks the end. With exactly 200 matches the third read comes back empty, and
    // this must be set before the return below or loadAll would never stop.
    m_atEnd = page.size() < Page_Size;
    if (page.isEmpty())
        return;
    // Qt expects the last row inclusive: 30 rows after 100 loaded ones are announced as 100 to
    // 129.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    for (const QVariantList& r : page)
        m_rows << r;
    endInsertRows();
}

void PagedRows::loadAll() {
    while (m_open && !m_atEnd)
        readPage();
}

QVariantMap PagedRows::row(int position) const {
    QVariantMap map;
    if (position < 0 || position >= m_rows.size())
        return map;
    for (int f = 0; f < m_fields.size(); ++f)
        map.insert(m_fields.at(f), m_rows.at(position).value(f));
    return map;
}

// An unknown column or a position not yet loaded gives an invalid QVariant.
QVariant PagedRows::value(int position, const QString& field) const {
    const int f = int(m_fields.indexOf(field));
    if (position < 0 || position >= m_rows.size() || f < 0)
        return {};
    return m_rows.at(position).value(f);
}

// A flat table has no children, so a valid parent has no rows; the same test guards columns and
// fetching.
int PagedRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PagedRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Column& c = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.alignment);
    if (role != Qt::DisplayRole)
        return {};
    if (c.field == m_rowNumberField)
        return QString::number(index.row() + 1);
    const QVariant v = value(index.row(), c.field);
    // A null shows as an empty cell, to tell it from a real zero.
    if (c.money)
        return v.isNull() ? QString() : toMoney(v).toString(2);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Formats::Date_Time);
    return v.toString();
}

QVariant PagedRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(section).alignment);
    return {};
}

bool PagedRows::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_open && !m_atEnd;
}

void PagedRows::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid())
        readPage();
}
