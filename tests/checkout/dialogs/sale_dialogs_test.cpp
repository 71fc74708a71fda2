/*
 * Exercises the logic behind the till's sale dialogs without opening a window: picked, edited and
 * manually entered lines, the salesman choice, quick member records and the shipping file. The
 * line tests put a real SaleEngine and ItemCatalog behind the SaleLineDocument interface. The
 * functions under test write through that interface, and the assertions read the lines back from
 * the engine. Member and shipping tests skip the document and compare database rows or the file
 * itself. Rows must be inserted before item() reads them, because the picked row is what the pick
 * functions are given.
 */
#include "checkout/dialogs/logic/LineEditTarget.h"
#include "checkout/dialogs/logic/ManualLine.h"
#include "checkout/dialogs/logic/PickedSaleLine.h"
#include "checkout/dialogs/logic/QuickMember.h"
#include "checkout/dialogs/logic/SalesmanChoice.h"
#include "checkout/dialogs/logic/ShippingInfo.h"
#include "core/base/IniFile.h"
#include "core/logic/ReferenceLists.h"
#include "sales/engine/SaleEngine.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {

// A sale-line document over a sale engine, standing for the sales window and the return
// window's grids.
class EngineDocument : public SaleLineDocument {
public:
    // The engine is handed the catalog member, so the catalog has to be constructed first. Members
    // are built in the order they are declared, which is why catalog stands above engine below.
    EngineDocument(Database& db, const StationSettings& settings, Kind kind)
        : catalog(db), engine(settings, catalog), m_kind(kind) {}

    Kind kind() const override { return m_kind; }
    SaleLineTable& lines() override { return engine.lines(); }
    const StationSettings& settings() const override { return engine.settings(); }
    PricingRules rules() const override { return engine.rules(); }
    ItemFacts& facts() override { return catalog; }
    // The flag keeps a sale without a member apart from a member whose factor is 0; both report 0
    // as the factor.
    MemberPoints memberPoints() const override {
        return {engine.member().has_value(), engine.member() ? engine.member()->pointsFactor : 0};
    }
    SaleHeader header() const override { return engine.header(); }
    Money orderRate() const override { return engine.order().discountRate; }
    // Points into the engine's own member, or is null when there is none. A caller must not keep
    // the pointer past a change of member.
    const SaleMember* exemptMember() const override { return engine.member() ? &*engine.member() : nullptr; }
    // A locked engine stands for a sale already paid. The entry goes together with the old lines,
    // so a code left over from the paid sale cannot influence the first line of the next one. An
    // open sale is left untouched.
    void startNewSaleIfPaid() override {
        if (engine.locked()) {
            engine.clear();
            engine.setLocked(false);
            entry.clear();
        }
    }
    QString entryText() const override { return entry; }
    void clearEntry() override { entry.clear(); }
    // The empty first choice stands for no salesman.
    QStringList salesmen() const override { return {QString(), QStringLiteral("s1")}; }
    void salesmanChosen(const QString& code) override { chosen = code; }

    ItemCatalog catalog;
    SaleEngine engine;
    QString entry;
    // Starts with a text no test chooses, so that choosing the empty salesman can be told from no
    // choice at all.
    QString chosen = QStringLiteral("-");

private:
    Kind m_kind;
};

using Kind = SaleLineDocument::Kind;

}  // namespace

// QtTest calls init() and cleanup() around each test function and each of its data rows, so no row
// sees the items, members or settings of another.
class SaleDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickedItemsAccumulate_data();
    void pickedItemsAccumulate();
    void pickedItemFromScaleLabel_data();
    void pickedItemFromScaleLabel();
    void pickedItemPricesTaxesAndPoints();
    void pickedItemForPaidSaleStartsNewSale();
    void lineEditWritesTheLine();
    void lineEditOnAGift_data();
    void lineEditOnAGift();
    void manualLineMergesOnlyManualLines();
    void salesmanChoicesAndWholeSale();
    void quickMemberAddedAndFound();
    void quickMemberEditKeepsOtherTillsChanges();
    void shippingFile();

