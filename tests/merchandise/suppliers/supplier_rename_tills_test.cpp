// A supplier renamed on one till while another till sells that supplier's goods, through the
// Firebird server on loopback: after both, no stored row names the old supplier.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillShop.h"
#include "core/base/StepHook.h"
#include "core/db/CarriedRename.h"
#include "core/db/DaySummaryFolder.h"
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

// What finishes a rename a till left halfway.
enum class Finisher { AStart, TheNextSave, RenamedAgain };

// A step of the rename (Step_Reached) where the renaming till stops until the test lets it go.
struct HeldStep {
    QByteArray step;
    Signal reached, go;
};
HeldStep* heldStep = nullptr;

void holdAtStep(const char* step) {
    if (heldStep && heldStep->step == step && !heldStep->reached.raised()) {
        heldStep->reached.raise();
        heldStep->go.wait();
    }
}

// Holds the renames of the test's process at `step` while it lives; lets them go when it ends.
class StepHold {
public:
    explicit StepHold(const char* step) {
        m_held.step = step;
        heldStep = &m_held;
        Set_Step_Hook(holdAtStep);
    }
    ~StepHold() {
        m_held.go.raise();
        Set_Step_Hook(nullptr);
    }
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;
    bool reached() { return m_held.reached.wait(); }
    // Lets the rename go on; the hold is over once the rename has ended (wait for it first).
    void release() { m_held.go.raise(); }

private:
    HeldStep m_held;
};

int renamesRecorded(Database& db) {
    return db.scalar(u"SELECT COUNT(*) FROM "_s + CarriedRename::Table).toInt();
}

QString dbTool() {
    return QString::fromLocal8Bit(qgetenv("POS_DB_TOOL"));
}

}  // namespace

class SupplierRenameTillsTest : public QObject {
    Q_OBJECT
private slots:
    void saleBesideARename_data();
    void saleBesideARename();
    void aLineOfARenamedOtherSupplier();
    void aLineOfAnotherSupplierKeepsIt();
    void saleWhileTheRenameIsCarried_data();
    void saleWhileTheRenameIsCarried();
    void renameKilledMidwayIsFinishedOnItsOwn_data();
    void renameKilledMidwayIsFinishedOnItsOwn();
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

void SupplierRenameTillsTest::saleWhileTheRenameIsCarried_data() {
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<QString>("storedMeanwhile");
    // The name is saved, nothing carried yet: the sale stores the name its item still holds,
    // and the rename's last pass finds its lines.
    QTest::newRow("held before the first step") << "rename:planned"_ba << false << Old_Name;
    QTest::newRow("held before the first step, a line returned from an older receipt")
        << "rename:planned"_ba << true << Old_Name;
    // The items carry the new name: the sale stores it.
    QTest::newRow("held after the items' step") << "rename:step"_ba << false << New_Name;
    QTest::newRow("held after the items' step, with a return") << "rename:step"_ba << true << New_Name;
}

// A sale is paid and stored on one till while another till's rename of the sale's supplier is
// held between two of its steps: the sale waits for no step, and in the end every row names
// the new supplier, the sale's lines included.
void SupplierRenameTillsTest::saleWhileTheRenameIsCarried() {
    QFETCH(QByteArray, step);
    QFETCH(bool, withReturn);
    QFETCH(QString, storedMeanwhile);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    const qint64 first = shopWithSupplier(*checker);
    const CheckoutSale sale = saleOnScreen(withReturn ? first : 0);
    TillThread selling([&] { return shop.connectTill(u"selling"_s); });
    TillThread renaming([&] { return shop.connectTill(u"renaming"_s); });
    StepHold hold(step.constData());
    renaming.post([&](Database& db) { rename(db, Supplier_Id, New_Name); });
    QVERIFY(hold.reached());
    QCOMPARE(checker->scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO"_s).toString(), New_Name);

    QVERIFY2(selling.run([&](Database& db) { pay(db, sale); }, 60000), "the sale waited for the rename");
    QCOMPARE(selling.takeFailures(), QStringList());
    QVERIFY(!renaming.idle());
    QCOMPARE(checker
                 ->scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO WHERE ID1 = 1 AND LIU_SHUI_HAO > ?"_s,
                          {first})
                 .toString(),
             storedMeanwhile);

    hold.release();
    QVERIFY(renaming.wait());
    QCOMPARE(renaming.takeFailures(), QStringList());
    QCOMPARE(rowsNaming(*checker, Old_Name), 0);
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE GONG_YING_SHANG = ?"_s, {New_Name})
                 .toInt(),
             withReturn ? 3 : 2);
    QCOMPARE(renamesRecorded(*checker), 0);
}

