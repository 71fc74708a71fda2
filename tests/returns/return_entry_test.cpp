#include "checkout/posting/CheckoutPosting.h"
#include "checkout/posting/ReceiptReturns.h"
#include "returns/logic/LineGrid.h"
#include "returns/logic/ReceiptReader.h"
#include "sales/engine/HeldOrder.h"
#include "sales/engine/ItemCatalog.h"
#include "support/TestDb.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = SaleLineDocument::Kind;

// Item entry into the return and exchange grids, and past receipts read for return against
// the real database: what is offered, what was returned before, and the posting's guard.
class ReturnEntryTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entry_data();
    void entry();
    void giftCards();
    void accumulateAndStock();
    void lookUpsThatAddNothing();
    void readReceipt_data();
    void readReceipt();
    void receiptReturnedOnce();
    void postingRefusesSecondReturn();
    void eachLineReturnedOnce_data();
    void eachLineReturnedOnce();
    void refundNeverAboveWhatWasPaid_data();
    void refundNeverAboveWhatWasPaid();
    void heldReturnKeepsItsOrigin();
    void returnLinesCarryTheSalesMember_data();
    void returnLinesCarryTheSalesMember();
    void scannedUnitIsALineOfItsOwn();
    void receiptReadTwiceIntoOneSale();
    void restOfALineReturnedInParts_data();
    void restOfALineReturnedInParts();

private:
    struct Station {
        TestDb t;
        StationSettings settings;
        ItemCatalog catalog{t.db()};
        SaleEngine sale{settings, catalog};
        LineGrid returns{Kind::Return, sale};
        LineGrid exchange{Kind::Exchange, sale};
        Station() {
            settings.Points_Ratio = 0;
            sale.header().salesman = u" s9 "_s;
            sale.header().saleDate = QDateTime(QDate(2026, 7, 1), QTime());
            returns.setWindow({{}, {}, {}, [] { return u"s1"_s; }, {}});
        }
        LineGrid& grid(Kind kind) { return kind == Kind::Return ? returns : exchange; }
    };

    void addItem(qint64 id, const QString& barcode, double retail, double stock = 5, double member = 0,
                 bool takesDiscount = true, int enabled = 1) {
        s->t.db().exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, HUI_YUAN_JIA, JIN_JIA, "
            "KU_CUN_SHU_LIANG, CAN_YU_DA_ZHE, CAN_YU_JI_FEN, CAN_YU_TI_CHENG, ZHUANG_TAI) "
            "VALUES (?,?,?,?,?,0,?,?,1,1,?)"_s,
            {id, barcode, QString(u"商品"_s + barcode), retail, member, stock, takesDiscount ? 1 : 0,
             enabled});
    }
    // A sold line of receipt `receipt` (a negative quantity: a returned line); its id is
    // `id` + 1000, clear of the ids the postings draw.
    void sold(qint64 id, qint64 receipt, qint64 item, const QString& barcode, double qty, double price,
              const QString& card = {}) {
        s->t.db().exec(
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, ID1, TIAO_MA, PIN_MING, YUAN_JIA, SHOU_JIA, "
            u"SHU_LIANG, "
            "ZHE_KOU_LV, ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, CHENG_BEN_JIA, CHENG_BEN_JIN_E, "
            "TI_CHENG_JIN_E, LI_RUN_JIN_E, JI_FEN, TAX_NAME1, TAX_RATE1, TAX_VALUE1, CAN_YU_DA_ZHE, "
            "CAN_YU_JI_FEN, CAN_YU_TI_CHENG, XIAO_SHOU_YUAN, SHOU_YIN_YUAN, SHOU_YIN_TAI, HUI_YUAN_KA_HAO, "
            "JIA_GE_LEI_XING) "
            "VALUES (?,?,?,?,?,?,?,?,0,?,0,?,4,?,0,?,?,'VAT',10,?,1,1,1,'s2','c1','02',?,0)"_s,
            {id + 1000, receipt, item, barcode, QString(u"商品"_s + barcode), price, price, qty, qty * price,
             qty * price, qty * 4, qty * (price - 4), qty * price, qty * price / 10, card});
    }

    // Stores the lines as the sale of receipt `number`, paid or paid out exactly, under the
    // member card `card` (a card of no member row: nobody's figures move).
    void post(const QVector<SaleLine>& lines, qint64 number, const QString& card = {}) {
        CheckoutSale sale;
        sale.lines = lines;
        if (!card.isEmpty()) {
            SaleMember member;
            member.cardNumber = card;
            member.row = {{u"KA_HAO"_s, card}};
            sale.member = member;
            sale.header.cardNumber = card;
        }
        sale.header.saleDate = s->sale.header().saleDate;
        Money total;
        for (const SaleLine& l : lines)
            total += Money::fromDouble(l.SHI_SHOU_JIN_E);
        CheckoutPayment pay;
        pay.amounts.due = total;
        pay.amounts[Tender::Cash] = total;
        pay.paymentTime = QDateTime::currentDateTime();
        CheckoutPosting::Post_Sale(s->t.db(), sale, std::nullopt, pay, number);
    }
    // The message of a posting refused, empty when it was stored.
    QString refusal(const QVector<SaleLine>& lines, qint64 number) {
        try {
            post(lines, number);
        } catch (const PostingRefused& e) {
            return e.message();
        }
        return QString();
    }
    // What was paid out against a receipt so far.
    Money refunded(qint64 receipt) {
        return toMoney(s->t.db().scalar(
            u"SELECT -SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO WHERE YUAN_LIU_SHUI_HAO = ?"_s, {receipt}));
    }
    ReceiptRead read(qint64 receipt) {
        return Read_Receipt(s->t.db(), QString::number(receipt), s->sale.header().saleDate,
                            s->sale.lines().lines());
    }

    std::unique_ptr<Station> s;
};