private:
    // The default stock of 10 is part of the expected results in pickedItemsAccumulate().
    // ZHUANG_TAI is written as 1, and columns not named here keep the table's defaults.
    void addItem(qint64 id, const QString& barcode, double retail, double stock = 10) {
        m_t->db().exec(QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, "
                                      "KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (?,?,?,?,?,1)"),
                       {id, barcode, QString(QStringLiteral("商品") + barcode), retail, stock});
    }
    // Reads through a new catalog each time, so the row reflects the table at the moment of the
    // call.
    ItemRow item(qint64 id) { return ItemCatalog(m_t->db()).byId(id).value(0); }
    // The blanks around the salesman are deliberate: a picked line keeps the text as it stands,
    // while a manual line stores it trimmed, and the tests check both.
    std::unique_ptr<EngineDocument> document(Kind kind) {
        auto d = std::make_unique<EngineDocument>(m_t->db(), m_settings, kind);
        d->engine.header().salesman = QStringLiteral(" s1 ");
        d->engine.header().cashier = QStringLiteral("admin");
        d->engine.header().till = QStringLiteral("01");
        return d;
    }

    std::unique_ptr<TestDb> m_t;
    StationSettings m_settings;
};

void SaleDialogsTest::init() {
    m_t = std::make_unique<TestDb>();
    // The tests switch settings on as they need them; without this reset a scale or accumulation
    // switch would carry over into the next test.
    m_settings = StationSettings{};
}

void SaleDialogsTest::cleanup() {
    m_t.reset();
}

void SaleDialogsTest::pickedItemsAccumulate_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accumulate");
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<QString>("business");
    // Each row picks item 1, then item 2, then item 1 again, and lists the quantities of item 1's
    // lines. Accumulated, that is one line of 2; line by line, two lines of 1. A return counts
    // downwards, hence -2.
    QTest::newRow("sale, accumulated") << int(Kind::Sale) << true << QList<double>{2} << "0";
    QTest::newRow("sale, line by line") << int(Kind::Sale) << false << QList<double>{1, 1} << "0";
    QTest::newRow("return, accumulated") << int(Kind::Return) << true << QList<double>{-2} << "-1";
    QTest::newRow("exchange, accumulated") << int(Kind::Exchange) << true << QList<double>{2} << "-2";
}

void SaleDialogsTest::pickedItemsAccumulate() {
    QFETCH(int, kind);
    QFETCH(bool, accumulate);
    QFETCH(QList<double>, quantities);
    m_settings.Accumulate_Quantity = accumulate;
    addItem(1, QStringLiteral("1001"), 3);
    addItem(2, QStringLiteral("1002"), 4);
    auto d = document(Kind(kind));
    QVERIFY(Add_Picked_Item(*d, item(1)));
    QVERIFY(Add_Picked_Item(*d, item(2)));
    // Makes the line of item 2 current, so accumulation has to find item 1 by searching the lines
    // and not by looking at the current one.
    d->lines().setCurrent(1);
    QVERIFY(Add_Picked_Item(*d, item(1)));
    QList<double> got;
    SaleLine last;
    // The last matching line is kept as well, because its stock figure must take in the earlier
    // lines of the same item. From a stock of 10 a sale of two shows 8 either way, and a return of
    // two shows 12.
    for (const SaleLine& l : d->lines().lines()) {
        if (l.ID1 == u"1") {
            got << l.SHU_LIANG;
            last = l;
        }
    }
    QCOMPARE(got, quantities);
    const SaleLine& first = d->lines().at(0);
    QTEST(first.YE_WU_LEI_XING, "business");
    // The amount carries the sign of the quantity: 3 x 2 = 6 for a sale and 3 x -2 = -6 for a
    // return.
    QCOMPARE(first.ZONG_JIN_E, Money::fromDouble(3 * first.SHU_LIANG));
    QCOMPARE(first.XIAO_SHOU_YUAN, u" s1 ");
    // The stock shown counts every line of the item on the document.
    QCOMPARE(last.KU_CUN_SHU_LIANG,
             Money::fromUnits(10) - Money::fromDouble(accumulate ? quantities.first() : 2));
}

