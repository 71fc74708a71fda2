#include "core/base/StepHook.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "support/LockWait.h"
#include "support/OldSchema.h"
#include "support/OpenTestConnection.h"
#include "support/ServerDb.h"
#include "support/TillThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// A till's connection through the Firebird server on this computer.
std::unique_ptr<Database> connectTill(const QString& file, const QString& name) {
    auto db = std::make_unique<Database>(name);
    ConnectionSettings s;
    s.ip = QStringLiteral("127.0.0.1");
    s.file = file;
    QString error;
    if (!Open_Test_Connection(*db, s, &error))
        qFatal("cannot reach the test server: %s", qPrintable(error));
    return db;
}

QString dbTool() {
    return QString::fromLocal8Bit(qgetenv("POS_DB_TOOL"));
}

// What the upgrade ended with: empty when it succeeded.
QString errorOf(SchemaUpgrade& upgrade) {
    try {
        upgrade.run();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// What a till's upgrade showed, in order, each state once.
struct Shown {
    std::mutex mutex;
    QList<UpgradeProgress> states;
    void add(const UpgradeProgress& p) {
        std::lock_guard guard(mutex);
        if (states.isEmpty() || states.last() != p)
            states << p;
    }
    // The percentages of the other till's day summary fill that were shown.
    QList<int> daySummary() {
        std::lock_guard guard(mutex);
        QList<int> out;
        for (const UpgradeProgress& p : states)
            if (p.otherTill && p.stage == UpgradeProgress::Day_Summary)
                out << p.percent;
        return out;
    }
};

// The upgrading till's day summary fill, held after its steps (the step hook): moving on, each
// step once the waiting till has shown the one before (so the fill outlasts the waiting till's
// bound however fast the machine is); standing still, at its second step until the test lets
// it go.
struct HeldFill {
    bool movesOn = true;
    Shown* waiting = nullptr;
    std::atomic<int> steps{0};
    Signal begun, go;
};
HeldFill* heldFill = nullptr;

void holdTheDaySummary(const char* step) {
    HeldFill* hold = heldFill;
    if (!hold || QByteArray(step) != "fill:" + SalesDaySummary::Table.toLatin1())
        return;
    const int n = ++hold->steps;
    hold->begun.raise();
    if (!hold->movesOn) {
        if (n == 2)
            hold->go.wait();
        return;
    }
    // Let go when the test has ended (the waiting till gave up).
    if (!QTest::qWaitFor([hold, n] { return hold->waiting->daySummary().size() >= n || hold->go.raised(); },
                         60000))
        qWarning("the waiting till did not show step %d", n);
}

}  // namespace

class MultiTillTest : public QObject {
    Q_OBJECT
private slots:
    void generatorsAreDistinctAcrossTills() {
        ServerDb shop;
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        auto b = connectTill(shop.file(), QStringLiteral("till-b"));
        QVERIFY(!a->isEmbedded());
        QSet<qint64> seen;
        for (int i = 0; i < 20; ++i) {
            seen.insert(a->Next_Generator_Id(QStringLiteral("LIU_SHUI_HAO")));
            seen.insert(b->Next_Generator_Id(QStringLiteral("LIU_SHUI_HAO")));
        }
        QCOMPARE(seen.size(), 40);
    }

    void updateConflictIsRetriedToTheRightResult() {
        ServerDb shop;
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        a->exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'G1', 100)"));

        // Till A changes the card and keeps its transaction open.
        Transaction held(*a);
        a->exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E - 30 WHERE ID=1"));

        // Till B posts against the same card meanwhile: it waits for A, conflicts, and is run again.
        std::atomic<int> attempts{0};
        QString failure;
        QThread* tillB = QThread::create([&] {
            auto b = connectTill(shop.file(), QStringLiteral("till-b"));
            try {
                runPosting(*b, [&] {
                    ++attempts;
                    b->scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=1"));
                    b->exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E - 50 WHERE ID=1"));
                });
            } catch (const DbError& e) {
                failure = e.message();
            }
        });
        tillB->start();
        // A commits once B's update is seen waiting for A's row: B then conflicts.
        const bool waited = Wait_Until_Waiting(
            *connectTill(shop.file(), QStringLiteral("observer")), [tillB] { return tillB->isFinished(); },
            QStringLiteral("UPDATE LI_PIN_KA_BIAO"));
        held.commit();
        QVERIFY(tillB->wait(120000));
        delete tillB;
        QVERIFY2(waited, "the second till did not wait for the first");
        QCOMPARE(failure, QString());
        QVERIFY(attempts >= 2);
        QCOMPARE(toMoney(a->scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=1"))),
                 Money::fromUnits(20));
    }

    // A posting whose drawn id is found stored passes the generator and runs again. A generator
    // that another actor sets back at every run is passed every time, more often than the count
    // kept for ids the generator already stood past; such an id (not the generator's draw) is
    // met at every run and told after that count.
    void aGeneratorGoingBackIsPassedAtEveryRun_data() {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("setBack");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("stored");
        QTest::newRow("set back at the first runs, more than the count")
            << true << Taken_Id_Attempts + 10 << Taken_Id_Attempts + 11 << true;
        QTest::newRow("an id the posting did not draw") << false << 0 << Taken_Id_Attempts << false;
    }
    void aGeneratorGoingBackIsPassedAtEveryRun() {
        QFETCH(bool, drawn);
        QFETCH(int, setBack);
        QFETCH(int, runs);
        QFETCH(bool, stored);
        ServerDb shop;
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        auto other = connectTill(shop.file(), QStringLiteral("other"));
        for (int i = 0; i < 5; ++i)
            other->exec(
                QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, ?, 0)"),
                {other->Next_Generator_Id(QStringLiteral("LI_PIN_KA_BIAO")), QStringLiteral("G%1").arg(i)});
        int run = 0;
        QString failure;
        try {
            runPosting(*a, [&] {
                if (++run <= setBack)
                    other->exec(QStringLiteral("SET GENERATOR S_LI_PIN_KA_BIAO_ID TO %1").arg(run % 5));
                const qint64 id = drawn ? a->Next_Generator_Id(QStringLiteral("LI_PIN_KA_BIAO")) : 3;
                a->exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, 'NEW', 0)"),
                        {id});
            });
        } catch (const DbError& e) {
            failure = e.message();
        }
        QCOMPARE(run, runs);
        QCOMPARE(failure.isEmpty(), stored);
        QCOMPARE(
            a->scalar(QStringLiteral("SELECT COUNT(*) FROM LI_PIN_KA_BIAO WHERE KA_HAO = 'NEW'")).toInt(),
            stored ? 1 : 0);
        QCOMPARE(a->scalar(QStringLiteral("SELECT COUNT(*) FROM LI_PIN_KA_BIAO")).toInt(), stored ? 6 : 5);
    }

    void tillsPostingAtOnceLoseNothing() {
        ServerDb shop;
        {
            auto a = connectTill(shop.file(), QStringLiteral("till-a"));
            a->exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (7, 'G7', 0)"));
        }
        QList<QProcess*> tills;
        for (int i = 0; i < 3; ++i) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(dbTool(), {QStringLiteral("add"), QStringLiteral("127.0.0.1"), shop.file(),
                                QStringLiteral("7"), QStringLiteral("30")});
            tills << p;
        }
        for (QProcess* p : tills) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        QCOMPARE(toMoney(a->scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=7"))),
                 Money::fromUnits(90));
    }

    void twoTillsUpgradingAtOnceBothSucceed() {
        ServerDb shop;
        QMap<QString, QStringList> target;
        {
            auto a = connectTill(shop.file(), QStringLiteral("till-a"));
            target = schemaSnapshot(*a);
            makeOldSchema(*a);
        }
        QList<QProcess*> tills;
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(dbTool(), {QStringLiteral("upgrade"), QStringLiteral("127.0.0.1"), shop.file()});
            tills << p;
        }
        for (QProcess* p : tills) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        const auto after = schemaSnapshot(*a);
        QCOMPARE(after.keys(), target.keys());
        QCOMPARE(after.value(QStringLiteral("<generators>")), target.value(QStringLiteral("<generators>")));
        for (const QString& table : target.keys()) {
            QStringList want = target.value(table);
            QStringList got = after.value(table);
            got.removeAll(QStringLiteral("EXTRA_NOTE"));
            want.sort();
            got.sort();
            QVERIFY2(got == want, qPrintable(table + u": " + got.join(u',') + u" / " + want.join(u',')));
        }
    }

    // An upgrade killed between adding a column and filling it: the next upgrade fills it,
    // keeping a value another till wrote meanwhile.
    void upgradeKilledBetweenItsHalvesIsCompleted() {
        ServerDb shop;
        {
            auto a = connectTill(shop.file(), QStringLiteral("till-a"));
            makeOldSchema(*a);
            a->exec(QStringLiteral(
                "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (2, '6902', '雪碧')"));
        }
        QProcess killed;
        killed.start(dbTool(), {QStringLiteral("upgrade"), QStringLiteral("127.0.0.1"), shop.file(),
                                QStringLiteral("SHANG_PIN_BIAO.KU_CUN_XIA_XIAN")});
        QVERIFY(killed.waitForFinished(120000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        QVERIFY(a->Field_Exists(QStringLiteral("KU_CUN_XIA_XIAN"), QStringLiteral("SHANG_PIN_BIAO")));
        QCOMPARE(
            a->scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE KU_CUN_XIA_XIAN IS NULL"))
                .toInt(),
            2);
        a->exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET KU_CUN_XIA_XIAN=5 WHERE ID=2"));

        SchemaUpgrade(*a).run();
        for (const char* column : {"LI_RUN_LV", "KU_CUN_XIA_XIAN", "TI_CHENG", "JI_FEN"})
            QCOMPARE(a->scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE %1 IS NULL")
                                   .arg(QString::fromLatin1(column)))
                         .toInt(),
                     0);
        QCOMPARE(
            a->scalar(QStringLiteral("SELECT KU_CUN_XIA_XIAN FROM SHANG_PIN_BIAO WHERE ID=2")).toString(),
            QStringLiteral("5"));
        QCOMPARE(a->scalar(QStringLiteral("SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO")).toInt(), 0);
    }

    // A till whose upgrade waits on another till's says so and gives up after the bound when
    // nothing moves there (a program that holds the lock and neither beats nor upgrades).
    void upgradeWaitingForAnotherTillGivesUp() {
        ServerDb shop;
        auto holder = connectTill(shop.file(), QStringLiteral("till-a"));
        auto waiting = connectTill(shop.file(), QStringLiteral("till-b"));
        Transaction held(*holder);
        holder->exec(QStringLiteral("UPDATE XI_TONG_SUO_BIAO SET CI_SHU = CI_SHU + 1 WHERE ID = 1"));
        SchemaUpgrade upgrade(*waiting);
        upgrade.setLockWait(2000);
        QStringList notices;
        upgrade.setProgress([&](const UpgradeProgress& p) {
            if (notices.isEmpty() || notices.last() != p.text())
                notices << p.text();
        });
        QElapsedTimer clock;
        clock.start();
        const QString error = errorOf(upgrade);
        // Gives up rather than waiting for ever: the bound only tells the two apart.
        QVERIFY2(clock.elapsed() < 120000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(error.startsWith(QStringLiteral("升级数据库失败：")), qPrintable(error));
        QCOMPARE(notices, QStringList{UpgradeProgress::Waiting_Text});
        // Once the other till is done, the upgrade runs.
        held.commit();
        SchemaUpgrade(*waiting).run();
    }

    // A till started after the upgrading till froze (its program stopped while it held the
    // upgrade, its connection still open): the beat has not moved since this till began to wait,
    // which is silence as much as a beat that stopped. It gives up after the silence limit, not
    // after the longer one for an upgrade standing still, and names the till to check as the
    // server knows its connection. Once that program is gone, the upgrade runs here.
    void tillStartedAfterTheUpgradingTillFroze() {
        ServerDb shop;
        {
            auto a = connectTill(shop.file(), QStringLiteral("till-a"));
            a->exec(QStringLiteral("DROP TRIGGER ") + SalesDaySummary::Trigger);
            a->exec(QStringLiteral("DROP TABLE ") + SalesDaySummary::Table);
        }
        QProcess frozen;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POS_FREEZE_AT_STEP"), QStringLiteral("fill:") + SalesDaySummary::Table);
        frozen.setProcessEnvironment(env);
        frozen.start(dbTool(), {QStringLiteral("upgrade"), QStringLiteral("127.0.0.1"), shop.file()});
        QVERIFY(frozen.waitForStarted());
        const auto gone = qScopeGuard([&] {
            frozen.kill();
            frozen.waitForFinished();
        });
        const qint64 pid = frozen.processId();
        // Stopped at the fill, holding the upgrade.
        const auto stopped = [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
        };
        QTRY_VERIFY_WITH_TIMEOUT(stopped() || frozen.state() == QProcess::NotRunning, 120000);
        QVERIFY2(stopped(), frozen.readAllStandardError().constData());

        auto waiting = connectTill(shop.file(), QStringLiteral("till-b"));
        SchemaUpgrade upgrade(*waiting);
        upgrade.setSilenceLimit(3000);
        upgrade.setLockWait(60000);
        const QString error = errorOf(upgrade);
        QVERIFY2(error.startsWith(QStringLiteral("升级数据库失败：正在升级数据库的收银机（")) &&
                     error.contains(QStringLiteral("）已有3秒没有响应，请检查该收银机")),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("地址127.0.0.1")) &&
                     error.contains(QStringLiteral("进程号%1").arg(pid)),
                 qPrintable(error));

        frozen.kill();
        QVERIFY(frozen.waitForFinished());
        SchemaUpgrade(*waiting).run();
        QVERIFY(waiting->Table_Exists(SalesDaySummary::Table));
    }

    void waitingForAnUpgradeThatMovesOnOrStandsStill_data() {
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("moving on") << true;
        QTest::newRow("standing still") << false;
    }

    // A till started while another till's upgrade fills the day summary waits as long as that
    // upgrade moves on, longer than its bound for an upgrade standing still, and shows how far
    // it has come; then it upgrades itself (nothing is left to do) and opens. An upgrade that
    // stands still while its program lives is given up after the bound, and said so.
    void waitingForAnUpgradeThatMovesOnOrStandsStill() {
        QFETCH(bool, movesOn);
        ServerDb shop;
        constexpr int Days = 16;
        {
            auto a = connectTill(shop.file(), QStringLiteral("till-a"));
            a->exec(QStringLiteral("DROP TRIGGER ") + SalesDaySummary::Trigger);
            a->exec(QStringLiteral("DROP TABLE ") + SalesDaySummary::Table);
            for (int day = 0; day < Days; ++day)
                a->exec(QStringLiteral("INSERT INTO XIAO_SHOU_BIAO (ID, SHU_LIANG, SHI_SHOU_JIN_E, RI_QI) "
                                       "VALUES (?, 1, 10, ?)"),
                        {day + 1, QDate::currentDate().addDays(-day)});
        }
        Shown waiterShowed;
        HeldFill hold;
        hold.movesOn = movesOn;
        hold.waiting = &waiterShowed;
        TillThread upgrading([&] { return connectTill(shop.file(), QStringLiteral("till-a")); });
        heldFill = &hold;
        Set_Step_Hook(holdTheDaySummary);
        // Before the upgrading till ends: a held step lets go.
        const auto unhook = qScopeGuard([&] {
            hold.go.raise();
            Set_Step_Hook(nullptr);
            heldFill = nullptr;
        });
        upgrading.post([](Database& db) {
            SchemaUpgrade upgrade(db);
            upgrade.setFillSteps(5000, 100000, 1);
            upgrade.run();
        });
        QVERIFY(hold.begun.wait());

        constexpr int Bound_Ms = 2500;
        auto waiting = connectTill(shop.file(), QStringLiteral("till-b"));
        SchemaUpgrade upgrade(*waiting);
        upgrade.setLockWait(Bound_Ms);
        upgrade.setProgress([&](const UpgradeProgress& p) { waiterShowed.add(p); });
        QElapsedTimer clock;
        clock.start();
        const QString error = errorOf(upgrade);
        if (!movesOn) {
            QVERIFY2(error.startsWith(QStringLiteral("升级数据库失败：其他收银机升级数据库已有2秒没有进展")),
                     qPrintable(error));
            hold.go.raise();
            QVERIFY(upgrading.wait());
            QCOMPARE(upgrading.takeFailures(), QStringList());
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(upgrading.wait());
        QCOMPARE(upgrading.takeFailures(), QStringList());
        // It waited through every step of the fill, longer than the bound together.
        QVERIFY2(clock.elapsed() > 2 * Bound_Ms, qPrintable(QString::number(clock.elapsed())));
        const QList<int> percents = waiterShowed.daySummary();
        QVERIFY2(percents.size() >= Days - 1, qPrintable(QString::number(percents.size())));
        QVERIFY(std::is_sorted(percents.cbegin(), percents.cend()));
        QVERIFY(percents.last() > percents.first());
        QCOMPARE(waiterShowed.states.first().text(),
                 UpgradeProgress::Waiting_Text + QStringLiteral("\n第2步（共7步）：正在生成每日销售汇总"));
        QCOMPARE(waiting->scalar(QStringLiteral("SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO")).toInt(), 0);
        QCOMPARE(
            waiting->scalar(QStringLiteral("SELECT SUM(HANG_SHU) FROM ") + SalesDaySummary::Table).toInt(),
            Days);
    }

    // An upgrade killed once the summary of the sold lines exists, before its fill: the next
    // upgrade fills it, and a line posted meanwhile (which the trigger already wrote) counts once.
    void upgradeKilledBeforeTheDaySummaryIsFilledCompletesIt() {
        ServerDb shop;
        const QString line = QStringLiteral(
            "INSERT INTO XIAO_SHOU_BIAO (ID, SHU_LIANG, SHI_SHOU_JIN_E, XIAO_SHOU_YUAN, RI_QI) "
            "VALUES (?, 1, ?, 'S1', '2024-06-03')");
        {
            auto a = connectTill(shop.file(), QStringLiteral("till-a"));
            a->exec(QStringLiteral("DROP TRIGGER ") + SalesDaySummary::Trigger);
            a->exec(QStringLiteral("DROP TABLE ") + SalesDaySummary::Table);
            a->exec(line, {1, 10});
        }
        QProcess killed;
        killed.start(dbTool(), {QStringLiteral("upgrade"), QStringLiteral("127.0.0.1"), shop.file(),
                                SalesDaySummary::Table});
        QVERIFY(killed.waitForFinished(120000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        auto a = connectTill(shop.file(), QStringLiteral("till-a"));
        QVERIFY(a->Table_Exists(SalesDaySummary::Table));
        QCOMPARE(a->scalar(QStringLiteral("SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO")).toInt(), 1);
        a->exec(line, {2, 5});

        SchemaUpgrade(*a).run();
        const QString sums =
            QStringLiteral("SELECT SUM(HANG_SHU), SUM(SHI_SHOU_JIN_E) FROM ") + SalesDaySummary::Table;
        const QList<QVariantList> rows = a->rows(sums);
        QCOMPARE(rows.value(0).value(0).toInt(), 2);
        QCOMPARE(toMoney(rows.value(0).value(1)), Money::fromUnits(15));
        QCOMPARE(a->scalar(QStringLiteral("SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(MultiTillTest)
#include "multi_till_test.moc"
