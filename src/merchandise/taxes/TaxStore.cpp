/*
 * Checks and saves taxes and keeps the shop's tax mode. Save_Tax refuses a bad name or rate before
 * it touches the database, then passes the values from Row_Values to RegisterStore::Save_Row with
 * Carry_Rename as the step that takes a new name into the items. Renames and Carry_Rename ask the
 * same helper, so a caller's forecast agrees with what the save does.
 */
#include "merchandise/taxes/TaxStore.h"

#include "core/base/Money.h"
#include "core/db/CarriedUpdate.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterStore.h"

namespace TaxStore {

bool Rate_Is_Valid(const QString& rate) {
    return rate.trimmed().isEmpty() || Money::parse(rate).has_value();
}

QVector<std::pair<QString, QVariant>> Row_Values(const TaxRecord& tax) {
    QVector<std::pair<QString, QVariant>> values;
    // With "13" the rate is written. A blank one writes no SHUI_LV for an edit, so the stored rate
    // stays, and a NULL of type double for a new tax. Text that is no number would take the blank
    // path too, so check it with Rate_Is_Valid beforehand.
    if (const std::optional<Money> rate = Money::parse(tax.rate))
        values.push_back({QStringLiteral("SHUI_LV"), moneyValue(*rate)});
    else if (tax.id == 0)
        values.push_back({QStringLiteral("SHUI_LV"), QVariant(QMetaType::fromType<double>())});
    values.push_back({QStringLiteral("BEI_ZHU"), tax.note.trimmed()});
    if (tax.id == 0)
        values.push_back({QStringLiteral("ZHUANG_TAI"), 1});
    return values;
}

namespace {

// An empty result means there is no rename to carry.
QString renamedFrom(const Database& db, qint64 id, const QString& newName) {
    return RegisterStore::Renamed_From(db, Table, QStringLiteral("MING_CHENG"), id, newName);
}

}  // namespace

bool Renames(const Database& db, const TaxRecord& tax) {
    return !renamedFrom(db, tax.id, tax.name.trimmed()).isEmpty();
}

void Carry_Rename(Database& db, qint64 id, const QString& newName, StepProgress* progress) {
    // The old name comes from the stored row, so this must run before newName is written there;
    // afterwards no difference would be found.
    const QString stored = renamedFrom(db, id, newName);
    if (stored.isEmpty())
        return;
    CarriedUpdate update(db, progress);
    update.addScannedRename(
        QStringLiteral("SHANG_PIN_BIAO"),
        {QStringLiteral("SHUI_LV1"), QStringLiteral("SHUI_LV2"), QStringLiteral("SHUI_LV3")}, stored,
        newName);
    update.run();
}

QString Message(Outcome outcome) {
    switch (outcome) {
        case Outcome::EmptyName:
            return Empty_Name;
        case Outcome::BadRate:
            return Bad_Rate;
        case Outcome::Duplicate:
            return Duplicate_Name;
        case Outcome::Gone:
            return QStringLiteral("此税率已被删除（可能在其他电脑上），未能保存。");
        case Outcome::Saved:
            break;
    }
    return QString();
}

Result Save_Tax(Database& db, const TaxRecord& tax, const QDateTime& now, StepProgress* progress) {
    if (tax.name.trimmed().isEmpty())
        return {Outcome::EmptyName, tax.id};
    if (!Rate_Is_Valid(tax.rate))
        return {Outcome::BadRate, tax.id};
    RegisterRow row{tax.id, tax.name, Row_Values(tax)};
    // The step uses the key of the row it is handed, not tax.name, which may still have blanks
    // around it.
    const RegisterStore::Result saved = RegisterStore::Save_Row(
        db, Table, QStringLiteral("MING_CHENG"), row, now,
        [progress](Database& d, const RegisterRow& r) { Carry_Rename(d, r.id, r.key, progress); });
    switch (saved.outcome) {
        case RegisterStore::Outcome::EmptyKey:
            return {Outcome::EmptyName, saved.id};
        case RegisterStore::Outcome::Duplicate:
            return {Outcome::Duplicate, saved.id};
        case RegisterStore::Outcome::Gone:
            return {Outcome::Gone, saved.id};
        case RegisterStore::Outcome::Saved:
        case RegisterStore::Outcome::BelowZero:  // a tax has no posted values
            break;
    }
    return {Outcome::Saved, saved.id};
}

std::optional<int> Read_Tax_Mode(const Database& db) {
    const QVariant mode =
        db.scalar(QStringLiteral("SELECT FIRST 1 SHUI_LV_MO_SHI FROM SHUI_LV_SHE_ZHI_BIAO"));
    if (!mode.isValid() || mode.isNull())
        return std::nullopt;
    // Any value other than zero counts as mode 1, so a stored 2 reads as 1.
    return mode.toInt() != 0 ? 1 : 0;
}

void Write_Tax_Mode(Database& db, int mode) {
    runPosting(db, [&] {
        // The UPDATE has no WHERE because the table is treated as a single settings row.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHUI_LV_SHE_ZHI_BIAO")).toInt() > 0)
            db.exec(QStringLiteral("UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI=?"), {mode});
        else
            db.exec(QStringLiteral("INSERT INTO SHUI_LV_SHE_ZHI_BIAO (SHUI_LV_MO_SHI) VALUES (?)"), {mode});
    });
}

}  // namespace TaxStore