void ReturnEntryTest::init() {
    s = std::make_unique<Station>();
}

void ReturnEntryTest::cleanup() {
    s.reset();
}

void ReturnEntryTest::entry_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("retail");
    QTest::addColumn<double>("member");
    QTest::addColumn<int>("priceType");
    // expected: SHU_LIANG, SHOU_JIA, ZHE_KOU_LV, ZONG_JIN_E, SHI_SHOU_JIN_E, YE_WU_LEI_XING, XIAO_SHOU_YUAN
    QTest::addColumn<QStringList>("expected");
    const int r = int(Kind::Return), x = int(Kind::Exchange);
    QTest::newRow("return by barcode")
        << r << u"06901"_s << 5.0 << 0.0 << 0
        << QStringList{u"-1"_s, u"5"_s, u"0"_s, u"-5"_s, u"-5"_s, u"-1"_s, u"s1"_s};
    QTest::newRow("exchange by name")
        << x << u"商品06901"_s << 5.0 << 0.0 << 0
        << QStringList{u"1"_s, u"5"_s, u"0"_s, u"5"_s, u"5"_s, u"-2"_s, u" s9 "_s};
    QTest::newRow("amount label, return")
        << r << u"8806901012503"_s << 5.0 << 0.0 << 0
        << QStringList{u"-2.5"_s, u"5"_s, u"0"_s, u"-12.5"_s, u"-12.5"_s, u"-1"_s, u"s1"_s};
    QTest::newRow("amount label, exchange")
        << x << u"8806901012503"_s << 5.0 << 0.0 << 0
        << QStringList{u"2.5"_s, u"5"_s, u"0"_s, u"12.5"_s, u"12.5"_s, u"-2"_s, u" s9 "_s};
    QTest::newRow("amount cut, not rounded")
        << x << u"8806901010003"_s << 3.0 << 0.0 << 0
        << QStringList{u"3.33"_s, u"3"_s, u"0"_s, u"10"_s, u"10"_s, u"-2"_s, u" s9 "_s};
    QTest::newRow("price taken as it is")
        << r << u"06901"_s << 9.99 << 0.0 << 0
        << QStringList{u"-1"_s, u"9.99"_s, u"0"_s, u"-9.99"_s, u"-9.99"_s, u"-1"_s, u"s1"_s};
    QTest::newRow("member price") << x << u"06901"_s << 10.0 << 8.5 << 1
                                  << QStringList{u"1"_s,   u"8.5"_s, u"15"_s,  u"10"_s,
                                                 u"8.5"_s, u"-2"_s,  u" s9 "_s};
    QTest::newRow("member price 0 is retail")
        << x << u"06901"_s << 10.0 << 0.0 << 1
        << QStringList{u"1"_s, u"10"_s, u"0"_s, u"10"_s, u"10"_s, u"-2"_s, u" s9 "_s};
}

