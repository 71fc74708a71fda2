// Supplier and tax saves on the shared benchmark shop.
//   pos_suppliers_bench [--shop DIR] [--work DIR] [--rounds N] [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken under the backup lock, so the shared shop is left as
// it is, and upgraded), which it gives the supplier register, purchase lines and the suppliers
// of the sold lines once, and a sample supplier with about 10,000 sold lines. Measures, each against its
// budget: a supplier save that renames nothing, renaming the sample supplier, how long a till's
// sale of that supplier's goods waits while it is renamed, and renaming a tax that a fifth of
// the items carry.
#include "bench/BenchCopy.h"
#include "bench/BenchReport.h"
#include "bench/BenchTill.h"
#include "bench/ShopGenerator.h"
#include "core/base/StepHook.h"
#include "core/db/RunApart.h"
#include "core/db/StepProgress.h"
#include "core/db/Transaction.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "merchandise/taxes/TaxStore.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// A supplier of about 10,000 sold lines (the brands' suppliers have about 70,000 each).
const QString Sample_Supplier = QStringLiteral("华东样品商贸有限公司");

// The register from the items' suppliers, a purchase line for every second item, and each
// sold line's supplier from its item, in batches of sold lines.
void fillSuppliers(Database& db, BenchReport& report) {
    QElapsedTimer clock;
    clock.start();
    {
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM GONG_YING_SHANG_BIAO"));
        db.exec(QStringLiteral(
            "INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, DIAN_HUA, SHI_JIAN, ZHUANG_TAI) "
            "SELECT ROW_NUMBER() OVER (ORDER BY GONG_YING_SHANG), GONG_YING_SHANG, '0571-8800', "
            "CURRENT_TIMESTAMP, 1 "
            "FROM (SELECT DISTINCT GONG_YING_SHANG FROM SHANG_PIN_BIAO WHERE GONG_YING_SHANG > '')"));
        db.exec(QStringLiteral("DELETE FROM JIN_HUO_BIAO"));
        db.exec(QStringLiteral(
            "INSERT INTO JIN_HUO_BIAO (ID, PI_CI_RI_QI, ID1, TIAO_MA, PIN_MING, GONG_YING_SHANG, SHU_LIANG, "
            "JIN_JIA, "
            "JIN_E, RI_QI, SHI_JIAN) SELECT ID, 1 + ID / 40, ID, TIAO_MA, PIN_MING, GONG_YING_SHANG, 10, "
            "JIN_JIA, "
            "JIN_JIA * 10, CURRENT_DATE, CURRENT_TIMESTAMP FROM SHANG_PIN_BIAO WHERE MOD(ID, 2) = 0"));
        tx.commit();
    }
    const qint64 suppliers =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO")).toLongLong();
    db.exec(QStringLiteral("SET GENERATOR S_GONG_YING_SHANG_BIAO_ID TO %1").arg(suppliers));
    const qint64 lastLine = db.scalar(QStringLiteral("SELECT MAX(ID) FROM XIAO_SHOU_BIAO")).toLongLong();
    const qint64 batch = 200000;
    for (qint64 from = 0; from < lastLine; from += batch) {
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE XIAO_SHOU_BIAO s SET GONG_YING_SHANG = (SELECT p.GONG_YING_SHANG FROM "
                               "SHANG_PIN_BIAO p WHERE p.ID = s.ID1) WHERE s.ID > ? AND s.ID <= ?"),
                {from, from + batch});
        tx.commit();
        BenchReport::out() << QStringLiteral("\r  suppliers of the sold lines %1/%2")
                                  .arg(qMin(from + batch, lastLine))
                                  .arg(lastLine);
        BenchReport::out().flush();
    }
    BenchReport::out() << '\n';
    // Reading the lines once removes the old versions, as a shop's sweep would.
    db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE GONG_YING_SHANG > ''"));
    report.note("filling the suppliers (once)", BenchCopy::Elapsed_Ms(clock));
}

// The sample supplier on every 12,000th item, every 300th purchase line and every 300th sold
// line.
void addSample(Database& db, BenchReport& report) {
    QElapsedTimer clock;
    clock.start();
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG=?"), {Sample_Supplier});
    db.exec(QStringLiteral("INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, SHI_JIAN, ZHUANG_TAI) "
                           "VALUES (GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 1), ?, CURRENT_TIMESTAMP, 1)"),
            {Sample_Supplier});
    db.exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG=? WHERE MOD(ID, 12000)=7"),
            {Sample_Supplier});
    db.exec(QStringLiteral("UPDATE JIN_HUO_BIAO SET GONG_YING_SHANG=? WHERE MOD(ID, 300)=8"),
            {Sample_Supplier});
    db.exec(QStringLiteral("UPDATE XIAO_SHOU_BIAO SET GONG_YING_SHANG=? WHERE MOD(ID, 300)=7"),
            {Sample_Supplier});
    tx.commit();
    db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE GONG_YING_SHANG > ''"));
    report.note("the sample supplier (once)", BenchCopy::Elapsed_Ms(clock));
}

