// Sales rung up with the sale engine, posted and printed through the checkout code, then
// rebuilt from their stored rows for the daily detail and the reprint window: the rebuilt
// receipt is the checkout's receipt but for the values a rebuild reads elsewhere.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/posting/CheckoutReceipt.h"
#include "core/base/IniFile.h"
#include "core/base/StationSettings.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/stored/StoredReceiptFiles.h"
#include "sales/engine/ItemEntry.h"
#include "sales/engine/MemberLookup.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

Money m(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

// Every receipt value on a line of its own, named by its key, then the item block.
const QString Template =
    uR"([小票标题]
Numberic:[Numberic]
Cashier:[Cashier]
Date:[Date] [Time]
SubTotal:[Subtotal]
Quantity:[Quantity]
Tax:[Tax]
Tax1:[Tax1]
Tax2:[Tax2]
Tax3:[Tax3]
Shipping:[Shipping]
ReceiptNote:[ReceiptNote]
Total:[Total]
Payable:[应收]
Capitals:[大写金额]
Cash:[Cash]
Credit Card:[Credit Card]
Balance:[Balance]
Change:[Change]
Debt:[Debt]
PayAmount:[PayAmount]
TotalDiscount:[TotalDiscount]
TotalDiscountRate:[TotalDiscountRate]
Salesman:[Salesman]
Member Card Id:[Member Card Id]
Member Name:[Member Name]
Current Points:[Current Points]
Total Points:[Total Points]
Card Balance:[Card Balance]
Available times:[Available Times]
Name:[Consignee]
Address:[Address]
City:[City]
Phone:[Phone]
SendCompany:[SendCompany]
SendPo:[SendPo]
SendDate:[SendDate]
[序号] [Desc] [Qty] [Price] [Amount] [SalePrice] [DisRate] [Dis] [unit] [spec] [note] [barcode]
[Additional Message]
)"_s.replace(u"\n"_s, u"\r\n"_s);

// The three receipt files and the text of one receipt.
struct Receipt {
    QString text;
    QMap<QString, QString> values;    // receipt_text.ini [Text]
    QMap<QString, QString> shipping;  // shipping_information.ini [Shipping]
    QString items;                    // items_list.txt
};

// A section's values; a key written empty reads as a missing one.
QMap<QString, QString> iniValues(const QString& path, const QString& section) {
    const IniFile ini(path);
    QMap<QString, QString> values;
    for (const QString& key : ini.keys(section)) {
        if (const QString value = ini.readString(section, key); !value.isEmpty())
            values.insert(key, value);
    }
    return values;
}

Receipt snapshot(const StationPaths& paths, const QString& text) {
    const ReceiptFiles files(paths);
    Receipt r;
    r.text = text;
    r.values = iniValues(files.textPath(), u"Text"_s);
    r.shipping = iniValues(files.shippingPath(), u"Shipping"_s);
    QFile items(files.itemsPath());
    if (items.open(QIODevice::ReadOnly))
        r.items = QString::fromUtf8(items.readAll());
    return r;
}

// The receipt's lines by their label (the text before the first ':'); other lines by
// themselves.
QMap<QString, QString> textLines(const QString& text) {
    QMap<QString, QString> lines;
    for (const QString& line : text.split(u"\r\n"_s)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            lines.insert(line.left(colon), line.mid(colon + 1));
        else
            lines.insert(line, line);
    }
    return lines;
}

using Differences = QMap<QString, QString>;  // key -> value of the rebuild; null: not written

// The three sales of the test, checked out in this order.
enum class Sale {
    MemberWithReturn,  // member, two taxed items, one item returned, part paid from the card, a line note
    Credit,            // the same member, on credit
    Delivery,          // no member, 12.5 % off, a shipping charge, delivery data and a receipt note
};

}  // namespace

class StoredReceiptRoundtripTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_t.reset(); }
    void rebuildIsTheCheckoutReceipt_data();
    void rebuildIsTheCheckoutReceipt();

private:
    Database& db() { return m_t->db(); }
    // Rings up a sale in the sale engine and posts and prints it as checkout does.
    Receipt checkout(Sale kind, qint64* number);
    // Compares a rebuild with the checkout's receipt: equal but for `differences`.
    void compare(const Receipt& atCheckout, const Receipt& rebuilt, const Differences& differences);

    std::unique_ptr<TestDb> m_t;
    StationSettings m_settings;
};

void StoredReceiptRoundtripTest::init() {
    m_t = std::make_unique<TestDb>();
    db().exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, '增值税', 10, 1)"_s);
    db().exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (2, '消费税', 5, 1)"_s);
    db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, DAN_WEI, GUI_GE, "
        "KU_CUN_SHU_LIANG, SHUI_LV1, SHUI_LV2, ZHUANG_TAI) VALUES (1, '6901', '可乐', 5, 3, '瓶', '500ml', "
        "100, "
        "'增值税', '消费税', 1)"_s);
    db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, DAN_WEI, GUI_GE, "
        "KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (2, '6902', '雪碧', 8, 6, '瓶', '330ml', 100, 1)"_s);
    db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, DIAN_HUA, DI_ZHI, JIN_E, JI_FEN, CI_SHU, "
        u"ZHUANG_TAI) "
        "VALUES (7, 'V007', '张三', '13800000000', '解放路1号', 200, 10, 2, 1)"_s);
    m_settings = StationSettings();
    m_settings.Receipt_Template = Template;
    m_settings.Receipt_Title = u"欢迎光临"_s;
    m_settings.Receipt_Message = u"谢谢惠顾"_s;
    m_settings.Company_Name = u"测试超市"_s;
}

