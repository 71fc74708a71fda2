/*
 * Exercises member recharge and points exchange by clicking buttons and pressing keys, then checks
 * the database rows, prompts, focus and current page that result. Qt Test calls init and cleanup
 * around each test function and each data row, so every case starts from a new fixture and host
 * window. The pages reach the host through the lambdas in MemberPageLinks, which switch tabs and
 * record the calls in m_reopened and m_backToList for the tests to compare. Where the payment
 * window opens, the action on it must be registered before the click that opens it, because that
 * click returns only when the modal window has closed.
 */
#include "BalanceFixture.h"
#include "members/balances/windows/MemberPointsPage.h"
#include "members/balances/windows/MemberRechargePage.h"
#include "members/balances/windows/Tform_point_change.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A file that can't be opened reads as an empty string, so a missing receipt fails the caller's
// startsWith check.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// The recharge and points pages in a stand-in for the members window (a list page and the
// two pages in PageControl1), and the points dialog.
class BalancePagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exchanges_data();
    void exchanges();
    void pointsDialogKeysMoveOnce();
    void pageClosesTheDetailWindowsFirst();
    void pageWithoutTheExchangeTable();
    void recharge_data();
    void recharge();
    void cancelledPaymentWritesNothing();
    void memberGoneDuringThePayment();
    void rechargeRefusals_data();
    void rechargeRefusals();
    void amountsOnTheCustomerDisplay();
    void screenshots();

private:
    void openHost();
    // The tab is switched first and the page's own show step is then called by hand. Any page
    // other than m_recharge is taken to be the points page.
    void showPage(QWidget* page) {
        m_tabs->setCurrentWidget(page);
        if (page == m_recharge)
            m_recharge->TabSheet_CHONG_ZHI_JIAO_FEIShow();
        else
            m_points->TabSheet_JI_FEN_DUI_HUANShow();
    }
    // Pays the recharge in cash with End once the payment window shows; `cash` empty: Esc.
    void payWith(const QString& cash) {
        // The action runs after payWith has returned, during the caller's later click, so `cash`
        // is captured by value.
        BalanceFixture::whenModal<Tform_payment>([cash](Tform_payment* pay) {
            if (cash.isEmpty()) {
                BalanceFixture::pressIn(pay, Qt::Key_Escape);
                return;
            }
            pay->Edit_XIAN_JIN_JIN_E->setText(cash);
            BalanceFixture::pressIn(pay, Qt::Key_End);
        });
    }

    // A member whose card is the first 255 characters of a long scan: a box that cut what is
    // typed would find this member.
    void addCutCardMember() {
        // The cases type 300 eights. Cut to 255 they would match this card, and its 100 points
        // would let an exchange of 10 go through instead of being refused as an unknown card.
        m_f->t.db().exec(
            u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JI_FEN) VALUES (2, ?, '李四', 100)"_s,
            {QString(255, u'8')});
    }

    // Declared before m_window so that it is destroyed after it: the pages in the window are built
    // on this fixture's context.
    std::unique_ptr<BalanceFixture> m_f;
    std::unique_ptr<QWidget> m_window;
    // This pointer and the three below are owned through Qt parents: m_window owns the tab widget,
    // which owns the pages added to it. They dangle once cleanup resets m_window, until openHost
    // sets them again.
    QTabWidget* m_tabs = nullptr;
    QWidget* m_list = nullptr;
    MemberRechargePage* m_recharge = nullptr;
    MemberPointsPage* m_points = nullptr;
    // What the pages get when they ask for the current card. The lambda reads it at each call, so
    // a test can change it after the pages are built.
    std::optional<QString> m_currentCard;
    // IDs the pages asked to have reopened. The host only records them, so a test can tell one
    // request for member 1 from none or several.
    QList<qint64> m_reopened;
    QList<bool> m_backToList;  // relayout flag of each return to the list
};

void BalancePagesTest::init() {
    m_f = std::make_unique<BalanceFixture>();
    m_f->t.db().exec(u"UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = '测试超市'"_s);
    m_f->context.Load_Station_Settings();
    // One test object serves all cases, so what the previous case left in these members has to be
    // reset here.
    m_currentCard = u"VIP001"_s;
    m_reopened.clear();
    m_backToList.clear();
    // Kept last: a failed QVERIFY in openHost returns only from openHost, so later lines here
    // would still run. Qt Test skips the test function when init has failed.
    openHost();
}

void BalancePagesTest::cleanup() {
    // The window goes first, while the context its pages were built with still exists.
    m_window.reset();
    m_f.reset();
}

