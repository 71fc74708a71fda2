#pragma once

#include "core/base/Money.h"
#include "sales/engine/SaleLine.h"

#include <QString>
#include <QVariant>

#include <map>

class Database;

// Goods returned against a past receipt. A returned line read from a receipt is stored with
// that receipt's number (XIAO_SHOU_BIAO.YUAN_LIU_SHUI_HAO), so what a receipt sold can be
// returned once: the returns window offers only the rest, and the posting refuses more.
namespace ReceiptReturns {

inline const QString Nothing_Left_Text = QStringLiteral("此小票为已退货单，不可再退货。");

// What matches a returned line with the sold lines of its receipt: the item id (a stored
// ID1; empty when none) and the barcode, letter case ignored.
QString Line_Key(const QVariant& itemId, const QString& barcode);
QString Line_Key(const SaleLine& line);

using Quantities = std::map<QString, Money>;

// What the receipt sold, by key: its lines of positive quantity and net amount.
Quantities Sold_Quantities(const Database& db, qint64 receipt);
// What was returned against the receipt so far, by key (as positive quantities).
Quantities Returned_Quantities(const Database& db, qint64 receipt);

}  // namespace ReceiptReturns
