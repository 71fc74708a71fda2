// A member's records and stored value on the shared benchmark shop.
//   pos_member_balances_bench [--work DIR] [--rounds N] [--shop DIR] [--items N --members N --days N --lines
//   N]
// The records (sales lines and points exchanges) and the payment records (top-ups and stored-value
// payments) of one member with a few thousand lines over the whole range ("所有"), and the points
// exchange and the recharge postings, on the embedded engine. Everything runs on a copy of the
// shop (made once under the backup lock in --work DIR, default the shop's folder with
// "-balances"), which gets once: the member's lines, every 1,000th sold line; the member's
// payments, every 400th payment row given a stored-value part; 500 top-ups and 300 exchanges;
// and the indexes of the schema upgrade.
#include "bench/BenchReport.h"
#include "bench/ShopCopy.h"
#include "bench/ShopGenerator.h"
#include "checkout/posting/CheckoutPosting.h"
#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/lists/TableQuery.h"
#include "members/balances/logic/MemberPayments.h"
#include "members/balances/logic/MemberRecords.h"
#include "members/balances/logic/PointsExchange.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

const QString Copy_Version = QStringLiteral("2");
const QDate All_First(1999, 1, 1);
const QDate All_Last(9999, 12, 31);

bool openFile(Database& db, const QString& file, QString* error) {
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = file;
    return db.open(s, error);
}

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// The sample member's lines, payments, top-ups and exchanges.
void addSample(Database& db, const QString& card, BenchReport& report) {
    QElapsedTimer clock;
    clock.start();
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_KA_HAO = ? WHERE MOD(ID, 1000) = 7"), {card});
    db.exec(QStringLiteral("UPDATE ZHI_FU_BIAO SET HUI_YUAN_KA_HAO = ?, CHU_ZHI_KA_JIN_E = 5 "
                           "WHERE YE_WU_LEI_XING = 0 AND MOD(ID, 400) = 3"),
            {card});
    const QDate first = QDate::currentDate().addDays(-730);
    for (int i = 0; i < 500; ++i)
        db.exec(QStringLiteral("INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, "
                               "YING_SHOU_JIN_E, XIAN_JIN_JIN_E, SHOU_YIN_YUAN, RI_QI, SHI_JIAN) VALUES "
                               "(GEN_ID(S_ZHI_FU_BIAO_ID, 1), 1, 0, ?, 100, 100, 'c01', ?, ?)"),
                {card, first.addDays(i), QDateTime(first.addDays(i), QTime(10, 0))});
    for (int i = 0; i < 300; ++i)
        db.exec(
            QStringLiteral("INSERT INTO JI_FEN_DUI_HUAN_BIAO (ID, DUI_HUAN_RI_QI, KA_HAO, DUI_HUAN_JI_FEN, "
                           "DUI_HUAN_NEI_RONG, CAO_ZUO_REN, SHI_JIAN) VALUES "
                           "(GEN_ID(S_JI_FEN_DUI_HUAN_BIAO_ID, 1), ?, ?, 10, '毛巾', 'c01', ?)"),
            {first.addDays(i * 2), card, QDateTime(first.addDays(i * 2), QTime(11, 0))});
    // Every row of the card is the sample member's: it holds the card since before the first of
    // them (the lists show a holder the rows stored before it had the card no more).
    db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JI_FEN = 1000000, JIN_E = 1000000, SHI_JIAN = NULL "
                           "WHERE KA_HAO = ?"),
            {card});
    tx.commit();
    report.note("the sample member (once)", elapsedMs(clock));
}

bool ensureCopy(const QString& shopFolder, const QString& shopFile, const QString& work, const QString& card,
                BenchReport& report, QString* copyFile, QString* error) {
    QDir().mkpath(work);
    const StationPaths paths(work);
    IniFile marker(paths.path(QStringLiteral("balances.ini")));
    const QString of = IniFile(StationPaths(shopFolder).path(QStringLiteral("shop.ini")))
                           .readString(QStringLiteral("Shop"), QStringLiteral("Size")) +
                       u' ' + Copy_Version;
    *copyFile = paths.path(QStringLiteral("data.db"));
    if (marker.readString(QStringLiteral("Copy"), QStringLiteral("Of")) == of && QFile::exists(*copyFile)) {
        // The indexes of a newer upgrade are added to a copy made before it.
        Database copy(QStringLiteral("copy"));
        if (!openFile(copy, *copyFile, error))
            return false;
        Ensure_Indexes(copy);
        return true;
    }
    marker.deleteKey(QStringLiteral("Copy"), QStringLiteral("Of"));
    QFile::remove(*copyFile);
    QElapsedTimer clock;
    clock.start();
    if (!Ensure_Shop_Copy(shopFile, *copyFile, error))
        return false;
    report.note("copying the shop (once)", elapsedMs(clock));
    Database copy(QStringLiteral("copy"));
    if (!openFile(copy, *copyFile, error))
        return false;
    clock.restart();
    Ensure_Indexes(copy);
    report.note("indexes made (once)", elapsedMs(clock));
    addSample(copy, card, report);
    marker.writeString(QStringLiteral("Copy"), QStringLiteral("Of"), of);
    return true;
}

