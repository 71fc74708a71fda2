#include "core/db/CarriedRename.h"
#include "core/db/CarriedUpdate.h"
#include "core/db/Database.h"
#include "core/db/RunApart.h"
#include "core/db/StepProgress.h"
#include "core/db/Transaction.h"
#include "core/logic/ReferenceLists.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "support/TestDb.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;
using Outcome = RegisterStore::Outcome;

// The supplier save without a window: uniqueness, the sex list and the row in one transaction,
// and the rename carried into items, purchase lines and sold lines after it.
class SupplierStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void renameReachesEveryTable_data();
    void renameReachesEveryTable();
    void unchangedNameRewritesNothing();
    void refusedRowRollsBackTheRename();
    void renameApartIsWholeOrNothing_data();
    void renameApartIsWholeOrNothing();
    void refusedLineLeavesTheRestToFinish();
    void renameApartReportsAndCommits();
    void namesUniqueInAnyLetterCase();
    void sexJoinsTheListOnce();

private:
    RegisterRow supplier(qint64 id, const QString& name) { return {id, name, {}}; }
    QStringList names(const QString& table) {
        QStringList out;
        for (const QVariant& v : db().column(u"SELECT GONG_YING_SHANG FROM "_s + table + u" ORDER BY ID"_s))
            out << (v.isNull() ? u"<null>"_s : v.toString());
        return out;
    }
    Database& db() { return m_t->db(); }
    // Sold lines of Acme past the first groups of a carried rename (IDs 101 to 550).
    void manySoldLines() {
        db().exec(
            u"INSERT INTO XIAO_SHOU_BIAO (ID, GONG_YING_SHANG) WITH RECURSIVE N AS (SELECT 101 AS I FROM "
            "RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 550) SELECT I, 'Acme' FROM N"_s);
    }
    int renamedRows() {
        int n = 0;
        for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
            n += db().scalar(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(table) +
                             u" WHERE GONG_YING_SHANG='Acme Foods'"_s)
                     .toInt();
        return n;
    }

    std::unique_ptr<TestDb> m_t;
    QDateTime m_now = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    qint64 m_acme = 0;
};

void SupplierStoreTest::init() {
    m_t = std::make_unique<TestDb>();
    m_acme = SupplierStore::Save_Supplier(db(), supplier(0, u"Acme"_s), m_now, QString()).id;
    const char* values[] = {"'Acme'", "'ACME'", "'Other'", "NULL", "''", "'acme foods'"};
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"}) {
        for (int i = 0; i < 6; ++i)
            db().exec(u"INSERT INTO %1 (ID, GONG_YING_SHANG) VALUES (%2, %3)"_s.arg(
                QLatin1StringView(table), QString::number(i + 1), QLatin1StringView(values[i])));
    }
}

void SupplierStoreTest::cleanup() {
    m_t.reset();
}

void SupplierStoreTest::renameReachesEveryTable_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("items") << u"SHANG_PIN_BIAO"_s;
    QTest::newRow("purchase lines") << u"JIN_HUO_BIAO"_s;
    QTest::newRow("sold lines") << u"XIAO_SHOU_BIAO"_s;
}

// Every value equal to the stored name in any letter case takes the new name; other
// suppliers, blanks and NULL stay.
void SupplierStoreTest::renameReachesEveryTable() {
    QFETCH(QString, table);
    const auto saved =
        SupplierStore::Save_Supplier(db(), supplier(m_acme, u" Acme Foods "_s), m_now, QString());
    QCOMPARE(saved.outcome, Outcome::Saved);
    QCOMPARE(names(table), (QStringList{u"Acme Foods"_s, u"Acme Foods"_s, u"Other"_s, u"<null>"_s, QString(),
                                        u"acme foods"_s}));
    QCOMPARE(db().scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=?"_s, {m_acme}).toString(),
             u"Acme Foods"_s);
    // Renaming to its own name in capitals passes and reaches every letter case.
    SupplierStore::Save_Supplier(db(), supplier(m_acme, u"ACME FOODS"_s), m_now, QString());
    QCOMPARE(names(table), (QStringList{u"ACME FOODS"_s, u"ACME FOODS"_s, u"Other"_s, u"<null>"_s, QString(),
                                        u"ACME FOODS"_s}));
}

