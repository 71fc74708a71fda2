/*
 * Rebuilds receipts from stored sales in three variants (daily detail, print all, reprint) and
 * checks both the text returned and the files left behind. A test stores rows through the
 * StoredSales helpers and calls build, which writes the receipt's text keys, item lines and
 * delivery data under the test database's paths. Then key and readText look at those files, so
 * they always describe the latest build. The settings are read at build time and must be changed
 * before it. The last tests cover printing by a typed number and the lookup of a day's receipt
 * numbers.
 */
#include "core/base/IniFile.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/stored/ReprintList.h"
#include "pos_devices/stored/StoredReceiptFiles.h"
#include "pos_devices/stored/StoredSales.h"
#include "support/TestDb.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using Variant = StoredReceiptVariant;
Q_DECLARE_METATYPE(StoredReceiptVariant)

namespace {

// Tells a key that was not written from one written with an empty value. The variants differ in
// just this, for instance in Debt.
const QString Absent = QStringLiteral("<absent>");
// The day of the helpers' fixed payment time, which the Date and Time rows below expect as
// 2024-05-15 10:20:30.
const QDate Sale_Day = StoredSales::Paid_At.date();

// Opened without text mode, so CRLF line ends stay as they were written. A file that cannot be
// opened reads like an empty one, so tests for a missing file use QFile::exists instead.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Receipts rebuilt from stored sales for the daily detail (one receipt, every listed receipt)
// and for the reprint window.
class StoredReceiptTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysOfEachVariant_data();
    void keysOfEachVariant();
    void itemLinesAndDelivery();
    void dailyDetailReceiptText();
    void creditSale();
    void receiptWithoutPaymentOrMember();
    void receiptWithoutMemberWhateverItsCard_data();
    void receiptWithoutMemberWhateverItsCard();
    void shopTitle_data();
    void shopTitle();
    void earlierReceiptLeavesNothing();
    void printStoredReceipt_data();
    void printStoredReceipt();
    void dayListAndLastReceiptNumber();

private:
    // Receipt 101: a discounted cola for the member M001 and bread that takes no part in
    // points, first taxes of 1.00 and second taxes of 0.50, 8.00 shipping, paid 20.00 cash.
    void sampleReceipt();
    QString build(qint32 number, Variant variant);
    QString key(const QString& name) const;
    ReceiptFiles files() const { return ReceiptFiles(m_db->paths()); }

    std::unique_ptr<TestDb> m_db;
    // Handed to each build as it stands at that moment. init resets it, so a title or template set
    // in one test does not reach the next.
    StationSettings m_settings;
};

void StoredReceiptTest::init() {
    m_db = std::make_unique<TestDb>();
    m_settings = StationSettings();
    // Differs on purpose from 东门店, the shop stored on the sold lines, so that shopTitle can tell
    // which of the two names a title printed.
    m_settings.Company_Name = QStringLiteral("总店");
    m_settings.Receipt_Template = QStringLiteral("[Numberic]\r\n[Desc] [Amount]\r\n");
}

void StoredReceiptTest::cleanup() {
    m_db.reset();
}

