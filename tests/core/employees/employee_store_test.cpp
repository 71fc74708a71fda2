/*
 * Checks the employee rules through EmployeeStore and confirms the results mostly by direct SQL,
 * so that a mistake shared by the store's loading and saving does not hide itself. Before each
 * test a new database is made and the administrator's id noted, and afterwards the database is
 * dropped. The usual path is to build a record, save it as new, load and change it, save it again,
 * then read the tables. The special cases are the administrator, whose code and rights a save must
 * not change, and the first account in an empty table.
 */
#include "core/employees/EmployeeStore.h"
#include "core/logic/ReferenceLists.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks, saves, renames and deletes of employees without a window.
class EmployeeStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test and also around each data row, so every case
    // in codeChecks begins without the "abc" saved by the one before.
    void init();
    void cleanup();
    void codeChecks_data();
    void codeChecks();
    void renameIsCarriedIntoSalesAndPayments();
    void failedSaveLeavesEveryTable();
    void rightsWrittenAsChecked();
    void administratorKeepsCodeAndRights();
    void firstAccountGetsEveryRight();
    void blankRateKeepsStoredRate();
    void birthdayAndReferenceLists();
    void administratorIsNotDeleted();

private:
    EmployeeRecord employee(const QString& code) const;
    // Reads a single value past the store, so the tests see what the table really holds.
    QVariant column(const QString& sql) { return m_t->db().scalar(sql); }

    // Holds a database only between init and cleanup; a pointer, because the object is made anew
    // for each test.
    std::unique_ptr<TestDb> m_t;
    qint64 m_adminId = 0;
    // A fixed time in whole seconds, so the stored SHI_JIAN can be compared for equality.
    const QDateTime m_now{QDate(2024, 5, 6), QTime(9, 30)};
};

void EmployeeStoreTest::init() {
    m_t = std::make_unique<TestDb>();
    // Has to be read before a test adds anyone: a new database holds just one employee, the
    // administrator, and the lowest id is what marks that account.
    m_adminId = EmployeeStore::Lowest_Employee_Id(m_t->db());
}

void EmployeeStoreTest::cleanup() {
    m_t.reset();
}

// Builds an unsaved record with only code, name and one rate. The rights stay empty and ZHE_KOU_LV
// is not given, which the tests on rights and rates build on.
EmployeeRecord EmployeeStoreTest::employee(const QString& code) const {
    EmployeeRecord r;
    r.DAI_MA = code;
    r.XING_MING = QStringLiteral("王五");
    r.YONG_JIN_LV = Money::parseOrZero(u"2.5");
    return r;
}

// An empty message means the code is accepted. Codes are compared without outer blanks and without
// regard to case, so " ABC " counts as "abc".
void EmployeeStoreTest::codeChecks_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("editItself");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << u"   "_s << false << EmployeeStore::Blank_Code;
    QTest::newRow("other case of an existing code") << u"ABC"_s << false << EmployeeStore::Duplicate_Code;
    QTest::newRow("the row itself unchanged") << u"abc"_s << true << QString();
    QTest::newRow("the row itself in other case") << u" ABC "_s << true << QString();
    QTest::newRow("new code") << u"abd"_s << false << QString();
}

void EmployeeStoreTest::codeChecks() {
    QFETCH(QString, code);
    QFETCH(bool, editItself);
    QFETCH(QString, message);
    // The third argument of Save_Employee is false to add a row and true to change one; the result
    // carries the new row's id.
    const auto saved =
        EmployeeStore::Save_Employee(m_t->db(), employee(QStringLiteral("abc")), false, m_now, true);
    EmployeeRecord r = employee(code);
    // The id lets the check leave out the row being edited. With it, " ABC " meets only its own
    // "abc" and passes; with 0, "ABC" is a duplicate.
    r.id = editItself ? saved.id : 0;
    QCOMPARE(EmployeeStore::Check_Employee(m_t->db(), r, editItself), message);
}

