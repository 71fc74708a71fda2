#pragma once

#include "core/base/Money.h"
#include "core/base/StationPaths.h"
#include "pos_devices/receipt/ReceiptData.h"

#include <QString>
#include <QStringList>

// Width to which receipt writers pad their money texts; 0 adds no spaces.
inline constexpr int Receipt_Column_Width = 0;

// A money text ("0.00") padded to Receipt_Column_Width.
QString Receipt_Money_Text(Money value);
// The order discount a receipt prints: what makes it add up on its face, subtotal less
// discount plus tax and shipping giving the total, each as printed (to the cent). It holds
// every discount the lines carry: the order discount, a member price on a line that takes no
// part in discounts, a gift, and on a refund the discount paid back.
Money Receipt_Printed_Discount(Money subtotal, Money tax, Money shipping, Money total);
// One line of receipts/items_list.txt: twelve fields joined by "!". A "!" inside a text
// field becomes the full-width "！" and a line break a blank, so no value can split the
// line or the file.
QString Receipt_Item_Line(const ReceiptLine& line, int lineNumber);

// The five receipt files of the station's receipts/ folder. All hold UTF-8 text without
// byte-order mark and with CR LF line ends; each is written whole.
class ReceiptFiles {
public:
    explicit ReceiptFiles(const StationPaths& paths);

    QString textPath() const;           // receipt_text.ini, section Text
    QString shippingPath() const;       // shipping_information.ini, section Shipping
    QString itemsPath() const;          // items_list.txt, one item line per sale line
    QString lastReceiptPath() const;    // last_receipt.txt
    QString lastReceiptIdPath() const;  // last_receipt_id.ini, section receipt, key id

    // Replaces the items file with these lines; false when it cannot be written.
    bool writeItemsList(const QStringList& itemLines) const;
    bool writeLastReceipt(const QString& text) const;
    bool writeLastReceiptId(qint64 receiptNumber) const;
    // Removes the three transfer files (text, shipping, items), so no value of an
    // earlier receipt survives.
    void removeTransferFiles() const;

private:
    bool writeWhole(const QString& path, const QString& text) const;

    StationPaths m_paths;
};