// The amounts are chosen so that the variants give different results: the two lines differ in
// note, salesman, discount rate and taxes. Changing a value here means working out the sums in
// keysOfEachVariant, itemLinesAndDelivery and dailyDetailReceiptText again.
void StoredReceiptTest::sampleReceipt() {
    using namespace StoredSales;
    const Database& db = m_db->db();
    const QString card = QStringLiteral("M001");
    // Two at 3.00 make 6.00; at a rate of 95 that leaves 5.70, a discount of 0.30 and a selling
    // price of 2.85.
    soldLine(db, 101, Sale_Day,
             {{QStringLiteral("PIN_MING"), QStringLiteral("可乐")},
              {QStringLiteral("TIAO_MA"), QStringLiteral("6902")},
              {QStringLiteral("GUI_GE"), QStringLiteral("330ml")},
              {QStringLiteral("YUAN_JIA"), 3.0},
              {QStringLiteral("SHOU_JIA"), 2.85},
              {QStringLiteral("SHU_LIANG"), 2.0},
              {QStringLiteral("ZONG_JIN_E"), 6.0},
              {QStringLiteral("SHI_SHOU_JIN_E"), 5.70},
              {QStringLiteral("ZHE_KOU_LV"), 95.0},
              {QStringLiteral("ZHE_KOU_JIN_E"), 0.30},
              {QStringLiteral("TAX_VALUE1"), 0.60},
              {QStringLiteral("TAX_VALUE2"), 0.30},
              {QStringLiteral("JI_FEN"), 5.7},
              {QStringLiteral("YUN_FEI"), 8.0},
              {QStringLiteral("HUI_YUAN_KA_HAO"), card}});
    // Columns not named here keep the defaults of soldLine, such as a quantity of 1 and a rate of
    // 100. The empty GUI_GE is given to replace a default that is not empty. The 8.00 shipping
    // stands on both lines but counts once in the total.
    soldLine(db, 101, Sale_Day,
             {{QStringLiteral("PIN_MING"), QStringLiteral("面包")},
              {QStringLiteral("TIAO_MA"), QStringLiteral("6903")},
              {QStringLiteral("DAN_WEI"), QStringLiteral("个")},
              {QStringLiteral("GUI_GE"), QString()},
              {QStringLiteral("BEI_ZHU"), QStringLiteral("免税")},
              {QStringLiteral("YUAN_JIA"), 4.0},
              {QStringLiteral("SHOU_JIA"), 4.0},
              {QStringLiteral("ZONG_JIN_E"), 4.0},
              {QStringLiteral("SHI_SHOU_JIN_E"), 4.0},
              {QStringLiteral("TAX_VALUE1"), 0.40},
              {QStringLiteral("TAX_VALUE2"), 0.20},
              {QStringLiteral("JI_FEN"), 4.0},
              {QStringLiteral("CAN_YU_JI_FEN"), 0},
              {QStringLiteral("YUN_FEI"), 8.0},
              {QStringLiteral("XIAO_SHOU_YUAN"), QStringLiteral("S02")},
              {QStringLiteral("HUI_YUAN_KA_HAO"), card}});
    // 10.00 less 0.30 discount, 1.50 tax and 8.00 shipping.
    payment(db, 101, 19.20, 20.0, {{QStringLiteral("HUI_YUAN_KA_HAO"), card}});
    // The last three values come out as Total Points 120.00, Card Balance 50.00 and Available
    // Times 3.00.
    member(db, card, QStringLiteral("张三"), 120, 50, 3);
    insert(db, QStringLiteral("SONG_HUO_BIAO"),
           {{QStringLiteral("LIU_SHUI_HAO"), 101},
            {QStringLiteral("XING_MING"), QStringLiteral("李四")},
            {QStringLiteral("DI_ZHI"), QStringLiteral("北京路1号")},
            {QStringLiteral("GUO_JIA"), QStringLiteral("中国")},
            {QStringLiteral("SHENG_FEN"), QStringLiteral("广东")},
            {QStringLiteral("CHENG_SHI"), QStringLiteral("广州")},
            {QStringLiteral("YOU_BIAN"), QStringLiteral("510000")},
            {QStringLiteral("DIAN_HUA"), QStringLiteral("13800000000")},
            {QStringLiteral("YOU_XIANG"), QStringLiteral("li@example.com")},
            {QStringLiteral("IM_HAO"), QStringLiteral("123456")},
            {QStringLiteral("WU_LIU_GONG_SI"), QStringLiteral("顺丰")},
            {QStringLiteral("WU_LIU_DAN_HAO"), QStringLiteral("SF001")},
            {QStringLiteral("YUN_SONG_RI_QI"), QStringLiteral("2024-05-16")},
            {QStringLiteral("YUN_FEI"), 8.0}});
}

