#pragma once

#include <QString>
#include <QtGlobal>

// What a sale's posting is known by. A drawn receipt number is not enough: a server that dies
// before anything commits after the draw hands the same number out again once it is back, so
// another till's sale may be stored under it. The token, a random value of the sale's own, is
// stored with its payment row (ZHI_FU_BIAO.JIE_ZHANG_BIAO_SHI) in the posting's transaction: a
// payment row under the number with this token is this sale's, and no other is.
struct PostingMark {
    qint64 receiptNumber = 0;  // drawn for the sale; 0: none yet
    QString token;             // made by the sale's first posting; empty: none yet (or a sale
                               // held by an earlier version, whose rows carry none)
    // A posting of the sale may be stored under the number: its outcome was not learnt (the
    // connection lost at its commit), or it was stored. Posting the sale again then looks for
    // its rows first.
    bool mayBeStored = false;
    // The opening of the connection (Database::openSerial) the number was drawn on. The number is
    // posted under again only on that opening: after a lost connection the server may have
    // restarted and handed it to another till.
    quint64 drawnOn = 0;
};

// The receipt numbers of the sales stored with a token, each once: a trigger on the payments
// adds a sale's number as its payment row is stored, so two tills that drew the same number (the
// generator went back) cannot both store it. The second one's payment waits for the first till's
// commit and is then refused; its posting draws another number. Rows stored before keep their
// numbers as they are (a shop may hold numbers twice already). A number stays taken when its sale
// is deleted.
inline const QString Sale_Numbers_Table = QStringLiteral("LIU_SHUI_HAO_BIAO");
inline const QString Sale_Numbers_Trigger = QStringLiteral("LIU_SHUI_HAO_WEI_YI");
