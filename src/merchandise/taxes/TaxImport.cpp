/*
 * Turns the rows of a tax file into stored taxes. Load_Taxes_CSV gives the shared CSV loader a
 * TaxImportRows, whose appendRow saves the name, rate and note through TaxStore and answers with
 * an empty string or the refusal message. The server time is read once, so the taxes of one import
 * share it.
 */
#include "merchandise/taxes/TaxImport.h"

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "merchandise/taxes/TaxStore.h"

TaxImportRows::TaxImportRows(Database& db, const Dataset& fields, QDateTime now)
    : m_db(db), m_fields(fields), m_now(std::move(now)) {}

QString TaxImportRows::appendRow(const QVector<QVariant>& values) {
    auto text = [&](const char* name) {
        const int index = fieldIndex(QLatin1StringView(name));
        // A column the list lacks, or a row too short for it, reads as blank.
        const QVariant v = index < 0 ? QVariant() : values.value(index);
        if (!v.isValid() || v.isNull())
            return QString();
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toPlainString() : v.toString();
    };
    const TaxRecord tax{0, text("MING_CHENG"), text("SHUI_LV"), text("BEI_ZHU")};
    const TaxStore::Result saved = TaxStore::Save_Tax(m_db, tax, m_now);
    if (saved.outcome != TaxStore::Outcome::Saved)
        return TaxStore::Message(saved.outcome);
    ++m_added;
    return QString();
}

CsvLoadResult Load_Taxes_CSV(Database& db, TableQuery& list, const QString& fileName,
                             const LegacyCodec& codec) {
    // The import takes its fields from the list, so the list has to be open first.
    if (!list.isOpen())
        list.open();
    TaxImportRows rows(db, list, db.Server_Now());
    return ListCommands::Load_CSV_Through(db, list, rows, fileName, codec);
}
