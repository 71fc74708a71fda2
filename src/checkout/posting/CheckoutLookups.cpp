/*
 * Answers the payment window's small database questions and keeps the pick lists of shop names and
 * tills up to date. The two searches return a value only for a single matching row. The pick lists
 * are text fields with one entry per line, read and extended by the helpers in the middle.
 * Register_Shop_And_Till() reads the row, works out which list lacks its value and writes only if
 * something is new.
 */
#include "checkout/posting/CheckoutLookups.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/logic/TextLists.h"

namespace CheckoutLookups {

std::optional<GiftCard> Find_Gift_Card(const Database& db, const QString& number) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ID, JIN_E FROM LI_PIN_KA_BIAO WHERE KA_HAO = ?"), {number.trimmed()});
    // Two cards with the same number count as not found, so no balance is picked by chance.
    if (rows.size() != 1)
        return std::nullopt;
    return GiftCard{rows.first().value(0).toLongLong(), toMoney(rows.first().value(1))};
}

std::optional<EarlierDebt> Earlier_Debt(const Database& db, const QString& name) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI FROM "
                               "QIAN_ZHANG_BIAO WHERE UPPER(KE_HU_XING_MING) = UPPER(?)"),
                {name});
    if (rows.size() != 1)
        return std::nullopt;
    return EarlierDebt{rows.first().value(0).toString(), rows.first().value(1).toString()};
}

namespace {

// A text blob as the driver hands it over (bytes or text).
QString blobText(const QVariant& v) {
    // Bytes are decoded as UTF-8; a null value becomes an empty string.
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The list with the value added as its last line, unless a line already holds it.
std::optional<QString> withValue(const QString& list, const QString& value) {
    // No result means that nothing has to be written. Adding "B" to "A" gives "A\r\nB"; a list of
    // blanks is replaced by the value alone, so no empty first line arises.
    if (value.isEmpty() || TextLists::Lines_Contain(value, list))
        return std::nullopt;
    return list.trimmed().isEmpty() ? value : list + QStringLiteral("\r\n") + value;
}

}  // namespace

QString Shop_Name_List(const Database& db) {
    return blobText(db.scalar(QStringLiteral("SELECT FIRST 1 GONG_SI_MING_CHENG FROM SHU_XING_BIAO")));
}

void Register_Shop_And_Till(Database& db, const QString& shopName, const QString& tillId) {
    runPosting(db, [&] {
        // The row is read inside the step, so a repeated run starts from the lists as they are
        // then, not from old copies. With no row, value(0) yields empty defaults and both lists
        // count as empty.
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT FIRST 1 GONG_SI_MING_CHENG, SHOU_YIN_TAI FROM SHU_XING_BIAO"));
        const QString shops = blobText(rows.value(0).value(0));
        const QString tills = blobText(rows.value(0).value(1));
        const std::optional<QString> newShops = withValue(shops, shopName.trimmed());
        const std::optional<QString> newTills = withValue(tills, tillId.trimmed());
        if (!newShops && !newTills)
            return;
        if (rows.isEmpty()) {
            db.exec(
                QStringLiteral("INSERT INTO SHU_XING_BIAO (GONG_SI_MING_CHENG, SHOU_YIN_TAI) VALUES (?, ?)"),
                {newShops.value_or(shops), newTills.value_or(tills)});
            return;
        }
        // Both columns are written even if one is unchanged. With shops "A", tills "1" and a call
        // for "B" and "1", shops becomes "A\r\nB" and tills is written back as "1".
        db.exec(QStringLiteral("UPDATE SHU_XING_BIAO SET GONG_SI_MING_CHENG = ?, SHOU_YIN_TAI = ?"),
                {newShops.value_or(shops), newTills.value_or(tills)});
    });
}

}  // namespace CheckoutLookups
