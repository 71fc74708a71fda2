#pragma once

#include "sales/engine/SaleLine.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class StationPaths;

// Held orders: one file per held sale in the station's orders/ folder, named by the cashier
// with the extension .ord, in the dataset CSV format; the held-order window reads it back. A
// file holds the sale's lines from TIAO_MA to JIN_JIA (the record id is not written) and, after
// them, what a line carries beyond the record (the origin of a line returned against a receipt,
// its own price while the order discount prices it) and, repeated on every line, the sale's
// boxes that its lines do not give back (HeldSale), the receipt number and posting token of a
// sale whose payment had an unknown outcome among them.
namespace HeldOrders {
inline const QString Folder = QStringLiteral("orders");
inline const QString Extension = QStringLiteral(".ord");
inline const QString Name_Refused =
    QStringLiteral("单据名称不能含有 \\ / : * ? \" < > | 等字符，不能含有“..”，也不能以“.”开头。");
inline const QString Name_Too_Long = QStringLiteral("单据名称太长，请输入短一些的名称。");
}  // namespace HeldOrders

// The default name of a held order: the local date and time of one clock reading,
// "YYYYMMDD_hhmmss" (20240105_143000).
QString Default_Held_Order_Name(const QDateTime& now);

// Why a name cannot name a held order file (empty when it can): a path separator, "..", a
// leading ".", a character that file systems refuse (: * ? " < > | and control characters),
// or a name too long for a file name. A typed name never leaves the orders folder.
QString Held_Order_Name_Problem(const QString& name);

// The file of a held order: <station>/orders/<name>.ord; an existing file whose name differs
// only in letter case is that file (names compare without case, as on the tills' other systems).
QString Held_Order_Path(const StationPaths& paths, const QString& name);

// The boxes of a held sale that its recall gives the sale again: the price type, the salesman,
// the order rate (Edit_Discount_Rate), the member and its tax exemption taken at the sale; and
// the receipt number and the posting token (PostingMark) of the sale while it is not known
// whether a payment stored it.
struct HeldSale {
    int priceType = 0;
    QString salesman;
    Money discountRate;
    bool taxExempt = false;
    qint64 receiptNumber = 0;  // drawn for the sale and perhaps stored already; 0: none
    // The member's card, empty for a sale without a member; nothing in a file held before the
    // member was kept with the boxes (the sale's current line gives it then).
    std::optional<QString> memberCard = std::nullopt;
    // Stored with the sale's payment row under receiptNumber; empty in a file held before the
    // token was kept (the payment rows of that version carry none).
    QString postingToken = QString();

    bool operator==(const HeldSale&) const = default;
};

// Writes the lines and the sale's boxes whole (a temporary file renamed over the target).
// Returns the message to show; empty when the file was written.
QString Write_Held_Order(const QString& path, const QVector<SaleLine>& lines,
                         const std::optional<HeldSale>& sale = std::nullopt);

struct HeldOrder {
    QVector<SaleLine> lines;
    std::optional<HeldSale> sale;  // nothing in a file held without the sale's boxes
    QString message;               // why the file could not be read; empty when every line was read
    bool ok() const { return message.isEmpty(); }
};

// Reads a held order back, in UTF-8 or the legacy code page. A file that does not read whole
// gives no lines and the reader's message; one far larger than any sale is refused unread. Files
// written before the columns after the record were kept read whole, without them.
HeldOrder Read_Held_Order(const QString& path);

// The boxes a held sale comes back with: those the file keeps; for a file that keeps none (held
// by an earlier version) those its lines give: the price type of its last line sold at the till
// (a line returned against a receipt carries the receipt's), the salesman and rate of its last
// line, no tax exemption.
HeldSale Held_Sale(const HeldOrder& order);
