/*
 * Saves a supplier and brings a changed name into the tables that hold it. Save_Supplier lets
 * RegisterStore::Save_Row run Save_Step, which notes the rename or, where it can't be noted,
 * rewrites the tables at once. Noted renames are carried only after the row is saved.
 */
#include "merchandise/suppliers/SupplierStore.h"

#include "core/db/CarriedRename.h"
#include "core/db/CarriedUpdate.h"
#include "core/db/Database.h"
#include "core/db/StepProgress.h"
#include "core/lists/RegisterStore.h"
#include "core/logic/ReferenceLists.h"

namespace SupplierStore {

namespace {

// An empty result means that no stored name changes; Save_Step and Carries both rely on it.
QString renamedFrom(const Database& db, const RegisterRow& row) {
    return RegisterStore::Renamed_From(db, Table, QStringLiteral("MING_CHENG"), row.id, row.key);
}

}  // namespace

void Carry_Rename(Database& db, const QString& oldName, const QString& newName, StepProgress* progress) {
    CarriedUpdate update(db, progress);
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
        update.addIndexed(QLatin1StringView(table), QStringLiteral("GONG_YING_SHANG=?"), {newName},
                          QStringLiteral("UPPER(GONG_YING_SHANG)=UPPER(?) AND GONG_YING_SHANG<>?"),
                          {oldName, newName});
    update.run();
}

bool Carries(const Database& db, const RegisterRow& row) {
    // A waiting rename counts even if this row keeps its name, because Carry_Renames finishes it
    // after the save too.
    return !renamedFrom(db, row).isEmpty() || CarriedRename::Pending(db, CarriedRename::Supplier);
}

void Save_Step(Database& db, const RegisterRow& row, const QString& sex, StepProgress* progress) {
    // Must run before the row is written, as the old name can't be read from it afterwards.
    if (const QString stored = renamedFrom(db, row); !stored.isEmpty()) {
        const QString name = row.key.trimmed();
        if (!CarriedRename::Record(db, CarriedRename::Supplier, stored, name))
            Carry_Rename(db, stored, name, progress);
    }
    ReferenceLists::Extend_List(db, QStringLiteral("XING_BIE"), {sex});
}

void Carry_Renames(Database& db, StepProgress* progress) {
    CarriedRename::Finish(db, CarriedRename::Supplier, progress);
}

RegisterStore::Result Save_Supplier(Database& db, const RegisterRow& row, const QDateTime& now,
                                    const QString& sex, StepProgress* progress) {
    if (progress)
        progress->report(0, 1);
    const RegisterStore::Result saved = RegisterStore::Save_Row(
        db, Table, QStringLiteral("MING_CHENG"), row, now,
        [&sex, progress](Database& d, const RegisterRow& r) { Save_Step(d, r, sex, progress); });
    // With any other outcome nothing is carried, and the caller gets the outcome as it is.
    if (saved.outcome == RegisterStore::Outcome::Saved)
        Carry_Renames(db, progress);
    return saved;
}

}  // namespace SupplierStore
