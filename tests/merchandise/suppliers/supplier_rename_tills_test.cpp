// A supplier renamed on one till while another till sells that supplier's goods, through the
// Firebird server on loopback: after both, no stored row names the old supplier.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillShop.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "support/ServerDb.h"
#include "support/TillThread.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString Old_Name = u"华联"_s;
const QString New_Name = u"华联超市"_s;

// A line of item `item` as it was rung up, with the supplier 华联.
SaleLine soldLine(int item, int quantity) {
    SaleLine l;
    l.ID1 = QString::number(item);
    l.TIAO_MA = u"69%1"_s.arg(item, 5, 10, QLatin1Char('0'));
    l.PIN_MING = u"商品%1"_s.arg(item);
    l.GONG_YING_SHANG = Old_Name;
    l.SHU_LIANG = quantity;
    l.YUAN_JIA = l.SHOU_JIA = 10 + item;
    l.SHI_SHOU_JIN_E = quantity * (10.0 + item);
    l.ZONG_JIN_E = Money::fromDouble(l.SHI_SHOU_JIN_E);
    l.SHI_JIAN = QDateTime::currentDateTime();
    return l;
}

CheckoutSale saleOf(const QVector<SaleLine>& lines) {
    CheckoutSale sale;
    sale.lines = lines;
    for (const SaleLine& l : sale.lines)
        sale.order.total += l.ZONG_JIN_E;
    sale.header.cashier = u"admin"_s;
    sale.header.till = u"T1"_s;
    sale.header.saleDate = QDateTime::currentDateTime();
    return sale;
}

// The sale on the till's screen: item 1 as it was rung up, and with `returnFrom` item 2 read
// back as a return from that receipt.
CheckoutSale saleOnScreen(qint64 returnFrom) {
    QVector<SaleLine> lines{soldLine(1, 2)};
    if (returnFrom > 0) {
        SaleLine r = soldLine(2, -1);
        r.originReceipt = returnFrom;
        lines << r;
    }
    return saleOf(lines);
}

void pay(Database& db, const CheckoutSale& sale) {
    CheckoutPayment p;
    p.amounts.due = sale.order.total;
    p.amounts[Tender::Cash] = sale.order.total;
    p.tillId = u"T1"_s;
    p.userCode = u"admin"_s;
    p.paymentTime = QDateTime::currentDateTime();
    CheckoutPosting::Post_Sale(db, sale, std::nullopt, p, CheckoutPosting::Draw_Receipt_Number(db));
}

// The supplier 华联 (its id 7) and its items 1 and 2; a first receipt sold item 2: its number.
qint64 shopWithSupplier(Database& db) {
    TillShop::stockTheShop(db);
    db.exec(u"UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG = ? WHERE ID IN (1, 2)"_s, {Old_Name});
    db.exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (7, ?)"_s, {Old_Name});
    pay(db, saleOf({soldLine(2, 2)}));
    return db.scalar(u"SELECT MAX(LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO"_s).toLongLong();
}

const qint64 Supplier_Id = 7;

void rename(Database& db, qint64 id, const QString& name) {
    const RegisterStore::Result r =
        SupplierStore::Save_Supplier(db, RegisterRow{id, name, {}}, QDateTime::currentDateTime(), QString());
    if (r.outcome != RegisterStore::Outcome::Saved)
        throw DbError(u"rename refused"_s);
}

// Stored rows that name the old supplier, and the names the sold lines hold.
int rowsNaming(Database& db, const QString& name) {
    int n = 0;
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
        n += db.scalar(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(table) +
                           u" WHERE UPPER(GONG_YING_SHANG) = UPPER(?)"_s,
                       {name})
                 .toInt();
    return n;
}

// Whether the connection runs a statement now (one that waits for a lock, here).
bool runsStatement(Database& watcher, qint64 attachment) {
    return watcher
               .scalar(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = ? AND MON$STATE = 1"_s,
                       {attachment})
               .toInt() > 0;
}

// Runs `first` on till `holding`, which holds its commit until `second`, run on till
// `waiting`, runs into its rows (or ends); then both end.
bool runBeside(Database& watcher, TillThread& holding, const TillThread::Step& first, TillThread& waiting,
               const TillThread::Step& second) {
    Signal atCommit, go;
    holding.post([&](Database& db) {
        db.setCommitHook([&](Database::CommitStep step) {
            if (step == Database::CommitStep::Before && !atCommit.raised()) {
                atCommit.raise();
                go.wait();
            }
        });
        first(db);
        db.setCommitHook({});
    });
    if (!atCommit.wait())
        return false;
    waiting.post(second);
    const bool met = QTest::qWaitFor(
        [&] { return waiting.idle() || runsStatement(watcher, waiting.attachmentId()); }, 60000);
    go.raise();
    return holding.wait() && waiting.wait() && met;
}

