#pragma once

#include "sales/engine/SaleLine.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class StationPaths;

// Held orders: one file per held sale in the station's orders/ folder, named by the cashier
// with the extension .ord. A file holds the sale's lines from TIAO_MA to JIN_JIA (the record
// id is not written) and, after them, the origin of a line returned against a receipt, in the
// dataset CSV format; the held-order window reads it back.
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

// Writes the lines whole (a temporary file renamed over the target). Returns the message to
// show; empty when the file was written.
QString Write_Held_Order(const QString& path, const QVector<SaleLine>& lines);

struct HeldOrder {
    QVector<SaleLine> lines;
    QString message;  // why the file could not be read; empty when every line was read
    bool ok() const { return message.isEmpty(); }
};

// Reads a held order back, in UTF-8 or the legacy code page. A file that does not read whole
// gives no lines and the reader's message; one far larger than any sale is refused unread.
HeldOrder Read_Held_Order(const QString& path);

// The price type a held sale was priced by, which its recall gives the sale: that of its last
// line (a line takes the price type it is entered or re-priced with); 0 without lines.
int Held_Price_Type(const QVector<SaleLine>& lines);
