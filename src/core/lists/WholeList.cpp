/*
 * Walks a row source in portions so that rows can be read by number. value() has reach() bring in
 * the portion with the row, and Whole_List() decides whether such a walk is needed at all.
 */
#include "core/lists/WholeList.h"

#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"

using namespace Qt::StringLiterals;

WholeList::WholeList(RowSource& source, QVector<FieldDef> fields, int portion)
    : m_source(source), m_fields(std::move(fields)), m_portion(portion) {}

// Moves the portion held forward to the row; a row before it starts again from the first.
bool WholeList::reach(int row) const {
    if (!m_failed.isEmpty())
        return false;
    try {
        if (row < m_first || m_rows.isEmpty()) {
            m_rows = m_source.after(nullptr, m_portion);
            m_first = 0;
        }
        // With portions of 1000, row 2500 moves m_first from 0 to 1000 to 2000. Past the end an
        // empty portion stops the loop and the range check below fails.
        while (row >= m_first + m_rows.size() && !m_rows.isEmpty()) {
            QVector<RowSource::Row> next = m_source.after(&m_rows.last(), m_portion);
            m_first += m_rows.size();
            m_rows = std::move(next);
        }
    } catch (const DbError& e) {
        m_failed = e.message();
        m_rows.clear();
        m_first = 0;
        return false;
    }
    return row >= m_first && row < m_first + m_rows.size();
}

QVariant WholeList::value(int row, int field) const {
    if (!reach(row))
        return QVariant();
    return m_rows.at(row - m_first).value(field);
}

QString WholeList::appendRow(const QVector<QVariant>&) {
    return u"列表不能添加记录。"_s;
}

std::unique_ptr<Dataset> Whole_List(const TableQuery& list) {
    // A base of 0 with nothing after means the window holds the whole list; an unknown base does
    // not count as that.
    if (!list.windowed() || (list.base() == 0 && !list.hasRowsAfter()))
        return nullptr;
    QVector<FieldDef> fields;
    for (int i = 0; i < list.fieldCount(); ++i)
        fields << list.field(i);
    // The result refers to the list's source, which must outlive it.
    return std::make_unique<WholeList>(*list.source(), fields);
}