enum class Order { RenamedBefore, RenameCommitsWhilePaying, PaymentCommitsWhileRenaming };

}  // namespace

class SupplierRenameTillsTest : public QObject {
    Q_OBJECT
private slots:
    void saleBesideARename_data();
    void saleBesideARename();
    void aLineOfARenamedOtherSupplier();
    void aLineOfAnotherSupplierKeepsIt();
};

void SupplierRenameTillsTest::saleBesideARename_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("withReturn");
    QTest::newRow("renamed on another till before the payment") << int(Order::RenamedBefore) << false;
    QTest::newRow("renamed before the payment, a line returned from an older receipt")
        << int(Order::RenamedBefore) << true;
    // The payment waits for the rename's items; the rename commits first.
    QTest::newRow("the rename commits while the sale is paid")
        << int(Order::RenameCommitsWhilePaying) << false;
    QTest::newRow("the rename commits while the sale is paid, with a return")
        << int(Order::RenameCommitsWhilePaying) << true;
    // The rename waits for the payment's items; the payment commits first.
    QTest::newRow("the payment commits while the supplier is renamed")
        << int(Order::PaymentCommitsWhileRenaming) << false;
}

void SupplierRenameTillsTest::saleBesideARename() {
    QFETCH(int, order);
    QFETCH(bool, withReturn);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    const qint64 first = shopWithSupplier(*checker);
    const CheckoutSale sale = saleOnScreen(withReturn ? first : 0);
    const qint64 supplier = Supplier_Id;
    TillThread selling([&] { return shop.connectTill(u"selling"_s); });
    TillThread renaming([&] { return shop.connectTill(u"renaming"_s); });

    switch (Order(order)) {
        case Order::RenamedBefore:
            QVERIFY(renaming.run([&](Database& db) { rename(db, supplier, New_Name); }));
            QVERIFY(selling.run([&](Database& db) { pay(db, sale); }));
            break;
        case Order::RenameCommitsWhilePaying:
            QVERIFY(runBeside(
                *checker, renaming, [&](Database& db) { rename(db, supplier, New_Name); }, selling,
                [&](Database& db) { pay(db, sale); }));
            break;
        case Order::PaymentCommitsWhileRenaming:
            QVERIFY(runBeside(
                *checker, selling, [&](Database& db) { pay(db, sale); }, renaming,
                [&](Database& db) { rename(db, supplier, New_Name); }));
            break;
    }
    QCOMPARE(selling.takeFailures(), QStringList());
    QCOMPARE(renaming.takeFailures(), QStringList());
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(rowsNaming(*checker, Old_Name), 0);
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE GONG_YING_SHANG = ?"_s, {New_Name})
                 .toInt(),
             withReturn ? 3 : 2);
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 1);
}

// A line whose item was given another supplier since it was rung up, while the supplier the
// line names is renamed on another till: the payment meets the rename on that supplier's row
// and ends with a supplier that exists.
void SupplierRenameTillsTest::aLineOfARenamedOtherSupplier() {
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    shopWithSupplier(*checker);
    checker->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (8, '百货')"_s);
    checker->exec(u"UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG = '百货' WHERE ID = 1"_s);
    TillThread selling([&] { return shop.connectTill(u"selling"_s); });
    TillThread renaming([&] { return shop.connectTill(u"renaming"_s); });
    QVERIFY(runBeside(
        *checker, renaming, [&](Database& db) { rename(db, Supplier_Id, New_Name); }, selling,
        [&](Database& db) { pay(db, saleOnScreen(0)); }));
    QCOMPARE(selling.takeFailures(), QStringList());
    QCOMPARE(renaming.takeFailures(), QStringList());
    QCOMPARE(rowsNaming(*checker, Old_Name), 0);
    QCOMPARE(checker->scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO WHERE ID1 = 1"_s).toString(),
             u"百货"_s);
}

// A line whose item was given another supplier since it was rung up keeps the supplier it
// names while that supplier exists.
void SupplierRenameTillsTest::aLineOfAnotherSupplierKeepsIt() {
    ServerDb shop;
    auto till = shop.connectTill(u"till"_s);
    shopWithSupplier(*till);
    till->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (8, '百货')"_s);
    till->exec(u"UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG = '百货' WHERE ID = 1"_s);
    pay(*till, saleOnScreen(0));
    QCOMPARE(till->scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO WHERE ID1 = 1"_s).toString(),
             Old_Name);
}

QTEST_GUILESS_MAIN(SupplierRenameTillsTest)
#include "supplier_rename_tills_test.moc"