void SaleDialogsTest::pickedItemFromScaleLabel_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("weight");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("gross");
    // In this label 00001 is the item's barcode and the next five digits, 00125, are the weight
    // 1.25, so the amount is 1.25 x 4 = 5.00. The last digit is not part of the weight.
    QTest::newRow("weight for a sale") << int(Kind::Sale) << true << "8800001001253" << 4.0 << 1.25 << "5.00";
    QTest::newRow("weight for a return")
        << int(Kind::Return) << true << "8800001001253" << 4.0 << -1.25 << "-5.00";
    // The five digits 01000 now mean an amount of 10.00, and the quantity is derived from it: 10 /
    // 3 gives 3.33. The amount stays as printed on the label and is not recomputed as 3.33 x 3 =
    // 9.99.
    QTest::newRow("amount cut, not rounded")
        << int(Kind::Sale) << false << "8800001010003" << 3.0 << 3.33 << "10.00";
    // With a price of 0 there is nothing to divide by, so the quantity is 0 while the amount on
    // the label is still charged.
    QTest::newRow("amount without a price")
        << int(Kind::Sale) << false << "8800001010003" << 0.0 << 0.0 << "10.00";
    // One character short, the text is ignored and the pick counts as an ordinary one: quantity 1
    // at the full price.
    QTest::newRow("wrong length is no label")
        << int(Kind::Sale) << false << "880000101000" << 3.0 << 1.0 << "3.00";
}

void SaleDialogsTest::pickedItemFromScaleLabel() {
    QFETCH(int, kind);
    QFETCH(bool, weight);
    QFETCH(QString, label);
    QFETCH(double, price);
    m_settings.Scale_Enabled = true;
    // The two modes are set as opposites, because the same five digits read as a weight in one and
    // as an amount in the other.
    m_settings.Scale_Money_Code_Mode = !weight;
    m_settings.Scale_Weight_Code_Mode = weight;
    addItem(7, QStringLiteral("00001"), price);
    auto d = document(Kind(kind));
    // The picked row carries no weight or amount; the pick takes these from the entry text, so it
    // has to be filled beforehand.
    d->entry = label;
    QVERIFY(Add_Picked_Item(*d, item(7)));
    QTEST(d->lines().at(0).SHU_LIANG, "quantity");
    QTEST(d->lines().at(0).ZONG_JIN_E.toString(2), "gross");

    // The right length, but with letters among the five digits that hold the figure.
    d->entry = QStringLiteral("88000010ab003");
    QString bad;
    // An unreadable figure refuses the whole pick. The text comes back with its decimal point
    // already placed, 0ab.00, and no line is added, so the count stays at 1.
    QVERIFY(!Add_Picked_Item(*d, item(7), &bad));
    QCOMPARE(bad, u"0ab.00");
    QCOMPARE(d->lines().count(), 1);
}

