/*
 * Checks who may do what: single rights, the administrator test and the administrator's password,
 * followed by the Lookups helpers for items and members. Rights works on a database, a Session
 * holding the login code and a ScriptedPrompts, which hands out prepared answers and records the
 * messages and inputs it was asked for. Most tests change YUAN_GONG_BIAO first, then call Rights
 * and compare both the answer and what the user would have seen.
 */
#include "core/logic/Rights.h"

#include "core/logic/Lookups.h"
#include "support/TestDb.h"

#include <QtTest>

class RightsTest : public QObject {
    Q_OBJECT
private slots:
    void checkRight_data();
    void checkRight();
    void administrator_data();
    void administrator();
    void adminPassword_data();
    void adminPassword();
    void adminPasswordIsTheAdministrators();
    void lookups();
};

void RightsTest::checkRight_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("message");  // of Check_Right when refused
    QTest::addColumn<int>("relogins");     // new logins asked for
    const QString refused = QStringLiteral("对不起，当前用户无权限，请以管理员admin身份登陆操作。");
    const QString gone = QStringLiteral("当前登陆的员工已不存在，请重新登陆。");
    QTest::newRow("right set") << QString() << "admin" << true << QString() << 0;
    QTest::newRow("right 0 refused") << "UPDATE YUAN_GONG_BIAO SET Q_XIAO_SHOU_KAI_DAN=0"
                                     << "admin" << false << refused << 0;
    // Only a stored 0 refuses; a right that was never set counts as granted.
    QTest::newRow("NULL grants") << "UPDATE YUAN_GONG_BIAO SET Q_XIAO_SHOU_KAI_DAN=NULL"
                                 << "admin" << true << QString() << 0;
    // The message shows that ADMIN was matched to the row admin. Without a match it would be the
    // one about a missing employee.
    QTest::newRow("code compared without case") << "UPDATE YUAN_GONG_BIAO SET Q_XIAO_SHOU_KAI_DAN=0"
                                                << "ADMIN" << false << refused << 0;
    // The table has employees but not this one, so the right is refused with its own message and a
    // new login is asked for.
    QTest::newRow("deleted employee holds no right")
        << "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_XI_TONG_SHE_ZHI) VALUES (60, 'other', 1)"
        << "nobody" << false << gone << 1;
    // An empty login code grants even though the statement takes the right from all employees.
    QTest::newRow("no one logged in holds every right") << "UPDATE YUAN_GONG_BIAO SET Q_XIAO_SHOU_KAI_DAN=0"
                                                        << "" << true << QString() << 0;
    // With no employees at all the code clerk is not treated as deleted; the right is granted and
    // no login is asked for.
    QTest::newRow("empty employee table grants") << "DELETE FROM YUAN_GONG_BIAO"
                                                 << "clerk" << true << QString() << 0;
    // Both rows match the code without case, and both would grant. The doubtful match is refused,
    // but as a missing right, not as a missing employee.
    QTest::newRow("two rows differing in case refused")
        << "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_XIAO_SHOU_KAI_DAN) VALUES (50, 'Admin', 1)"
        << "admin" << false << refused << 0;
}

void RightsTest::checkRight() {
    QFETCH(QString, sql);
    QFETCH(QString, user);
    QFETCH(bool, granted);
    QFETCH(QString, message);
    QFETCH(int, relogins);
    TestDb t;
    if (!sql.isEmpty())
        t.db().exec(sql);
    Session session{user, {}};
    ScriptedPrompts prompts;
    Rights rights(t.db(), session, prompts);
    int asked = 0;
    // The handler stands in for the login window and only counts. It captures a local by
    // reference, so it must not be called after this function ends.
    rights.setEmployeeGoneHandler([&asked] { ++asked; });
    QCOMPARE(rights.Has_Right(QStringLiteral("Q_XIAO_SHOU_KAI_DAN")), granted);
    // Has_Right answers silently; only Check_Right may show a message, so this has to be checked
    // between the two calls.
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(rights.Check_Right(QStringLiteral("Q_XIAO_SHOU_KAI_DAN")), granted);
    QCOMPARE(prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // The count covers both calls, so a deleted employee leads to one request, not two.
    QCOMPARE(asked, relogins);
}

void RightsTest::administrator_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("admin");
    // ID 500 is meant to lie above the administrator's, so the clerk does not become the employee
    // with the lowest ID.
    const QString clerk = QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA) VALUES (500, 'clerk')");
    QTest::newRow("lowest id") << clerk << "ADMIN" << true;
    QTest::newRow("another employee") << clerk << "clerk" << false;
    QTest::newRow("no one logged in") << clerk << "" << true;
    QTest::newRow("empty table") << "DELETE FROM YUAN_GONG_BIAO"
                                 << "clerk" << true;
    // The new row has the lower ID, yet admin still counts as administrator.
    QTest::newRow("lowest id 0 or below") << "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA) VALUES (0, 'x')"
                                          << "admin" << true;
    // A code without a row is no administrator as long as the table has employees, in contrast to
    // the empty table above.
    QTest::newRow("deleted employee") << clerk << "gone" << false;
}