void ReturnEntryTest::entry() {
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(double, retail);
    QFETCH(double, member);
    QFETCH(int, priceType);
    QFETCH(QStringList, expected);
    s->settings.Scale_Enabled = true;
    s->sale.header().priceType = priceType;
    addItem(1, u"06901"_s, retail, 5, member);
    LineGrid& grid = s->grid(Kind(kind));
    QCOMPARE(grid.enterText(s->catalog, code).kind, EntryOutcome::Kind::Added);
    QCOMPARE(grid.lines().count(), 1);
    const SaleLine& l = grid.lines().at(0);
    QCOMPARE(Money::fromDouble(l.SHU_LIANG), Money::parseOrZero(expected[0]));
    QCOMPARE(Money::fromDouble(l.SHOU_JIA), Money::parseOrZero(expected[1]));
    QCOMPARE(Money::fromDouble(l.ZHE_KOU_LV), Money::parseOrZero(expected[2]));
    QCOMPARE(l.ZONG_JIN_E, Money::parseOrZero(expected[3]));
    QCOMPARE(Money::fromDouble(l.SHI_SHOU_JIN_E), Money::parseOrZero(expected[4]));
    QCOMPARE(l.YE_WU_LEI_XING, expected[5]);
    QCOMPARE(l.XIAO_SHOU_YUAN, expected[6]);
    QCOMPARE(l.SHI_JIAN, s->sale.header().saleDate);
}

void ReturnEntryTest::giftCards() {
    s->t.db().exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'G100', 50)"_s);
    s->settings.Accumulate_Quantity = true;
    for (Kind kind : {Kind::Return, Kind::Exchange}) {
        LineGrid& grid = s->grid(kind);
        QCOMPARE(grid.enterText(s->catalog, u"g100"_s).kind, EntryOutcome::Kind::Added);
        QCOMPARE(grid.enterText(s->catalog, u"G100"_s).kind, EntryOutcome::Kind::Added);
        QCOMPARE(grid.lines().count(), 2);  // gift cards never merge
        const SaleLine& l = grid.lines().at(0);
        const double sign = kind == Kind::Return ? -1 : 1;
        QCOMPARE(l.ID1, u"-1"_s);
        QCOMPARE(l.SHU_LIANG, sign);
        QCOMPARE(l.ZONG_JIN_E, Money::fromDouble(50 * sign));
        QCOMPARE(l.SHI_SHOU_JIN_E, 50 * sign);
        QCOMPARE(l.KU_CUN_SHU_LIANG, Money());
        QCOMPARE(l.YE_WU_LEI_XING, u"0"_s);
    }
}

void ReturnEntryTest::accumulateAndStock() {
    addItem(1, u"6901"_s, 4, 5);
    addItem(2, u"6902"_s, 3, 8);
    s->settings.Accumulate_Quantity = true;
    for (const QString& code : {u"6901"_s, u"6902"_s, u"6901"_s})
        QCOMPARE(s->returns.enterText(s->catalog, code).kind, EntryOutcome::Kind::Added);
    // The earlier line of the item grows and becomes current; the stock counts it back in.
    QCOMPARE(s->returns.lines().count(), 2);
    QCOMPARE(s->returns.lines().current(), 0);
    QCOMPARE(s->returns.lines().at(0).SHU_LIANG, -2.0);
    QCOMPARE(s->returns.lines().at(0).KU_CUN_SHU_LIANG, Money::fromUnits(7));
    s->settings.Accumulate_Quantity = false;
    QCOMPARE(s->exchange.enterText(s->catalog, u"6902"_s).kind, EntryOutcome::Kind::Added);
    QCOMPARE(s->exchange.enterText(s->catalog, u"6902"_s).kind, EntryOutcome::Kind::Added);
    QCOMPARE(s->exchange.lines().count(), 2);
    QCOMPARE(s->exchange.lines().at(1).KU_CUN_SHU_LIANG, Money::fromUnits(6));
}

void ReturnEntryTest::lookUpsThatAddNothing() {
    addItem(3, u"6903"_s, 4, 5, 0, true, 0);
    addItem(4, QString(), 4);
    addItem(5, QString(), 4);
    s->t.db().exec(u"UPDATE SHANG_PIN_BIAO SET PIN_MING='同名' WHERE ID IN (4, 5)"_s);
    using K = EntryOutcome::Kind;
    QCOMPARE(s->returns.enterText(s->catalog, u"@-3"_s).kind, K::NoSingleItem);
    QCOMPARE(s->returns.enterText(s->catalog, u"6903"_s).kind, K::NotFound);
    QCOMPARE(s->returns.enterText(s->catalog, u"同名"_s).kind, K::SeveralItems);
    QVERIFY(s->returns.lines().isEmpty());
}