// The returned text is only half of the result: the receipt files written on the way stay in place
// for key and readText. A missing receipt gives a marker text instead of an empty string, so it
// cannot pass for an empty receipt, and the error goes to the test log.
QString StoredReceiptTest::build(qint32 number, Variant variant) {
    QString error;
    const std::optional<QString> text = Build_Stored_Receipt(
        m_db->db(), ReceiptStation{m_db->paths(), m_settings, QDate(2024, 5, 15)}, number, variant, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return text.value_or(QStringLiteral("<no receipt>"));
}

// Reads the file anew on each call, so the answer belongs to the latest build. valueExists is
// asked first, because reading alone would not tell a missing key from an empty value.
QString StoredReceiptTest::key(const QString& name) const {
    IniFile ini(files().textPath());
    const QString section = QStringLiteral("Text");
    return ini.valueExists(section, name) ? ini.readString(section, name) : Absent;
}

void StoredReceiptTest::keysOfEachVariant_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("dailyDetail");
    QTest::addColumn<QString>("printAll");
    QTest::addColumn<QString>("reprint");
    // Adds one row per key with the values for daily detail, print all and reprint, in that order.
    // The row is named after its key, so a failure names the key at once.
    auto row = [](const char* key, const QString& a, const QString& b, const QString& c) {
        QTest::newRow(key) << QString::fromUtf8(key) << a << b << c;
    };
    auto all = [&](const char* key, const QString& v) { row(key, v, v, v); };
    all("Numberic", QStringLiteral("101"));
    all("Cashier", QStringLiteral("C01"));
    all("Date", QStringLiteral("2024-05-15"));
    all("Time", QStringLiteral("10:20:30"));
    // The daily detail's single receipt is headed by its last line, the others by the first.
    row("ReceiptNote", QStringLiteral("免税"), QString(), QString());
    row("Salesman", QStringLiteral("S02"), QStringLiteral("S01"), QStringLiteral("S01"));
    // Cola 6.00 and bread 4.00, before the discount.
    all("SubTotal", QStringLiteral("10.00"));
    all("Tax", QStringLiteral("1.50"));
    // The daily detail keeps the taxes apart: 0.60 + 0.40 = 1.00 and 0.30 + 0.20 = 0.50, with
    // nothing for a third. The other two variants put the whole 1.50 under each of the three keys.
    row("Tax1", QStringLiteral("1.00"), QStringLiteral("1.50"), QStringLiteral("1.50"));
    row("Tax2", QStringLiteral("0.50"), QStringLiteral("1.50"), QStringLiteral("1.50"));
    row("Tax3", QStringLiteral("0.00"), QStringLiteral("1.50"), QStringLiteral("1.50"));
    all("Shipping", QStringLiteral("8.00"));
    all("Quantity", QStringLiteral("3.00"));
    all("TotalDiscount", QStringLiteral("0.30"));
    // The daily detail gives the plain mean of the line rates, (95 + 100) / 2 = 97.5, not weighted
    // by amount, which would be 97.0. The others give the first line's rate, print all with one
    // decimal and the reprint without.
    row("TotalDiscountRate", QStringLiteral("97.5"), QStringLiteral("95.0"), QStringLiteral("95"));
    all("Cash", QStringLiteral("20.00"));
    all("Credit Card", QStringLiteral("0.00"));
    all("Paypal", QStringLiteral("0.00"));
    all("PayAmount", QStringLiteral("20.00"));
    all("Total", QStringLiteral("19.20"));
    all("Payable", QStringLiteral("19.20"));
    // 20.00 paid less the total of 19.20.
    all("Change", QStringLiteral("0.80"));
    // Only the reprint writes this key for a receipt that owes nothing.
    row("Debt", Absent, Absent, QStringLiteral("0.00"));
    all("Member Card Id", QStringLiteral("M001"));
    all("Member Name", QStringLiteral("张三"));
    // The bread takes no part in points.
    all("Current Points", QStringLiteral("5.70"));
    // This and the next two come from the member's row, not from sums over the sold lines.
    all("Total Points", QStringLiteral("120.00"));
    all("Card Balance", QStringLiteral("50.00"));
    all("Available Times", QStringLiteral("3.00"));
}

void StoredReceiptTest::keysOfEachVariant() {
    QFETCH(QString, key);
    QFETCH(QString, dailyDetail);
    QFETCH(QString, printAll);
    QFETCH(QString, reprint);
    sampleReceipt();
    // The three variants are built one after another over the same files, so a key left over from
    // the one before would show up here as a wrong value, above all where Absent is expected.
    const std::pair<Variant, QString> expected[] = {
        {Variant::DailyDetail, dailyDetail}, {Variant::PrintAll, printAll}, {Variant::Reprint, reprint}};
    for (const auto& [variant, value] : expected) {
        build(101, variant);
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->key(key), value);
    }
}

