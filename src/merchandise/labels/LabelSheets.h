#pragma once

#include <QString>
#include <QVector>

// The A4 label sheets labels are printed on: the layout's caption, the templates of the item
// list's labels and of the label list window, and the sheet's grid.
struct LabelSheet {
    QString menuItem;      // the label window's and the item list's print entry
    QString itemMenuItem;  // the item list's context menu entry that clicks menuItem
    QString caption;
    QString itemTemplate;  // labels of the item list's current item
    QString listTemplate;  // labels of the label list window
    int columns = 0;
    int rows = 0;
    int longestBarcode = 0;  // characters a label's barcode prints whole

    int perSheet() const { return columns * rows; }
};

// The three layouts, in menu order: 3 x 8, 5 x 13, 5 x 9.
const QVector<LabelSheet>& Label_Sheets();

// The memo the label templates show the price's caption in, its text, and the value memo the
// money format is given to.
inline const QString Label_Price_Memo = QStringLiteral("Memo_LING_SHOU_JIA");
inline const QString Label_Price_Caption = QStringLiteral("零售价 :");
inline const QString Label_Price_Value_Memo = QStringLiteral("Memo_LING_SHOU_JIA_VALUE");
