/*
 * Turns a sale and its payment into the values of a receipt and maintains the station's
 * last-receipt files. Receipt_Data only copies and converts what the two structs hold and reads no
 * database; Write_Sale_Receipt passes its result on to the receipt writer. Write_Receipt_Note and
 * Keep_Last_Receipt share one key of the receipt text file: the first sets the note and the second
 * removes it, so whatever needs the note has to read it before Keep_Last_Receipt runs.
 */
#include "checkout/posting/CheckoutReceipt.h"

#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/db/Database.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptWriter.h"

namespace CheckoutReceipt {

namespace {

const QString Text_Section = QStringLiteral("Text");
const QString Note_Key = QStringLiteral("ReceiptNote");

// Prices, quantity and the paid amount go from double to Money here, while the discount rate and
// discount amount are passed on unconverted.
ReceiptLine receiptLine(const SaleLine& l) {
    ReceiptLine r;
    r.PIN_MING = l.PIN_MING;
    r.SHOU_JIA = Money::fromDouble(l.SHOU_JIA);
    r.SHU_LIANG = Money::fromDouble(l.SHU_LIANG);
    r.SHI_SHOU_JIN_E = Money::fromDouble(l.SHI_SHOU_JIN_E);
    r.YUAN_JIA = Money::fromDouble(l.YUAN_JIA);
    r.ZHE_KOU_LV = l.ZHE_KOU_LV;
    r.ZHE_KOU_JIN_E = l.ZHE_KOU_JIN_E;
    r.DAN_WEI = l.DAN_WEI;
    r.GUI_GE = l.GUI_GE;
    r.BEI_ZHU = l.BEI_ZHU;
    r.TIAO_MA = l.TIAO_MA;
    return r;
}

}  // namespace

ReceiptData Receipt_Data(const CheckoutSale& sale, const CheckoutPayment& payment, qint64 receiptNumber) {
    ReceiptData d;
    d.businessType = int(payment.type);
    d.receiptNumber = receiptNumber;
    d.saleTime = payment.paymentTime;
    d.cashier = sale.header.cashier;
    d.salesman = sale.header.salesman;
    d.subtotal = sale.order.subtotal;
    d.discountRate = sale.order.discountRate;
    d.tax = sale.order.tax;
    d.shipping = sale.order.shipping;
    d.total = sale.order.total;
    d.quantity = sale.order.quantity;
    d.points = sale.order.points;
    // Expects amounts after Book_Debt when the sale is on credit. With 100 due and 60 handed over,
    // the debt is -40 and the cash was raised to 100, so the receipt gets cash 60 and change -40;
    // a.change() would give 0 by then.
    const PaymentAmounts& a = payment.amounts;
    d.payable = a.due;
    // On credit the unpaid rest was booked as cash: the receipt shows the cash handed over and
    // the debt.
    d.cash = payment.debt ? a[Tender::Cash] - payment.debt->abs() : a[Tender::Cash];
    d.creditCard = a[Tender::CreditCard];
    d.debitCard = a[Tender::DebitCard];
    d.check = a[Tender::Cheque];
    d.storedValue = a[Tender::StoredValue];
    d.giftCard = a[Tender::GiftCard];
    d.electronicAccount = a[Tender::ElectronicAccount];
    // On credit the receipt shows the debt as the (negative) change.
    d.change = payment.debt ? *payment.debt : a.change();
    d.memberCardBox = sale.header.cardNumber;
    // The card box text above is kept even when no member matches it; a member row is added only
    // on a match. Its values come from the row held in the sale, not from a new read.
    if (const SaleMember* m = sale.memberAtSale()) {
        ReceiptMember r;
        r.KA_HAO = m->row.value(QStringLiteral("KA_HAO")).toString();
        r.XING_MING = m->row.value(QStringLiteral("XING_MING")).toString();
        r.JI_FEN = toMoney(m->row.value(QStringLiteral("JI_FEN")));
        r.JIN_E = toMoney(m->row.value(QStringLiteral("JIN_E")));
        r.CI_SHU = toMoney(m->row.value(QStringLiteral("CI_SHU")));
        d.memberRows << r;
    }
    for (const SaleLine& l : sale.lines)
        d.lines << receiptLine(l);
    return d;
}

QString Write_Sale_Receipt(const ReceiptData& data, const StationPaths& paths,
                           const StationSettings& settings, QString* error) {
    return Write_Receipt_Files(data, ReceiptStation{paths, settings}, error);
}

bool Keep_Last_Receipt(const StationPaths& paths, const QString& text, std::optional<qint64> receiptNumber,
                       QString* error) {
    const ReceiptFiles files(paths);
    bool ok = files.writeLastReceipt(text);
    if (!ok && error)
        *error = QStringLiteral("无法写入小票文件：%1").arg(files.lastReceiptPath());
    // The number is written only after the text succeeded. Without a number the id file stays as
    // it was and still names an earlier sale.
    if (ok && receiptNumber && !files.writeLastReceiptId(*receiptNumber)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法写入小票文件：%1").arg(files.lastReceiptIdPath());
    }
    // Runs even when a write above failed, and does not affect the returned result.
    IniFile note(files.textPath());
    if (!note.readString(Text_Section, Note_Key).isEmpty())
        note.deleteKey(Text_Section, Note_Key);
    return ok;
}

bool Write_Receipt_Note(const StationPaths& paths, const QString& note) {
    return IniFile(ReceiptFiles(paths).textPath()).writeString(Text_Section, Note_Key, note);
}

}  // namespace CheckoutReceipt