// What the copy gets once: the suppliers, then the sample supplier.
void fill(Database& db, const ShopSize&, BenchReport& report) {
    fillSuppliers(db, report);
    addSample(db, report);
}

// The pages the engine has written to the database file so far (every attachment).
qint64 pagesWritten(const Database& db) {
    return db
        .scalar(QStringLiteral("SELECT i.MON$PAGE_WRITES FROM MON$DATABASE d JOIN MON$IO_STATS i "
                               "ON i.MON$STAT_ID = d.MON$STAT_ID"))
        .toLongLong();
}

// A rename measured as the window runs it: apart (Run_Apart, a connection of its own), with
// the pages it wrote and how long this thread, the window's, went without its events being
// processed (a timer due every 10 ms records the longest gap between its ticks).
struct RenameTimes {
    BenchCopy::Times times;
    Timings pages;    // pages written per rename, times 1e6 (so that percentile() gives pages)
    Timings blocked;  // the longest gap of each rename
};

template <class Save>
void timeApart(Database& db, RenameTimes& t, Save save) {
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = qMax(longest, gap.nsecsElapsed());
        gap.restart();
    });
    const qint64 before = pagesWritten(db);
    t.times.time([&] {
        gap.start();
        tick.start();
        Run_Apart(
            db, [](int) { return true; }, save);
        tick.stop();
        longest = qMax(longest, gap.nsecsElapsed());
    });
    t.pages.add((pagesWritten(db) - before) * 1000000);
    t.blocked.add(longest);
}

// Renames there and back `rounds` times, timing each save. After each, untimed, `cleanUp`
// reads the rows it rewrote, so that their old versions are collected as a shop's readers and
// sweep would collect them between two renames, rather than by the next rename.
template <class Save, class CleanUp>
RenameTimes renameThereAndBack(Database& db, const QString& name, const QString& other, int rounds, Save save,
                               CleanUp cleanUp) {
    RenameTimes t;
    for (int i = 0; i < rounds; ++i) {
        for (const QString& to : {other, name}) {
            timeApart(db, t, [&](Database& apart, StepProgress& progress) { save(apart, to, &progress); });
            cleanUp(to);
        }
    }
    return t;
}

void report(BenchReport& report, const char* what, const RenameTimes& t) {
    report.check(what, t.times.wall, 3000, &t.times.cpu);
    BenchReport::out() << "  pages written per rename p50 " << t.pages.percentile(50) << ", p95 "
                       << t.pages.percentile(95) << "; the window's thread blocked at most p50 "
                       << t.blocked.percentile(50) << " ms, p95 " << t.blocked.percentile(95) << " ms\n";
}

std::atomic_int renameSteps{0};

// The items `where` as a till sells them.
QVector<BenchTill::Item> itemsOf(const Database& db, const QString& where) {
    QVector<BenchTill::Item> items;
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT ID, TIAO_MA, PIN_MING, GONG_YING_SHANG, LING_SHOU_JIA FROM SHANG_PIN_BIAO ") +
                     where,
                 {}, 5))
        items << BenchTill::Item{r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(),
                                 r.at(3).toString(), toMoney(r.at(4)).toDouble()};
    return items;
}