void ReturnEntryTest::readReceipt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<double>>("quantities");
    using R = ReceiptRead::Result;
    QTest::newRow("two sold lines, returned and gift skipped")
        << u"  21 "_s << int(R::Read) << QList<double>{-2, -1};
    QTest::newRow("nothing typed") << u"  "_s << int(R::NoNumber) << QList<double>{};
    QTest::newRow("no such receipt") << u"99"_s << int(R::NotFound) << QList<double>{};
    QTest::newRow("not a number") << u"abc"_s << int(R::NotFound) << QList<double>{};
    QTest::newRow("only returned and gift lines") << u"22"_s << int(R::NothingLeft) << QList<double>{};
}

void ReturnEntryTest::readReceipt() {
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QList<double>, quantities);
    addItem(1, u"6901"_s, 9.99, 5);
    addItem(2, u"6902"_s, 3, 8);
    sold(1, 21, 1, u"6901"_s, 2, 9.99, u"M01"_s);
    s->t.db().exec(u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, ZHUANG_TAI) VALUES (1, 'M01', 1)"_s);
    sold(2, 21, 2, u"6902"_s, 1, 3);
    sold(3, 21, 2, u"6902"_s, -1, 3);
    sold(4, 22, 2, u"6902"_s, -1, 3);
    sold(5, 22, 2, u"6902"_s, 1, 0);
    const ReceiptRead read = Read_Receipt(s->t.db(), typed, s->sale.header().saleDate);
    QCOMPARE(int(read.result), result);
    QList<double> got;
    for (const SaleLine& l : read.lines)
        got << l.SHU_LIANG;
    QCOMPARE(got, quantities);
    if (read.lines.isEmpty())
        return;
    const SaleLine& l = read.lines.first();
    // Prices as sold (not rounded), amounts and taxes negated, the stock after the return.
    QCOMPARE(l.SHOU_JIA, 9.99);
    QCOMPARE(l.SHI_SHOU_JIN_E, -19.98);
    QCOMPARE(l.Tax_Value1, Money::fromDouble(-1.998));
    QCOMPARE(l.Tax_Rate1, Money::fromUnits(10));
    QCOMPARE(l.KU_CUN_SHU_LIANG, Money::fromUnits(7));
    QCOMPARE(l.YE_WU_LEI_XING, u"0"_s);
    QCOMPARE(l.SHOU_YIN_TAI, u"02"_s);
    QCOMPARE(l.originReceipt, 21);
    QCOMPARE(read.member.card, u"M01"_s);
    // The points are those the receipt's line earned, whatever the till's ratio gives now, and
    // one unit less returned takes back half of them.
    s->settings.Points_Ratio = 10;
    QCOMPARE(s->returns.replaceLines(read.lines), 2);
    QCOMPARE(s->returns.lines().at(0).JI_FEN, Money::fromDouble(-19.98));
    s->returns.lines().setCurrent(0);
    QVERIFY(s->returns.runCommand(LineCommand::QuantityReduce));
    QCOMPARE(s->returns.lines().at(0).SHU_LIANG, -1.0);
    QCOMPARE(s->returns.lines().at(0).JI_FEN, Money::fromDouble(-9.99));
}

// What was returned against a receipt before is not offered again; a line returned in part
// is offered with the rest, its amounts in proportion.
void ReturnEntryTest::receiptReturnedOnce() {
    addItem(1, u"6901"_s, 10, 5);
    sold(1, 30, 1, u"6901"_s, 3, 10);
    sold(2, 31, 1, u"6901"_s, -1, 10);
    s->t.db().exec(u"UPDATE XIAO_SHOU_BIAO SET YUAN_LIU_SHUI_HAO = 30 WHERE ID = 1002"_s);
    ReceiptRead read = Read_Receipt(s->t.db(), u"30"_s, {});
    QCOMPARE(read.lines.size(), 1);
    QCOMPARE(read.lines.first().SHU_LIANG, -2.0);
    QCOMPARE(read.lines.first().SHI_SHOU_JIN_E, -20.0);
    QCOMPARE(read.lines.first().CHENG_BEN_JIN_E, Money::fromUnits(-8));
    sold(3, 32, 1, u"6901"_s, -2, 10);
    s->t.db().exec(u"UPDATE XIAO_SHOU_BIAO SET YUAN_LIU_SHUI_HAO = 30 WHERE ID = 1003"_s);
    read = Read_Receipt(s->t.db(), u"30"_s, {});
    QCOMPARE(int(read.result), int(ReceiptRead::Result::NothingLeft));
    QCOMPARE(read.message(), u"此小票为已退货单，不可再退货。"_s);
}