void SaleDialogsTest::pickedItemPricesTaxesAndPoints() {
    // The rate is named VAT here while the item below says vat, so the lookup has to ignore case.
    // GONE has no row at all.
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES "
                       "(1, 'VAT', 10, 1)"));
    m_t->db().exec(QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, HUI_YUAN_JIA, JI_FEN, SHUI_LV1, "
        "SHUI_LV2, CAN_YU_DA_ZHE, ZHUANG_TAI) VALUES (1, '1001', 'A', 10, 0, 2, 'vat', 'GONE', 1, 1)"));
    auto d = document(Kind::Sale);
    d->engine.header().priceType = 1;  // member price, none set: the retail price at rate 0
    SaleMember member;
    member.cardNumber = QStringLiteral("M1");
    member.pointsFactor = 0.5;
    member.taxExempt = false;
    d->engine.header().cardNumber = QStringLiteral("M1");
    d->engine.setMember(member);
    QVERIFY(Add_Picked_Item(*d, item(1)));
    SaleLine line = d->lines().at(0);
    QCOMPARE(line.SHOU_JIA, 10.0);
    QCOMPARE(line.ZHE_KOU_LV, 0.0);
    // The rate of 10 is a percentage: on a price of 10 it gives a tax of 1.
    QCOMPARE(line.Tax_Rate1, Money::fromUnits(10));
    QCOMPARE(line.Tax_Value1, Money::fromUnits(1));
    // A tax name without a matching rate stays on the line but taxes nothing.
    QCOMPARE(line.Tax_Name2, u"GONE");
    QCOMPARE(line.Tax_Rate2, Money());
    // Net x the member's factor, which overrides the item's points, as on a scanned line; and so
    // once the line editor has priced it.
    QCOMPARE(line.JI_FEN, Money::fromUnits(5));
    QCOMPARE(line.HUI_YUAN_KA_HAO, u"M1");
    // Here the points are 10 x 0.5 = 5, not the 2 set on the item. Lowering the price to 8 must
    // bring them to 8 x 0.5 = 4.
    SaleLineEditTarget edit(*d, 0);
    QVERIFY(edit.apply({Money::fromUnits(1), Money::fromUnits(8), Money::fromUnits(8), Money::fromUnits(20),
                        Money::fromUnits(2), QString()}));
    QCOMPARE(d->lines().at(0).JI_FEN, Money::fromUnits(4));

    // Under the member's exemption the sale's lines are tax-free; an exchange line is not.
    member.taxExempt = true;
    d->engine.setMember(member);
    // Emptied so that index 0 is the line picked under the exemption and not the one priced before
    // it.
    d->lines().clear();
    QVERIFY(Add_Picked_Item(*d, item(1)));
    QCOMPARE(d->lines().at(0).Tax_Value1, Money());
    QCOMPARE(d->lines().at(0).BEI_ZHU, u"免税");
    // A separate document has its own engine, so the card and the member are set again. The member
    // is still reported by exemptMember(), which means the tax of 1 remains because of the
    // document's kind and not for want of an exempt member.
    auto exchange = document(Kind::Exchange);
    exchange->engine.header().cardNumber = QStringLiteral("M1");
    exchange->engine.setMember(member);
    QVERIFY(Add_Picked_Item(*exchange, item(1)));
    QCOMPARE(exchange->lines().at(0).Tax_Value1, Money::fromUnits(1));
}

void SaleDialogsTest::pickedItemForPaidSaleStartsNewSale() {
    addItem(1, QStringLiteral("1001"), 3);
    auto d = document(Kind::Sale);
    QVERIFY(Add_Picked_Item(*d, item(1)));
    // Stands for taking the payment, which the engine shows only as a lock.
    d->engine.setLocked(true);
    d->entry = QStringLiteral("8800001001253");  // emptied by the new sale: not read
    m_settings.Scale_Enabled = true;
    QVERIFY(Add_Picked_Item(*d, item(1)));
    // One line of quantity 1 proves that the paid line was dropped before the pick was added. Had
    // it stayed, there would be a second line or a quantity of 2.
    QCOMPARE(d->lines().count(), 1);
    QCOMPARE(d->lines().at(0).SHU_LIANG, 1.0);
    QVERIFY(!d->engine.locked());
}

