/*
 * Drives the hand-over dialog as a cashier would, by keys, focus, clipboard and clicks, and checks
 * its boxes, the prompts it raises and the rows left in JIAO_BAN_BIAO. Before each test init()
 * sets up a fixture with payments worth 350.00, and open() then shows the dialog with its clock
 * fixed at 18:00. Questions are answered from a list the test sets before it triggers OK: the
 * first answer is for the hand-over, the second for the new login. Anything the dialog reads while
 * opening must therefore be stored before open(), and the answers before the key or click.
 */
#include "core/windows/Openers.h"
#include "statistics/history/HistoryFixture.h"
#include "statistics/history/windows/Tform_hand_over.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The hand-over dialog driven through its controls: what it proposes, the over/short as the
// amounts change, the confirmation, the row it writes and the offer of a new login.
class HandOverWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithTheShift();
    void overShortFollowsBothAmounts();
    void confirmWritesTheRow();
    void questionShowsTheAmountsAsMoney_data();
    void questionShowsTheAmountsAsMoney();
    void answeringNoWritesNothing();
    void unreadableInputIsRefused_data();
    void unreadableInputIsRefused();
    void pastedHandedIn_data();
    void pastedHandedIn();
    void escapeCancels();
    void keysActOnceInEveryInput_data();
    void keysActOnceInEveryInput();
    void reloginOnYes();
    void openerNeedsTheRight();

private:
    Tform_hand_over* open();
    QLineEdit* edit(const QString& name) { return HistoryFixture::child<QLineEdit>(m_dialog, name); }
    // Sends key events rather than setting the text, so the box's own filter of keys takes part.
    // The old text is selected first and the typed one replaces it.
    void typeHandedIn(const QString& text) {
        QLineEdit* e = edit(u"Edit_SHI_JIAO_JIN_E"_s);
        e->setFocus();
        e->selectAll();
        Type_Keys(e, text);
    }
    // Focus is set first, so the key meets the dialog in the state a user would have it in.
    void press(QWidget* w, Qt::Key key) {
        w->setFocus();
        Press_Key(w, key);
    }
    // Each test starts with a new fixture, so this counts only what the test itself made the
    // dialog write.
    int storedRows() { return m_f->db().scalar(u"SELECT COUNT(*) FROM JIAO_BAN_BIAO"_s).toInt(); }

    std::unique_ptr<HistoryFixture> m_f;
    // Turns null if the dialog is deleted elsewhere, and deleting a null pointer in cleanup() does
    // nothing.
    QPointer<Tform_hand_over> m_dialog;
    // The server's date, shared by the payments and the dialog's clock, so that the payments fall
    // on the proposed work date.
    QDate m_today;
};

void HandOverWindowTest::init() {
    m_f = std::make_unique<HistoryFixture>();
    m_today = m_f->db().Server_Now().date();
    // The start proposed when the cashier has no login time of their own; it lies before both
    // payments.
    m_f->context.session().Login_Time = u"08:00:00"_s;
    m_f->context.settings().Cashier_Id = u"3"_s;
    m_f->context.settings().Company_Name = u"一店"_s;
    const auto pay = [&](int id, double cash, double due, int hour) {
        m_f->insert(u"ZHI_FU_BIAO"_s, {{u"ID"_s, id},
                                       {u"XIAN_JIN_JIN_E"_s, cash},
                                       {u"YING_SHOU_JIN_E"_s, due},
                                       {u"SHI_JIAN"_s, QDateTime(m_today, QTime(hour, 0))}});
    };
    // min(100, 87.5) + 262.5 = 350.00, the expected amount most tests below build on. The hours
    // matter too: a start of 10:30 parts the two payments.
    pay(1, 100, 87.5, 10);
    pay(2, 262.5, 262.5, 11);
    // A sale by another cashier, at another till and shop. opensWithTheShift looks for li in the
    // cashier list and checks that the station's own till and shop are still the ones proposed.
    m_f->insert(u"XIAO_SHOU_BIAO"_s, {{u"ID"_s, 1},
                                      {u"SHOU_YIN_YUAN"_s, u"li"_s},
                                      {u"SHOU_YIN_TAI"_s, u"5"_s},
                                      {u"GONG_SI_MING_CHENG"_s, u"二店"_s}});
}

