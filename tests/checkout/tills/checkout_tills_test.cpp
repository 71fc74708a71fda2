#include "checkout/tills/TillShop.h"
#include "core/db/Database.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace TillShop;

namespace {

int scalar(Database& db, const char* sql) {
    return db.scalar(QString::fromLatin1(sql)).toInt();
}

// What the stored rows say agrees with every item, member and gift card, and no sale is stored
// in part.
void checkInvariants(Database& db) {
    const QList<QVariantList> items =
        db.rows(QStringLiteral("SELECT s.ID, s.KU_CUN_SHU_LIANG, s.XIAO_SHOU_SHU_LIANG, "
                               "(SELECT COALESCE(SUM(x.SHU_LIANG), 0) FROM XIAO_SHOU_BIAO x WHERE x.ID1 = "
                               "s.ID) FROM SHANG_PIN_BIAO s"));
    QCOMPARE(items.size(), 20);
    for (const QVariantList& i : items) {
        const Money sold = toMoney(i.at(3));
        QCOMPARE(toMoney(i.at(1)), Money::fromUnits(Start_Stock) - sold);
        QCOMPARE(toMoney(i.at(2)), sold);
    }
    const QList<QVariantList> members = db.rows(QStringLiteral(
        "SELECT h.KA_HAO, h.JIN_E, h.JI_FEN, h.XIAO_FEI_CI_SHU, h.XIAO_FEI_JIN_E, "
        "(SELECT COALESCE(SUM(z.CHU_ZHI_KA_JIN_E), 0) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = "
        "h.KA_HAO), "
        "(SELECT COALESCE(SUM(x.JI_FEN), 0) FROM XIAO_SHOU_BIAO x WHERE x.HUI_YUAN_KA_HAO = h.KA_HAO), "
        "(SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = h.KA_HAO), "
        "(SELECT COALESCE(SUM(z.YING_SHOU_JIN_E), 0) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = h.KA_HAO) "
        "FROM HUI_YUAN_BIAO h"));
    QCOMPARE(members.size(), 5);
    for (const QVariantList& m : members) {
        QCOMPARE(toMoney(m.at(1)), Money::fromUnits(Start_Balance) - toMoney(m.at(5)));
        QCOMPARE(toMoney(m.at(2)), toMoney(m.at(6)));
        QCOMPARE(toMoney(m.at(3)), Money::fromUnits(m.at(7).toInt()));
        QCOMPARE(toMoney(m.at(4)), toMoney(m.at(8)));
    }
    const QList<QVariantList> cards = db.rows(
        QStringLiteral("SELECT g.JIN_E, (SELECT COALESCE(SUM(z.LI_PIN_KA_JIN_E), 0) FROM ZHI_FU_BIAO z "
                       "WHERE z.LI_PIN_KA_KA_HAO = g.KA_HAO) FROM LI_PIN_KA_BIAO g"));
    for (const QVariantList& g : cards)
        QCOMPARE(toMoney(g.at(0)), Money::fromUnits(Start_Balance) - toMoney(g.at(1)));
    QCOMPARE(scalar(db, "SELECT COUNT(*) - COUNT(DISTINCT LIU_SHUI_HAO) FROM ZHI_FU_BIAO"), 0);
    QCOMPARE(scalar(db,
                    "SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE NOT EXISTS "
                    "(SELECT 1 FROM XIAO_SHOU_BIAO x WHERE x.LIU_SHUI_HAO = z.LIU_SHUI_HAO)"),
             0);
    QCOMPARE(scalar(db,
                    "SELECT COUNT(*) FROM XIAO_SHOU_BIAO x WHERE NOT EXISTS "
                    "(SELECT 1 FROM ZHI_FU_BIAO z WHERE z.LIU_SHUI_HAO = x.LIU_SHUI_HAO)"),
             0);
    // Every receipt holds all its lines: they add up to the amount due.
    QCOMPARE(
        scalar(db,
               "SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE z.YING_SHOU_JIN_E <> "
               "(SELECT SUM(x.SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO x WHERE x.LIU_SHUI_HAO = z.LIU_SHUI_HAO)"),
        0);
}

}  // namespace

class CheckoutTillsTest : public QObject {
    Q_OBJECT
private slots:
    // Four tills and two of an earlier build (which take no turn at the rows they share)
    // selling the same few items to the same members.
    void sixTillsPostingAtOnceLoseNothing() {
        ServerDb shop;
        auto db = shop.connectTill(QStringLiteral("check"));
        stockTheShop(*db);
        QList<QProcess*> tills;
        for (int i = 1; i <= 6; ++i) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(checkoutTool(),
                     {i <= 4 ? QStringLiteral("post") : QStringLiteral("post-older"),
                      QStringLiteral("127.0.0.1"), shop.file(), QString::number(i), QStringLiteral("200")});
            tills << p;
        }
        for (QProcess* p : tills) {
            QVERIFY(p->waitForFinished(300000));
            const QByteArray out = p->readAll();
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, out.constData());
            QVERIFY2(out.contains("posted 200"), out.constData());
        }
        QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 1200);
        checkInvariants(*db);
    }

    // A till killed at random moments while it posts never leaves half a sale.
    void killedTillNeverLeavesHalfASale() {
        ServerDb shop;
        auto db = shop.connectTill(QStringLiteral("check"));
        stockTheShop(*db);
        QRandomGenerator rnd(20260618);
        for (int round = 0; round < 25; ++round) {
            QProcess till;
            till.start(checkoutTool(), {QStringLiteral("post"), QStringLiteral("127.0.0.1"), shop.file(),
                                        QString::number(100 + round), QStringLiteral("0")});
            // Once it has posted its first sale, it is killed a few milliseconds later.
            QVERIFY(till.waitForReadyRead(120000));
            QTest::qWait(rnd.bounded(1, 60));
            till.kill();
            QVERIFY(till.waitForFinished(120000));
            QCOMPARE(till.exitStatus(), QProcess::CrashExit);
        }
        QVERIFY(scalar(*db, "SELECT COUNT(*) FROM ZHI_FU_BIAO") >= 25);
        checkInvariants(*db);
    }
};

QTEST_GUILESS_MAIN(CheckoutTillsTest)
#include "checkout_tills_test.moc"