void SaleDialogsTest::lineEditWritesTheLine() {
    // Price 10, cost 6, commission 0.5 and stock 20 are the per-piece figures from which the
    // results below follow.
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, "
                       "TI_CHENG, KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (1, '1001', 'A', 10, 6, 0.5, 20, 1)"));
    auto d = document(Kind::Sale);
    QVERIFY(Add_Picked_Item(*d, item(1)));
    SaleLineEditTarget target(*d, 0);
    // What the editor shows on opening comes from the line as picked, including the blanks around
    // the salesman.
    const std::optional<LineEditStart> start = target.start();
    QVERIFY(start);
    QCOMPARE(start->listPrice, Money::fromUnits(10));
    QCOMPARE(start->salesman, u" s1 ");
    // Three pieces at a typed price of 9 make the amount of 27. The caller passes the amount along
    // with quantity and price.
    QVERIFY(target.apply({Money::fromUnits(3), Money::fromUnits(9), Money::fromUnits(27),
                          Money::fromUnits(10), Money::fromUnits(3), QStringLiteral("s1")}));
    const SaleLine& line = d->lines().at(0);
    QCOMPARE(line.SHU_LIANG, 3.0);
    QCOMPARE(line.SHOU_JIA, 9.0);
    QCOMPARE(line.SHI_SHOU_JIN_E, 27.0);
    // The gross amount stays at list price, 3 x 10 = 30, whatever price was typed; only the amount
    // received follows the edit.
    QCOMPARE(line.ZONG_JIN_E, Money::fromUnits(30));
    QCOMPARE(line.KU_CUN_SHU_LIANG, Money::fromUnits(17));  // 19 shown for one, two more taken
    // Cost and commission are per piece and grow with the quantity: 3 x 6 = 18 and 3 x 0.5 = 1.5.
    // Profit is what remains of the amount received: 27 - 18 - 1.5 = 7.5.
    QCOMPARE(line.CHENG_BEN_JIN_E, Money::fromUnits(18));
    QCOMPARE(line.TI_CHENG_JIN_E, Money::fromDouble(1.5));
    QCOMPARE(line.LI_RUN_JIN_E, Money::fromDouble(7.5));
    QCOMPARE(line.XIAO_SHOU_YUAN, u"s1");
    // Writing the line also has to bring the order totals up to date, and the subtotal adds up
    // gross amounts, not the 27 received.
    QCOMPARE(d->engine.order().subtotal, Money::fromUnits(30));
}

// A gift stays a gift while the editor leaves it free; a price or amount typed for it makes it a
// sold line, never a charged line still noted as a gift.
void SaleDialogsTest::lineEditOnAGift_data() {
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("price");
    QTest::addColumn<QString>("note");
    // Raising a gift from one piece to three charges nothing, so the note has to survive.
    QTest::newRow("quantity only") << 3 << 0 << QStringLiteral("赠品");
    QTest::newRow("price typed") << 1 << 8 << QString();
    QTest::newRow("quantity and price") << 2 << 9 << QString();
}

void SaleDialogsTest::lineEditOnAGift() {
    QFETCH(int, quantity);
    QFETCH(int, price);
    QFETCH(QString, note);
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, "
                       "KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (1, '1001', 'A', 10, 6, 20, 1)"));
    auto d = document(Kind::Sale);
    QVERIFY(Add_Picked_Item(*d, item(1)));
    // The gift is made by hand from an ordinary picked line: price and amount received go to zero,
    // the note is set, and the copy replaces the original.
    SaleLine gift = d->lines().at(0);
    gift.SHOU_JIA = 0;
    gift.SHI_SHOU_JIN_E = 0;
    gift.BEI_ZHU = Gift_Note;
    QVERIFY(d->lines().replace(0, gift));
    SaleLineEditTarget target(*d, 0);
    QVERIFY(target.apply({Money::fromUnits(quantity), Money::fromUnits(price),
                          Money::fromUnits(quantity * price), Money::fromUnits(price * 10),
                          Money::fromUnits(quantity * (10 - price)), QStringLiteral("s1")}));
    const SaleLine& line = d->lines().at(0);
    QCOMPARE(line.BEI_ZHU, note);
    // The amounts are 3 x 0 = 0, 1 x 8 = 8 and 2 x 9 = 18, so a line without the note is also one
    // that is charged.
    QCOMPARE(line.SHI_SHOU_JIN_E, double(quantity * price));
}