void HandOverWindowTest::cleanup() {
    // The dialog was given the fixture's context, so it must go before the fixture.
    delete m_dialog;
    m_f.reset();
}

Tform_hand_over* HandOverWindowTest::open() {
    const QDate today = m_today;
    // The date is captured by value, so the clock does not depend on this function's locals. 18:00
    // becomes the proposed end and lies after both payments.
    m_dialog = new Tform_hand_over(m_f->context, [today] { return QDateTime(today, QTime(18, 0)); });
    m_dialog->show();
    // Only a warning: tests that do not depend on focus can still pass, and for the others the log
    // holds the likely cause.
    if (!Wait_Until_Active(m_dialog))
        qWarning("the hand-over dialog is not active");
    return m_dialog;
}

void HandOverWindowTest::opensWithTheShift() {
    // Stored before open(), as the start is worked out while the dialog opens. 07:30 differs from
    // the session's 08:00, so the box shows which of the two was taken.
    m_f->db().exec(u"UPDATE YUAN_GONG_BIAO SET KAI_SHI_SHI_JIAN='07:30:00' WHERE DAI_MA='admin'"_s);
    open();
    QCOMPARE(m_dialog->windowTitle(), u"收银交班"_s);
    auto* cashier = HistoryFixture::child<QComboBox>(m_dialog, u"ComboBox_Cashier"_s);
    QCOMPARE(cashier->currentText(), u"admin"_s);
    QVERIFY(cashier->findText(u"li"_s) >= 0);
    QCOMPARE(HistoryFixture::child<QComboBox>(m_dialog, u"ComboBox_Cashier_Id"_s)->currentText(), u"3"_s);
    QCOMPARE(HistoryFixture::child<QComboBox>(m_dialog, u"ComboBox_Company_Name"_s)->currentText(),
             u"一店"_s);
    QCOMPARE(HistoryFixture::child<QDateEdit>(m_dialog, u"DateEdit_Work_Date"_s)->date(), m_today);
    // The cashier's own last login starts the shift; the end is the station's clock.
    QCOMPARE(edit(u"Edit_Start_Time"_s)->text(), u"07:30:00"_s);
    QCOMPARE(edit(u"Edit_End_Time"_s)->text(), u"18:00:00"_s);
    QCOMPARE(edit(u"Edit_YING_JIAO_JIN_E"_s)->text(), u"350.00"_s);
    QCOMPARE(edit(u"Edit_SHI_JIAO_JIN_E"_s)->text(), u"0.00"_s);
    // Nothing is handed in yet, so the whole expected amount is short: 0 - 350.
    QCOMPARE(edit(u"Edit_CHANG_DUAN_KUAN_JIN_E"_s)->text(), u"-350.00"_s);
    QVERIFY(edit(u"Edit_YING_JIAO_JIN_E"_s)->isReadOnly());
    // The amount box has the focus from the start, so the count can be typed at once.
    QCOMPARE(m_dialog->focusWidget(), edit(u"Edit_SHI_JIAO_JIN_E"_s));
    ShellFixture::screenshot(m_dialog, u"hand_over_dialog"_s);
}

