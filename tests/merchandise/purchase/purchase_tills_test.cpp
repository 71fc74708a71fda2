/*
 * Runs five tills as separate processes on one served database and checks that parallel saves lose
 * no stock change and share no document number. The shop is stocked first, then four purchase
 * tools and one sales tool are started without waiting for each other. Afterwards the printed
 * numbers are compared with the document rows, and each item's stock with its start value plus
 * purchases minus sales. These sums hold only once the last process has ended, so the waits have
 * to come first.
 */
#include "core/db/Database.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

namespace {

const int Start_Stock = 10000;
const int Documents = 60;

// The shop of both tools: 20 items, the members and gift cards the sales tool pays with.
void stockTheShop(Database& db) {
    // Barcodes are 69 and the ID padded to five digits, so item 7 is 6900007; the purchase tool
    // builds the same codes.
    for (int id = 1; id <= 20; ++id)
        db.exec(QStringLiteral(
                    "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
                    "XIAO_SHOU_SHU_LIANG, ZHUANG_TAI) VALUES (?, ?, ?, ?, ?, 0, 1)"),
                {id, QStringLiteral("69%1").arg(id, 5, 10, QLatin1Char('0')),
                 QStringLiteral("商品%1").arg(id), 10 + id, Start_Stock});
    for (int id = 1; id <= 5; ++id)
        db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, JI_FEN, XIAO_FEI_CI_SHU, "
                               "XIAO_FEI_JIN_E) VALUES (?, ?, 100000, 0, 0, 0)"),
                {id, QStringLiteral("M%1").arg(id, 3, 10, QLatin1Char('0'))});
    for (int id = 1; id <= 3; ++id)
        db.exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, ?, 100000)"),
                {id, QStringLiteral("G%1").arg(id, 3, 10, QLatin1Char('0'))});
}

// Returns without waiting for the tool to end, which lets the tills overlap. Merging the channels
// puts the tool's error text into the output shown when a check fails.
QProcess* start(QObject* parent, const QString& tool, const ServerDb& shop, int seed, int count) {
    auto* p = new QProcess(parent);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(tool, {QStringLiteral("post"), QStringLiteral("127.0.0.1"), shop.file(), QString::number(seed),
                    QString::number(count)});
    return p;
}

}  // namespace

// Four tills save purchase and return documents of the same 20 items while a fifth sells them.
class PurchaseTillsTest : public QObject {
    Q_OBJECT
private slots:
    void purchasesAndSalesAtOnceLoseNothing() {
        ServerDb shop;
        auto db = shop.connectTill(QStringLiteral("check"));
        stockTheShop(*db);
        QList<QProcess*> buyers;
        // The loop number is the seed and also makes the handler name P1 to P4, which the check
        // for mixed documents relies on.
        for (int i = 1; i <= 4; ++i)
            buyers << start(this, qEnvironmentVariable("POS_PURCHASE_TOOL"), shop, i, Documents);
        QProcess* seller = start(this, qEnvironmentVariable("POS_CHECKOUT_TOOL"), shop, 9, 150);
        QSet<qint64> numbers;
        int saves = 0;
        for (QProcess* p : buyers) {
            QVERIFY(p->waitForFinished(300000));
            const QByteArray out = p->readAll();
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, out.constData());
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith("saved ")) {
                    // Skips the six characters of "saved ". The set drops a repeated number, so
                    // its size falls below saves when two documents got the same one.
                    numbers.insert(line.mid(6).toLongLong());
                    ++saves;
                }
            }
        }
        QVERIFY(seller->waitForFinished(300000));
        const QByteArray sold = seller->readAll();
        QVERIFY2(seller->exitCode() == 0 && sold.contains("posted 150"), sold.constData());

        QCOMPARE(saves, 4 * Documents);
        QCOMPARE(numbers.size(), saves);
        // Each number's rows belong to one save (one till's handler).
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT PI_CI_RI_QI FROM JIN_HUO_BIAO GROUP BY "
                                      "PI_CI_RI_QI HAVING COUNT(DISTINCT JING_SHOU_REN) > 1)"))
                .toInt(),
            0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT PI_CI_RI_QI) FROM JIN_HUO_BIAO")).toInt(),
                 saves);
        const auto items = db->rows(
            QStringLiteral("SELECT s.ID, s.KU_CUN_SHU_LIANG, "
                           "(SELECT COALESCE(SUM(j.SHU_LIANG), 0) FROM JIN_HUO_BIAO j WHERE j.ID1 = s.ID), "
                           "(SELECT COALESCE(SUM(x.SHU_LIANG), 0) FROM XIAO_SHOU_BIAO x WHERE x.ID1 = s.ID) "
                           "FROM SHANG_PIN_BIAO s"));
        QCOMPARE(items.size(), 20);
        // Returns are stored as negative quantities, so one sum covers both: 12 bought, 3 returned
        // and 4 sold give 10000 + 9 - 4 = 10005.
        for (const QVariantList& i : items)
            QCOMPARE(toMoney(i.at(1)), Money::fromUnits(Start_Stock) + toMoney(i.at(2)) - toMoney(i.at(3)));
    }
};

QTEST_GUILESS_MAIN(PurchaseTillsTest)
#include "purchase_tills_test.moc"