void SaleDialogsTest::manualLineMergesOnlyManualLines() {
    // The catalogue item has the same name and price as the manual line below and also a tax, so a
    // match by name and price alone would wrongly join them.
    m_t->db().exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, SHUI_LV1, "
                       "ZHUANG_TAI) VALUES (1, '1001', '散装糖', 5, 'VAT', 1)"));
    auto d = document(Kind::Sale);
    QVERIFY(Add_Picked_Item(*d, item(1)));
    ManualLineInputs in;
    // The blanks must be trimmed before the name is stored or compared; otherwise the second
    // entry, typed without them, would start a line of its own.
    in.name = QStringLiteral(" 散装糖 ");
    in.price = Money::fromUnits(5);
    in.quantity = Money::fromUnits(2);
    in.costPrice = Money::fromUnits(3);
    in.commission = Money::fromUnits(1);
    QVERIFY(Add_Manual_Line(*d, in));
    QCOMPARE(d->lines().count(), 2);  // the catalogue line is not taken over
    in.name = QStringLiteral("散装糖");
    // Cost and commission do not decide whether lines merge. These differ from the first entry and
    // the two are still joined.
    in.costPrice = Money::fromUnits(4);
    in.commission = Money::fromDouble(0.5);
    QVERIFY(Add_Manual_Line(*d, in));
    QCOMPARE(d->lines().count(), 2);
    const SaleLine& manual = d->lines().at(1);
    // An ID1 of 0 tells a manual line from a catalogue line, and the typed name also serves as its
    // barcode.
    QCOMPARE(manual.ID1, u"0");
    QCOMPARE(manual.TIAO_MA, u"散装糖");
    QCOMPARE(manual.SHU_LIANG, 4.0);
    QCOMPARE(manual.ZONG_JIN_E, Money::fromUnits(20));
    // The latest cost price applies to the whole merged quantity: 4 x 4 = 16, not 2 x 3 + 2 x 4 =
    // 14.
    QCOMPARE(manual.CHENG_BEN_JIN_E, Money::fromUnits(16));
    // The commission is an amount for the line, taken from the latest entry; it is neither added
    // to the earlier 1 nor multiplied by the quantity. Profit is then 20 - 16 - 0.5 = 3.5.
    QCOMPARE(manual.TI_CHENG_JIN_E, Money::fromDouble(0.5));
    QCOMPARE(manual.LI_RUN_JIN_E, Money::fromDouble(3.5));
    // A manual line has no stock and no tax, even though a catalogue item of the same name has a
    // tax.
    QCOMPARE(manual.KU_CUN_SHU_LIANG, Money());
    QCOMPARE(manual.Tax_Name1, QString());
    QCOMPARE(manual.XIAO_SHOU_YUAN, u"s1");
    QCOMPARE(d->lines().at(0).ID1, u"1");
    // Another price is another line.
    in.price = Money::fromUnits(6);
    QVERIFY(Add_Manual_Line(*d, in));
    QCOMPARE(d->lines().count(), 3);
}

void SaleDialogsTest::salesmanChoicesAndWholeSale() {
    Database& db = m_t->db();
    // Switches off the employees already in the test database, so that the choices depend on the
    // rows added here.
    db.exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET ZHUANG_TAI=0"));
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHUANG_TAI) VALUES (20, 'Admin', 1)"));
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHUANG_TAI) VALUES (10, ' 007', 1)"));
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHUANG_TAI) VALUES (11, '  ', 1)"));
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHUANG_TAI) VALUES (12, 'gone', 0)"));
    // The list begins with the empty choice, keeps the blank in front of 007, and leaves out blank
    // codes and inactive employees. The lower-case admin is there although no active row has it,
    // and Admin, differing in case, does not replace it.
    QCOMPARE(Salesman_Choices(db), QStringList({QString(), QStringLiteral(" 007"), QStringLiteral("Admin"),
                                                QStringLiteral("admin")}));

    addItem(1, QStringLiteral("1001"), 3);
    addItem(2, QStringLiteral("1002"), 3);
    auto d = document(Kind::Sale);
    Apply_Salesman(*d, QStringLiteral("x"));
    QCOMPARE(d->chosen, u"x");  // an empty sale: only the box shows it
    QVERIFY(Add_Picked_Item(*d, item(1)));
    QVERIFY(Add_Picked_Item(*d, item(2)));
    // Moved off the last line so that the check below can tell whether changing all lines disturbs
    // the current one.
    d->lines().setCurrent(0);
    // An empty choice is a real one: it takes the salesman off every line instead of leaving the
    // lines as they were.
    Apply_Salesman(*d, QString());
    for (const SaleLine& l : d->lines().lines())
        QCOMPARE(l.XIAO_SHOU_YUAN, QString());
    QCOMPARE(d->lines().current(), 0);
    QCOMPARE(d->chosen, QString());
}