void BalancePagesTest::openHost() {
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(u"form_members"_s);
    m_tabs = new QTabWidget(m_window.get());
    m_tabs->setObjectName(u"PageControl1"_s);
    m_list = new QWidget;
    m_list->setObjectName(u"TabSheet_HUI_YUAN_LIE_BIAO"_s);
    MemberPageLinks links;
    // The lambdas capture `this` and read the members when called, so they can be made before the
    // pages exist. A page must not call showPage from its constructor, since m_recharge and
    // m_points are not yet set for this window.
    links.currentCard = [this] { return m_currentCard; };
    links.showPage = [this](QWidget* page) { showPage(page); };
    links.showList = [this](bool relayout) {
        m_backToList << relayout;
        m_tabs->setCurrentWidget(m_list);
    };
    links.reopenOn = [this](qint64 id) { m_reopened << id; };
    m_recharge = new MemberRechargePage(m_f->context, links);
    m_points = new MemberPointsPage(m_f->context, links);
    // QTabWidget makes the first tab added the current one, so the host starts on the list. Tests
    // that expect a refused opening to stay on the list rely on this order.
    m_tabs->addTab(m_list, u"会员列表"_s);
    m_tabs->addTab(m_recharge, u"会员充值"_s);
    m_tabs->addTab(m_points, u"积分兑换"_s);
    // Without the tab bar the page changes only through code, as the links and buttons do it.
    m_tabs->tabBar()->hide();
    auto* l = new QVBoxLayout(m_window.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_tabs);
    m_window->resize(1366, 690);
    m_window->show();
    // QApplication::focusWidget() reports a widget only while the application has an active
    // window, so the focus checks need the window active first.
    QVERIFY(Wait_Until_Active(m_window.get()));
}

// An empty message column means the exchange goes through. The page and the dialog have columns of
// their own because they word some refusals differently and treat zero points differently. The
// last two columns are the points left out of 100.
void BalancePagesTest::exchanges_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("pageMessage");
    QTest::addColumn<QString>("dialogMessage");
    QTest::addColumn<QString>("pageLeft");
    QTest::addColumn<QString>("dialogLeft");
    const QString unknown = u"会员卡号不存在，请重新输入。"_s;
    // The card is a single space, so it counts as blank only if it is trimmed before the check.
    QTest::addRow("blank card") << u" "_s << u"10"_s << u"会员卡号不能为空，请输入。"_s
                                << u"请输入要兑换的会员卡号。"_s << u"100"_s << u"100"_s;
    QTest::addRow("unknown card") << u"VIP404"_s << u"10"_s << unknown << unknown << u"100"_s << u"100"_s;
    QTest::addRow("card longer than its column")
        << QString(300, u'8') << u"10"_s << unknown << unknown << u"100"_s << u"100"_s;
    QTest::addRow("blank points") << u"VIP001"_s << QString() << u"请输入要兑换的积分。"_s
                                  << u"请输入要兑换的积分。"_s << u"100"_s << u"100"_s;
    // The page refuses 0, but the dialog accepts it: no message, one exchange row written and the
    // points still at 100.
    QTest::addRow("zero points") << u"VIP001"_s << u"0"_s << u"请输入兑换数额。"_s << QString() << u"100"_s
                                 << u"100"_s;
    QTest::addRow("negative points") << u"VIP001"_s << u"-5"_s << u"请输入兑换数额。"_s
                                     << u"请输入要兑换的积分。"_s << u"100"_s << u"100"_s;
    // One hundredth above the 100 points held, the smallest excess at two decimals.
    QTest::addRow("too many") << u"VIP001"_s << u"100.01"_s << u"可用积分小于兑换积分，请重新输入兑换积分。"_s
                              << u"当前会员可用积分小于要兑换的积分，请重新输入。"_s << u"100"_s << u"100"_s;
    // Lower case and a trailing space still find VIP001, and using exactly what is held is
    // allowed: 100 - 100 = 0.
    QTest::addRow("all points") << u"vip001 "_s << u"100"_s << QString() << QString() << u"0"_s << u"0"_s;
    // Points are not limited to whole numbers: 100 - 12.5 = 87.5.
    QTest::addRow("fractional points")
        << u"VIP001"_s << u"12.5"_s << QString() << QString() << u"87.5"_s << u"87.5"_s;
}