void EmployeeStoreTest::renameIsCarriedIntoSalesAndPayments() {
    Database& db = m_t->db();
    const auto saved = EmployeeStore::Save_Employee(db, employee(QStringLiteral("c1")), false, m_now, true);
    // The two sales carry the code in different columns, once as 'C1', and another person's code
    // in the column beside it. The rename has to match whatever the case, treat each column by
    // itself and leave 'x' alone.
    db.exec(QStringLiteral(
        "INSERT INTO XIAO_SHOU_BIAO (ID, XIAO_SHOU_YUAN, SHOU_YIN_YUAN) VALUES (1, 'C1', 'x')"));
    db.exec(QStringLiteral(
        "INSERT INTO XIAO_SHOU_BIAO (ID, XIAO_SHOU_YUAN, SHOU_YIN_YUAN) VALUES (2, 'y', 'c1')"));
    db.exec(QStringLiteral("INSERT INTO ZHI_FU_BIAO (ID, SHOU_YIN_YUAN) VALUES (1, 'c1')"));
    EmployeeRecord r = EmployeeStore::Load_Employee(db, saved.id);
    r.DAI_MA = QStringLiteral("c2");
    const auto renamed = EmployeeStore::Save_Employee(db, r, true, m_now, true);
    // The result names both codes, so a caller can tell that a rename took place and what it
    // replaced.
    QCOMPARE(renamed.oldCode, QStringLiteral("c1"));
    QCOMPARE(renamed.newCode, QStringLiteral("c2"));
    QCOMPARE(column(QStringLiteral("SELECT XIAO_SHOU_YUAN FROM XIAO_SHOU_BIAO WHERE ID=1")).toString(),
             u"c2"_s);
    QCOMPARE(column(QStringLiteral("SELECT SHOU_YIN_YUAN FROM XIAO_SHOU_BIAO WHERE ID=1")).toString(),
             u"x"_s);
    QCOMPARE(column(QStringLiteral("SELECT SHOU_YIN_YUAN FROM XIAO_SHOU_BIAO WHERE ID=2")).toString(),
             u"c2"_s);
    QCOMPARE(column(QStringLiteral("SELECT SHOU_YIN_YUAN FROM ZHI_FU_BIAO WHERE ID=1")).toString(), u"c2"_s);
    QCOMPARE(EmployeeStore::Load_Employee(db, saved.id).DAI_MA, QStringLiteral("c2"));
}