template <class Step>
Timings timed(int rounds, Step&& step, Timings* cpu) {
    Timings wall;
    step();  // warm the cache once
    for (int i = 0; i < rounds; ++i) {
        const qint64 cpuStart = Timings::processCpuNs();
        QElapsedTimer clock;
        clock.start();
        step();
        wall.add(clock.nsecsElapsed());
        cpu->add(Timings::processCpuNs() - cpuStart);
    }
    return wall;
}

template <class Step>
void measure(BenchReport& report, const char* what, int rounds, double budgetMs, Step&& step) {
    Timings cpu;
    const Timings wall = timed(rounds, step, &cpu);
    report.check(what, wall, budgetMs, &cpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Runs per measurement."),
                                          QStringLiteral("N"), QStringLiteral("100"));
    parser.addOption(roundsOption);
    const QString suffix = QStringLiteral("-balances");
    const QCommandLineOption workOption = Copy_Folder_Option(suffix);
    parser.addOption(workOption);
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = parser.value(roundsOption).toInt();
    const ShopSize size = ShopSize::fromOptions(parser);
    const QString folder = ShopSize::folderFromOptions(parser);
    const QString work = Copy_Folder(parser, workOption, suffix);

    QString shopFile;
    QString error;
    if (!ShopGenerator::ensure(folder, size, &shopFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    BenchReport report;
    const QString card = ShopData::memberCard(7);
    QString copyFile;
    if (!ensureCopy(folder, shopFile, work, card, report, &copyFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    Database db(QStringLiteral("bench"));
    if (!openFile(db, copyFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    try {
        // Typed in small letters: the comparison ignores case.
        const QString typed = card.toLower() + QStringLiteral(" ");
        MemberRecords records(db, true);
        measure(report, "member records, all dates", rounds, 100,
                [&] { records.search(typed, All_First, All_Last); });
        BenchReport::out() << "  " << records.ZQuery_Member_Records().rowCount() << " sales lines, "
                           << records.ZQuery_JI_FEN_DUI_HUAN().rowCount() << " exchanges\n";
        // For comparison: the rows of the sales lines' statement read alone.
        const QString sql = records.ZQuery_Member_Records().sql();
        Timings cpu;
        const Timings alone = timed(
            rounds,
            [&] {
                db.rows(sql, {typed.trimmed(), All_First, All_Last});
            },
            &cpu);
        report.note("for comparison: the statement alone, p95", alone.percentile(95));
        report.note("  its processor time, p95", cpu.percentile(95));
        MemberPayments payments(db);
        measure(report, "member payment records, all dates", rounds, 100,
                [&] { payments.search(typed, All_First, All_Last); });
        BenchReport::out() << "  " << payments.ZQuery_CHONG_ZHI_JI_LU().rowCount() << " top-ups, "
                           << payments.ZQuery_ZHI_FU_JI_LU().rowCount() << " stored-value payments\n";

        PointsExchange::Input in;
        in.card = card;
        in.points = QStringLiteral("1.5");
        in.goods = QStringLiteral("毛巾");
        in.date = QDate::currentDate();
        in.shop = QStringLiteral("测试超市");
        in.operatorCode = QStringLiteral("c01");
        measure(report, "points exchange, embedded", rounds, 30, [&] {
            if (!PointsExchange::Exchange(db, PointsExchange::Page_Rules(), in).refusal.isEmpty())
                report.fail(QStringLiteral("an exchange was refused"));
        });

        RechargeRequest r;
        r.memberId =
            db.scalar(QStringLiteral("SELECT ID FROM HUI_YUAN_BIAO WHERE KA_HAO = ?"), {card}).toLongLong();
        r.card = card;
        r.amountPaid = Money::fromUnits(100);
        r.bonus = Money::fromUnits(10);
        CheckoutPayment p;
        p.type = BusinessType::Recharge;
        p.amounts.due = r.amountPaid;
        p.amounts[Tender::Cash] = r.amountPaid;
        p.memberCardId = card;
        p.tillId = QStringLiteral("01");
        p.userCode = QStringLiteral("c01");
        measure(report, "recharge, embedded", rounds, 30, [&] {
            p.paymentTime = QDateTime::currentDateTime();
            CheckoutPosting::Post_Recharge(db, r, p);
        });
    } catch (const DbError& e) {
        report.fail(e.message());
    } catch (const PostingRefused& e) {
        report.fail(e.message());
    }
    return report.finish();
}