void ReturnEntryTest::postingRefusesSecondReturn() {
    addItem(1, u"6901"_s, 10, 5);
    sold(1, 40, 1, u"6901"_s, 2, 10);
    const ReceiptRead read = Read_Receipt(s->t.db(), u"40"_s, s->sale.header().saleDate);
    QCOMPARE(read.lines.size(), 1);
    CheckoutSale sale;
    sale.lines = read.lines;
    sale.header.saleDate = s->sale.header().saleDate;
    CheckoutPayment pay;
    pay.amounts.due = Money::fromUnits(-20);
    pay.amounts[Tender::Cash] = Money::fromUnits(-20);
    pay.paymentTime = QDateTime::currentDateTime();
    CheckoutPosting::Post_Sale(s->t.db(), sale, std::nullopt, pay, 41);
    QCOMPARE(
        s->t.db().scalar(u"SELECT YUAN_LIU_SHUI_HAO FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 41"_s).toInt(),
        40);
    QCOMPARE(s->t.db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 7.0);
    // The same lines again (read before the first return was stored): refused, nothing stored.
    try {
        CheckoutPosting::Post_Sale(s->t.db(), sale, std::nullopt, pay, 42);
        QFAIL("a second return of the receipt was stored");
    } catch (const PostingRefused& e) {
        QCOMPARE(e.message(), CheckoutPosting::Receipt_Returned_Text.arg(40));
    }
    QCOMPARE(s->t.db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = 42"_s).toInt(), 0);
    QCOMPARE(s->t.db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 7.0);
    // A line sold again from the return grid is a sale line: no origin is stored with it.
    SaleLine resold = read.lines.first();
    resold.SHU_LIANG = 1;
    sale.lines = {resold};
    CheckoutPosting::Post_Sale(s->t.db(), sale, std::nullopt, pay, 43);
    QVERIFY(
        s->t.db().scalar(u"SELECT YUAN_LIU_SHUI_HAO FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 43"_s).isNull());
}

void ReturnEntryTest::eachLineReturnedOnce_data() {
    QTest::addColumn<QList<double>>("first");    // the prices of the lines returned first
    QTest::addColumn<QList<double>>("offered");  // the prices offered after them
    QTest::newRow("the 10 first") << QList<double>{10} << QList<double>{8};
    QTest::newRow("the 8 first") << QList<double>{8} << QList<double>{10};
    QTest::newRow("both at once") << QList<double>{8, 10} << QList<double>{};
}

// One item sold on two lines of a receipt at different prices: each returned line is taken
// off the line it came from, so the two returns pay out 18.00, never 20.00.
void ReturnEntryTest::eachLineReturnedOnce() {
    QFETCH(QList<double>, first);
    QFETCH(QList<double>, offered);
    addItem(1, u"6901"_s, 10, 5);
    sold(1, 60, 1, u"6901"_s, 1, 8);
    sold(2, 60, 1, u"6901"_s, 1, 10);
    QVector<SaleLine> returning;
    for (const SaleLine& l : read(60).lines) {
        if (first.contains(l.SHOU_JIA))
            returning << l;
    }
    QCOMPARE(returning.size(), first.size());
    post(returning, 61);
    const ReceiptRead rest = read(60);
    QList<double> prices;
    for (const SaleLine& l : rest.lines)
        prices << l.SHOU_JIA;
    QCOMPARE(prices, offered);
    // The lines of the first return, read before it was stored, are refused a second time.
    QCOMPARE(refusal(returning, 62), CheckoutPosting::Receipt_Returned_Text.arg(60));
    if (!rest.lines.isEmpty())
        post(rest.lines, 63);
    QCOMPARE(refunded(60), Money::fromUnits(18));
    QCOMPARE(int(read(60).result), int(ReceiptRead::Result::NothingLeft));
    QCOMPARE(s->t.db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 7.0);
}

void ReturnEntryTest::refundNeverAboveWhatWasPaid_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("as read") << QString() << QString();
    QTest::newRow("price raised") << u"price"_s << CheckoutPosting::Receipt_Overpaid_Text.arg(70);
    QTest::newRow("one item more") << u"more"_s << CheckoutPosting::Receipt_Returned_Text.arg(70);
    // Stepped down and back up: 3 x 6.6667 would be 20.0001; back at the quantity read, the
    // line pays back the 20.00 read.
    QTest::newRow("amounts worked out again") << u"again"_s << QString();
}