void SaleDialogsTest::quickMemberAddedAndFound() {
    Database& db = m_t->db();
    QuickMemberRecord r;
    // The blanks around the card number have to be gone in the stored row.
    r.KA_HAO = QStringLiteral(" ABC ");
    r.XING_MING = QStringLiteral("张三");
    r.LEI_XING = QStringLiteral("白金卡");
    r.birthMonth = QStringLiteral("03");
    r.birthDay = QStringLiteral("15");
    r.lunarBirthday = true;
    r.ZHE_KOU_LV = Money::fromUnits(95);
    // The time is passed in, so the card's opening date can be compared with a fixed day.
    const QDateTime now(QDate(2024, 5, 6), QTime(9, 30));
    // An empty text means success; otherwise the result is the reason for the refusal.
    QCOMPARE(QuickMember::Add_Member(db, r, now), QString());
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ID, KA_HAO, SHENG_RI, ZHE_KOU_LV, ZHUANG_TAI, MIAN_SHUI, JIN_E, "
                               "CI_SHU, TU_PIAN, KAI_KA_RI_QI "
                               "FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO)='ABC'"));
    QCOMPARE(rows.size(), 1);
    const QVariantList& m = rows.first();
    QCOMPARE(m.at(1).toString(), u"ABC");
    // The birthday is stored as one text, month and day joined by a hyphen, with a prefix marking
    // a lunar date.
    QCOMPARE(m.at(2).toString(), u"农历 03-15");
    QCOMPARE(toMoney(m.at(3)), Money::fromUnits(95));
    QCOMPARE(m.at(4).toInt(), 1);
    QCOMPARE(m.at(5).toInt(), 0);
    QCOMPARE(toMoney(m.at(6)), Money());
    QCOMPARE(toMoney(m.at(7)), Money());
    QVERIFY(m.at(8).isNull());
    QCOMPARE(m.at(9).toDate(), QDate(2024, 5, 6));
    // The member's card type must be in the reference list once the member is saved.
    QVERIFY(ReferenceLists::Read_List(db, QStringLiteral("LEI_XING")).contains(QStringLiteral("白金卡")));
    const auto found = QuickMember::Read_Member(db, m.at(0).toLongLong());
    QVERIFY(found);
    QCOMPARE(found->XING_MING, u"张三");

    // Card numbers are unique without regard to case; blank ones are refused.
    r.KA_HAO = QStringLiteral("abc");
    // Only the case differs from the stored ABC, and that is enough to count as taken.
    QCOMPARE(QuickMember::Add_Member(db, r, now), QuickMember::Card_Taken);
    r.KA_HAO = QStringLiteral("  ");
    QCOMPARE(QuickMember::Add_Member(db, r, now), QuickMember::Card_Blank);
    // Neither refused attempt may leave a row behind.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO")).toInt(), 1);
}