void StoredReceiptTest::itemLinesAndDelivery() {
    sampleReceipt();
    // The fields are name, selling price, quantity, amount, original price, rate, discount, unit,
    // specification, note, barcode and line number. An empty field keeps its separator: the bread
    // has no specification, so two marks stand between 个 and 免税.
    const QString rateAsStored = QStringLiteral(
        "可乐!2.85!2.00!5.70!3.00!95!0.30!瓶!330ml!!6902! "
        "1\r\n面包!4.00!1.00!4.00!4.00!100!0.00!个!!免税!6903! 2\r\n");
    build(101, Variant::DailyDetail);
    QCOMPARE(readText(files().itemsPath()), rateAsStored);
    build(101, Variant::Reprint);
    QCOMPARE(readText(files().itemsPath()), rateAsStored);
    // Only this variant writes the rates with a decimal, 95.0 and 100.0; the other fields are the
    // same.
    build(101, Variant::PrintAll);
    QCOMPARE(readText(files().itemsPath()),
             QStringLiteral("可乐!2.85!2.00!5.70!3.00!95.0!0.30!瓶!330ml!!6902! 1\r\n"
                            "面包!4.00!1.00!4.00!4.00!100.0!0.00!个!!免税!6903! 2\r\n"));

    // The delivery file read here is the one left by the last build above, the print all variant.
    IniFile shipping(files().shippingPath());
    const QString s = QStringLiteral("Shipping");
    const QStringList keys = {
        QStringLiteral("Name"),        QStringLiteral("Address"), QStringLiteral("Country"),
        QStringLiteral("State"),       QStringLiteral("City"),    QStringLiteral("Zip"),
        QStringLiteral("Phone"),       QStringLiteral("Email"),   QStringLiteral("IM"),
        QStringLiteral("SendCompany"), QStringLiteral("SendPo"),  QStringLiteral("SendDate"),
        QStringLiteral("SendAmount")};
    // Gathered in the order of the keys, so a single comparison covers them all and a missing key
    // shows as a gap in its place.
    QStringList values;
    for (const QString& k : keys)
        values << shipping.readString(s, k);
    QCOMPARE(values, QStringList({QStringLiteral("李四"), QStringLiteral("北京路1号"), QStringLiteral("中国"),
                                  QStringLiteral("广东"), QStringLiteral("广州"), QStringLiteral("510000"),
                                  QStringLiteral("13800000000"), QStringLiteral("li@example.com"),
                                  QStringLiteral("123456"), QStringLiteral("顺丰"), QStringLiteral("SF001"),
                                  QStringLiteral("2024-05-16"), QStringLiteral("8.00")}));
}

void StoredReceiptTest::dailyDetailReceiptText() {
    sampleReceipt();
    m_settings.Receipt_Title = QStringLiteral("欢迎光临[店铺名称]");
    m_settings.Receipt_Message = QStringLiteral("谢谢惠顾");
    // The template holds two lines that the expected text lacks: 税3, whose value is 0.00, and 欠款,
    // for which the daily detail writes no debt here. The line with the product name is repeated
    // for each item. Inside a longer title the shop placeholder gives the company name from the
    // settings, 总店.
    m_settings.Receipt_Template = QStringLiteral(
        "[小票标题]\r\n单号:[单号] 收银员:[收银员]\r\n[日期] [时间]\r\n--------\r\n[品名] "
        "[数量]x[单价]=[金额]\r\n"
        "--------\r\n小计:[小计] 税:[Tax1]/[Tax2]\r\n税3:[Tax3]\r\n合计:[合计] 现金:[现金] 找零:[找零]\r\n"
        "欠款:[欠款]\r\n会员:[会员卡号] [会员姓名] 本次积分:[本次积分] 总积分:[总积分]\r\n收货人:[收货人] "
        "[地址]\r\n[附加文本]\r\n");
    QCOMPARE(build(101, Variant::DailyDetail),
             QStringLiteral(
                 "欢迎光临总店\r\n单号:101 收银员:C01\r\n2024-05-15 10:20:30\r\n--------\r\n"
                 "可乐 2.00x2.85=5.70\r\n面包 1.00x4.00=4.00\r\n--------\r\n"
                 "小计:10.00 税:1.00/0.50\r\n合计:19.20 现金:20.00 找零:0.80\r\n"
                 "会员:M001 张三 本次积分:5.70 总积分:120.00\r\n收货人:李四 北京路1号\r\n谢谢惠顾\r\n"));
}