// An edit that keeps the name touches no sold line that already holds it: a trigger that
// refuses every change of a sold line lets it through, and refuses the rename.
void SupplierStoreTest::unchangedNameRewritesNothing() {
    db().exec(u"CREATE EXCEPTION E_SOLD_LINES_LOCKED 'sold lines are locked'"_s);
    db().exec(
        u"CREATE TRIGGER T_LOCK_SOLD FOR XIAO_SHOU_BIAO BEFORE UPDATE AS BEGIN EXCEPTION E_SOLD_LINES_LOCKED; END"_s);
    db().exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID=2"_s);  // the one in another letter case
    RegisterRow edit = supplier(m_acme, u"Acme"_s);
    edit.values = {{u"DIAN_HUA"_s, u"123"_s}};
    QCOMPARE(SupplierStore::Save_Supplier(db(), edit, m_now, QString()).outcome, Outcome::Saved);
    QCOMPARE(db().scalar(u"SELECT DIAN_HUA FROM GONG_YING_SHANG_BIAO WHERE ID=?"_s, {m_acme}).toString(),
             u"123"_s);
    QVERIFY_THROWS_EXCEPTION(
        DbError, SupplierStore::Save_Supplier(db(), supplier(m_acme, u"Acme Foods"_s), m_now, QString()));
    QCOMPARE(names(u"XIAO_SHOU_BIAO"_s).first(), u"Acme"_s);
}

// A trigger refuses the supplier row: the rename of items, purchases and sales and the sex
// list are rolled back with it.
void SupplierStoreTest::refusedRowRollsBackTheRename() {
    db().exec(u"CREATE EXCEPTION E_SUPPLIER_REFUSED 'refused'"_s);
    db().exec(
        u"CREATE TRIGGER T_REFUSE_SUPPLIER FOR GONG_YING_SHANG_BIAO BEFORE UPDATE AS BEGIN EXCEPTION E_SUPPLIER_REFUSED; END"_s);
    const QString sexes = ReferenceLists::Read_Text(db(), u"XING_BIE"_s);
    QVERIFY_THROWS_EXCEPTION(
        DbError, SupplierStore::Save_Supplier(db(), supplier(m_acme, u"Acme Foods"_s), m_now, u"未知"_s));
    for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"})
        QCOMPARE(names(QLatin1StringView(table)).mid(0, 2), (QStringList{u"Acme"_s, u"ACME"_s}));
    QCOMPARE(ReferenceLists::Read_Text(db(), u"XING_BIE"_s), sexes);
    QCOMPARE(db().transactionDepth(), 0);
}

void SupplierStoreTest::renameApartIsWholeOrNothing_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("the user stops it") << u"stop"_s;
    QTest::newRow("the commit fails") << u"commit"_s;
}

// The rename as the window runs it, apart on a connection of its own: when the user stops a
// rename carried inside its transaction, or the commit that saves the new name fails, every
// row of every table is as it was, and the failure is thrown to the caller.
void SupplierStoreTest::renameApartIsWholeOrNothing() {
    QFETCH(QString, failure);
    manySoldLines();
    static_assert(CarriedUpdate::Ids_Per_Statement < 400);
    if (failure == u"commit")
        db().setCommitHook([](Database::CommitStep step) {
            if (step == Database::CommitStep::Before)
                throw DbError(u"磁盘已满"_s);
        });
    bool saved = false;
    const auto show = [&](int) { return failure != u"stop"; };
    QVERIFY_THROWS_EXCEPTION(DbError, Run_Apart(db(), show, [&](Database& apart, StepProgress& progress) {
                                 if (failure == u"stop") {
                                     // Every table rewritten, then the user's stop arrives.
                                     Transaction tx(apart);
                                     SupplierStore::Carry_Rename(apart, u"Acme"_s, u"Acme Foods"_s);
                                     QDeadlineTimer patience(120000);
                                     while (!progress.stopRequested() && !patience.hasExpired())
                                         QThread::msleep(5);
                                     progress.report(1, 1);
                                     tx.commit();
                                 } else {
                                     SupplierStore::Save_Supplier(apart, supplier(m_acme, u"Acme Foods"_s),
                                                                  m_now, u"未知"_s, &progress);
                                 }
                                 saved = true;
                             }));
    db().setCommitHook({});
    QVERIFY(!saved);
    QCOMPARE(renamedRows(), 0);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE GONG_YING_SHANG='Acme'"_s).toInt(), 451);
    QCOMPARE(db().scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=?"_s, {m_acme}).toString(),
             u"Acme"_s);
    QVERIFY(!ReferenceLists::Read_Text(db(), u"XING_BIE"_s).contains(u"未知"_s));
}