// Three items sold for 20.00 (6.6667 each): a return of the line never pays out more than
// 20.00 nor takes back more than three.
void ReturnEntryTest::refundNeverAboveWhatWasPaid() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    addItem(1, u"6901"_s, 6.6667, 5);
    sold(1, 70, 1, u"6901"_s, 3, 6.6667);
    s->t.db().exec(u"UPDATE XIAO_SHOU_BIAO SET SHI_SHOU_JIN_E = 20 WHERE ID = 1001"_s);
    const ReceiptRead r = read(70);
    QCOMPARE(r.lines.size(), 1);
    QCOMPARE(s->returns.replaceLines(r.lines), 1);
    if (change == u"price") {
        SaleLine l = s->returns.lines().at(0);
        l.SHOU_JIA = 7;
        s->returns.recompute().netFromPrice(l);
        QVERIFY(s->returns.lines().replace(0, l));
    } else if (change == u"more") {
        QVERIFY(s->returns.runCommand(LineCommand::QuantityAdd));
    } else if (change == u"again") {
        QVERIFY(s->returns.runCommand(LineCommand::QuantityReduce));
        QVERIFY(s->returns.runCommand(LineCommand::QuantityAdd));
        QCOMPARE(Money::fromDouble(s->returns.lines().at(0).SHI_SHOU_JIN_E), -Money::fromUnits(20));
    }
    QCOMPARE(refusal(s->returns.lines().lines(), 71), message);
    QCOMPARE(refunded(70).rounded(2), message.isEmpty() ? Money::fromUnits(20) : Money());
}

// A return line held with the sale and recalled keeps its receipt and line: it is stored
// with them, the receipt offers nothing more, and the held copy cannot be paid out again.
void ReturnEntryTest::heldReturnKeepsItsOrigin() {
    addItem(1, u"6901"_s, 10, 5);
    sold(1, 80, 1, u"6901"_s, 2, 10);
    QCOMPARE(s->returns.replaceLines(read(80).lines), 1);
    QCOMPARE(s->returns.handTo(s->sale.lines()), 0);
    const QString path = s->t.paths().path(u"held.ord"_s);
    QCOMPARE(Write_Held_Order(path, s->sale.lines().lines()), QString());
    s->sale.clear();
    const HeldOrder held = Read_Held_Order(path);
    QVERIFY(held.ok());
    QCOMPARE(held.lines.size(), 1);
    QCOMPARE(held.lines.first().originReceipt, 80);
    QCOMPARE(held.lines.first().originLine, 1001);
    QVERIFY(s->sale.appendLines(held.lines).isEmpty());
    post(s->sale.lines().lines(), 81);
    QCOMPARE(
        s->t.db().scalar(u"SELECT YUAN_LIU_SHUI_HAO FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 81"_s).toInt(),
        80);
    QCOMPARE(
        s->t.db().scalar(u"SELECT YUAN_XIAO_SHOU_ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 81"_s).toInt(),
        1001);
    s->sale.clear();
    QCOMPARE(int(read(80).result), int(ReceiptRead::Result::NothingLeft));
    QCOMPARE(refusal(held.lines, 82), CheckoutPosting::Receipt_Returned_Text.arg(80));
    QCOMPARE(refunded(80), Money::fromUnits(20));
    QCOMPARE(s->t.db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 7.0);
}

void ReturnEntryTest::returnLinesCarryTheSalesMember_data() {
    QTest::addColumn<QString>("receiptCard");
    QTest::addColumn<QString>("saleMember");  // empty: none
    QTest::newRow("receipt without member, sale with one") << QString() << u"M001"_s;
    QTest::newRow("receipt's member, sale without one") << u"M002"_s << QString();
    QTest::newRow("the same member") << u"M001"_s << u"M001"_s;
}

