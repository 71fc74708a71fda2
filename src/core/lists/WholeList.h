#pragma once

#include "core/base/Dataset.h"
#include "core/lists/RowSource.h"

#include <QString>
#include <QVector>

#include <memory>

class TableQuery;

// Every row of a long list as a dataset, read a portion at a time as it is walked from the
// first row on (a printout, an export), so it never holds more than one portion.
class WholeList : public Dataset {
public:
    WholeList(RowSource& source, QVector<FieldDef> fields, int portion = 1000);

    int fieldCount() const override { return int(m_fields.size()); }
    FieldDef field(int index) const override { return m_fields.at(index); }
    int rowCount() const override { return int(m_source.total()); }
    // NULL for a row that could not be read (readError() then says why); after a failed read
    // no further row is read.
    QVariant value(int row, int field) const override;
    QString appendRow(const QVector<QVariant>& values) override;
    QString readError() const override { return m_failed; }

private:
    bool reach(int row) const;

    RowSource& m_source;
    QVector<FieldDef> m_fields;
    int m_portion;
    mutable QVector<RowSource::Row> m_rows;
    mutable qint64 m_first = 0;
    mutable QString m_failed;
};

// The rows of every row of the list: the list itself when it holds them all (nullptr), else a
// WholeList over its row source.
std::unique_ptr<Dataset> Whole_List(const TableQuery& list);
