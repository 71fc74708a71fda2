#pragma once

#include "core/base/CsvExchange.h"
#include "core/base/Dataset.h"

#include <QDateTime>

class Database;
class TableQuery;

// The rows of an imported tax file, written through the tax store: a dataset with the tax
// list's fields whose appended rows become taxes as the tax-rate dialog saves them (name
// trimmed and unique without regard to letter case, rate a number or blank, written enabled,
// the ID from the generator and `now` as the time). The file's ID, time and state columns are
// not taken over.
class TaxImportRows : public Dataset {
public:
    TaxImportRows(Database& db, const Dataset& fields, QDateTime now);

    int fieldCount() const override { return m_fields.fieldCount(); }
    FieldDef field(int index) const override { return m_fields.field(index); }
    int rowCount() const override { return m_added; }
    QVariant value(int, int) const override { return {}; }
    // Saves the row as a new tax; the store's message when it refuses it.
    QString appendRow(const QVector<QVariant>& values) override;

private:
    Database& m_db;
    const Dataset& m_fields;
    QDateTime m_now;
    int m_added = 0;
};

// Imports a tax file (comma-separated, a header line, the columns of the list's visible fields
// after the ID) into SHUI_LV_BIAO as one transaction: a line the store refuses, such as a name
// that exists already, imports nothing. The list is reopened when taxes were added.
CsvLoadResult Load_Taxes_CSV(Database& db, TableQuery& list, const QString& fileName,
                             const LegacyCodec& codec = LegacyCodec());