// Returned lines handed to the sale carry the sale's member, as its scanned lines do: a held
// sale's recall finds its member by its last line, which may be a returned one.
void ReturnEntryTest::returnLinesCarryTheSalesMember() {
    QFETCH(QString, receiptCard);
    QFETCH(QString, saleMember);
    addItem(1, u"6901"_s, 10, 5);
    sold(1, 85, 1, u"6901"_s, 1, 10, receiptCard);
    if (!saleMember.isEmpty()) {
        SaleMember member;
        member.cardNumber = saleMember;
        s->sale.attachMember(member);
    }
    QCOMPARE(s->returns.replaceLines(read(85).lines), 1);
    QCOMPARE(s->returns.handTo(s->sale.lines()), 0);
    QCOMPARE(s->sale.lines().at(0).HUI_YUAN_KA_HAO, saleMember);
}

// Two bottles returned with their receipt and a third brought without one: the scanned bottle
// is a line of its own on the return grid and on the sale, and the return goes through.
void ReturnEntryTest::scannedUnitIsALineOfItsOwn() {
    addItem(1, u"6901"_s, 3, 5);
    sold(1, 90, 1, u"6901"_s, 2, 3);
    s->settings.Accumulate_Quantity = true;
    QCOMPARE(s->returns.replaceLines(read(90).lines), 1);
    QCOMPARE(s->returns.enterText(s->catalog, u"6901"_s).kind, EntryOutcome::Kind::Added);
    QCOMPARE(s->returns.lines().count(), 2);
    QCOMPARE(s->returns.lines().at(0).SHU_LIANG, -2.0);
    QCOMPARE(s->returns.lines().at(1).SHU_LIANG, -1.0);
    QCOMPARE(s->returns.lines().at(1).originReceipt, 0);
    // A bottle scanned on the sale does not merge into the returned line either.
    QVERIFY(s->sale.appendLines({s->returns.lines().at(0)}).isEmpty());
    QVERIFY(s->sale.enterItem(s->catalog.byId(1).first(), {}));
    QCOMPARE(s->sale.lines().count(), 2);
    QCOMPARE(s->sale.lines().at(0).SHU_LIANG, -2.0);
    QCOMPARE(s->sale.lines().at(1).SHU_LIANG, 1.0);
    s->sale.clear();
    QCOMPARE(s->returns.handTo(s->sale.lines()), 0);
    QCOMPARE(refusal(s->sale.lines().lines(), 91), QString());
    QCOMPARE(refunded(90), Money::fromUnits(6));
    QCOMPARE(s->t.db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 8.0);
}

// A receipt read a second time into the same sale offers only what the sale does not return
// already; with nothing left the cashier is told then, not at payment.
void ReturnEntryTest::receiptReadTwiceIntoOneSale() {
    addItem(1, u"6901"_s, 3, 5);
    sold(1, 95, 1, u"6901"_s, 2, 3);
    QCOMPARE(s->returns.replaceLines(read(95).lines), 1);
    QVERIFY(s->returns.runCommand(LineCommand::QuantityReduce));
    QCOMPARE(s->returns.lines().at(0).SHU_LIANG, -1.0);
    QCOMPARE(s->returns.handTo(s->sale.lines()), 0);
    ReceiptRead again = read(95);
    QCOMPARE(again.lines.size(), 1);
    QCOMPARE(again.lines.first().SHU_LIANG, -1.0);
    QCOMPARE(again.lines.first().SHI_SHOU_JIN_E, -3.0);
    QCOMPARE(s->returns.replaceLines(again.lines), 1);
    QCOMPARE(s->returns.handTo(s->sale.lines()), 0);
    again = read(95);
    QCOMPARE(int(again.result), int(ReceiptRead::Result::InSale));
    QCOMPARE(again.message(), u"此小票的商品已经在本单中退货，不能重复退货。"_s);
    QCOMPARE(refusal(s->sale.lines().lines(), 96), QString());
    QCOMPARE(refunded(95), Money::fromUnits(6));
}

void ReturnEntryTest::restOfALineReturnedInParts_data() {
    QTest::addColumn<QList<int>>("parts");  // units returned by each earlier return
    QTest::addColumn<bool>("onSale");       // the last of them is on the open sale, not stored
    QTest::newRow("one, then the rest") << QList<int>{1} << false;
    QTest::newRow("two, then the rest") << QList<int>{2} << false;
    QTest::newRow("one and one, then the rest") << QList<int>{1, 1} << false;
    QTest::newRow("one stored, one on the sale, then the rest") << QList<int>{1, 1} << true;
}