// Each case through the page, then through the dialog, from 100 points each time.
void BalancePagesTest::exchanges() {
    QFETCH(QString, card);
    QFETCH(QString, points);
    QFETCH(QString, pageMessage);
    QFETCH(QString, dialogMessage);
    QFETCH(QString, pageLeft);
    QFETCH(QString, dialogLeft);
    Database& db = m_f->t.db();
    addCutCardMember();

    // Opening the page fills in the current card, a zero amount, the member's details and today's
    // date. These are checked before the case's own values overwrite them.
    m_points->SpeedButton_Point_ChargeClick();
    QCOMPARE(m_tabs->currentWidget(), m_points);
    QCOMPARE(m_points->Edit_Dui_Huan_Ka_Hao->text(), u"VIP001"_s);
    QCOMPARE(m_points->Edit_Dui_Huan_Ji_Fen->text(), u"0.00"_s);
    QCOMPARE(m_points->LabelInformation1->text(), u"会员姓名：张三     可用积分：100.00"_s);
    QCOMPARE(m_points->DateEdit1->date(), QDate::currentDate());
    m_points->Edit_Dui_Huan_Ka_Hao->setText(card);
    m_points->Edit_Dui_Huan_Ji_Fen->setText(points);
    m_points->Edit_Dui_Huan_Nei_Rong->setText(u"雨伞"_s);
    m_points->BitBtn_Point_Change->click();
    // value(0) gives an empty string when no message was shown, so one comparison covers both the
    // refused and the accepted cases.
    QCOMPARE(m_f->prompts.messages.value(0), pageMessage);
    QCOMPARE(m_f->memberValue("JI_FEN"), *Money::parse(pageLeft));
    QCOMPARE(m_f->count("JI_FEN_DUI_HUAN_BIAO"), pageMessage.isEmpty() ? 1 : 0);
    if (pageMessage.isEmpty()) {
        // A successful exchange asks once for member 1 to be reopened and returns to the list.
        QCOMPARE(m_reopened, QList<qint64>{1});
        QCOMPARE(m_tabs->currentWidget(), m_list);
        // The row keeps the card as typed, trimmed but in its own letter case: "vip001 " is stored
        // as "vip001".
        QCOMPARE(db.scalar(u"SELECT KA_HAO FROM JI_FEN_DUI_HUAN_BIAO"_s).toString(), card.trimmed());
    } else {
        QCOMPARE(m_tabs->currentWidget(), m_points);
        QVERIFY(m_reopened.isEmpty());
        // An unknown card is emptied.
        if (pageMessage == u"会员卡号不存在，请重新输入。"_s)
            QCOMPARE(m_points->Edit_Dui_Huan_Ka_Hao->text(), QString());
    }

    // Puts back what the page's half changed, so that the dialog also starts from 100 points and
    // no exchange rows. The messages are cleared because the check below reads the first one.
    db.exec(u"UPDATE HUI_YUAN_BIAO SET JI_FEN = 100"_s);
    db.exec(u"DELETE FROM JI_FEN_DUI_HUAN_BIAO"_s);
    m_f->prompts.messages.clear();
    // The dialog is never shown or executed; click() reaches its button all the same, and no modal
    // loop has to be ended.
    Tform_point_change dialog(m_f->context);
    dialog.Edit_Dui_Huan_Ka_Hao->setText(card);
    dialog.Edit_Dui_Huan_Ji_Fen->setText(points);
    dialog.BitBtn_Point_Change->click();
    QCOMPARE(m_f->prompts.messages.value(0), dialogMessage);
    QCOMPARE(m_f->memberValue("JI_FEN"), *Money::parse(dialogLeft));
    QCOMPARE(m_f->count("JI_FEN_DUI_HUAN_BIAO"), dialogMessage.isEmpty() ? 1 : 0);
    // QDialog's result starts as Rejected, so a refusal simply leaves it there, and only a
    // finished exchange turns it into Accepted.
    QCOMPARE(dialog.result(), dialogMessage.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (dialogMessage == u"会员卡号不存在，请重新输入。"_s)
        QCOMPARE(dialog.Edit_Dui_Huan_Ka_Hao->text(), card);  // selected, not emptied
}

// In the points exchange dialog Enter, Down and Up move through the inputs one at a time, Enter
// in the date goes to the exchange button, and Esc closes the dialog once.
void BalancePagesTest::pointsDialogKeysMoveOnce() {
    Tform_point_change d(m_f->context);
    d.show();
    QVERIFY(Wait_Until_Active(&d));
    // Sends the key to the named control and returns the widget that has the focus afterwards.
    const auto after = [](QWidget* control, Qt::Key key) {
        Press_Key(control, key);
        return QApplication::focusWidget();
    };
    // If one key press were handled twice, the focus would skip an input: Enter in the card box
    // would end in Edit_Dui_Huan_Nei_Rong instead of Edit_Dui_Huan_Ji_Fen.
    QCOMPARE(after(d.Edit_Dui_Huan_Ka_Hao, Qt::Key_Return), d.Edit_Dui_Huan_Ji_Fen);
    QCOMPARE(after(d.Edit_Dui_Huan_Ka_Hao, Qt::Key_Down), d.Edit_Dui_Huan_Ji_Fen);
    QCOMPARE(after(d.Edit_Dui_Huan_Ji_Fen, Qt::Key_Return), d.Edit_Dui_Huan_Nei_Rong);
    QCOMPARE(after(d.Edit_Dui_Huan_Nei_Rong, Qt::Key_Up), d.Edit_Dui_Huan_Ji_Fen);
    QCOMPARE(after(d.Edit_Dui_Huan_Nei_Rong, Qt::Key_Return), static_cast<QWidget*>(d.DateEdit1));
    QCOMPARE(after(d.DateEdit1, Qt::Key_Return), d.BitBtn_Point_Change);
    // Connected before Esc is pressed. A count of 2 would mean that the key was handled twice.
    QSignalSpy rejected(&d, &QDialog::rejected);
    Press_Key(d.Edit_Dui_Huan_Ji_Fen, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    // Enter in the date only moved the focus to the button; had it also pressed it, there would be
    // a message or a row by now.
    QVERIFY(m_f->prompts.messages.isEmpty());
    QCOMPARE(m_f->count("JI_FEN_DUI_HUAN_BIAO"), 0);
}

// An open daily detail window holds up the points page: a "no" leaves both windows as they are,
// and a "yes" closes the detail window and goes on.
void BalancePagesTest::pageClosesTheDetailWindowsFirst() {
    // A plain widget on the stack is only hidden by close(), so the same one can be shown again
    // for the third question.
    QWidget detail;
    // The window lookup finds the widget by this object name, which the check below confirms
    // before the test relies on it.
    detail.setObjectName(u"form_end_of_day"_s);
    detail.show();
    QVERIFY(m_f->context.windows().find(u"form_end_of_day"_s));
    const QString question = u"必须先关闭[每日明细]窗口才能兑换积分，要现在关闭吗 ？"_s;
    // The answer has to be in place before the click, since the question is asked and answered
    // within it.
    m_f->prompts.questionAnswers = {false};
    m_points->SpeedButton_Point_ChargeClick();
    QCOMPARE(m_f->prompts.questions, QStringList{question});
    QCOMPARE(m_tabs->currentWidget(), m_list);
    QVERIFY(detail.isVisible());
    m_f->prompts.questionAnswers = {true};
    m_points->SpeedButton_Point_ChargeClick();
    QVERIFY(!detail.isVisible());
    QCOMPARE(m_tabs->currentWidget(), m_points);
    // Asked again before an exchange.
    detail.show();
    m_f->prompts.questionAnswers = {false};
    m_points->Edit_Dui_Huan_Ji_Fen->setText(u"10"_s);
    m_points->BitBtn_Point_Change->click();
    // Two questions came from opening the page and the third from the exchange button. The "no" to
    // the third leaves the 100 points untouched.
    QCOMPARE(m_f->prompts.questions.size(), 3);
    QCOMPARE(m_f->memberValue("JI_FEN"), Money::fromUnits(100));
    // Cancel empties the page and goes back to the list, writing nothing.
    m_points->BitBtn_Point_Change_Cancel->click();
    QCOMPARE(m_tabs->currentWidget(), m_list);
    // Exactly one return through showList, with the relayout flag set; the refused opening above
    // never left the list and so added no entry.
    QCOMPARE(m_backToList, QList<bool>{true});
    QCOMPARE(m_points->Edit_Dui_Huan_Ka_Hao->text(), QString());
    QCOMPARE(m_points->Edit_Dui_Huan_Ji_Fen->text(), u"0.00"_s);
}

// A database without the exchange table still allows an exchange: the inputs for the content and
// the date are hidden, and the points are deducted with no row to record them.
void BalancePagesTest::pageWithoutTheExchangeTable() {
    // The pages were already built in init, so the missing table has to be noticed when the page
    // opens, not in its constructor.
    m_f->t.db().exec(u"DROP TABLE JI_FEN_DUI_HUAN_BIAO"_s);
    m_points->SpeedButton_Point_ChargeClick();
    QVERIFY(!m_points->Edit_Dui_Huan_Nei_Rong->isVisible());
    QVERIFY(!m_points->DateEdit1->isVisible());
    m_points->Edit_Dui_Huan_Ji_Fen->setText(u"30"_s);
    m_points->BitBtn_Point_Change->click();
    // 100 - 30 = 70.
    QCOMPARE(m_f->memberValue("JI_FEN"), Money::fromUnits(70));
}

// The member starts with a balance of 30 and 2 uses; `balance` and `uses` are the totals expected
// after the recharge.
void BalancePagesTest::recharge_data() {
    QTest::addColumn<bool>("countCard");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("extra");  // bonus or uses
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("uses");
    // The bonus is added to the amount paid: 30 + 100 + 20 = 150. The uses stay at 2.
    QTest::addRow("stored value with bonus")
        << false << u"VIP001"_s << u"100"_s << u"20"_s << u"150"_s << u"2"_s;
    // A count card adds to both totals: the amount paid to the balance, 30 + 300 = 330, and the
    // uses bought, 2 + 10 = 12.
    QTest::addRow("count card") << true << u"VIP001"_s << u"300"_s << u"10"_s << u"330"_s << u"12"_s;
    // A leading space and lower case still find the member: 30 + 50 + 0 = 80.
    QTest::addRow("card in other letter case")
        << false << u" vip001"_s << u"50"_s << u"0"_s << u"80"_s << u"2"_s;
}

// Through the payment window with a cash tender: one payment row, the member credited, the
// recharge receipt printed and kept, and the page back on the list.
void BalancePagesTest::recharge() {
    QFETCH(bool, countCard);
    QFETCH(QString, card);
    QFETCH(QString, amount);
    QFETCH(QString, extra);
    QFETCH(QString, balance);
    QFETCH(QString, uses);
    // init has already loaded the station settings, so they are loaded again once receipt printing
    // is switched on.
    m_f->printReceipts();
    m_f->context.Load_Station_Settings();
    m_recharge->SpeedButton_Member_ChargeClick();
    QCOMPARE(m_tabs->currentWidget(), m_recharge);
    QCOMPARE(m_recharge->LabelInformation->text(), u"会员姓名：张三      余额：30.00      次数：2.00"_s);
    QCOMPARE(QApplication::focusWidget(), m_recharge->Edit_Jiao_Fei_Jin_E);
    m_recharge->Edit_Chong_Zhi_Ka_Hao->setText(card);
    if (countCard) {
        // Choosing the count card disables the stored value group and moves the focus to the count
        // card's own amount box, a different widget from the one used in the other branch.
        m_recharge->RadioButton_Ji_Ci_Ka->click();
        QVERIFY(!m_recharge->GroupBox_CHU_ZHI_KA->isEnabled());
        QCOMPARE(QApplication::focusWidget(), m_recharge->Edit_Jiao_Fei_Jin_E1);
        m_recharge->Edit_Jiao_Fei_Jin_E1->setText(amount);
        m_recharge->Edit_Ke_Yong_Ci_Shu->setText(extra);
    } else {
        m_recharge->Edit_Jiao_Fei_Jin_E->setText(amount);
        m_recharge->Edit_Zeng_Song_Jin_E->setText(extra);
    }
    // Filled in by the action and checked after the click. A failed QCOMPARE inside the lambda
    // would return only from the lambda and leave the payment window open. Capturing by reference
    // works because the click below blocks until that window closes.
    QString title;
    QString due;
    bool storedValueLocked = false;
    BalanceFixture::whenModal<Tform_payment>([&](Tform_payment* pay) {
        title = pay->windowTitle();
        due = pay->Edit_YING_SHOU_JIN_E->text();
        // A recharge can't be paid from stored value, so that input has to be read-only.
        storedValueLocked = pay->Edit_CHU_ZHI_KA_JIN_E->isReadOnly();
        pay->Edit_XIAN_JIN_JIN_E->setText(amount);
        BalanceFixture::pressIn(pay, Qt::Key_End);
    });
    m_recharge->BitBtn_Charge->click();
    QCOMPARE(title, u"充值结账"_s);
    QVERIFY(storedValueLocked);
    // The amount due leaves out the bonus: paying 100 with a bonus of 20 asks for 100.00.
    QCOMPARE(due, Money::parseOrZero(amount).toString(2));
    QVERIFY2(m_f->prompts.messages.isEmpty(), qPrintable(m_f->prompts.messages.join(u'\n')));
    const QList<QVariantList> rows = m_f->t.db().rows(
        u"SELECT YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, YING_SHOU_JIN_E, XIAN_JIN_JIN_E FROM ZHI_FU_BIAO"_s);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), 1);
    QCOMPARE(rows[0][1].toInt(), 0);
    QCOMPARE(rows[0][2].toString(), card.trimmed());
    QCOMPARE(toMoney(rows[0][3]), Money::parseOrZero(amount));
    // A recharge leaves a payment row but no sale row.
    QCOMPARE(m_f->count("XIAO_SHOU_BIAO"), 0);
    QCOMPARE(m_f->memberValue("JIN_E"), *Money::parse(balance));
    QCOMPARE(m_f->memberValue("CI_SHU"), *Money::parse(uses));
    QCOMPARE(m_reopened, QList<qint64>{1});
    QCOMPARE(m_tabs->currentWidget(), m_list);
    // The kept receipt shows the totals after the recharge, such as 150.00 and 2.00 in the first
    // case, not those before it.
    const QString last = fileText(ReceiptFiles(m_f->t.paths()).lastReceiptPath());
    QVERIFY(last.startsWith(u"会员充值\r\n"_s));
    QVERIFY(last.contains(u"当前卡金额："_s + Money::parseOrZero(balance).toString(2)));
    QVERIFY(last.contains(u"当前卡次数："_s + Money::parseOrZero(uses).toString(2)));
    // Also holds for the case typed as " vip001", so the printed card is in the stored letter
    // case, while the payment row above keeps the typed one.
    QVERIFY(m_f->printerPort.read(20).contains("VIP001"));
}

