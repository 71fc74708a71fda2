#pragma once

#include "core/db/Database.h"

#include <QString>

// The shop the checkout tool (pos_checkout_tool) sells from, for the tests of several tills.
namespace TillShop {

inline const int Start_Stock = 10000;
inline const int Start_Balance = 100000;

// The shop every till sells from: 20 items, 5 members with stored value, 3 gift cards (or as
// many items and members as given).
inline void stockTheShop(Database& db, int items = 20, int members = 5) {
    for (int id = 1; id <= items; ++id)
        db.exec(QStringLiteral(
                    "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
                    "XIAO_SHOU_SHU_LIANG) VALUES (?, ?, ?, ?, ?, 0)"),
                {id, QStringLiteral("69%1").arg(id, 5, 10, QLatin1Char('0')),
                 QStringLiteral("商品%1").arg(id), 10 + id, Start_Stock});
    for (int id = 1; id <= members; ++id)
        db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, JI_FEN, XIAO_FEI_CI_SHU, "
                               "XIAO_FEI_JIN_E) VALUES (?, ?, ?, 0, 0, 0)"),
                {id, QStringLiteral("M%1").arg(id, 3, 10, QLatin1Char('0')), Start_Balance});
    for (int id = 1; id <= 3; ++id)
        db.exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, ?, ?)"),
                {id, QStringLiteral("G%1").arg(id, 3, 10, QLatin1Char('0')), Start_Balance});
}

// The checkout tool: a till posting random sales with the program's own posting code.
inline QString checkoutTool() {
    return qEnvironmentVariable("POS_CHECKOUT_TOOL");
}

}  // namespace TillShop
