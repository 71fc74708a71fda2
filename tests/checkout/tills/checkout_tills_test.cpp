#include "checkout/tills/ShopInvariants.h"
#include "core/db/Database.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace TillShop;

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
        QCOMPARE(Scalar(*db, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 1200);
        Check_Invariants(*db);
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
        QVERIFY(Scalar(*db, "SELECT COUNT(*) FROM ZHI_FU_BIAO") >= 25);
        Check_Invariants(*db);
    }
};

QTEST_GUILESS_MAIN(CheckoutTillsTest)
#include "checkout_tills_test.moc"