// Esc in the payment window returns to the recharge page with the card, amount and bonus still
// filled in, so the cashier can try again.
void BalancePagesTest::cancelledPaymentWritesNothing() {
    m_recharge->SpeedButton_Member_ChargeClick();
    m_recharge->Edit_Jiao_Fei_Jin_E->setText(u"50.00"_s);
    m_recharge->Edit_Zeng_Song_Jin_E->setText(u"5.00"_s);
    payWith(QString());
    m_recharge->BitBtn_Charge->click();
    QCOMPARE(m_f->count("ZHI_FU_BIAO"), 0);
    QCOMPARE(m_f->memberValue("JIN_E"), Money::fromUnits(30));
    QCOMPARE(m_tabs->currentWidget(), m_recharge);
    QCOMPARE(m_recharge->Edit_Chong_Zhi_Ka_Hao->text(), u"VIP001"_s);
    QCOMPARE(m_recharge->Edit_Jiao_Fei_Jin_E->text(), u"50.00"_s);
    QCOMPARE(m_recharge->Edit_Zeng_Song_Jin_E->text(), u"5.00"_s);
    QVERIFY(m_reopened.isEmpty());
    // The page's own cancel empties it and goes back to the list.
    m_recharge->BitBtn_Cancel_Charge->click();
    QCOMPARE(m_tabs->currentWidget(), m_list);
    QCOMPARE(m_recharge->Edit_Chong_Zhi_Ka_Hao->text(), QString());
    QCOMPARE(m_recharge->Edit_Jiao_Fei_Jin_E->text(), u"0.00"_s);
    QCOMPARE(m_f->count("ZHI_FU_BIAO"), 0);
}

