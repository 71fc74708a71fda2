#include "merchandise/suppliers/SupplierStore.h"

#include "core/db/Database.h"
#include "core/logic/ReferenceLists.h"

namespace SupplierStore {

void Carry_Rename(Database& db, const QString& oldName, const QString& newName) {
    // The old name is matched through the expression indexes on UPPER(GONG_YING_SHANG).
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
        db.exec(QStringLiteral("UPDATE ") + QLatin1StringView(table) +
                    QStringLiteral(" SET GONG_YING_SHANG=? WHERE UPPER(GONG_YING_SHANG)=UPPER(?) "
                                   "AND GONG_YING_SHANG<>?"),
                {newName, oldName, newName});
}

void Save_Step(Database& db, const RegisterRow& row, const QString& sex) {
    if (row.id != 0) {
        const QString stored =
            db.scalar(QStringLiteral("SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=?"), {row.id})
                .toString();
        // A blank stored name would match every item without a supplier; a name kept as it was
        // renames nothing (and a large supplier's lines are not visited on every edit).
        if (!stored.trimmed().isEmpty() && stored != row.key.trimmed())
            Carry_Rename(db, stored, row.key.trimmed());
    }
    ReferenceLists::Extend_List(db, QStringLiteral("XING_BIE"), {sex});
}

RegisterStore::Result Save_Supplier(Database& db, const RegisterRow& row, const QDateTime& now,
                                    const QString& sex) {
    return RegisterStore::Save_Row(db, Table, QStringLiteral("MING_CHENG"), row, now,
                                   [&sex](Database& d, const RegisterRow& r) { Save_Step(d, r, sex); });
}

}  // namespace SupplierStore
