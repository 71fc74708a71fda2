/*
 * Stores a sale in the receipt files and then has the receipt text built from the station's
 * template. The item lines go out first, then the sale's keys are gathered in one ini object and
 * saved together, and only after both writes succeed is the text built. The helpers share that ini
 * object and its section, and each fills one group of keys. Because the ini file keeps its old
 * content, the helpers write their keys on each sale, even when the value is zero or empty.
 */
#include "pos_devices/receipt/ReceiptWriter.h"

#include "core/base/Formats.h"
#include "core/base/IniFile.h"
#include "pos_devices/receipt/ReceiptFiles.h"

namespace {

const QString Section = QStringLiteral("Text");

QString cannotWrite(const QString& path) {
    return QStringLiteral("无法写入小票文件：%1").arg(path);
}

void writeTotals(IniFile& ini, const ReceiptData& d) {
    ini.writeString(Section, QStringLiteral("SubTotal"), Receipt_Money_Text(d.subtotal));
    // The discount is derived from subtotal, tax, shipping and total, so that it fits the other
    // printed amounts; it is not read from a discount field of the sale.
    ini.writeString(Section, QStringLiteral("TotalDiscount"),
                    Receipt_Money_Text(Receipt_Printed_Discount(d.subtotal, d.tax, d.shipping, d.total)));
    ini.writeString(Section, QStringLiteral("TotalDiscountRate"), d.discountRate.toString(0));
    const QString tax = Receipt_Money_Text(d.tax);
    ini.writeString(Section, QStringLiteral("Tax"), tax);
    // The sale keeps no split by tax: each of the three taxes shows the sale's whole tax.
    ini.writeString(Section, QStringLiteral("Tax1"), tax);
    ini.writeString(Section, QStringLiteral("Tax2"), tax);
    ini.writeString(Section, QStringLiteral("Tax3"), tax);
    ini.writeString(Section, QStringLiteral("Shipping"), Receipt_Money_Text(d.shipping));
    ini.writeString(Section, QStringLiteral("Payable"), Receipt_Money_Text(d.payable));
    ini.writeString(Section, QStringLiteral("Total"), Receipt_Money_Text(d.total));
    ini.writeString(Section, QStringLiteral("Quantity"), Receipt_Money_Text(d.quantity));
}

void writeTenders(IniFile& ini, const ReceiptData& d) {
    ini.writeString(Section, QStringLiteral("Cash"), Receipt_Money_Text(d.cash));
    ini.writeString(Section, QStringLiteral("Credit Card"), Receipt_Money_Text(d.creditCard));
    ini.writeString(Section, QStringLiteral("Debit Card"), Receipt_Money_Text(d.debitCard));
    ini.writeString(Section, QStringLiteral("Gift Card"), Receipt_Money_Text(d.giftCard));
    ini.writeString(Section, QStringLiteral("Check"), Receipt_Money_Text(d.check));
    ini.writeString(Section, QStringLiteral("Balance"), Receipt_Money_Text(d.storedValue));
    ini.writeString(Section, QStringLiteral("Paypal"), Receipt_Money_Text(d.electronicAccount));
    // PayAmount adds up all seven tenders: 50 in cash and 30 by debit card give 80. The change
    // below is taken from the sale data and not worked out from this sum.
    const Money paid =
        d.cash + d.creditCard + d.debitCard + d.check + d.storedValue + d.giftCard + d.electronicAccount;
    ini.writeString(Section, QStringLiteral("PayAmount"), Receipt_Money_Text(paid));

    // On a sale on credit the change is negative: it prints as the debt, and the debt key
    // comes first.
    const QString zero = Money().toString(2);
    // Both branches write both keys, so neither keeps the value of an earlier sale. A change of
    // -40 gives Debt -40 and Change 0; a change of 5 gives Change 5 and Debt 0.
    if (d.change.isNegative()) {
        ini.writeString(Section, QStringLiteral("Debt"), Receipt_Money_Text(d.change));
        ini.writeString(Section, QStringLiteral("Change"), zero);
    } else {
        ini.writeString(Section, QStringLiteral("Change"), Receipt_Money_Text(d.change));
        ini.writeString(Section, QStringLiteral("Debt"), zero);
    }
}

void writeMember(IniFile& ini, const ReceiptData& d) {
    // A member counts only when a card was entered and the lookup gave exactly one row; no match
    // or several matches are treated as no member.
    const bool hasMember = !d.memberCardBox.trimmed().isEmpty() && d.memberRows.size() == 1;
    const ReceiptMember m = hasMember ? d.memberRows.first() : ReceiptMember();
    // Without a member the keys are still written, but as empty text, which replaces the previous
    // customer's values in the kept file.
    auto value = [&](const QString& text) { return hasMember ? text : QString(); };
    ini.writeString(Section, QStringLiteral("Member Card Id"), value(m.KA_HAO));
    ini.writeString(Section, QStringLiteral("Member Name"), value(m.XING_MING));
    ini.writeString(Section, QStringLiteral("Current Points"), value(d.points.toString(2)));
    // The member row is taken as the state before this sale: 100 points plus 12.5 earned print as
    // 112.50, and a balance of 200 less 50 paid from stored value prints as 150.00.
    ini.writeString(Section, QStringLiteral("Total Points"), value((m.JI_FEN + d.points).toString(2)));
    ini.writeString(Section, QStringLiteral("Card Balance"), value((m.JIN_E - d.storedValue).toString(2)));
    ini.writeString(Section, QStringLiteral("Available times"), value(m.CI_SHU.toString(2)));
}

}  // namespace

// `error` may be null and is set only when a write fails. The early return for another business
// type leaves it untouched, so a caller that tells the two empty results apart must clear it
// first.
QString Write_Receipt_Files(const ReceiptData& data, const ReceiptStation& station, QString* error) {
    if (data.businessType != 0)
        return QString();
    const ReceiptFiles files(station.paths);

    QStringList itemLines;
    // Item numbers start at 1 and follow the order of the sale's lines.
    for (qsizetype i = 0; i < data.lines.size(); ++i)
        itemLines << Receipt_Item_Line(data.lines[i], int(i + 1));
    if (!files.writeItemsList(itemLines)) {
        if (error)
            *error = cannotWrite(files.itemsPath());
        return QString();
    }

    // The file is not emptied: keys written by others (the receipt note) keep their values.
    IniFile ini(files.textPath());
    ini.setCacheUpdates(true);
    ini.writeString(Section, QStringLiteral("Numberic"), QString::number(data.receiptNumber));
    ini.writeString(Section, QStringLiteral("Cashier"), data.cashier);
    ini.writeString(Section, QStringLiteral("Date"), data.saleTime.date().toString(Formats::Short_Date));
    ini.writeString(Section, QStringLiteral("Time"), data.saleTime.time().toString(Formats::Long_Time));
    writeTotals(ini, data);
    writeTenders(ini, data);
    ini.writeString(Section, QStringLiteral("Salesman"), data.salesman);
    writeMember(ini, data);
    // All keys have to be set before this save. If it fails, the items list already holds the new
    // sale, so returning here keeps a receipt from mixing it with older totals.
    if (!ini.save()) {
        if (error)
            *error = cannotWrite(files.textPath());
        return QString();
    }

    const StationSettings& s = station.settings;
    // The builder is handed no sale data, only the station and its template texts, so it has to
    // run after both files are written.
    return Build_Receipt_Text(s.Receipt_Template, s.Receipt_Title, s.Receipt_Message, station);
}