// A line of three sold for 10.00 with 1.00 tax (gross 12.00, discount 2.00, cost 12.00) is
// returned in parts, each paid back to the cent as the till pays it (10.00 x units / 3, and
// the tax alike). The rest read afterwards pays back exactly what is left of every amount, so
// the parts add up to what the line was paid.
void ReturnEntryTest::restOfALineReturnedInParts() {
    QFETCH(QList<int>, parts);
    QFETCH(bool, onSale);
    addItem(1, u"6901"_s, 4, 5);
    // A member's receipt: its points go back from that member as the line is returned.
    s->t.db().exec(u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, ZHUANG_TAI) VALUES (1, 'M01', 1)"_s);
    sold(1, 90, 1, u"6901"_s, 3, 3.3333, u"M01"_s);
    s->t.db().exec(
        u"UPDATE XIAO_SHOU_BIAO SET ZONG_JIN_E = 12, ZHE_KOU_JIN_E = 2, SHI_SHOU_JIN_E = 10, "
        "TAX_VALUE1 = 1, CHENG_BEN_JIN_E = 12, LI_RUN_JIN_E = -2, TI_CHENG_JIN_E = 0.3, "
        "JI_FEN = 10 WHERE ID = 1001"_s);
    const auto share = [](const char* total, int units) {
        return Money::parseOrZero(QString::fromLatin1(total)).times(units / 3.0).rounded(2);
    };
    qint64 number = 91;
    for (int i = 0; i < parts.size(); ++i) {
        SaleLine l = read(90).lines.value(0);
        const int units = parts.at(i);
        l.SHU_LIANG = -units;
        l.ZONG_JIN_E = -share("12", units);
        l.ZHE_KOU_JIN_E = -share("2", units);
        l.SHI_SHOU_JIN_E = -share("10", units).toDouble();
        l.Tax_Value1 = -share("1", units);
        l.CHENG_BEN_JIN_E = -share("12", units);
        l.TI_CHENG_JIN_E = -share("0.3", units);
        l.LI_RUN_JIN_E = share("2", units);
        l.JI_FEN = -share("10", units);
        if (onSale && i == parts.size() - 1)
            QVERIFY(s->sale.lines().append(l));
        else
            post({l}, number++, u"M01"_s);
    }
    const ReceiptRead rest = read(90);
    QCOMPARE(rest.lines.size(), 1);
    SaleLine last = rest.lines.first();
    int returned = 0;
    for (int units : parts)
        returned += units;
    // What the earlier parts took, from every amount of the line.
    const auto left = [&](const char* total) {
        Money taken;
        for (int units : parts)
            taken += share(total, units);
        return -(Money::parseOrZero(QString::fromLatin1(total)) - taken);
    };
    QCOMPARE(last.SHU_LIANG, double(returned - 3));
    QCOMPARE(Money::fromDouble(last.SHI_SHOU_JIN_E), left("10"));
    QCOMPARE(last.Tax_Value1, left("1"));
    QCOMPARE(last.ZONG_JIN_E, left("12"));
    QCOMPARE(last.ZHE_KOU_JIN_E, left("2"));
    QCOMPARE(last.CHENG_BEN_JIN_E, left("12"));
    QCOMPARE(last.TI_CHENG_JIN_E, left("0.3"));
    QCOMPARE(last.LI_RUN_JIN_E, -left("2"));
    QCOMPARE(last.JI_FEN, left("10"));
    QCOMPARE(last.SHOU_JIA, 3.3333);
    // All of it back: the line paid 10.00 and 1.00 tax, and nothing is left of it.
    QVector<SaleLine> closing = s->sale.lines().lines();
    closing << last;
    post(closing, number, u"M01"_s);
    QCOMPARE(refunded(90), Money::fromUnits(10));
    QCOMPARE(toMoney(s->t.db().scalar(
                 u"SELECT -SUM(TAX_VALUE1) FROM XIAO_SHOU_BIAO WHERE YUAN_LIU_SHUI_HAO = 90"_s)),
             Money::fromUnits(1));
    s->sale.clear();
    QCOMPARE(int(read(90).result), int(ReceiptRead::Result::NothingLeft));
}

QTEST_MAIN(ReturnEntryTest)
#include "return_entry_test.moc"