// A sale on credit stored with a negative change: the daily detail prints that change as the debt; the
// reprint window prints the receipt's debts and the amount paid without them.
void StoredReceiptTest::creditSale() {
    using namespace StoredSales;
    soldLine(m_db->db(), 102, Sale_Day, {{QStringLiteral("SHI_SHOU_JIN_E"), 17.70}});
    // Paying 5.20 of 17.70 leaves a change of 5.20 - 17.70 = -12.50, the same amount as the debt
    // row below.
    payment(m_db->db(), 102, 17.70, 5.20);
    insert(m_db->db(), QStringLiteral("QIAN_ZHANG_BIAO"),
           {{QStringLiteral("YE_WU_LEI_XING"), QStringLiteral("0")},
            {QStringLiteral("YE_WU_HAO_MA"), QStringLiteral("102")},
            {QStringLiteral("KE_HU_XING_MING"), QStringLiteral("王五")},
            {QStringLiteral("ZONG_JIN_E"), -12.50}});

    build(102, Variant::DailyDetail);
    QCOMPARE(key(QStringLiteral("Debt")), u"-12.50");
    // A negative change moves to Debt and Change is left out, so the receipt shows the amount
    // once. The reprint below writes both keys, with the change at 0.00.
    QCOMPARE(key(QStringLiteral("Change")), Absent);
    QCOMPARE(key(QStringLiteral("PayAmount")), u"5.20");
    // The unpaid rest stayed out of the cash here: the cash prints as stored.
    QCOMPARE(key(QStringLiteral("Cash")), u"5.20");
    build(102, Variant::Reprint);
    QCOMPARE(key(QStringLiteral("Cash")), u"5.20");
    QCOMPARE(key(QStringLiteral("Debt")), u"-12.50");
    QCOMPARE(key(QStringLiteral("Change")), u"0.00");
    // The debt is stored as a negative amount and is added to what was paid: 5.20 + (-12.50) =
    // -7.30.
    QCOMPARE(key(QStringLiteral("PayAmount")), u"-7.30");
}

// Without a payment row no tender, total or change is written; without a single member the
// daily detail prints zero member totals and the reprint window none.
void StoredReceiptTest::receiptWithoutPaymentOrMember() {
    // The line names a card that has no member row, which is a different case from a receipt
    // without a card.
    StoredSales::soldLine(m_db->db(), 103, Sale_Day,
                          {{QStringLiteral("HUI_YUAN_KA_HAO"), QStringLiteral("GONE")}});
    m_settings.Receipt_Template =
        QStringLiteral("单号:[单号]\r\n合计:[合计]\r\n现金:[现金]\r\n找零:[找零]\r\n");
    // The labels stay and only their values are empty: a line is not dropped because its payment
    // is missing.
    QCOMPARE(build(103, Variant::DailyDetail), QStringLiteral("单号:103\r\n合计:\r\n现金:\r\n找零:\r\n"));
    for (const char* k : {"Cash", "PayAmount", "Total", "Payable", "Change", "Debt"})
        QCOMPARE(key(QString::fromLatin1(k)), Absent);
    // The card number comes from the sold line, so it prints even though no member is found for
    // it.
    QCOMPARE(key(QStringLiteral("Member Card Id")), u"GONE");
    QCOMPARE(key(QStringLiteral("Member Name")), QString());
    QCOMPARE(key(QStringLiteral("Total Points")), u"0.00");
    QCOMPARE(key(QStringLiteral("Card Balance")), u"0.00");
    build(103, Variant::Reprint);
    QCOMPARE(key(QStringLiteral("Total Points")), Absent);
    QCOMPARE(key(QStringLiteral("Available Times")), Absent);
}

void StoredReceiptTest::receiptWithoutMemberWhateverItsCard_data() {
    QTest::addColumn<QVariant>("card");
    QTest::newRow("empty") << QVariant(QString(u""_s));
    // A variant that has the string type but no value, which stands for an SQL NULL.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("blanks") << QVariant(QStringLiteral("   "));
}