void SupplierRenameTillsTest::renameKilledMidwayIsFinishedOnItsOwn_data() {
    QTest::addColumn<QByteArray>("killAt");
    QTest::addColumn<int>("finisher");
    QTest::newRow("killed before the first step, finished by a start")
        << "rename:planned"_ba << int(Finisher::AStart);
    QTest::newRow("killed after the items' step, finished by a start")
        << "rename:step"_ba << int(Finisher::AStart);
    QTest::newRow("killed after the items' step, finished by the next save")
        << "rename:step"_ba << int(Finisher::TheNextSave);
    // The supplier renamed again on another till before the first rename was carried: every row
    // ends with the last name, none with the one between.
    QTest::newRow("killed after the items' step, renamed again")
        << "rename:step"_ba << int(Finisher::RenamedAgain);
    QTest::newRow("killed before the first step, renamed again")
        << "rename:planned"_ba << int(Finisher::RenamedAgain);
}

// A till renaming a supplier is killed with the new name saved and the rows carried halfway:
// the rename stays recorded, and the next start of a till (its work after the login) or the
// next supplier save on another till carries it to the end.
void SupplierRenameTillsTest::renameKilledMidwayIsFinishedOnItsOwn() {
    QFETCH(QByteArray, killAt);
    QFETCH(int, finisher);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    shopWithSupplier(*checker);
    checker->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (8, '百货')"_s);

    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"POS_KILL_AT_STEP"_s, QString::fromLatin1(killAt));
    killed.setProcessEnvironment(env);
    killed.setProcessChannelMode(QProcess::MergedChannels);
    killed.start(dbTool(),
                 {u"rename"_s, u"127.0.0.1"_s, shop.file(), QString::number(Supplier_Id), New_Name});
    QVERIFY(killed.waitForFinished(120000));
    QVERIFY2(killed.exitStatus() == QProcess::CrashExit, killed.readAll().constData());
    // Left halfway: the new name saved and recorded, rows still naming the old one.
    QCOMPARE(checker->scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID = ?"_s, {Supplier_Id})
                 .toString(),
             New_Name);
    QCOMPARE(renamesRecorded(*checker), 1);
    QVERIFY(rowsNaming(*checker, Old_Name) > 0);
    QCOMPARE(checker->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE GONG_YING_SHANG = ?"_s, {New_Name})
                 .toInt(),
             killAt == "rename:step" ? 2 : 0);

    QString last = New_Name;
    if (Finisher(finisher) == Finisher::AStart) {
        DaySummaryFolder afterLogin(*checker);
        afterLogin.start();
        QVERIFY(afterLogin.wait(120000));
    } else {
        auto other = shop.connectTill(u"other"_s);
        RegisterRow row{8, u"百货"_s, {{u"DIAN_HUA"_s, u"123"_s}}};
        if (Finisher(finisher) == Finisher::RenamedAgain)
            row = RegisterRow{Supplier_Id, last = u"华联百货"_s, {}};
        QCOMPARE(SupplierStore::Save_Supplier(*other, row, QDateTime::currentDateTime(), QString()).outcome,
                 RegisterStore::Outcome::Saved);
    }
    QCOMPARE(rowsNaming(*checker, Old_Name), 0);
    if (last != New_Name)
        QCOMPARE(rowsNaming(*checker, New_Name), 0);
    QCOMPARE(
        checker->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE GONG_YING_SHANG = ?"_s, {last}).toInt(),
        1);
    QCOMPARE(
        checker->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE GONG_YING_SHANG = ?"_s, {last}).toInt(),
        2);
    QCOMPARE(renamesRecorded(*checker), 0);
}

QTEST_GUILESS_MAIN(SupplierRenameTillsTest)
#include "supplier_rename_tills_test.moc"
