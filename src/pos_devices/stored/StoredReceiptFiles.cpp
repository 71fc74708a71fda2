/*
 * Rebuilds the receipt files of a stored sale and has the station's template turn them into text.
 * Print_Stored_Receipt parses the number and calls Build_Stored_Receipt, which reads the sale and
 * passes it to Write_Stored_Receipt_Files. That one writes the item list, the text keys and, for a
 * sale with a delivery, the shipping keys, in that order, before the text is built. The receipt
 * files are the shared state: the earlier ones are removed before new ones are written. The
 * variant decides which values are printed and how. A sale without lines gives no value, while a
 * failed write gives an empty text and sets the error.
 */
#include "pos_devices/stored/StoredReceiptFiles.h"

#include "core/base/Formats.h"
#include "core/base/IniFile.h"
#include "core/base/TextHelpers.h"
#include "pos_devices/receipt/ReceiptFiles.h"

namespace {

using Variant = StoredReceiptVariant;

const QString Section = QStringLiteral("Text");

QString cannotWrite(const QString& path) {
    return QStringLiteral("无法写入小票文件：%1").arg(path);
}

// The item line of a sold line; the print-all job shows the discount rate with one decimal.
QString itemLine(const StoredSaleLine& line, int number, Variant variant) {
    const QString text = Receipt_Item_Line(line.item, number);
    if (variant != Variant::PrintAll)
        return text;
    // Index 5 is the sixth field between the '!' marks, so the item line must have at least six.
    // The rate is padded to the column width and the join puts the marks back, leaving the other
    // fields as they were.
    QStringList fields = text.split(u'!');
    fields[5] = Pad_Left(line.ZHE_KOU_LV.toString(1), Receipt_Column_Width);
    return fields.join(u'!');
}

// Lives for one write() call. It fills the ini object but does not save it, so the caller must
// call save() and look at its result.
class TextKeys {
public:
    TextKeys(IniFile& ini, const StoredReceipt& receipt, Variant variant)
        : m_ini(ini), m_r(receipt), m_v(variant), m_head(receipt.headLine(variant)) {}

    void write() {
        put(u"Numberic", QString::number(m_head.LIU_SHUI_HAO));
        put(u"Cashier", m_head.SHOU_YIN_YUAN);
        put(u"Date", m_head.SHI_JIAN.date().toString(Formats::Short_Date));
        put(u"Time", m_head.SHI_JIAN.time().toString(Formats::Long_Time));
        // The note is put once: here for the daily detail and the print-all job, after the points
        // for the reprint.
        if (m_v != Variant::Reprint)
            put(u"ReceiptNote", m_head.item.BEI_ZHU);
        totals();
        // Without a payment the cash, card, total and change keys are left out altogether, not put
        // as zeros.
        if (m_r.payment)
            payment(*m_r.payment);
        put(u"Salesman", m_head.XIAO_SHOU_YUAN);
        put(u"Member Card Id", m_r.firstLine().HUI_YUAN_KA_HAO);
        put(u"Member Name", m_r.memberName);
        // Points are earned by a member only: a sale without a card prints none, as at checkout.
        put(u"Current Points",
            m_r.firstLine().HUI_YUAN_KA_HAO.isEmpty() ? QString() : Receipt_Money_Text(m_r.points()));
        if (m_v == Variant::Reprint)
            put(u"ReceiptNote", m_head.item.BEI_ZHU);
        member();
    }

private:
    void put(QStringView key, const QString& value) { m_ini.writeString(Section, key.toString(), value); }
    void money(QStringView key, Money value) { put(key, Receipt_Money_Text(value)); }

    void totals() {
        const StoredTotals& t = m_r.totals;
        // The amount received is already net of discount, so the discount is added back: 90
        // received with 10 off prints a subtotal of 100.
        money(u"SubTotal", t.SHI_SHOU_JIN_E + t.ZHE_KOU_JIN_E);
        const Money tax = t.TAX1 + t.TAX2 + t.TAX3;
        money(u"Tax", tax);
        // Only the daily detail's single receipt splits the tax by its three kinds.
        const bool split = m_v == Variant::DailyDetail;
        // With taxes of 1, 2 and 3 the daily detail prints 1, 2 and 3 here; the other variants
        // print the sum, 6, under each key.
        money(u"Tax1", split ? t.TAX1 : tax);
        money(u"Tax2", split ? t.TAX2 : tax);
        money(u"Tax3", split ? t.TAX3 : tax);
        money(u"Shipping", t.YUN_FEI);
        // Both branches put the same three keys with the same values; the reprint differs just in
        // putting the quantity last.
        if (m_v == Variant::Reprint) {
            money(u"TotalDiscount", discount(tax));
            put(u"TotalDiscountRate", discountRate());
            money(u"Quantity", t.SHU_LIANG);
        } else {
            money(u"Quantity", t.SHU_LIANG);
            money(u"TotalDiscount", discount(tax));
            put(u"TotalDiscountRate", discountRate());
        }
    }

