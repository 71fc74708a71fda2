#include "checkout/tills/TillShop.h"
#include "core/db/Database.h"
#include "statistics/daily/SummaryRows.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const int Start_Stock = 10000;

// The shop the checkout tool sells from: items 1..20, members M001..M005, gift cards G001..G003.
void stockTheShop(Database& db) {
    for (int id = 1; id <= 20; ++id)
        db.exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
            "XIAO_SHOU_SHU_LIANG) VALUES (?, ?, ?, ?, ?, 0)"_s,
            {id, u"69%1"_s.arg(id, 5, 10, QLatin1Char('0')), u"商品%1"_s.arg(id), 10 + id, Start_Stock});
    for (int id = 1; id <= 5; ++id)
        db.exec(
            u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, JI_FEN, XIAO_FEI_CI_SHU, XIAO_FEI_SHU_LIANG, "
            "XIAO_FEI_JIN_E) VALUES (?, ?, 100000, 0, 0, 0, 0)"_s,
            {id, u"M%1"_s.arg(id, 3, 10, QLatin1Char('0'))});
    for (int id = 1; id <= 3; ++id)
        db.exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, ?, 100000)"_s,
                {id, u"G%1"_s.arg(id, 3, 10, QLatin1Char('0'))});
}

int count(Database& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

}  // namespace

// Deleting sold lines and receipts on one till while two others post sales of the same items and
// members through the checkout code, all through the Firebird server on loopback.
class DailyTillsTest : public QObject {
    Q_OBJECT
private slots:
    void deletionsBesideSalesKeepStockAndMembersExact() {
        ServerDb shop;
        auto db = shop.connectTill(u"deleting"_s);
        QVERIFY(db);
        stockTheShop(*db);
        // One till posts until this one has deleted enough beside it and it has posted 300.
        TillShop::PostingTill till(shop.file(), 7);
        // A second till posting at the same time.
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(qEnvironmentVariable("POS_CHECKOUT_TOOL"),
                    {u"post"_s, u"127.0.0.1"_s, shop.file(), u"8"_s, u"100"_s});
        QVERIFY(till.started());
        QVERIFY(other.waitForStarted());
        QRandomGenerator rnd(20261212);
        int lines = 0, receipts = 0, refused = 0;
        const QDeadlineTimer deadline(600000);
        while (till.running() && !deadline.hasExpired() &&
               !(lines > 20 && receipts > 5 && till.posted() >= 300)) {
            const QVariantList ids = db->column(u"SELECT ID FROM XIAO_SHOU_BIAO"_s);
            if (ids.isEmpty()) {
                QTest::qWait(20);
                continue;
            }
            const qint64 id = ids.at(rnd.bounded(int(ids.size()))).toLongLong();
            SaleDeletion::Result r;
            if (rnd.bounded(5) == 0) {
                const qint64 number =
                    db->scalar(u"SELECT LIU_SHUI_HAO FROM XIAO_SHOU_BIAO WHERE ID=?"_s, {id}).toLongLong();
                r = SaleDeletion::Delete_Receipt(*db, number);
                receipts += r.deleted;
            } else {
                r = SaleDeletion::Delete_Line(*db, id);
                lines += r.deleted;
            }
            // Only another deletion could have taken the row; a conflict that outlasts the
            // retries is reported and changes nothing.
            if (!r.deleted) {
                QVERIFY2(r.message.startsWith(SaleDeletion::Failed_Text), qPrintable(r.message));
                ++refused;
            }
        }
        int posted = 0;
        QByteArray out;
        QVERIFY2(till.stop(&posted, &out), out.constData());
        QVERIFY2(posted >= 300, out.constData());
        QVERIFY(other.waitForFinished(120000));
        const QByteArray otherOut = other.readAll();
        QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0, otherOut.constData());
        QVERIFY2(otherOut.contains("posted 100"), otherOut.constData());
        QVERIFY2(lines > 20 && receipts > 5, qPrintable(u"%1 lines, %2 receipts"_s.arg(lines).arg(receipts)));
        qInfo("deleted %d lines and %d receipts, %d refused", lines, receipts, refused);