// A receipt without a member card, stored in any of its forms, prints no member, even beside a
// member row whose card is empty.
void StoredReceiptTest::receiptWithoutMemberWhateverItsCard() {
    QFETCH(QVariant, card);
    StoredSales::soldLine(m_db->db(), 104, Sale_Day, {{QStringLiteral("HUI_YUAN_KA_HAO"), card}});
    StoredSales::member(m_db->db(), QString(u""_s), QStringLiteral("无卡会员"), 99, 500, 3);
    for (const Variant variant : {Variant::DailyDetail, Variant::Reprint}) {
        build(104, variant);
        QCOMPARE(key(QStringLiteral("Member Name")), QString());
        // The same difference as for an unknown card: the daily detail writes zero totals, the
        // reprint leaves the keys out.
        QCOMPARE(key(QStringLiteral("Total Points")), variant == Variant::Reprint ? Absent : u"0.00"_s);
        QCOMPARE(key(QStringLiteral("Card Balance")), variant == Variant::Reprint ? Absent : u"0.00"_s);
    }
}

void StoredReceiptTest::shopTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("printed");
    // A title that is nothing but a placeholder prints the shop stored on the receipt, 东门店,
    // whichever placeholder it is. Blanks around it and the case of its letters make no
    // difference.
    QTest::newRow("shop placeholder") << QStringLiteral("[店铺名称]") << QStringLiteral("东门店");
    QTest::newRow("company placeholder") << QStringLiteral("[公司名称]") << QStringLiteral("东门店");
    QTest::newRow("English with blanks") << QStringLiteral("  [Store Name] ") << QStringLiteral("东门店");
    QTest::newRow("lower case") << QStringLiteral("[company name]") << QStringLiteral("东门店");
    // With other text beside it the placeholder becomes the company name from the settings, 总店.
    QTest::newRow("with a greeting") << QStringLiteral("[店铺名称]欢迎您") << QStringLiteral("总店欢迎您");
    QTest::newRow("plain title") << QStringLiteral("购物小票") << QStringLiteral("购物小票");
}

void StoredReceiptTest::shopTitle() {
    QFETCH(QString, title);
    QFETCH(QString, printed);
    StoredSales::soldLine(m_db->db(), 104, Sale_Day);
    m_settings.Receipt_Title = title;
    m_settings.Receipt_Template = QStringLiteral("[小票标题]\r\n");
    for (Variant v : {Variant::DailyDetail, Variant::PrintAll, Variant::Reprint})
        QCOMPARE(build(104, v), printed + QStringLiteral("\r\n"));
}

// Each rebuild starts from empty receipt files: the member, note and delivery of one receipt
// never show on the next.
void StoredReceiptTest::earlierReceiptLeavesNothing() {
    sampleReceipt();
    StoredSales::soldLine(m_db->db(), 105, Sale_Day);
    StoredSales::payment(m_db->db(), 105, 2, 2);
    build(101, Variant::Reprint);
    // Makes sure there was a delivery file to begin with; otherwise its absence after the next
    // build would prove nothing.
    QVERIFY(QFile::exists(files().shippingPath()));
    // A key put in by hand shows that the whole text file is emptied, and not just the keys that
    // the next receipt writes again.
    IniFile(files().textPath())
        .writeString(QStringLiteral("Text"), QStringLiteral("ReceiptMemo"), QStringLiteral("x"));
    build(105, Variant::Reprint);
    QVERIFY(!QFile::exists(files().shippingPath()));
    QCOMPARE(key(QStringLiteral("ReceiptMemo")), Absent);
    // The key is written but empty, unlike the ReceiptMemo key above, which is gone.
    QCOMPARE(key(QStringLiteral("Member Card Id")), QString());
    QCOMPARE(key(QStringLiteral("Member Name")), QString());
    QCOMPARE(key(QStringLiteral("Salesman")), u"S01");
    // No card, no points.
    QCOMPARE(key(QStringLiteral("Current Points")), QString());
    QCOMPARE(readText(files().itemsPath()),
             QStringLiteral("矿泉水!2.00!1.00!2.00!2.00!100!0.00!瓶!550ml!!6901! 1\r\n"));
}