    // The lines' discounts, printed so that the receipt adds up to the total it prints.
    Money discount(Money tax) const {
        // Without a payment there is no amount due to reconcile with, so the stored discount is
        // printed as it is.
        const StoredTotals& t = m_r.totals;
        if (!m_r.payment)
            return t.ZHE_KOU_JIN_E;
        return Receipt_Printed_Discount(t.SHI_SHOU_JIN_E + t.ZHE_KOU_JIN_E, tax, t.YUN_FEI,
                                        m_r.payment->YING_SHOU_JIN_E);
    }

    QString discountRate() const {
        // The daily detail takes the rate of the whole sale, the other two the rate of the head
        // line. The reprint leaves the switch for the return below it, which prints the rate
        // unrounded, where print-all gives one decimal.
        switch (m_v) {
            case Variant::DailyDetail:
                return m_r.totals.ZHE_KOU_LV.toPlainString();
            case Variant::PrintAll:
                return m_head.ZHE_KOU_LV.toString(1);
            case Variant::Reprint:
                break;
        }
        return m_head.ZHE_KOU_LV.toPlainString();
    }

    void payment(const StoredPayment& p) {
        // A sale on credit prints the cash handed over and the debt, as its receipt did at
        // checkout, not the cash the row was raised to.
        const Money bookedDebt = m_r.debtBookedAsCash();
        // The booked debt is added, so it has to be negative to undo the raise: a cash amount of
        // 100 with a booked debt of -30 prints 70.
        money(u"Cash", p.XIAN_JIN_JIN_E + bookedDebt);
        money(u"Credit Card", p.XIN_YONG_KA_JIN_E);
        money(u"Debit Card", p.JIE_JI_KA_JIN_E);
        money(u"Gift Card", p.LI_PIN_KA_JIN_E);
        money(u"Check", p.ZHI_PIAO_JIN_E);
        money(u"Balance", p.CHU_ZHI_KA_JIN_E);
        money(u"Paypal", p.DIAN_ZI_ZHANG_HU_JIN_E);
        // The reprint goes by the sale's debts instead of the debt booked as cash, and puts both
        // Change and Debt. The one that does not apply is a zero with two decimals, so with a debt
        // the stored change is not shown.
        if (m_v == Variant::Reprint) {
            // The reprint window shows a sale on credit by its debts: the amount paid and the debt.
            const bool debts = !m_r.debts.isZero();
            money(u"PayAmount", debts ? p.SHI_SHOU_JIN_E + m_r.debts : p.SHI_SHOU_JIN_E);
            dueKeys(p);
            const QString zero = Money().toString(2);
            put(u"Change", debts ? zero : Receipt_Money_Text(p.ZHAO_LING_JIN_E));
            put(u"Debt", debts ? Receipt_Money_Text(m_r.debts) : zero);
            return;
        }
        // Corrected like the cash, so the two agree. Below, a booked debt comes first, then a
        // negative change counts as debt: without a booked debt, a change of -5 prints as Debt and
        // a change of 0 or 5 as Change.
        money(u"PayAmount", p.SHI_SHOU_JIN_E + bookedDebt);
        dueKeys(p);
        // One of change and debt.
        if (!bookedDebt.isZero())
            money(u"Debt", bookedDebt);
        else if (p.ZHAO_LING_JIN_E.isNegative())
            money(u"Debt", p.ZHAO_LING_JIN_E);
        else
            money(u"Change", p.ZHAO_LING_JIN_E);
    }

    void dueKeys(const StoredPayment& p) {
        money(u"Total", p.YING_SHOU_JIN_E);
        money(u"Payable", p.YING_SHOU_JIN_E);
    }

    // Without a member the daily detail puts zeros under the three keys, while the other variants
    // leave the keys out.
    void member() {
        if (m_r.member) {
            money(u"Total Points", m_r.member->JI_FEN);
            money(u"Card Balance", m_r.member->JIN_E);
            money(u"Available times", m_r.member->CI_SHU);
        } else if (m_v == Variant::DailyDetail) {
            for (QStringView key : {u"Total Points", u"Card Balance", u"Available times"})
                money(key, Money());
        }
    }

