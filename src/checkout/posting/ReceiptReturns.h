#pragma once

#include "core/base/Money.h"
#include "sales/engine/SaleLine.h"

#include <QString>
#include <QVariant>
#include <QVector>

class Database;

// Goods returned against a past receipt. A returned line read from a receipt is stored with
// that receipt's number (XIAO_SHOU_BIAO.YUAN_LIU_SHUI_HAO) and the id of the receipt's line it
// returns (YUAN_XIAO_SHOU_ID), so each line a receipt sold is returned once and never for more
// than was paid for it: the returns window offers only the rest, and the posting refuses more.
namespace ReceiptReturns {

inline const QString Nothing_Left_Text = QStringLiteral("此小票为已退货单，不可再退货。");

// What matches a returned line that names no line of its receipt (returns stored before lines
// were named) with the receipt's lines: the item id (a stored ID1; empty when none) and the
// barcode, letter case ignored.
QString Line_Key(const QVariant& itemId, const QString& barcode);
QString Line_Key(const SaleLine& line);

// One line a receipt sold (positive quantity and net amount) and what is left of it to return.
struct SoldLine {
    qint64 id = 0;  // XIAO_SHOU_BIAO.ID
    QString key;    // Line_Key
    Money quantity, net;
    Money quantityLeft, netLeft;
};

// Takes a return off the receipt's lines: from the line it names, or, naming none, from the
// lines of its key in their order (the amount in proportion to the quantity each gives).
// `quantity` and `net` are positive (what goes back and what is paid out). The return is
// taken in any case; the result says whether the lines had that much left (the money to the
// cent).
enum class Taken { Fits, TooMany, TooMuchMoney };
Taken Take_Return(QVector<SoldLine>& lines, qint64 lineId, const QString& key, Money quantity, Money net);
// The same for a returned sale line (its quantity and net amount negative).
Taken Take_Return(QVector<SoldLine>& lines, const SaleLine& line);

// The lines the receipt sold, in their order, less what was returned against it so far.
QVector<SoldLine> Lines_Left(const Database& db, qint64 receipt);

}  // namespace ReceiptReturns