Receipt StoredReceiptRoundtripTest::checkout(Sale kind, qint64* number) {
    ItemCatalog catalog(db());
    SaleEngine engine(m_settings, catalog);
    SaleHeader& h = engine.header();
    h.cashier = u"admin"_s;
    h.till = u"01"_s;
    h.salesman = u"S01"_s;
    h.companyName = u"测试超市"_s;
    h.saleDate = QDateTime(QDate(2026, 6, 18), QTime());
    if (kind != Sale::Delivery) {
        h.cardNumber = u"V007"_s;
        const QVector<QVariantMap> found = MemberLookup(db()).find(u"V007"_s);
        if (found.size() != 1)
            qFatal("member not found");
        engine.attachMember(Sale_Member(found.first()));
    }
    for (const QString& scan : {u"6901"_s, u"6901"_s, u"6902"_s}) {
        if (Enter_Item_Text(engine, catalog, scan).kind != EntryOutcome::Kind::Added)
            qFatal("item not added");
    }
    const StationPaths& paths = m_t->paths();
    if (kind == Sale::MemberWithReturn) {
        engine.lines().setCurrent(1);
        if (!engine.runLineCommand(LineCommand::ReturnItem))
            qFatal("return refused");
    }
    if (kind == Sale::Delivery) {
        engine.setShipping(m("6"));
        // As the shipping dialog and the receipt note (Insert) of the payment window leave them.
        IniFile ini(ReceiptFiles(paths).shippingPath());
        for (const auto& [key, value] : {std::pair{u"Name"_s, u"王五"_s},
                                         {u"Address"_s, u"解放路8号"_s},
                                         {u"City"_s, u"杭州"_s},
                                         {u"Phone"_s, u"13700000000"_s},
                                         {u"SendCompany"_s, u"顺丰"_s},
                                         {u"SendPo"_s, u"SF123"_s},
                                         {u"SendDate"_s, u"2026-06-19"_s},
                                         {u"SendAmount"_s, u"6"_s}})
            ini.writeString(u"Shipping"_s, key, value);
        // 12.5 % off, typed into the rate box.
        ScriptedPrompts prompts;
        if (engine.leaveRateBox(u"12.5"_s, prompts) != SaleEngine::BoxExit::Done ||
            !prompts.messages.isEmpty())
            qFatal("rate refused");
        engine.rewriteField(SaleLineFields::indexOf(u"BEI_ZHU"_s), u"放门卫"_s);
        if (!CheckoutReceipt::Write_Receipt_Note(paths, u"放门卫"_s))
            qFatal("no note");
    }

    CheckoutSale sale;
    sale.lines = engine.lines().lines();
    sale.header = engine.header();
    sale.order = engine.order();
    sale.member = engine.member();
    if (kind == Sale::MemberWithReturn)
        sale.lines.first().BEI_ZHU = u"不要袋"_s;  // a line's own note, as the line editor leaves it
    sale.hasShipping = kind == Sale::Delivery;
    CheckoutPayment pay;
    pay.amounts.due = sale.order.total;
    pay.memberCardId = sale.header.cardNumber;
    pay.tillId = u"01"_s;
    pay.userCode = u"admin"_s;
    pay.companyName = u"测试超市"_s;
    pay.salesman = u"S01"_s;
    pay.paymentTime = QDateTime(QDate(2026, 6, 18), QTime(10, 20, 30));
    switch (kind) {
        case Sale::MemberWithReturn:
            pay.amounts[Tender::StoredValue] = m("2");
            pay.numbers.CHU_ZHI_KA_HAO = u"V007"_s;
            pay.amounts[Tender::Cash] = m("5");
            break;
        case Sale::Credit:
            pay.amounts[Tender::Cash] = m("10");
            pay.debtor.name = u"李四"_s;
            Book_Debt(pay);
            break;
        case Sale::Delivery:
            pay.amounts[Tender::Cash] = m("100");
            break;
    }

    *number = CheckoutPosting::Draw_Receipt_Number(db());
    std::optional<DeliveryData> delivery;
    if (sale.hasShipping)
        delivery = CheckoutPosting::Read_Delivery_Data(paths, pay.paymentTime);
    CheckoutPosting::Post_Sale(db(), sale, delivery, pay, *number);
    QString error;
    const QString text = CheckoutReceipt::Write_Sale_Receipt(
        CheckoutReceipt::Receipt_Data(sale, pay, *number), paths, m_settings, &error);
    if (!error.isEmpty() || text.isEmpty())
        qFatal("no receipt: %s", qPrintable(error));
    const Receipt r = snapshot(paths, text);
    if (!CheckoutReceipt::Keep_Last_Receipt(paths, text, *number, &error))
        qFatal("%s", qPrintable(error));
    QFile::remove(ReceiptFiles(paths).shippingPath());
    return r;
}