        // Stock and sold quantity: the start changed by exactly the lines that remain.
        for (const QVariantList& i :
             db->rows(u"SELECT s.ID, s.KU_CUN_SHU_LIANG, s.XIAO_SHOU_SHU_LIANG, (SELECT "
                      u"COALESCE(SUM(x.SHU_LIANG), 0) "
                      "FROM XIAO_SHOU_BIAO x WHERE x.ID1 = s.ID) FROM SHANG_PIN_BIAO s"_s)) {
            const Money sold = toMoney(i.at(3));
            QCOMPARE(toMoney(i.at(1)), Money::fromUnits(Start_Stock) - sold);
            QCOMPARE(toMoney(i.at(2)), sold);
        }
        // Members: points, quantity and amount of their remaining lines, a visit per receipt.
        for (
            const QVariantList& m : db->rows(
                u"SELECT h.KA_HAO, h.JI_FEN, h.XIAO_FEI_SHU_LIANG, h.XIAO_FEI_JIN_E, h.XIAO_FEI_CI_SHU, "
                "(SELECT COALESCE(SUM(x.JI_FEN), 0) FROM XIAO_SHOU_BIAO x WHERE x.HUI_YUAN_KA_HAO = "
                "h.KA_HAO), "
                "(SELECT COALESCE(SUM(x.SHU_LIANG), 0) FROM XIAO_SHOU_BIAO x WHERE x.HUI_YUAN_KA_HAO = "
                "h.KA_HAO), "
                "(SELECT COALESCE(SUM(x.SHI_SHOU_JIN_E), 0) FROM XIAO_SHOU_BIAO x WHERE x.HUI_YUAN_KA_HAO = "
                "h.KA_HAO), "
                "(SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE z.HUI_YUAN_KA_HAO = h.KA_HAO) FROM HUI_YUAN_BIAO h"_s)) {
            const QString card = m.at(0).toString();
            QCOMPARE(card + u' ' + toMoney(m.at(1)).toPlainString(),
                     card + u' ' + toMoney(m.at(5)).toPlainString());
            QCOMPARE(card + u' ' + toMoney(m.at(2)).toPlainString(),
                     card + u' ' + toMoney(m.at(6)).toPlainString());
            QCOMPARE(card + u' ' + toMoney(m.at(3)).toPlainString(),
                     card + u' ' + toMoney(m.at(7)).toPlainString());
            QCOMPARE(card + u' ' + toMoney(m.at(4)).toPlainString(), card + u' ' + m.at(8).toString());
        }
        // Every receipt left has its payment row, which adds up to its lines and is paid by its
        // tenders exactly; no payment row is left without lines.
        QCOMPARE(count(*db,
                       u"SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE NOT EXISTS (SELECT 1 FROM XIAO_SHOU_BIAO x "
                       "WHERE x.LIU_SHUI_HAO = z.LIU_SHUI_HAO)"_s),
                 0);
        QCOMPARE(count(*db,
                       u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO x WHERE NOT EXISTS (SELECT 1 FROM ZHI_FU_BIAO z "
                       "WHERE z.LIU_SHUI_HAO = x.LIU_SHUI_HAO)"_s),
                 0);
        QCOMPARE(
            count(*db,
                  u"SELECT COUNT(*) FROM ZHI_FU_BIAO z WHERE z.YING_SHOU_JIN_E <> (SELECT "
                  u"SUM(x.SHI_SHOU_JIN_E) "
                  "FROM XIAO_SHOU_BIAO x WHERE x.LIU_SHUI_HAO = z.LIU_SHUI_HAO) OR z.SHI_SHOU_JIN_E <> "
                  "z.YING_SHOU_JIN_E OR z.ZHAO_LING_JIN_E <> 0 OR z.XIAN_JIN_JIN_E + z.XIN_YONG_KA_JIN_E + "
                  "z.CHU_ZHI_KA_JIN_E + z.ZHI_PIAO_JIN_E + z.DIAN_ZI_ZHANG_HU_JIN_E + z.JIE_JI_KA_JIN_E + "
                  "z.LI_PIN_KA_JIN_E <> z.YING_SHOU_JIN_E"_s),
            0);
        // The receipt summary holds what the remaining lines give.
        QCOMPARE(SummaryRows::summaryRows(*db), SummaryRows::expectedRows(*db));
    }
};

QTEST_GUILESS_MAIN(DailyTillsTest)
#include "daily_tills_test.moc"