    // The ini object, the receipt and its head line are held by reference, so the ini object and
    // the receipt must outlive this one.
    IniFile& m_ini;
    const StoredReceipt& m_r;
    Variant m_v;
    const StoredSaleLine& m_head;
};

bool writeDelivery(const QString& path, const StoredDelivery& d) {
    IniFile ini(path);
    ini.setCacheUpdates(true);
    const QString section = QStringLiteral("Shipping");
    // The table points at the fields of d instead of copying them, so it is good only while d
    // lives. The amount is not a string and is written separately after the loop.
    const std::pair<const char16_t*, const QString*> keys[] = {
        {u"Name", &d.XING_MING},
        {u"Address", &d.DI_ZHI},
        {u"Country", &d.GUO_JIA},
        {u"State", &d.SHENG_FEN},
        {u"City", &d.CHENG_SHI},
        {u"Zip", &d.YOU_BIAN},
        {u"Phone", &d.DIAN_HUA},
        {u"Email", &d.YOU_XIANG},
        {u"IM", &d.IM_HAO},
        {u"SendCompany", &d.WU_LIU_GONG_SI},
        {u"SendPo", &d.WU_LIU_DAN_HAO},
        {u"SendDate", &d.YUN_SONG_RI_QI},
    };
    for (const auto& [key, value] : keys)
        ini.writeString(section, QString::fromUtf16(key), *value);
    ini.writeString(section, QStringLiteral("SendAmount"), Receipt_Money_Text(d.YUN_FEI));
    // Failure is reported by the save alone; the single writes are not checked.
    return ini.save();
}

// The station's title, unless it is only a shop-name placeholder: then the shop the sale was
// made in.
QString receiptTitle(const QString& title, const QString& storedShop) {
    // Trimming and lowering A to Z serve the comparison only: " [Store Name] " matches, and any
    // other title is returned with its own spaces and case.
    QString bare = title.trimmed();
    for (QChar& c : bare) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    static const QStringList shopPlaceholders = {QStringLiteral("[店铺名称]"), QStringLiteral("[公司名称]"),
                                                 QStringLiteral("[store name]"),
                                                 QStringLiteral("[company name]")};
    // The whole title has to be the placeholder; "Welcome to [store name]" stays as it is.
    return shopPlaceholders.contains(bare) ? storedShop : title;
}

}  // namespace

QString Write_Stored_Receipt_Files(const StoredReceipt& receipt, StoredReceiptVariant variant,
                                   const ReceiptStation& station, QString* error) {
    const ReceiptFiles files(station.paths);
    // Must come before the writes: a sale without a delivery writes no shipping file, so an
    // earlier one would otherwise stay and be taken for this sale's.
    files.removeTransferFiles();
    // Reports the path if the caller asked for errors and gives the empty result. Files written
    // before the failure are left in place.
    auto failed = [&](const QString& path) {
        if (error)
            *error = cannotWrite(path);
        return QString();
    };

    QStringList itemLines;
    for (qsizetype i = 0; i < receipt.lines.size(); ++i)
        itemLines << itemLine(receipt.lines[i], int(i + 1), variant);
    if (!files.writeItemsList(itemLines))
        return failed(files.itemsPath());

    IniFile ini(files.textPath());
    ini.setCacheUpdates(true);
    TextKeys(ini, receipt, variant).write();
    // The text is built below without the receipt being passed along, so its values have to be in
    // the files by then.
    if (!ini.save())
        return failed(files.textPath());
    if (receipt.delivery && !writeDelivery(files.shippingPath(), *receipt.delivery))
        return failed(files.shippingPath());

    const StationSettings& s = station.settings;
    const QString title = receiptTitle(s.Receipt_Title, receipt.firstLine().GONG_SI_MING_CHENG);
    return Build_Receipt_Text(s.Receipt_Template, title, s.Receipt_Message, station);
}

std::optional<QString> Build_Stored_Receipt(const Database& db, const ReceiptStation& station, qint32 number,
                                            StoredReceiptVariant variant, QString* error) {
    // Done ahead of the read, so the files are gone even when the read throws. The other variants
    // keep the earlier files until there are lines to write.
    if (variant == StoredReceiptVariant::DailyDetail)
        ReceiptFiles(station.paths).removeTransferFiles();
    const StoredReceipt receipt = Read_Stored_Receipt(db, number);
    if (receipt.lines.isEmpty())
        return std::nullopt;
    // The optional holds a value even when a file could not be written; callers must check the
    // error before using the text.
    return Write_Stored_Receipt_Files(receipt, variant, station, error);
}

void Print_Stored_Receipt(const Database& db, const ReceiptStation& station, const QString& number,
                          UserPrompts& prompts, const std::function<void(const QString& text)>& print) {
    if (number.trimmed().isEmpty())
        return;
    const std::optional<qint32> n = Receipt_Number_Of(number);
    std::optional<QString> text;
    QString error;
    if (n) {
        text = Build_Stored_Receipt(db, station, *n, StoredReceiptVariant::DailyDetail, &error);
    } else {
        // A number that does not parse never reaches Build_Stored_Receipt, so the removal it does
        // for the daily detail is done here.
        ReceiptFiles(station.paths).removeTransferFiles();
    }
    if (!text) {
        prompts.message(No_Such_Receipt_Text);
        return;
    }
    // Checked after the text, since a failed write returns an empty text and not an absent one;
    // without this the empty text would go to print.
    if (!error.isEmpty()) {
        prompts.message(error);
        return;
    }
    print(*text);
}