void StoredReceiptRoundtripTest::compare(const Receipt& atCheckout, const Receipt& rebuilt,
                                         const Differences& differences) {
    QMap<QString, QString> expected = atCheckout.values;
    for (auto it = differences.begin(); it != differences.end(); ++it) {
        if (it.value().isNull())
            expected.remove(it.key());
        else
            expected.insert(it.key(), it.value());
    }
    QCOMPARE(rebuilt.values, expected);
    QCOMPARE(rebuilt.items, atCheckout.items);
    // The delivery file is written from the stored row, the charge as money text.
    QMap<QString, QString> shipping = atCheckout.shipping;
    if (shipping.contains(u"SendAmount"_s))
        shipping.insert(u"SendAmount"_s, u"6.00"_s);
    QCOMPARE(rebuilt.shipping, shipping);

    // The printed lines differ only where the values do.
    const QMap<QString, QString> before = textLines(atCheckout.text);
    const QMap<QString, QString> after = textLines(rebuilt.text);
    QStringList labels = before.keys() + after.keys();
    labels.removeDuplicates();
    for (const QString& label : labels) {
        if (differences.contains(label))
            continue;
        QVERIFY2(before.value(label) == after.value(label),
                 qPrintable(label + u"\n"_s + atCheckout.text + u"\n"_s + rebuilt.text));
    }
}

void StoredReceiptRoundtripTest::rebuildIsTheCheckoutReceipt_data() {
    QTest::addColumn<int>("sale");
    QTest::addColumn<int>("variant");
    QTest::addColumn<Differences>("differences");
    const int dailyDetail = int(StoredReceiptVariant::DailyDetail);
    const int reprint = int(StoredReceiptVariant::Reprint);
    const QString none;
    // The daily detail splits the tax by its kinds (sums of the lines' first and second taxes)
    // and writes only one of change and debt, from the payment row's change.
    const Differences taxSplit{{u"Tax1"_s, u"1.00"_s}, {u"Tax2"_s, u"0.50"_s}, {u"Tax3"_s, u"0.00"_s}};
    // The member's totals are read as they stand now, after the credit sale's 18 points.
    Differences member = taxSplit;
    member.insert(u"Total Points"_s, u"30.00"_s);
    member.insert(u"Debt"_s, none);
    QTest::newRow("member sale with a return, daily detail")
        << int(Sale::MemberWithReturn) << dailyDetail << member;
    // The rebuilds print the note of the line that heads the receipt: the reprint window's
    // first line carries its own note, the daily detail's last line none.
    QTest::newRow("member sale with a return, reprint")
        << int(Sale::MemberWithReturn) << reprint
        << Differences{{u"Total Points"_s, u"30.00"_s}, {u"ReceiptNote"_s, u"不要袋"_s}};

    // The payment row holds the debt as cash and no change; both rebuilds take the receipt's
    // debt off the cash and the amount paid and print it, the daily detail without a change.
    Differences credit = taxSplit;
    credit.insert(u"Change"_s, none);
    QTest::newRow("credit sale, daily detail") << int(Sale::Credit) << dailyDetail << credit;
    QTest::newRow("credit sale, reprint") << int(Sale::Credit) << reprint << Differences{};

    // Without a member the daily detail prints 0.00 for the member's totals; the rate is the
    // lines' rate as stored, not rounded.
    const Differences noMember{{u"TotalDiscountRate"_s, u"12.5"_s}};
    Differences delivery = noMember;
    delivery.insert({{u"Tax1"_s, u"0.88"_s},
                     {u"Tax2"_s, u"0.44"_s},
                     {u"Tax3"_s, u"0.00"_s},
                     {u"Total Points"_s, u"0.00"_s},
                     {u"Card Balance"_s, u"0.00"_s},
                     {u"Available times"_s, u"0.00"_s},
                     {u"Debt"_s, none}});
    QTest::newRow("delivery with a discount, daily detail") << int(Sale::Delivery) << dailyDetail << delivery;
    QTest::newRow("delivery with a discount, reprint") << int(Sale::Delivery) << reprint << noMember;
}

void StoredReceiptRoundtripTest::rebuildIsTheCheckoutReceipt() {
    QFETCH(int, sale);
    QFETCH(int, variant);
    QFETCH(Differences, differences);
    QMap<int, Receipt> receipts;
    QMap<int, qint64> numbers;
    for (Sale kind : {Sale::MemberWithReturn, Sale::Credit, Sale::Delivery})
        receipts.insert(int(kind), checkout(kind, &numbers[int(kind)]));
    const std::optional<QString> text =
        Build_Stored_Receipt(db(), ReceiptStation{m_t->paths(), m_settings}, qint32(numbers.value(sale)),
                             StoredReceiptVariant(variant));
    QVERIFY(text);
    compare(receipts.value(sale), snapshot(m_t->paths(), *text), differences);
}

QTEST_GUILESS_MAIN(StoredReceiptRoundtripTest)
#include "stored_receipt_roundtrip_test.moc"
