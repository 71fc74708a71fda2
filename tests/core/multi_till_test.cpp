#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "support/OldSchema.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A till's connection through the Firebird server on this computer.
std::unique_ptr<Database> connectTill(const QString& file, const QString& name) {
    auto db = std::make_unique<Database>(name);
    ConnectionSettings s;
    s.ip = QStringLiteral("127.0.0.1");
    s.file = file;
    QString error;
    if (!db->open(s, &error))
        qFatal("cannot reach the test server: %s", qPrintable(error));
    return db;
}

QString dbTool() {
    return QString::fromLocal8Bit(qgetenv("POS_DB_TOOL"));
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
        QTest::qWait(500);
        held.commit();
        QVERIFY(tillB->wait(20000));
        delete tillB;
        QCOMPARE(failure, QString());
        QVERIFY(attempts >= 2);
        QCOMPARE(toMoney(a->scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=1"))),
                 Money::fromUnits(20));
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
};

QTEST_GUILESS_MAIN(MultiTillTest)
#include "multi_till_test.moc"
