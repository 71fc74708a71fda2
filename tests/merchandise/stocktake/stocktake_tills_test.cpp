/*
 * Checks that stock-take postings leave the right stock when separate processes work on the same
 * items at the same moment. Each test fills its own ServerDb, reads count lines, saves them as a
 * sheet and starts tools as child processes on that database. The count lines stay in memory and
 * give the expected stock at the end. The tool paths come from POS_CHECKOUT_TOOL and
 * POS_STOCKTAKE_TOOL, so both must be set.
 */
#include "core/db/Database.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const int Start_Stock = 1000;

// The shop of the sales tool: 20 items, the members and gift cards it pays with.
void stockTheShop(Database& db) {
    // Item 7, for example, gets barcode 6900007, price 17 and a stock of 1000.
    for (int id = 1; id <= 20; ++id)
        db.exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
            "XIAO_SHOU_SHU_LIANG, ZHUANG_TAI) VALUES (?, ?, ?, ?, ?, 0, 1)"_s,
            {id, u"69%1"_s.arg(id, 5, 10, QLatin1Char('0')), u"商品%1"_s.arg(id), 10 + id, Start_Stock});
    for (int id = 1; id <= 5; ++id)
        db.exec(
            u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, JI_FEN, XIAO_FEI_CI_SHU, XIAO_FEI_JIN_E) "
            "VALUES (?, ?, 100000, 0, 0, 0)"_s,
            {id, u"M%1"_s.arg(id, 3, 10, QLatin1Char('0'))});
    for (int id = 1; id <= 3; ++id)
        db.exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, ?, 100000)"_s,
                {id, u"G%1"_s.arg(id, 3, 10, QLatin1Char('0'))});
}

Money stock(Database& db, int item) {
    return toMoney(db.scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?"_s, {item}));
}

// The count lines of items first..last as read now: counted = book stock + id - 7.
QVector<StockCountLine> readCount(Database& db, int first, int last) {
    QVector<StockCountLine> lines;
    for (int id = first; id <= last; ++id) {
        StockCountLine l;
        l.ID1 = QString::number(id);
        l.KU_CUN_SHU_LIANG = stock(db, id);
        // Item 1 is counted as 994, item 7 as 1000 with no difference, and item 20 as 1013, so
        // shortage, match and surplus all occur.
        l.PAN_DIAN_SHU_LIANG = l.KU_CUN_SHU_LIANG + Money::fromUnits(id - 7);
        l.KU_CUN_CHA_E = l.PAN_DIAN_SHU_LIANG - l.KU_CUN_SHU_LIANG;
        l.SHI_JIAN = QDateTime::currentDateTime();
        lines << l;
    }
    return lines;
}

QProcess* start(QObject* parent, const QString& tool, const QStringList& args) {
    auto* p = new QProcess(parent);
    // Error output joins the normal output, so readAll() also shows why a tool failed.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(tool, args);
    return p;
}

}  // namespace

// A count saved with the stock update and another applied while a second till sells the same
// items; two tills applying one sheet at once.
class StockTakeTillsTest : public QObject {
    Q_OBJECT
private slots:
    void countsWhileSelling() {
        ServerDb shop;
        auto db = shop.connectTill(u"check"_s);
        stockTheShop(*db);
        const StockTakePosting::Header h{QDate::currentDate(), u"admin"_s, true};
        StockTakePosting::Header later = h;
        later.updateStock = false;
        // Items 1..10 counted and saved with the update, items 11..20 saved to be applied.
        const QVector<StockCountLine> saved = readCount(*db, 1, 10);
        // Both counts are read before the seller starts; a sale made earlier than a reading would
        // be subtracted twice in the final check.
        const QVector<StockCountLine> applied = readCount(*db, 11, 20);
        const qint64 toApply = StockTakePosting::Save_Sheet(*db, applied, later);
        QProcess* seller = start(this, qEnvironmentVariable("POS_CHECKOUT_TOOL"),
                                 {u"post"_s, u"127.0.0.1"_s, shop.file(), u"5"_s, u"200"_s});
        // Once the till is selling, the two postings run beside it.
        QTRY_VERIFY_WITH_TIMEOUT(db->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt() > 20, 60000);
        try {
            StockTakePosting::Save_Sheet(*db, saved, h);
            QCOMPARE(StockTakePosting::Apply_Sheet(*db, toApply), StockTakePosting::ApplyResult::Applied);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // The seller must be finished before the check, because stock and sold quantity come from
        // two separate queries and a sale between them would break the match.
        QVERIFY(seller->waitForFinished(300000));
        const QByteArray out = seller->readAll();
        QVERIFY2(seller->exitCode() == 0 && out.contains("posted 200"), out.constData());

        // Each item: its count less what was sold after its line was read.
        for (const QVector<StockCountLine>* lines : {&saved, &applied}) {
            for (const StockCountLine& l : *lines) {
                const Money sold = toMoney(db->scalar(
                    u"SELECT COALESCE(SUM(SHU_LIANG), 0) FROM XIAO_SHOU_BIAO WHERE ID1 = ?"_s, {l.ID1}));
                // Item 3 is counted as 996. With 5 sold before the posting and 7 after, 984 must
                // remain: 995 less the difference of 4 is 991, less 7 is 984. A posting that
                // simply set the stock to 996 would end at 989.
                QCOMPARE(stock(*db, l.ID1.toInt()), l.PAN_DIAN_SHU_LIANG - sold);
            }
        }
    }

    void twoTillsApplyingOneSheetMoveItOnce() {
        ServerDb shop;
        auto db = shop.connectTill(u"check"_s);
        stockTheShop(*db);
        const QVector<StockCountLine> lines = readCount(*db, 1, 20);
        const qint64 number =
            StockTakePosting::Save_Sheet(*db, lines, {QDate::currentDate(), u"admin"_s, false});
        // Both processes are started before either is waited for, so their runs can overlap.
        QList<QProcess*> tills;
        for (int i = 0; i < 2; ++i)
            tills << start(this, qEnvironmentVariable("POS_STOCKTAKE_TOOL"),
                           {u"apply"_s, u"127.0.0.1"_s, shop.file(), QString::number(number)});
        QStringList results;
        for (QProcess* p : tills) {
            QVERIFY(p->waitForFinished(120000));
            const QByteArray out = p->readAll();
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, out.constData());
            results << QString::fromLatin1(out).trimmed();
        }
        // Either till may win, so the answers are sorted; "already" comes before "applied".
        results.sort();
        QCOMPARE(results, (QStringList{u"already"_s, u"applied"_s}));
        // A sheet applied twice would show here: item 20 would reach 1026 instead of 1013.
        for (const StockCountLine& l : lines)
            QCOMPARE(stock(*db, l.ID1.toInt()), l.PAN_DIAN_SHU_LIANG);
    }
};

QTEST_GUILESS_MAIN(StockTakeTillsTest)
#include "stocktake_tills_test.moc"