// The member is deleted by another till while the payment window is open: the payment is
// refused with the message, nothing is written and the page stays filled.
void BalancePagesTest::memberGoneDuringThePayment() {
    m_recharge->SpeedButton_Member_ChargeClick();
    m_recharge->Edit_Jiao_Fei_Jin_E->setText(u"40"_s);
    BalanceFixture::whenModal<Tform_payment>([this](Tform_payment* pay) {
        // Deleted inside the action, so after the page has accepted the card and before the
        // payment is confirmed: only a second check at payment time can catch it.
        m_f->t.db().exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = 1"_s);
        pay->Edit_XIAN_JIN_JIN_E->setText(u"40"_s);
        BalanceFixture::pressIn(pay, Qt::Key_End);
        // The refused payment leaves its window open. Without this Esc the click below would not
        // return.
        BalanceFixture::pressIn(pay, Qt::Key_Escape);
    });
    m_recharge->BitBtn_Charge->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"会员不存在，不能充值。"_s});
    QCOMPARE(m_f->count("ZHI_FU_BIAO"), 0);
    QCOMPARE(m_tabs->currentWidget(), m_recharge);
    QCOMPARE(m_recharge->Edit_Jiao_Fei_Jin_E->text(), u"40.00"_s);
}

// `extra` goes to the bonus box or the uses box depending on countCard, and `focus` is the object
// name of the box that must end up with the focus.
void BalancePagesTest::rechargeRefusals_data() {
    QTest::addColumn<bool>("countCard");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("extra");  // the bonus, or the uses of a count card
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addRow("blank card") << false << u""_s << u"10"_s << u"0.00"_s
                                << u"充值卡号不能为空，请重新输入。"_s << u"Edit_Chong_Zhi_Ka_Hao"_s;
    QTest::addRow("unknown card") << false << u"VIP404"_s << u"10"_s << u"0.00"_s
                                  << u"会员卡号不存在，请重新输入。"_s << u"Edit_Chong_Zhi_Ka_Hao"_s;
    QTest::addRow("card longer than its column")
        << false << QString(300, u'8') << u"10"_s << u"0.00"_s << u"会员卡号不存在，请重新输入。"_s
        << u"Edit_Chong_Zhi_Ka_Hao"_s;
    // Zero, an amount that does not read and a negative one share one message; only an amount
    // finer than a cent gets a message of its own.
    QTest::addRow("zero") << false << u"VIP001"_s << u"0.00"_s << u"0.00"_s << u"请输入充值金额。"_s
                          << u"Edit_Jiao_Fei_Jin_E"_s;
    QTest::addRow("does not read") << false << u"VIP001"_s << u"."_s << u"0.00"_s << u"请输入充值金额。"_s
                                   << u"Edit_Jiao_Fei_Jin_E"_s;
    QTest::addRow("negative") << false << u"VIP001"_s << u"-100"_s << u"0.00"_s << u"请输入充值金额。"_s
                              << u"Edit_Jiao_Fei_Jin_E"_s;
    QTest::addRow("amount in fractions of a cent") << false << u"VIP001"_s << u"50.005"_s << u"0.00"_s
                                                   << u"请输入正确的交费金额。"_s << u"Edit_Jiao_Fei_Jin_E"_s;
    // A bonus that is no number is not given as 0: the recharge is refused and the bonus named.
    QTest::addRow("bonus does not read") << false << u"VIP001"_s << u"10"_s << u"1,00"_s
                                         << u"请输入正确的赠送金额。"_s << u"Edit_Zeng_Song_Jin_E"_s;
    QTest::addRow("negative bonus") << false << u"VIP001"_s << u"50"_s << u"-5"_s
                                    << u"请输入正确的赠送金额。"_s << u"Edit_Zeng_Song_Jin_E"_s;
    QTest::addRow("bonus in fractions of a cent") << false << u"VIP001"_s << u"50"_s << u"0.001"_s
                                                  << u"请输入正确的赠送金额。"_s << u"Edit_Zeng_Song_Jin_E"_s;
    QTest::addRow("count card: amount zero")
        << true << u"VIP001"_s << u"0"_s << u"2"_s << u"请输入充值金额。"_s << u"Edit_Jiao_Fei_Jin_E1"_s;
    QTest::addRow("negative uses") << true << u"VIP001"_s << u"100"_s << u"-2"_s
                                   << u"请输入正确的使用次数。"_s << u"Edit_Ke_Yong_Ci_Shu"_s;
    // Uses are whole numbers above zero, unlike exchange points, which may be fractional.
    QTest::addRow("fractional uses") << true << u"VIP001"_s << u"100"_s << u"2.5"_s
                                     << u"请输入正确的使用次数。"_s << u"Edit_Ke_Yong_Ci_Shu"_s;
    QTest::addRow("no uses") << true << u"VIP001"_s << u"100"_s << u"0.00"_s << u"请输入正确的使用次数。"_s
                             << u"Edit_Ke_Yong_Ci_Shu"_s;
    // Blank uses are refused rather than read as some default, so a customer can't pay for a count
    // card that gains nothing.
    QTest::addRow("blank uses") << true << u"VIP001"_s << u"100"_s << u""_s << u"请输入正确的使用次数。"_s
                                << u"Edit_Ke_Yong_Ci_Shu"_s;
    QTest::addRow("uses that do not read") << true << u"VIP001"_s << u"100"_s << u"两次"_s
                                           << u"请输入正确的使用次数。"_s << u"Edit_Ke_Yong_Ci_Shu"_s;
}