// A till sells the sample supplier's goods (on every other line) while the supplier is renamed
// there and back `rounds` times, each rename as `rename` runs it apart: the longest each of its
// postings under way during a rename took, and those postings' times.
template <class Rename>
std::pair<Timings, Timings> salesDuringRenames(Database& db, const QString& name, const QString& other,
                                               int rounds, Rename rename) {
    const QVector<BenchTill::Item> goods = itemsOf(db, QStringLiteral("WHERE MOD(ID, 12000)=7"));
    const QVector<BenchTill::Item> others = itemsOf(db, QStringLiteral("WHERE ID <= 2000"));
    QElapsedTimer clock;
    clock.start();
    BenchTill till(db, clock, [&](QRandomGenerator& rnd) -> const BenchTill::Item& {
        return rnd.bounded(2) ? goods.at(rnd.bounded(int(goods.size())))
                              : others.at(rnd.bounded(int(others.size())));
    });
    // Each rename's start and end; the postings under way then are known once the till has stopped
    // (one that waited for the rename ends after it).
    QVector<std::pair<qint64, qint64>> renames;
    for (int i = 0; i < rounds; ++i) {
        for (const QString& to : {other, name}) {
            // The till is selling when the rename begins.
            const qsizetype before = till.postings().size();
            while (till.postings().size() < before + 3 && till.failures().isEmpty())
                QThread::msleep(5);
            const qint64 from = clock.nsecsElapsed();
            try {
                Run_Apart(
                    db, [](int) { return true; },
                    [&](Database& apart, StepProgress& progress) { rename(apart, to, progress); });
            } catch (const DbError& e) {
                // A rename in one transaction beside a till that sells without a pause.
                BenchReport::out() << "  the rename failed after "
                                   << double(clock.nsecsElapsed() - from) / 1e6 << " ms: " << e.message()
                                   << '\n';
            }
            renames.append({from, clock.nsecsElapsed()});
        }
    }
    till.stop();
    for (const QString& failure : till.failures())
        BenchReport::out() << "  the till's posting failed: " << failure << '\n';
    Timings longest, all;
    for (const auto& [from, to] : renames) {
        const Timings during = till.during(from, to);
        longest.add(during.ns.isEmpty() ? 0 : *std::max_element(during.ns.cbegin(), during.ns.cend()));
        all.ns += during.ns;
    }
    return {longest, all};
}