// The member is changed at the till while another till posts a recharge and points: the
// balance is not written back, the points change only by what the cashier changed.
void SaleDialogsTest::quickMemberEditKeepsOtherTillsChanges() {
    Database& db = m_t->db();
    db.exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JIN_E, JI_FEN, CI_SHU, SHENG_RI, "
                       "ZHUANG_TAI) VALUES (5, 'M5', '李四', 100, 50, 3, '07-01', 1)"));
    // Exists only to own the card number that the first edit tries to take.
    db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, ZHUANG_TAI) VALUES (6, 'M6', 1)"));
    std::optional<QuickMemberRecord> r = QuickMember::Read_Member(db, 5);
    QVERIFY(r);
    // The points as the cashier first saw them. Edit_Member() needs them to work out the cashier's
    // own change.
    const Money shownPoints = r->JI_FEN;
    // A second connection to the same database, under its own name, plays the other till.
    Database other(QStringLiteral("other-till"));
    QVERIFY(other.openLike(db));
    // Comes after the member was read, so the record held here is now out of date: it still says
    // balance 100 and points 50.
    other.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JIN_E=JIN_E+20, JI_FEN=JI_FEN+7 WHERE ID=5"));

    r->KA_HAO = QStringLiteral("m6");
    // The refused edit must change nothing, or the points checked at the end would no longer add
    // up.
    QCOMPARE(QuickMember::Edit_Member(db, *r, shownPoints), QuickMember::Card_Taken);
    r->KA_HAO = QStringLiteral("m5");  // its own card, in any case
    r->XING_MING = QStringLiteral("李四四");
    r->JI_FEN = shownPoints + Money::fromUnits(10);
    r->birthMonth.clear();  // no birthday chosen: the stored one stays
    QCOMPARE(QuickMember::Edit_Member(db, *r, shownPoints), QString());
    const QVariantList m =
        db.rows(QStringLiteral("SELECT KA_HAO, XING_MING, JIN_E, JI_FEN, CI_SHU, SHENG_RI FROM "
                               "HUI_YUAN_BIAO WHERE ID=5"))
            .value(0);
    QCOMPARE(m.at(0).toString(), u"m5");
    QCOMPARE(m.at(1).toString(), u"李四四");
    QCOMPARE(toMoney(m.at(2)), Money::fromUnits(120));
    // The cashier raised the points from 50 to 60, a change of 10, and it is added to the 57 now
    // stored. Writing 60 itself would lose the other till's 7.
    QCOMPARE(toMoney(m.at(3)), Money::fromUnits(67));
    QCOMPARE(toMoney(m.at(4)), Money::fromUnits(3));
    QCOMPARE(m.at(5).toString(), u"07-01");
}

void SaleDialogsTest::shippingFile() {
    const QString path = m_t->paths().path(QStringLiteral("receipts\\shipping_information.ini"));
    // The folder has to exist before the first write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A section that has nothing to do with shipping; writing the shipping data must add to the
    // file and not replace it.
    IniFile(path).writeString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("kept"));
    ShippingInfo s;
    s.Name = QStringLiteral("王五");
    s.Address = QStringLiteral("中山路1号");
    s.Country = QStringLiteral("中国");
    s.State = QStringLiteral("广东");
    s.City = QStringLiteral("广州");
    s.Zip = QStringLiteral("510000");
    s.SendCompany = QStringLiteral("顺丰");
    s.SendPo = QStringLiteral("SF123");
    s.SendDate = QDate(2024, 5, 6);
    s.SendAmount = QStringLiteral("12.5");
    QVERIFY(s.write(path));
    const IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Key")), u"kept");
    // The section is read once in lower case and once capitalised, so section names are matched
    // without regard to case.
    QCOMPARE(ini.readString(QStringLiteral("shipping"), QStringLiteral("SendPO")), u"SF123");
    QCOMPARE(ini.readString(QStringLiteral("Shipping"), QStringLiteral("SendDate")), u"2024-05-06");
    // Reading back gives the same fields. In the summary country, state and city share one line,
    // and the parts left unset after the postcode still take up empty lines. The amount is kept in
    // the file but does not appear in the summary.
    const ShippingInfo back = ShippingInfo::read(path);
    QCOMPARE(back.City, u"广州");
    QCOMPARE(back.SendAmount, u"12.5");
    // The parts are separated by LF CR, in that order.
    QCOMPARE(
        back.summary(),
        QStringLiteral("王五\n\r中山路1号\n\r中国 广东 广州\n\r510000\n\r\n\r\n\r运送公司：顺丰\n\r运送日期："
                       "2024-05-06\n\r运送单号：SF123"));
}

QTEST_GUILESS_MAIN(SaleDialogsTest)
#include "sale_dialogs_test.moc"