void HandOverWindowTest::overShortFollowsBothAmounts() {
    open();
    QCOMPARE(edit(u"Edit_Start_Time"_s)->text(), u"08:00:00"_s);  // this station's login
    typeHandedIn(u"352"_s);
    QCOMPARE(edit(u"Edit_CHANG_DUAN_KUAN_JIN_E"_s)->text(), u"2.00"_s);
    typeHandedIn(u"x1a"_s);  // amount keys only
    // The x and the a are dropped and the 1 between them stays.
    QCOMPARE(edit(u"Edit_SHI_JIAO_JIN_E"_s)->text(), u"1"_s);
    edit(u"Edit_SHI_JIAO_JIN_E"_s)->clear();
    // An emptied box counts as zero while typing; it is refused only on OK.
    QCOMPARE(edit(u"Edit_CHANG_DUAN_KUAN_JIN_E"_s)->text(), u"-350.00"_s);
    typeHandedIn(u"352"_s);
    // A later start leaves the first payment out; the over/short follows at once.
    QLineEdit* start = edit(u"Edit_Start_Time"_s);
    start->setFocus();
    start->setText(u"10:30:00"_s);
    // Leaving the box finishes the edit of the start time. The payment of 10:00 then falls out,
    // which leaves 262.50 expected, and 352 - 262.50 = 89.50.
    edit(u"Edit_End_Time"_s)->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit(u"Edit_YING_JIAO_JIN_E"_s)->text(), u"262.50"_s);
    QCOMPARE(edit(u"Edit_CHANG_DUAN_KUAN_JIN_E"_s)->text(), u"89.50"_s);
}

void HandOverWindowTest::confirmWritesTheRow() {
    open();
    typeHandedIn(u"352"_s);
    // A payment taken after the amount was shown: OK works both amounts out again.
    m_f->insert(u"ZHI_FU_BIAO"_s, {{u"ID"_s, 3},
                                   {u"XIAN_JIN_JIN_E"_s, 10.0},
                                   {u"YING_SHOU_JIN_E"_s, 10.0},
                                   {u"SHI_JIAN"_s, QDateTime(m_today, QTime(12, 0))}});
    // Yes to the hand-over, no to the new login, in the order the two questions come.
    m_f->prompts.questionAnswers = {true, false};
    press(edit(u"Edit_SHI_JIAO_JIN_E"_s), Qt::Key_Return);
    // 350 + 10 = 360 expected and 352 - 360 = -8, though the boxes showed 350.00 and 2.00 before
    // Return was pressed.
    QCOMPARE(m_f->prompts.questions,
             QStringList({u"确认对 admin 执行交班操作 ( 实收：360.00  实交：352.00  长短款：-8.00 )？"_s,
                          u"注销登陆 ？"_s}));
    QCOMPARE(m_f->prompts.messages, QStringList{u"交班成功！"_s});
    QVERIFY(!m_dialog->isVisible());
    // Declining the new login does not undo the hand-over: the dialog still closes as accepted.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    const auto rows = m_f->db().rows(
        u"SELECT SHOU_YIN_YUAN, SHOU_YIN_TAI, GONG_SI_MING_CHENG, YING_JIAO_JIN_E, SHI_JIAO_JIN_E, "
        "CHANG_DUAN_KUAN_JIN_E, RI_QI, KAI_SHI_SHI_JIAN, JIE_SHU_SHI_JIAN, CAO_ZUO_YUAN FROM JIAO_BAN_BIAO"_s);
    QCOMPARE(rows.size(), 1);
    const QVariantList r = rows.first();
    QCOMPARE(r.at(0).toString(), u"admin"_s);
    QCOMPARE(r.at(1).toString(), u"3"_s);
    QCOMPARE(r.at(2).toString(), u"一店"_s);
    // The row holds the amounts of the question, not those shown before the late payment.
    QCOMPARE(toMoney(r.at(3)), Money::fromUnits(360));
    QCOMPARE(toMoney(r.at(4)), Money::fromUnits(352));
    QCOMPARE(toMoney(r.at(5)), Money::fromUnits(-8));
    QCOMPARE(r.at(6).toDate(), m_today);
    QCOMPARE(r.at(7).toTime(), QTime(8, 0));
    QCOMPARE(r.at(8).toTime(), QTime(18, 0));
    QCOMPARE(r.at(9).toString(), u"admin"_s);
}