// Refused with the box named and the focus in it: nothing is paid, nothing written, the
// member's balance and uses as they were.
void BalancePagesTest::rechargeRefusals() {
    QFETCH(bool, countCard);
    QFETCH(QString, card);
    QFETCH(QString, amount);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    addCutCardMember();
    m_recharge->SpeedButton_Member_ChargeClick();
    m_recharge->Edit_Chong_Zhi_Ka_Hao->setText(card);
    if (countCard) {
        // Selected before the boxes are filled, so that the count card's inputs are the ones in
        // use when the recharge is submitted.
        m_recharge->RadioButton_Ji_Ci_Ka->click();
        m_recharge->Edit_Jiao_Fei_Jin_E1->setText(amount);
        m_recharge->Edit_Ke_Yong_Ci_Shu->setText(extra);
    } else {
        m_recharge->Edit_Jiao_Fei_Jin_E->setText(amount);
        m_recharge->Edit_Zeng_Song_Jin_E->setText(extra);
    }
    // A payment window that opens all the same is told and closed, so the row fails instead of
    // waiting in it.
    bool paymentShown = false;
    // Its timeouts are also delivered inside a modal window's event loop, which is what lets it
    // close a payment window while the click below is still blocked.
    QTimer guard;
    connect(&guard, &QTimer::timeout, this, [&paymentShown] {
        if (auto* pay = qobject_cast<Tform_payment*>(QApplication::activeModalWidget())) {
            paymentShown = true;
            pay->close();
        }
    });
    guard.start(10);
    m_recharge->BitBtn_Charge->click();
    guard.stop();
    QVERIFY(!paymentShown);
    // Comparing the whole list also proves that a refusal shows one message and not a second one
    // for another box.
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(m_tabs->currentWidget(), m_recharge);
    QCOMPARE(m_f->count("ZHI_FU_BIAO"), 0);
    // Member 1 keeps 30 and 2 in every case, including those that name another card.
    QCOMPARE(m_f->memberValue("JIN_E"), Money::fromUnits(30));
    QCOMPARE(m_f->memberValue("CI_SHU"), Money::fromUnits(2));
    // An unknown card is cleared from its box, ready for the next scan.
    if (message == u"会员卡号不存在，请重新输入。")
        QCOMPARE(m_recharge->Edit_Chong_Zhi_Ka_Hao->text(), QString());
}

