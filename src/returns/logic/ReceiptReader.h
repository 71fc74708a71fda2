#pragma once

#include "sales/engine/ReceiptOwner.h"
#include "sales/engine/SaleLine.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class Database;

// A past receipt read for the return grid.
struct ReceiptRead {
    enum class Result {
        Read,         // lines are offered
        NoNumber,     // nothing typed: "请输入小票单号。"
        NotFound,     // no sold line has the number: "小票不存在。"
        NothingLeft,  // nothing sold on it is left to return: "此小票为已退货单，不可再退货。"
        InSale,       // what is left is already returned on the open sale
    };
    Result result = Result::NotFound;
    qint64 receipt = 0;
    // The return lines offered, in the receipt's order, with the points their receipt's lines
    // earned for what is returned (negated): what the return takes back. A receipt without a
    // member earned nobody points, and the points of a member deleted since are nobody's: its
    // lines take back none.
    QVector<SaleLine> lines;
    // The member of the sale on the receipt (the card of the first line that carries one) and
    // its state now; read with lines offered.
    ReceiptOwner member;

    // The message of a reading that offers nothing; empty after Read.
    QString message() const;
};

// Reads the sold lines of a receipt by its number (the typed text, trimmed) as return lines:
// quantities and amounts negated, prices as sold, the item's stock after the return, the
// business type "0", the sale date of the till and the receipt and its line as the lines'
// origin. Lines of returned goods and gifts (net amount not above 0) are skipped, and so is
// what was already returned against each line of the receipt, stored or on the open sale
// (`onSale`, its lines): a line partly returned before is offered with the rest of its
// quantity and its amounts in proportion (the rest of its points: what the member still holds
// from it, each part's points as they moved the member's, to the cent). Database errors reach
// the caller as DbError.
ReceiptRead Read_Receipt(const Database& db, const QString& typed, const QDateTime& saleDate,
                         const QVector<SaleLine>& onSale = {});

// Lines returned against a receipt that a held order of an earlier version brought back without
// the points their receipt's lines earned: each reads them from the receipt's line it names and
// takes back its share of them (all that is left, when it returns all that is left of the line),
// none when the receipt had no member or its member is gone. A line that names no line of its receipt keeps
// its points. Database errors reach the caller as DbError.
void Read_Earned_Points(const Database& db, QVector<SaleLine>& lines);