void HandOverWindowTest::questionShowsTheAmountsAsMoney_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amounts");  // as the question shows them
    QTest::newRow("one decimal") << u"2.5"_s << u"实收：350.00  实交：2.50  长短款：-347.50"_s;
    QTest::newRow("whole") << u"352"_s << u"实收：350.00  实交：352.00  长短款：2.00"_s;
    QTest::newRow("ten cents") << u"350.1"_s << u"实收：350.00  实交：350.10  长短款：0.10"_s;
    // Zero is a valid amount, unlike an empty box, so the question is still asked.
    QTest::newRow("nothing handed in") << u"0"_s << u"实收：350.00  实交：0.00  长短款：-350.00"_s;
}

// The question before the hand-over shows the three amounts as the dialog's boxes do, in the
// money format, however the handed-in amount was typed.
void HandOverWindowTest::questionShowsTheAmountsAsMoney() {
    QFETCH(QString, typed);
    QFETCH(QString, amounts);
    open();
    typeHandedIn(typed);
    // A single no is enough: the login question follows only a completed hand-over, and no row is
    // written.
    m_f->prompts.questionAnswers = {false};
    // The key goes to whatever has the focus, which after typing is the amount box.
    Press_At_Focus(Qt::Key_Return);
    QCOMPARE(m_f->prompts.questions, QStringList{u"确认对 admin 执行交班操作 ( "_s + amounts + u" )？"_s});
    QCOMPARE(storedRows(), 0);
}

void HandOverWindowTest::answeringNoWritesNothing() {
    open();
    typeHandedIn(u"350"_s);
    m_f->prompts.questionAnswers = {false};
    // Return on the OK button itself, where confirmWritesTheRow presses it in the amount box.
    press(HistoryFixture::child<QWidget>(m_dialog, u"BitBtn_OK"_s), Qt::Key_Return);
    QCOMPARE(m_f->prompts.questions.size(), 1);
    QCOMPARE(storedRows(), 0);
    // After a no the dialog stays open, so the amounts can be corrected.
    QVERIFY(m_dialog->isVisible());
}

void HandOverWindowTest::unreadableInputIsRefused_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("start") << u"Edit_Start_Time"_s << u"早班"_s
                           << u"开始时间不正确，请输入如 08:30:00 的时间。"_s;
    QTest::newRow("end") << u"Edit_End_Time"_s << u"25:61"_s
                         << u"结束时间不正确，请输入如 17:30:00 的时间。"_s;
    QTest::newRow("amount") << u"Edit_SHI_JIAO_JIN_E"_s << u"-"_s
                            << u"实交现金不正确，请输入如 350.00 的金额。"_s;
}

void HandOverWindowTest::unreadableInputIsRefused() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    open();
    // setText goes past the filter of keys, so even text that could not be typed reaches the check
    // on OK.
    edit(control)->setText(text);
    // Were the input let through, these answers would complete the hand-over and the row count
    // below would show it.
    m_f->prompts.questionAnswers = {true, false};
    HistoryFixture::child<QAbstractButton>(m_dialog, u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QVERIFY(m_f->prompts.questions.isEmpty());
    QCOMPARE(storedRows(), 0);
    QVERIFY(m_dialog->isVisible());
}

void HandOverWindowTest::pastedHandedIn_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("handedIn");   // as the question shows it; empty: refused
    QTest::addColumn<QString>("overShort");  // the over/short box once pasted
    // A refused text counts as zero in the over/short box, hence 0 - 350 in each of the refused
    // rows.
    QTest::newRow("letters") << u"abc"_s << QString() << u"-350.00"_s;
    QTest::newRow("Chinese") << u"三百五十元"_s << QString() << u"-350.00"_s;
    // The exponent form is refused, not read as 100000.
    QTest::newRow("exponent") << u"1e5"_s << QString() << u"-350.00"_s;
    // Digits alone are not enough: a number this long is refused like a text.
    QTest::newRow("30 digits") << u"123456789012345678901234567890"_s << QString() << u"-350.00"_s;
    QTest::newRow("blanks only") << u"   "_s << QString() << u"-350.00"_s;
    // The comma is read as a thousands mark: 1000 - 350 = 650.
    QTest::newRow("thousands") << u"1,000.00"_s << u"1000.00"_s << u"650.00"_s;
    QTest::newRow("yuan sign") << u"¥352"_s << u"352.00"_s << u"2.00"_s;
    QTest::newRow("yuan after") << u"352元"_s << u"352.00"_s << u"2.00"_s;
    // Full-width digits are read as plain ones: 352.5 - 350 = 2.50.
    QTest::newRow("full-width") << u"３５２.５"_s << u"352.50"_s << u"2.50"_s;
    QTest::newRow("blanks around") << u" 352 "_s << u"352.00"_s << u"2.00"_s;
}