// A sold line refuses the rename after the new name is saved: the save stands, the failure is
// thrown, and the rename stays recorded; the next carrying, once the line lets it, takes every
// row left.
void SupplierStoreTest::refusedLineLeavesTheRestToFinish() {
    manySoldLines();
    db().exec(u"CREATE EXCEPTION E_LINE_REFUSED 'line refused'"_s);
    db().exec(
        u"CREATE TRIGGER T_REFUSE_LINE FOR XIAO_SHOU_BIAO BEFORE UPDATE AS BEGIN "
        "IF (NEW.ID = 400) THEN EXCEPTION E_LINE_REFUSED; END"_s);
    QVERIFY_THROWS_EXCEPTION(
        DbError, SupplierStore::Save_Supplier(db(), supplier(m_acme, u"Acme Foods"_s), m_now, u"未知"_s));
    QCOMPARE(db().scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=?"_s, {m_acme}).toString(),
             u"Acme Foods"_s);
    QVERIFY(ReferenceLists::Read_Text(db(), u"XING_BIE"_s).contains(u"未知"_s));
    QVERIFY(CarriedRename::Pending(db(), CarriedRename::Supplier));
    QCOMPARE(names(u"SHANG_PIN_BIAO"_s).mid(0, 2), (QStringList{u"Acme Foods"_s, u"Acme Foods"_s}));
    QCOMPARE(db().scalar(u"SELECT GONG_YING_SHANG FROM XIAO_SHOU_BIAO WHERE ID=400"_s).toString(), u"Acme"_s);

    db().exec(u"DROP TRIGGER T_REFUSE_LINE"_s);
    SupplierStore::Carry_Renames(db());
    QCOMPARE(renamedRows(), 3 * 2 + 450);
    QVERIFY(!CarriedRename::Pending(db()));
}

// Run apart, the rename reaches every row, in steps the progress follows up to the end.
void SupplierStoreTest::renameApartReportsAndCommits() {
    manySoldLines();
    QList<int> shown;
    Run_Apart(
        db(),
        [&](int percent) {
            shown << percent;
            return true;
        },
        [&](Database& apart, StepProgress& progress) {
            QVERIFY(apart.connectionName() != db().connectionName());
            SupplierStore::Save_Supplier(apart, supplier(m_acme, u"Acme Foods"_s), m_now, QString(),
                                         &progress);
            QCOMPARE(progress.percent(), 100);
        });
    QCOMPARE(shown.last(), 100);
    QCOMPARE(renamedRows(), 3 * 2 + 450);
}

void SupplierStoreTest::namesUniqueInAnyLetterCase() {
    const qint64 other = SupplierStore::Save_Supplier(db(), supplier(0, u"Other"_s), m_now, QString()).id;
    QCOMPARE(SupplierStore::Save_Supplier(db(), supplier(0, u" aCME "_s), m_now, QString()).outcome,
             Outcome::Duplicate);
    QCOMPARE(SupplierStore::Save_Supplier(db(), supplier(other, u"acme"_s), m_now, QString()).outcome,
             Outcome::Duplicate);
    QCOMPARE(SupplierStore::Save_Supplier(db(), supplier(0, u"  "_s), m_now, QString()).outcome,
             Outcome::EmptyKey);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 2);
    QCOMPARE(names(u"XIAO_SHOU_BIAO"_s).mid(2, 1),
             QStringList{u"Other"_s});  // the refused edit carried nothing
}

// A sex typed into the combo joins the list once, in the letter case first stored; a blank
// one adds nothing.
void SupplierStoreTest::sexJoinsTheListOnce() {
    db().exec(u"UPDATE SHU_XING_BIAO SET XING_BIE=?"_s, {u"男\r\n女"_s});
    SupplierStore::Save_Supplier(db(), supplier(0, u"s1"_s), m_now, u"Unknown"_s);
    SupplierStore::Save_Supplier(db(), supplier(0, u"s2"_s), m_now, u" unknown "_s);
    SupplierStore::Save_Supplier(db(), supplier(0, u"s3"_s), m_now, u"  "_s);
    QCOMPARE(ReferenceLists::Read_Text(db(), u"XING_BIE"_s), u"男\r\n女\r\nUnknown"_s);
}

QTEST_GUILESS_MAIN(SupplierStoreTest)
#include "supplier_store_test.moc"