void StoredReceiptTest::printStoredReceipt_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QStringList notFound = {No_Such_Receipt_Text};
    // Blanks around a typed number are ignored.
    QTest::newRow("stored") << QStringLiteral(" 101 ")
                            << QStringList({QStringLiteral("101\r\n矿泉水 2.00\r\n")}) << none;
    // Blank input is not an error: nothing is printed and no message appears.
    QTest::newRow("blank") << QStringLiteral("  ") << none << none;
    QTest::newRow("without lines") << QStringLiteral("999") << none << notFound;
    QTest::newRow("too long for a number") << QStringLiteral("99999999999999999999") << none << notFound;
    // One more than 2147483647, the largest 32-bit signed number. It has to be reported as not
    // found and not wrap round to some other receipt.
    QTest::newRow("beyond the column") << QStringLiteral("2147483648") << none << notFound;
}

void StoredReceiptTest::printStoredReceipt() {
    QFETCH(QString, number);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, messages);
    StoredSales::soldLine(m_db->db(), 101, Sale_Day);
    // Files of an earlier receipt: a receipt that is not found leaves none of them behind.
    ReceiptFiles(m_db->paths()).writeItemsList({QStringLiteral("旧!1")});
    ScriptedPrompts prompts;
    QStringList jobs;
    // The callback stands in for the printer and collects one text per job, so an empty list means
    // that nothing was sent.
    Print_Stored_Receipt(m_db->db(), ReceiptStation{m_db->paths(), m_settings}, number, prompts,
                         [&](const QString& text) { jobs << text; });
    QCOMPARE(jobs, printed);
    QCOMPARE(prompts.messages, messages);
    // Only the rows that end in a message are checked, since a receipt that was found leaves its
    // own item file.
    if (!messages.isEmpty())
        QVERIFY(!QFile::exists(files().itemsPath()));
}

void StoredReceiptTest::dayListAndLastReceiptNumber() {
    using namespace StoredSales;
    const Database& db = m_db->db();
    const QDate day = Sale_Day;
    // Stored out of order and with 3 twice, while the list must be ascending and name each receipt
    // once.
    soldLine(db, 7, day);
    soldLine(db, 3, day);
    soldLine(db, 3, day);
    // Another cashier's receipt still belongs to the day list, but Last_Receipt_Number must pass
    // over it. The three after it differ in till, day and shop, and each must stay out of the
    // list.
    soldLine(db, 9, day, {{QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("C02")}});
    soldLine(db, 11, day, {{QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("02")}});
    soldLine(db, 12, day.addDays(-1));
    soldLine(db, 13, day, {{QStringLiteral("GONG_SI_MING_CHENG"), QStringLiteral("西门店")}});
    // The blanks around shop and till are there on purpose: both are trimmed before they are
    // compared.
    QCOMPARE(Day_Receipt_Numbers(db, day, QStringLiteral(" 东门店 "), QStringLiteral("01 ")),
             QVector<qint64>({3, 7, 9}));

    const StationPaths& paths = m_db->paths();
    // Without a till file the id is empty. The file is written only now, because the next lookups
    // need the till.
    QCOMPARE(Station_Till_Id(paths), QString());
    paths.ensureFolder(QStringLiteral("privates"));
    IniFile(paths.path(QStringLiteral("Privates\\cashier_id.ini")))
        .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), QStringLiteral("01"));
    // 9 is the highest number of the day but belongs to C02, so C01 gets 7.
    QCOMPARE(Last_Receipt_Number(db, paths, day, QStringLiteral("东门店"), QStringLiteral(" C01")), u"7");
    // A cashier without receipts today gets the number saved by checkout, or 0 while none is
    // saved. Once 42 is written below, the same call returns 42.
    QCOMPARE(Last_Receipt_Number(db, paths, day, QStringLiteral("东门店"), QStringLiteral("C03")), u"0");
    files().writeLastReceiptId(42);
    QCOMPARE(Last_Receipt_Number(db, paths, day, QStringLiteral("东门店"), QStringLiteral("C03")), u"42");
}

// No test here creates a widget, so this main runs without a GUI application and needs no display.
QTEST_GUILESS_MAIN(StoredReceiptTest)
#include "stored_receipt_test.moc"