// Typing an amount sends it to the customer display as it stands, while the box itself gets its
// two decimals only when the focus leaves it.
void BalancePagesTest::amountsOnTheCustomerDisplay() {
    QStringList shown;
    // Replaces the device call with one that records the text and mode and reports success, so no
    // display is needed.
    m_f->context.devices().Send_To_Customer_Display = [&](const QString&, const QString& text, int mode,
                                                          int) {
        shown << text + u'/' + QString::number(mode);
        return true;
    };
    m_f->context.settings().Display_Enabled = true;
    m_recharge->SpeedButton_Member_ChargeClick();
    // Drops whatever opening the page sent, so that only the typing below is compared.
    shown.clear();
    // Selects the text already in the box, so that the 8 replaces it instead of being added to it.
    Press_Key(m_recharge->Edit_Jiao_Fei_Jin_E, Qt::Key_A, Qt::ControlModifier);
    Type_Keys(m_recharge->Edit_Jiao_Fei_Jin_E, u"8"_s);
    QCOMPARE(shown, (QStringList{u"fff/-1"_s, u"8/2"_s}));
    // Leaving the input writes the amount with two decimals.
    m_recharge->Edit_Zeng_Song_Jin_E->setFocus();
    QCOMPARE(m_recharge->Edit_Jiao_Fei_Jin_E->text(), u"8.00"_s);
}

// Writes pictures for a person to look at and compares nothing. It is skipped unless the
// environment variable names a folder.
void BalancePagesTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    // One wide and one small window size; both pages are opened again at each so that they are
    // drawn at that size.
    for (const auto& [w, h] : {std::pair{1366, 690}, std::pair{800, 520}}) {
        m_window->resize(w, h);
        m_recharge->SpeedButton_Member_ChargeClick();
        m_recharge->Edit_Jiao_Fei_Jin_E->setText(u"100.00"_s);
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        m_window->grab().save(QStringLiteral("%1/recharge-page-%2x%3.png").arg(dir).arg(w).arg(h));
        m_points->SpeedButton_Point_ChargeClick();
        QApplication::processEvents();
        m_window->grab().save(QStringLiteral("%1/points-page-%2x%3.png").arg(dir).arg(w).arg(h));
    }
    Tform_point_change dialog(m_f->context);
    dialog.Edit_Dui_Huan_Ka_Hao->setText(u"VIP001"_s);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(dir + u"/point-change-dialog.png"_s);
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(BalancePagesTest)
#include "balance_pages_test.moc"
