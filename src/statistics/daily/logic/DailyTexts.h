#pragma once

#include "core/base/Dataset.h"

#include <QString>
#include <QVector>

#include <functional>

// The texts the daily detail builds from what its controls show: the day statement, the
// summary after all receipts, the member information, the status lines and the printouts'
// memo texts.
namespace DailyTexts {

// What a control shows: a label's caption, an edit's, combo box's or date input's text, by
// component name ("Label_Date", "Edit_Orders_Count").
using Shown = std::function<QString(const QString& name)>;

inline const QString Separator = QStringLiteral("--------------------------------");

// The 29 lines of the day statement, each ended by CR LF.
QString Day_Statement(const Shown& shown);
// The block printed after all receipts of the list: CR LF twice, then the statement's lines
// without the empty one before the signature, parted by CR and ending with ".".
QString Print_All_Summary(const Shown& shown);

// The member information message from a member row (HUI_YUAN_BIAO columns by name); totals
// that are NULL read 0.
QString Member_Information(const Dataset& member, int row);

// Status panel 1 of the receipts list and of the line lists for a row (plain field texts).
QString Receipt_Status(const Dataset& rows, int row);
QString Line_Status(const Dataset& rows, int row, qint64 position);
// A field's plain text: amounts without trailing zeros (12.5), dates in the short format.
QString Plain_Text(const Dataset& rows, int row, const QString& field);

struct Memo {
    QString name;
    QString text;
};
struct Printout {
    QString file;
    QString missingEnd = QStringLiteral("。");  // what follows the file name in the message
    QVector<Memo> memos;
    QStringList valueMemos;  // memos printed with the money format
};

// The four list printouts. `profitShown` is whether the profit figures are revealed;
// `receipt` and `date` are the current line's receipt number and sale date as text.
Printout All_Lines_Report(const Shown& shown, bool profitShown);
Printout Receipt_Lines_Report(const Shown& shown, const QString& receipt);
Printout Receipts_Report(const Shown& shown);
Printout Sales_List(const Shown& shown, const QString& receipt, const QString& date);
// The delivery note from the receipt's delivery row (SONG_HUO_BIAO columns by name).
Printout Delivery_Note(const Dataset& delivery, int row);

}  // namespace DailyTexts