void EmployeeStoreTest::failedSaveLeavesEveryTable() {
    Database& db = m_t->db();
    const auto saved = EmployeeStore::Save_Employee(db, employee(QStringLiteral("c1")), false, m_now, true);
    db.exec(QStringLiteral(
        "INSERT INTO XIAO_SHOU_BIAO (ID, XIAO_SHOU_YUAN, SHOU_YIN_YUAN) VALUES (1, 'c1', 'c1')"));
    db.exec(QStringLiteral("INSERT INTO ZHI_FU_BIAO (ID, SHOU_YIN_YUAN) VALUES (1, 'c1')"));
    // The employee row refuses every change after the carried updates ran.
    db.exec(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused'"));
    // Made after the employee was added and fired by updates only, so the insert above goes
    // through and just the rename fails. The exception has to exist first, since the trigger
    // refers to it.
    db.exec(
        QStringLiteral("CREATE TRIGGER T_REFUSE FOR YUAN_GONG_BIAO BEFORE UPDATE AS BEGIN "
                       "EXCEPTION E_REFUSED; END"));
    EmployeeRecord r = EmployeeStore::Load_Employee(db, saved.id);
    r.DAI_MA = QStringLiteral("c2");
    QVERIFY_THROWS_EXCEPTION(DbError, EmployeeStore::Save_Employee(db, r, true, m_now, true));
    // Sales, payments and the employee must all still say c1. If the carried updates were
    // committed apart from the employee row, they would say c2 for a code no employee has.
    QCOMPARE(column(QStringLiteral("SELECT XIAO_SHOU_YUAN FROM XIAO_SHOU_BIAO WHERE ID=1")).toString(),
             u"c1"_s);
    QCOMPARE(column(QStringLiteral("SELECT SHOU_YIN_YUAN FROM XIAO_SHOU_BIAO WHERE ID=1")).toString(),
             u"c1"_s);
    QCOMPARE(column(QStringLiteral("SELECT SHOU_YIN_YUAN FROM ZHI_FU_BIAO WHERE ID=1")).toString(), u"c1"_s);
    QCOMPARE(EmployeeStore::Load_Employee(db, saved.id).DAI_MA, QStringLiteral("c1"));
    QCOMPARE(db.transactionDepth(), 0);
}

void EmployeeStoreTest::rightsWrittenAsChecked() {
    EmployeeRecord r = employee(QStringLiteral("c1"));
    // Only the two unchecked rights are put in the record. A right that is missing from it counts
    // as checked and is stored as 1.
    r.rights.insert(QStringLiteral("Q_XIU_GAI_JIA_GE"), false);
    r.rights.insert(QStringLiteral("Q_DIAN_PU_RI_JI"), false);
    const auto saved = EmployeeStore::Save_Employee(m_t->db(), r, false, m_now, true);
    QSqlQuery q = m_t->db().exec(QStringLiteral("SELECT * FROM YUAN_GONG_BIAO WHERE ID=?"), {saved.id});
    QVERIFY(q.next());
    for (const EmployeeRight& right : Employee_Rights()) {
        const bool expected = right.column != u"Q_XIU_GAI_JIA_GE" && right.column != u"Q_DIAN_PU_RI_JI";
        // An unchecked right is written as 0 and not left NULL, so the two cannot be confused for
        // an ordinary employee.
        QCOMPARE(q.value(right.column).isNull(), false);
        QCOMPARE(q.value(right.column).toInt(), expected ? 1 : 0);
    }
    QCOMPARE(q.value(QStringLiteral("SHI_JIAN")).toDateTime(), m_now);
    QCOMPARE(toMoney(q.value(QStringLiteral("YONG_JIN_LV"))), Money::parseOrZero(u"2.5"));
    QCOMPARE(q.value(QStringLiteral("ZHUANG_TAI")).toInt(), 1);
}

void EmployeeStoreTest::administratorKeepsCodeAndRights() {
    Database& db = m_t->db();
    // Starts with one right NULL and one set to 1, so a save that wrote the administrator's rights
    // at all would show in at least one of them.
    db.exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET Q_XIU_GAI_JIA_GE=NULL, Q_XI_TONG_SHE_ZHI=1 WHERE ID=?"),
            {m_adminId});
    EmployeeRecord r = EmployeeStore::Load_Employee(db, m_adminId);
    r.DAI_MA = QStringLiteral("boss");
    r.XING_MING = QStringLiteral("店长");
    r.rights.insert(QStringLiteral("Q_XI_TONG_SHE_ZHI"), false);
    EmployeeStore::Save_Employee(db, r, true, m_now, true);
    QSqlQuery q = db.exec(QStringLiteral("SELECT DAI_MA, XING_MING, Q_XIU_GAI_JIA_GE, Q_XI_TONG_SHE_ZHI FROM "
                                         "YUAN_GONG_BIAO WHERE ID=?"),
                          {m_adminId});
    QVERIFY(q.next());
    // Of the three changes only the name is kept: the code stays "admin", the NULL stays NULL, and
    // the unchecked right stays 1.
    QCOMPARE(q.value(0).toString(), QStringLiteral("admin"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("店长"));
    QVERIFY(q.value(2).isNull());
    QCOMPARE(q.value(3).toInt(), 1);
}

void EmployeeStoreTest::firstAccountGetsEveryRight() {
    Database& db = m_t->db();
    // Deleted by SQL because Delete_Employee refuses the administrator. With the table empty, the
    // next save makes the first account.
    db.exec(QStringLiteral("DELETE FROM YUAN_GONG_BIAO"));
    EmployeeRecord r = employee(QStringLiteral("first"));
    r.rights.insert(QStringLiteral("Q_XIAO_SHOU_KAI_DAN"), false);
    const auto saved = EmployeeStore::Save_Employee(db, r, false, m_now, true);
    // The right was unchecked, yet for the first account it is left NULL instead of 0. The same
    // record saved as the second employee gets the 0, so the difference comes from the table
    // having been empty.
    QVERIFY(column(QStringLiteral("SELECT Q_XIAO_SHOU_KAI_DAN FROM YUAN_GONG_BIAO WHERE ID=%1").arg(saved.id))
                .isNull());
    r.DAI_MA = u"second"_s;
    const auto second = EmployeeStore::Save_Employee(db, r, false, m_now, true);
    QCOMPARE(
        column(QStringLiteral("SELECT Q_XIAO_SHOU_KAI_DAN FROM YUAN_GONG_BIAO WHERE ID=%1").arg(second.id))
            .toInt(),
        0);
}

void EmployeeStoreTest::blankRateKeepsStoredRate() {
    Database& db = m_t->db();
    const auto saved = EmployeeStore::Save_Employee(db, employee(QStringLiteral("c1")), false, m_now, true);
    EmployeeRecord r = EmployeeStore::Load_Employee(db, saved.id);
    // A rate without a value means "not entered", which is different from 0: the stored 2.5 stays
    // while the 12 given beside it is saved.
    r.YONG_JIN_LV.reset();
    r.ZHE_KOU_LV = Money::parseOrZero(u"12");
    EmployeeStore::Save_Employee(db, r, true, m_now, true);
    const EmployeeRecord back = EmployeeStore::Load_Employee(db, saved.id);
    QCOMPARE(*back.YONG_JIN_LV, Money::parseOrZero(u"2.5"));
    QCOMPARE(*back.ZHE_KOU_LV, Money::parseOrZero(u"12"));
}

void EmployeeStoreTest::birthdayAndReferenceLists() {
    Database& db = m_t->db();
    // Needs no WHERE, since the table has a single row. Each list is one text in it with its
    // entries on separate lines.
    db.exec(QStringLiteral("UPDATE SHU_XING_BIAO SET XING_BIE=?, ZHI_WU=?"),
            {QStringLiteral("男\r\n女"), QStringLiteral("经理")});
    EmployeeRecord r = employee(QStringLiteral("c1"));
    r.birthMonth = QStringLiteral("03");
    r.birthDay = QStringLiteral("09");
    // The blanks around the entry must be dropped before it is compared with the list, or the same
    // sex would be added a second time.
    r.XING_BIE = QStringLiteral(" 女 ");
    r.ZHI_WU = QStringLiteral("收银员");
    const auto saved = EmployeeStore::Save_Employee(db, r, false, m_now, true);
    QCOMPARE(
        column(QStringLiteral("SELECT SHENG_RI FROM YUAN_GONG_BIAO WHERE ID=%1").arg(saved.id)).toString(),
        QStringLiteral("03-09"));
    // A position the list lacks joins it; a sex it holds does not come twice.
    QCOMPARE(ReferenceLists::Read_List(db, QStringLiteral("ZHI_WU")),
             QStringList({QStringLiteral("经理"), QStringLiteral("收银员")}));
    QCOMPARE(ReferenceLists::Read_List(db, QStringLiteral("XING_BIE")),
             QStringList({QStringLiteral("男"), QStringLiteral("女")}));
    // Blank month keeps the stored birthday; a blank position adds nothing.
    EmployeeRecord edit = EmployeeStore::Load_Employee(db, saved.id);
    // Loading splits the stored "03-09" again. Next only the month is cleared, and that alone has
    // to keep the whole birthday from being overwritten.
    QCOMPARE(edit.birthMonth, QStringLiteral("03"));
    edit.birthMonth.clear();
    edit.ZHI_WU.clear();
    EmployeeStore::Save_Employee(db, edit, true, m_now, true);
    QCOMPARE(
        column(QStringLiteral("SELECT SHENG_RI FROM YUAN_GONG_BIAO WHERE ID=%1").arg(saved.id)).toString(),
        QStringLiteral("03-09"));
    QCOMPARE(ReferenceLists::Read_List(db, QStringLiteral("ZHI_WU")),
             QStringList({QStringLiteral("经理"), QStringLiteral("收银员")}));
    // New entries go into the existing row; a second row would leave two versions of the lists.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM SHU_XING_BIAO")).toInt(), 1);
}

void EmployeeStoreTest::administratorIsNotDeleted() {
    Database& db = m_t->db();
    // Delete_Employee answers with a message, and an empty one means the row was deleted. The
    // count goes from 1 to 2 with the added employee and back to 1, so the refusal holds for the
    // administrator only.
    QCOMPARE(EmployeeStore::Delete_Employee(db, m_adminId), EmployeeStore::Admin_Not_Deletable);
    QCOMPARE(EmployeeStore::Employee_Count(db), 1);
    const auto saved = EmployeeStore::Save_Employee(db, employee(QStringLiteral("c1")), false, m_now, true);
    QCOMPARE(EmployeeStore::Delete_Employee(db, saved.id), QString());
    QCOMPARE(EmployeeStore::Employee_Count(db), 1);
}

QTEST_GUILESS_MAIN(EmployeeStoreTest)
#include "employee_store_test.moc"