// The cash handed in pasted from a count sheet: the forms shops copy read as the number they
// show, in the over/short and in the row; a text that is no number is refused, the box back in
// focus, and no row is written.
void HandOverWindowTest::pastedHandedIn() {
    QFETCH(QString, pasted);
    QFETCH(QString, handedIn);
    open();
    QLineEdit* box = edit(u"Edit_SHI_JIAO_JIN_E"_s);
    QApplication::clipboard()->setText(pasted);
    Paste_Over(box);
    // QTEST compares with the named data column directly, so overShort needs no QFETCH.
    QTEST(edit(u"Edit_CHANG_DUAN_KUAN_JIN_E"_s)->text(), "overShort");
    // Both answers are set for the refused texts too; no question may use them up there.
    m_f->prompts.questionAnswers = {true, false};
    press(box, Qt::Key_Return);
    if (handedIn.isEmpty()) {
        QCOMPARE(m_f->prompts.messages, QStringList{u"实交现金不正确，请输入如 350.00 的金额。"_s});
        QVERIFY(m_f->prompts.questions.isEmpty());
        QCOMPARE(storedRows(), 0);
        QVERIFY(m_dialog->isVisible());
        // Retried for a while, since the focus may come back only once events have been processed.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        return;
    }
    // Takes what stands between the handed-in label and the next blank, such as 1000.00. With no
    // question asked, value(0) is an empty string, so the comparison fails instead of an index
    // going out of range.
    QCOMPARE(m_f->prompts.questions.value(0).section(u"实交："_s, 1).section(u' ', 0, 0), handedIn);
    QCOMPARE(storedRows(), 1);
    // handedIn is not empty here and is in money format, so the parsed value can be dereferenced.
    QCOMPARE(toMoney(m_f->db().scalar(u"SELECT SHI_JIAO_JIN_E FROM JIAO_BAN_BIAO"_s)),
             *Money::parse(handedIn));
}

void HandOverWindowTest::escapeCancels() {
    open();
    typeHandedIn(u"350"_s);
    press(edit(u"Edit_SHI_JIAO_JIN_E"_s), Qt::Key_Escape);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    // Escape leaves at once, without asking, even with an amount typed.
    QVERIFY(m_f->prompts.questions.isEmpty());
    QCOMPARE(storedRows(), 0);
}

void HandOverWindowTest::keysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");  // "focus NAME" or "click NAME"
    // Names the row after control and key, such as "Edit_Start_Time Down", so a failure shows
    // which pair broke.
    const auto row = [](const char* control, int key, const char* effect) {
        QTest::newRow(qPrintable(QString::fromLatin1(control) + u' ' + QKeySequence(key).toString()))
            << QString::fromLatin1(control) << key << QString::fromLatin1(effect);
    };
    // Seven inputs with two keys each give 14 rows. Combo boxes and the date edit are included
    // because such widgets handle keys themselves and could swallow one.
    for (const char* control :
         {"ComboBox_Cashier", "ComboBox_Cashier_Id", "ComboBox_Company_Name", "DateEdit_Work_Date",
          "Edit_Start_Time", "Edit_End_Time", "Edit_SHI_JIAO_JIN_E"}) {
        row(control, Qt::Key_Return, "click BitBtn_OK");
        row(control, Qt::Key_Escape, "click BitBtn_Cancel");
    }
    // Return means OK in the inputs, but on the Cancel button it must click Cancel alone.
    row("BitBtn_Cancel", Qt::Key_Return, "click BitBtn_Cancel");
    row("Edit_Start_Time", Qt::Key_Down, "focus Edit_End_Time");
    row("Edit_End_Time", Qt::Key_Up, "focus Edit_Start_Time");
    // Up from OK stops at the over/short box, so the arrow keys do not skip it.
    row("BitBtn_OK", Qt::Key_Up, "focus Edit_CHANG_DUAN_KUAN_JIN_E");
    // Down from the last button leads round to the cashier box.
    row("BitBtn_Cancel", Qt::Key_Down, "focus ComboBox_Cashier");
}