void measure(Database& db, const ShopSize&, int rounds, BenchReport& report) {
    const QDateTime now = db.Server_Now();
    auto supplier = [&](const QString& name) {
        BenchReport::out() << "supplier " << name << ": "
                           << db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE "
                                                       "UPPER(GONG_YING_SHANG)=UPPER(?)"),
                                        {name})
                                  .toLongLong()
                           << " sold lines\n";
        return db.scalar(QStringLiteral("SELECT ID FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG=?"), {name})
            .toLongLong();
    };
    // Edits that keep the name, of a brand's supplier (about 70,000 sold lines).
    const QString brand =
        db.scalar(QStringLiteral("SELECT GONG_YING_SHANG FROM SHANG_PIN_BIAO WHERE ID=1000")).toString();
    const qint64 brandId = supplier(brand);
    BenchCopy::Times plain;
    for (int i = 0; i < rounds; ++i) {
        RegisterRow row{
            brandId, brand, {{QStringLiteral("DIAN_HUA"), QStringLiteral("0571-%1").arg(8800 + i)}}};
        plain.time([&] {
            if (SupplierStore::Save_Supplier(db, row, now, QStringLiteral("男")).outcome !=
                RegisterStore::Outcome::Saved)
                report.fail(QStringLiteral("the supplier save was refused"));
        });
    }
    report.check("supplier save, no rename", plain.wall, 100, &plain.cpu);

    const QString name = Sample_Supplier;
    const qint64 id = supplier(name);
    const auto readBack = [&](const QString& to) {
        for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1StringView(table) +
                          QStringLiteral(" WHERE UPPER(GONG_YING_SHANG)=UPPER(?)"),
                      {to});
    };
    // The steps each rename takes (CarriedRename), counted as they are reached.
    Set_Step_Hook([](const char* step) {
        if (qstrcmp(step, "rename:step") == 0)
            ++renameSteps;
    });
    const RenameTimes renames = renameThereAndBack(
        db, name, name + QStringLiteral("（华东）"), 3,
        [&](Database& apart, const QString& to, StepProgress* progress) {
            if (SupplierStore::Save_Supplier(apart, RegisterRow{id, to, {}}, now, QString(), progress)
                    .outcome != RegisterStore::Outcome::Saved)
                report.fail(QStringLiteral("the supplier rename was refused"));
        },
        readBack);
    ::report(report, "supplier rename, ~10,000 lines", renames);
    BenchReport::out() << "  steps per rename: " << double(renameSteps) / 6 << '\n';
    Set_Step_Hook(nullptr);

    // A till selling the supplier's goods meanwhile waits for a step of the rename at most.
    const auto renameApart = [&](Database& apart, const QString& to, StepProgress& progress) {
        SupplierStore::Save_Supplier(apart, RegisterRow{id, to, {}}, now, QString(), &progress);
    };
    const auto [longest, during] =
        salesDuringRenames(db, name, name + QStringLiteral("（华东）"), 3, renameApart);
    report.check("a sale during a rename, the longest", longest, 500);
    report.check("  every sale during a rename", during, 500);
    // For comparison: the rename in one transaction, as it was carried before.
    const auto renameWhole = [&](Database& apart, const QString& to, StepProgress& progress) {
        runPosting(apart, [&] {
            const QString from =
                apart.scalar(QStringLiteral("SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=?"), {id})
                    .toString();
            apart.exec(QStringLiteral("UPDATE GONG_YING_SHANG_BIAO SET MING_CHENG=? WHERE ID=?"), {to, id});
            SupplierStore::Carry_Rename(apart, from, to, &progress);
        });
    };
    const auto [longestWhole, duringWhole] =
        salesDuringRenames(db, name, name + QStringLiteral("（华东）"), 1, renameWhole);
    BenchReport::out() << "for comparison, the rename in one transaction: the longest sale p50 "
                       << longestWhole.percentile(50) << " ms, max " << longestWhole.percentile(100)
                       << " ms; every sale during it p50 " << duringWhole.percentile(50) << " ms\n";

    // For comparison: the three statements of one rename as they were before, in this thread.
    BenchCopy::Times plainStatements;
    const QString renamed = name + QStringLiteral("（华东）");
    for (int i = 0; i < 2; ++i) {
        for (const QString& to : {renamed, name}) {
            const QString from = to == name ? renamed : name;
            plainStatements.time([&] {
                Transaction tx(db);
                for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
                    db.exec(QStringLiteral("UPDATE ") + QLatin1StringView(table) +
                                QStringLiteral(" SET GONG_YING_SHANG=? WHERE UPPER(GONG_YING_SHANG)=UPPER(?) "
                                               "AND GONG_YING_SHANG<>?"),
                            {to, from, to});
                tx.commit();
            });
            readBack(to);
        }
    }
    // And the same steps as the window's, in this thread: what running apart adds.
    BenchCopy::Times inSteps;
    for (int i = 0; i < 2; ++i) {
        for (const QString& to : {renamed, name}) {
            inSteps.time([&] { SupplierStore::Save_Supplier(db, RegisterRow{id, to, {}}, now, QString()); });
            readBack(to);
        }
    }
    BenchReport::out() << "for comparison, the same steps in this thread: p50 " << inSteps.wall.percentile(50)
                       << " ms, p95 " << inSteps.wall.percentile(95) << " ms (processor time p50 "
                       << inSteps.cpu.percentile(50) << " ms)\n";
    BenchReport::out() << "for comparison, one statement per table in this thread: p50 "
                       << plainStatements.wall.percentile(50) << " ms, p95 "
                       << plainStatements.wall.percentile(95) << " ms (processor time p50 "
                       << plainStatements.cpu.percentile(50) << " ms)\n";

    const QString tax =
        db.scalar(QStringLiteral("SELECT MING_CHENG FROM SHUI_LV_BIAO WHERE ID=1")).toString();
    BenchReport::out() << "tax " << tax << " on "
                       << db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE SHUI_LV1=?"),
                                    {tax})
                              .toLongLong()
                       << " items\n";
    const RenameTimes taxRenames = renameThereAndBack(
        db, tax, tax + QStringLiteral("（新）"), 3,
        [&](Database& apart, const QString& to, StepProgress* progress) {
            if (TaxStore::Save_Tax(apart, {1, to, QString(), QString()}, now, progress).outcome !=
                TaxStore::Outcome::Saved)
                report.fail(QStringLiteral("the tax rename was refused"));
        },
        [&](const QString&) { db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO")); });
    ::report(report, "tax rename", taxRenames);

    // What the carried update costs where no index serves it: a name no line holds.
    QElapsedTimer clock;
    clock.start();
    {
        Transaction tx(db);
        db.exec(
            QStringLiteral("UPDATE XIAO_SHOU_BIAO SET GONG_YING_SHANG=? WHERE UPPER(GONG_YING_SHANG || '')="
                           "UPPER(?) AND GONG_YING_SHANG<>?"),
            {QStringLiteral("x"), QStringLiteral("no such supplier"), QStringLiteral("x")});
    }
    report.note("for comparison: the update unindexed", BenchCopy::Elapsed_Ms(clock));
}

}  // namespace

int main(int argc, char* argv[]) {
    return BenchCopy::Run(
        argc, argv,
        {QStringLiteral("-suppliers"), QStringLiteral("suppliers.ini"), QStringLiteral("v1"), fill, measure,
         200, QStringLiteral("Saves without a rename.")});
}