void RightsTest::administrator() {
    QFETCH(QString, sql);
    QFETCH(QString, user);
    QFETCH(bool, admin);
    TestDb t;
    t.db().exec(sql);
    Session session{user, {}};
    ScriptedPrompts prompts;
    QCOMPARE(Rights(t.db(), session, prompts).Is_Administrator(), admin);
}

void RightsTest::adminPassword_data() {
    QTest::addColumn<QString>("stored");
    // A QVariant can be invalid, which a QString column could not tell apart from an empty answer.
    QTest::addColumn<QVariant>("answer");  // invalid: cancelled
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QStringList>("messages");
    const QStringList wrong{QStringLiteral("admin密码错误。")};
    QTest::newRow("right password") << "946" << QVariant(QStringLiteral("946")) << true << QStringList();
    QTest::newRow("wrong password") << "946" << QVariant(QStringLiteral("123")) << false << wrong;
    // Stored text and answer are both trimmed and compared without case, so " AbC" and "abc "
    // agree.
    QTest::newRow("blanks and case ignored")
        << " AbC" << QVariant(QStringLiteral("abc ")) << true << QStringList();
    QTest::newRow("cancel is silent") << "946" << QVariant() << false << QStringList();
}

void RightsTest::adminPassword() {
    QFETCH(QString, stored);
    QFETCH(QVariant, answer);
    QFETCH(bool, passes);
    QFETCH(QStringList, messages);
    TestDb t;
    t.db().exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET MI_MA=? WHERE DAI_MA='admin'"), {stored});
    Session session{QStringLiteral("clerk"), {}};
    ScriptedPrompts prompts;
    // An invalid answer becomes nullopt, which the prompt returns as a cancelled input.
    prompts.inputAnswers << (answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt);
    QCOMPARE(Rights(t.db(), session, prompts).Confirm_Admin_Password(), passes);
    // Exactly one input is expected, so a wrong password is not asked for again within the same
    // call.
    QCOMPARE(prompts.inputs, QStringList{QStringLiteral("请输入admin密码：")});
    // The password is typed into a masked input.
    QCOMPARE(prompts.inputsMasked, QList<bool>{true});
    QCOMPARE(prompts.messages, messages);
}

// An older database whose administrator was given another code, and another row took the code
// "admin": the password asked is the administrator's, and the other "admin" skips nothing.
void RightsTest::adminPasswordIsTheAdministrators() {
    TestDb t;
    Database& db = t.db();
    // There is no WHERE, so this changes every employee present; the row inserted next is the only
    // one with the code admin.
    db.exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET DAI_MA='boss', MI_MA='b1'"));
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, MI_MA) VALUES (500, 'admin', 'x')"));
    Session session{QStringLiteral("admin"), {}};
    ScriptedPrompts prompts;
    Rights rights(db, session, prompts);
    // The login code is literally admin, but it belongs to the row with ID 500 and not to the
    // administrator.
    QVERIFY(!rights.isAdminCode());
    // The answers are used in order: x is the password of the row coded admin and fails, b1 is the
    // administrator's and passes.
    prompts.inputAnswers << QStringLiteral("x") << QStringLiteral("b1");
    QVERIFY(!rights.Confirm_Admin_Password());
    QCOMPARE(prompts.messages, QStringList{Rights::Wrong_Admin_Password});
    QVERIFY(rights.Confirm_Admin_Password());
}

void RightsTest::lookups() {
    TestDb t;
    Database& db = t.db();
    // The commission is NULL on purpose and the price has one decimal, to show the default and the
    // two-decimal output below.
    db.exec(QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, LING_SHOU_JIA, TI_CHENG, JI_FEN, ZHUANG_TAI) "
        "VALUES (7, 'AB12', 12.5, NULL, 2, 0)"));
    db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, ZHUANG_TAI) VALUES (3, 'VIP01', 0)"));
    QCOMPARE(Lookups::Item_Retail_Price(db, 7).toString(), QStringLiteral("12.50"));
    // An item ID may also come as text with blanks around it; text that is no number gives zero
    // further down.
    QCOMPARE(Lookups::Item_Points(db, QStringLiteral(" 7 ")).toString(), QStringLiteral("2.00"));
    QCOMPARE(Lookups::Item_Commission(db, 7).toString(), QStringLiteral("0.00"));   // NULL
    QCOMPARE(Lookups::Item_Commission(db, -1).toString(), QStringLiteral("0.00"));  // gift-card line
    QCOMPARE(Lookups::Item_Points(db, QStringLiteral("x")).toString(), QStringLiteral("0.00"));
    QVERIFY(Lookups::Barcode_Exists(db, QStringLiteral("ab12")));
    // A blank barcode counts as not found.
    QVERIFY(!Lookups::Barcode_Exists(db, QStringLiteral("   ")));
    QVERIFY(Lookups::Member_Card_Exists(db, QStringLiteral("vip01")));
    // The same item gave 2.00 before. With the database closed the lookup falls back to zero and
    // does not throw.
    db.close();
    QCOMPARE(Lookups::Item_Points(db, 7).toString(), QStringLiteral("0.00"));
}

QTEST_GUILESS_MAIN(RightsTest)
#include "rights_test.moc"