// Each key of the dialog, pressed once in each of its inputs, acts once.
void HandOverWindowTest::keysActOnceInEveryInput() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, effect);
    open();
    QMap<QString, int> clicks;
    for (QPushButton* b : m_dialog->findChildren<QPushButton*>()) {
        // With the dialog's own slots cut off, a click neither closes the dialog nor writes a row,
        // so a second click from the same key press would still be counted.
        b->disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // counted only
        connect(b, &QPushButton::clicked, m_dialog, [&clicks, b] { ++clicks[b->objectName()]; });
    }
    auto* target = m_dialog->findChild<QWidget*>(control);
    QVERIFY(target);
    Press_Key(target, Qt::Key(key));
    // The whole map is compared: a key acting twice gives a count of 2, and a click on another
    // button gives an extra entry. For a focus row the map stays empty, so no button may be
    // clicked at all.
    QMap<QString, int> expected;
    if (effect.startsWith(u"click "))
        expected.insert(effect.mid(6), 1);
    QCOMPARE(clicks, expected);
    if (effect.startsWith(u"focus "))
        QCOMPARE(QApplication::focusWidget()->objectName(), effect.mid(6));
    QCOMPARE(storedRows(), 0);
}

void HandOverWindowTest::reloginOnYes() {
    open();
    typeHandedIn(u"350"_s);
    // The second yes accepts the new login, which opens the login dialog.
    m_f->prompts.questionAnswers = {true, true};
    QString loginCaption;
    QTimer closer;
    // The login dialog is modal and holds up the click() below until it closes, so it has to be
    // closed from a timer that runs in its event loop. Other modal windows are left alone by
    // checking the object name.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* login = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            login && login->objectName() == u"form_login") {
            loginCaption = login->windowTitle();
            login->reject();
            closer.stop();
        }
    });
    // Started before the click, as no line after it runs while the login dialog is open.
    closer.start(20);
    HistoryFixture::child<QAbstractButton>(m_dialog, u"BitBtn_OK"_s)->click();
    // The row is written even though the login dialog was rejected.
    QCOMPARE(storedRows(), 1);
    QCOMPARE(loginCaption, u"注销登陆"_s);
}

void HandOverWindowTest::openerNeedsTheRight() {
    // An employee whose Q_SHOU_YIN_JIAO_BAN is 0, made the current user below in place of admin.
    m_f->insert(u"YUAN_GONG_BIAO"_s,
                {{u"ID"_s, 30}, {u"DAI_MA"_s, u"clerk"_s}, {u"Q_SHOU_YIN_JIAO_BAN"_s, 0}});
    m_f->context.session().Current_User_Code = u"clerk"_s;
    // Goes through the opener because the right is checked there; open() builds the dialog
    // directly.
    Openers(m_f->context).Open_Hand_Over_Window();
    QCOMPARE(m_f->prompts.messages, QStringList{Rights::Refused_Text});
    // Besides the message, no hand-over window may have been created.
    QVERIFY(!m_f->context.windows().find(u"form_hand_over"_s));
}

// Widgets, focus and the clipboard need a full QApplication, so the main without a GUI will not do
// here.
QTEST_MAIN(HandOverWindowTest)
#include "hand_over_window_test.moc"
