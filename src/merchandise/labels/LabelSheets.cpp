/*
 * Holds the fixed table of A4 layouts; each row's grid matches its caption, such as 3 x 8 = 24.
 */
#include "merchandise/labels/LabelSheets.h"

using namespace Qt::StringLiterals;

const QVector<LabelSheet>& Label_Sheets() {
    // Built on the first call and kept, so references to its entries, as the menu holds, stay
    // valid.
    static const QVector<LabelSheet> sheets{
        {u"MenuItem_Barcode_3_8"_s, u"MenuItem_Barcodes_3_8"_s, u"A4-3列*8行=24个 (最长可打印13位条码)"_s,
         u"barcode_code128b.lrf"_s, u"code128b.lrf"_s, 3, 8, 13},
        {u"MenuItem_Barcode_5_13"_s, u"MenuItem_Barcodes_5_13"_s, u"A4-5列*13行=65个 (最长可打印9位条码)"_s,
         u"barcode_code128b_5_13.lrf"_s, u"code128b_5_13.lrf"_s, 5, 13, 9},
        {u"MenuItem_Barcode_5_9"_s, u"MenuItem_Barcodes_5_9"_s, u"A4-5列*9行=45个(最长可打印9位条码)"_s,
         u"barcode_code128b_5_9.lrf"_s, u"code128b_5_9.lrf"_s, 5, 9, 9},
    };
    return sheets;
}
