/*
 * Recomputes stock, balances, points and sales counts from the payment rows and sold lines, and
 * compares them with the running figures kept on items, members and gift cards. The expected
 * values rest on the shop as stockTheShop fills it by default, with nothing but sales changing it
 * since. A failed QCOMPARE returns from Check_Invariants, skipping its later checks, while the
 * calling test runs on.
 */
#pragma once

#include "checkout/tills/TillShop.h"

#include <QtTest>

// What the stored rows of the tills' shop (TillShop) must agree on, however many tills posted.
namespace TillShop {

// A null or non-numeric result reads as 0, so pass queries that always yield a number, such as a
// COUNT.
inline int Scalar(Database& db, const char* sql) {
    return db.scalar(QString::fromLatin1(sql)).toInt();
}

// What the stored rows say agrees with every item, member and gift card, and no sale is stored
// in part.
inline void Check_Invariants(Database& db) {
    const QList<QVariantList> items =
        db.rows(QStringLiteral("SELECT s.ID, s.KU_CUN_SHU_LIANG, s.XIAO_SHOU_SHU_LIANG, "
                               "(SELECT COALESCE(SUM(x.SHU_LIANG), 0) FROM XIAO_SHOU_BIAO x WHERE x.ID1 = "
                               "s.ID) FROM SHANG_PIN_BIAO s"));
    // Without this count, an empty result would skip the loop and pass.
    QCOMPARE(items.size(), 20);
    for (const QVariantList& i : items) {
        const Money sold = toMoney(i.at(3));
        // Returned lines count negative: 3 sold and 1 returned make 2 sold and a stock of 9998.
        QCOMPARE(toMoney(i.at(1)), Money::fromUnits(Start_Stock) - sold);
        QCOMPARE(toMoney(i.at(2)), sold);
    }
    // Columns 1 to 4 are the member's stored figures, 5 to 8 the same figures summed from the
    // sales, 0 for a member without any.
    const QList<QVariantList> members = db.rows(QStringLiteral(
        "SELECT h.KA_HAO, h.JIN_E, h.JI_FEN, h.XIAO_FEI_CI_SHU, h.XIAO_FEI_JIN_E, "
        "(SELECT COALESCE(SUM(z.CHU_ZHI_KA_JIN_E), 0) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = "
        "h.KA_HAO), "
        "(SELECT COALESCE(SUM(x.JI_FEN), 0) FROM XIAO_SHOU_BIAO x WHERE x.HUI_YUAN_KA_HAO = h.KA_HAO), "
        "(SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = h.KA_HAO), "
        "(SELECT COALESCE(SUM(z.YING_SHOU_JIN_E), 0) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = h.KA_HAO) "
        "FROM HUI_YUAN_BIAO h"));
    QCOMPARE(members.size(), 5);
    for (const QVariantList& m : members) {
        QCOMPARE(toMoney(m.at(1)), Money::fromUnits(Start_Balance) - toMoney(m.at(5)));
        QCOMPARE(toMoney(m.at(2)), toMoney(m.at(6)));
        QCOMPARE(toMoney(m.at(3)), Money::fromUnits(m.at(7).toInt()));
        QCOMPARE(toMoney(m.at(4)), toMoney(m.at(8)));
    }
    const QList<QVariantList> cards = db.rows(
        QStringLiteral("SELECT g.JIN_E, (SELECT COALESCE(SUM(z.LI_PIN_KA_JIN_E), 0) FROM ZHI_FU_BIAO z "
                       "WHERE z.LI_PIN_KA_KA_HAO = g.KA_HAO) FROM LI_PIN_KA_BIAO g"));
    for (const QVariantList& g : cards)
        QCOMPARE(toMoney(g.at(0)), Money::fromUnits(Start_Balance) - toMoney(g.at(1)));
    // Receipts 10, 11, 11 give 3 - 2 = 1; a null number also counts, as DISTINCT skips it.
    QCOMPARE(Scalar(db, "SELECT COUNT(*) - COUNT(DISTINCT LIU_SHUI_HAO) FROM ZHI_FU_BIAO"), 0);
    // The amount check at the end can't catch a payment without lines: its SUM is null, and
    // comparing with null selects no row.
    QCOMPARE(Scalar(db,
                    "SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE NOT EXISTS "
                    "(SELECT 1 FROM XIAO_SHOU_BIAO x WHERE x.LIU_SHUI_HAO = z.LIU_SHUI_HAO)"),
             0);
    QCOMPARE(Scalar(db,
                    "SELECT COUNT(*) FROM XIAO_SHOU_BIAO x WHERE NOT EXISTS "
                    "(SELECT 1 FROM ZHI_FU_BIAO z WHERE z.LIU_SHUI_HAO = x.LIU_SHUI_HAO)"),
             0);
    // Every receipt holds all its lines: they add up to the amount due.
    QCOMPARE(
        Scalar(db,
               "SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE z.YING_SHOU_JIN_E <> "
               "(SELECT SUM(x.SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO x WHERE x.LIU_SHUI_HAO = z.LIU_SHUI_HAO)"),
        0);
}

}  // namespace TillShop
