/*
 * Drives the recharge and points pages through tool button clicks and key presses, then compares
 * what the user sees (page, focus, texts) with what reached the database. init() gives each test a
 * fresh fixture with the member windows registered on its context. Two tests go through open(),
 * the other two look the window up themselves, but all of them leave it in m_window. The helpers
 * page() and listed() read m_window unchecked, so it must be set before they are called. Keys go
 * to whichever widget has the focus, so the order of the key presses is part of what is tested.
 */
#include "BalanceFixture.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "core/windows/Tform_main.h"
#include "members/balances/windows/MemberPointsPage.h"
#include "members/balances/windows/MemberRechargePage.h"
#include "members/window/MemberWindows.h"
#include "members/window/Tform_members.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The recharge and points exchange pages in the members window: its tool buttons, openers and
// keys, each key acting once.
class MembersWindowPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openersShowThePages();
    void rechargeByKeys();
    void pointsByKeys();
    void screenshots();

private:
    // Returns null when no window of this type is found under the name, so the callers wrap it in
    // QVERIFY before touching m_window. A window that fails to become active only gives a warning;
    // the focus checks that follow then show the consequence.
    Tform_members* open() {
        Openers(m_f->context).Open_Members_Window();
        m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
        if (!m_window)
            return nullptr;
        m_window->resize(1200, 620);
        m_window->activateWindow();
        if (!Wait_Until_Active(m_window))
            qWarning("the members window did not become active");
        // The tool buttons act on the current row, so this choice of member is what later puts
        // card VIP001 on the recharge page.
        m_window->list().locate(u"ID"_s, 1);
        return m_window;
    }
    QWidget* page() const { return m_window->pages()->currentWidget(); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // A key into the control with the focus.
    void key(Qt::Key k) { Press_Key(focus(), k); }
    // Reads the row held by the list, not the database. Comparing it after a write therefore shows
    // that the list was refreshed, which memberValue() alone would not.
    Money listed(const char* column) {
        return toMoney(m_window->list().currentValue(QString::fromLatin1(column)));
    }

    std::unique_ptr<BalanceFixture> m_f;
    // Becomes null by itself when the window is destroyed elsewhere, so cleanup() can delete it
    // without a check, also after a skipped test.
    QPointer<Tform_members> m_window;
};

void MembersWindowPagesTest::init() {
    m_f = std::make_unique<BalanceFixture>();
    registerMemberWindows(m_f->context);
}

void MembersWindowPagesTest::cleanup() {
    // The window goes before the fixture, because it was opened from the fixture's context.
    delete m_window;
    m_f.reset();
}

void MembersWindowPagesTest::openersShowThePages() {
    Openers o(m_f->context);
    o.Open_Members_Charge();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(m_window);
    MemberRechargePage& r = m_window->rechargePage();
    QCOMPARE(page(), &r);
    QCOMPARE(m_window->windowTitle(), u"会员充值"_s);
    QCOMPARE(r.Edit_Jiao_Fei_Jin_E->text(), u"0.00"_s);
    QCOMPARE(r.Edit_Ke_Yong_Ci_Shu->text(), u"0.00"_s);
    // Asks the window for its own focus widget rather than the application, so the check holds
    // even if the window is not active; this test does not wait for activation.
    QCOMPARE(m_window->focusWidget(), r.Edit_Chong_Zhi_Ka_Hao);
    QVERIFY(r.GroupBox_CHU_ZHI_KA->isEnabled());
    QVERIFY(!r.GroupBox_JI_CI_KA->isEnabled());
    // m_window is not looked up again: the second opener has to switch the page inside the window
    // that is already open.
    o.Open_Members_Point_Exchange();
    QCOMPARE(page(), &m_window->pointsPage());
    QCOMPARE(m_window->windowTitle(), u"积分兑换"_s);
    QCOMPARE(m_window->pointsPage().Edit_Dui_Huan_Ji_Fen->text(), u"0.00"_s);
    QVERIFY(m_window->findChild<QToolButton*>(u"SpeedButton_Member_Charge"_s)->isEnabled());
    QVERIFY(m_window->findChild<QToolButton*>(u"SpeedButton_Point_Charge"_s)->isEnabled());
}

// Two passes over the same page. The first walks the inputs with Enter and Up and cancels with
// Esc; the second pays. Values typed in the first pass must not leak into the second.
void MembersWindowPagesTest::rechargeByKeys() {
    QVERIFY(open());
    MemberRechargePage& r = m_window->rechargePage();
    m_window->findChild<QToolButton*>(u"SpeedButton_Member_Charge"_s)->click();
    QCOMPARE(page(), &r);
    QCOMPARE(r.Edit_Chong_Zhi_Ka_Hao->text(), u"VIP001"_s);
    // The card came from the selected row, so the focus starts on the amount. When the opener is
    // used with no member chosen, it starts on the card instead.
    QCOMPARE(focus(), r.Edit_Jiao_Fei_Jin_E);
    QApplication::processEvents();  // the amount is selected once it has the focus
    Type_Keys(focus(), u"100"_s);
    key(Qt::Key_Return);
    QCOMPARE(focus(), r.Edit_Zeng_Song_Jin_E);
    // Leaving the input rewrites the text with two decimals: 100 becomes 100.00.
    QCOMPARE(r.Edit_Jiao_Fei_Jin_E->text(), u"100.00"_s);
    QApplication::processEvents();
    Type_Keys(focus(), u"20"_s);
    key(Qt::Key_Return);
    QCOMPARE(focus(), r.Edit_Bei_Zhu2);
    key(Qt::Key_Return);
    QCOMPARE(focus(), r.BitBtn_Charge);
    key(Qt::Key_Up);
    QCOMPARE(focus(), r.Edit_Jiao_Fei_Jin_E);
    // Esc cancels once: the list, the inputs emptied, nothing written.
    key(Qt::Key_Escape);
    QCOMPARE(page(), m_window->listPage());
    QCOMPARE(r.Edit_Chong_Zhi_Ka_Hao->text(), QString());
    // Esc must stop at the page. If the same key press also reached the window, it would be closed
    // here.
    QVERIFY(m_window->isVisible());

    m_window->findChild<QToolButton*>(u"SpeedButton_Member_Charge"_s)->click();
    QApplication::processEvents();
    Type_Keys(focus(), u"100"_s);
    int payments = 0;
    // Set up before End is pressed, because that key press does not return until the modal payment
    // dialog is closed.
    BalanceFixture::whenModal<Tform_payment>([&](Tform_payment* pay) {
        ++payments;
        pay->Edit_XIAN_JIN_JIN_E->setText(u"100"_s);
        BalanceFixture::pressIn(pay, Qt::Key_End);
    });
    key(Qt::Key_End);
    // End is used twice, once on the page to open the dialog and once inside it to finish. A
    // second dialog would mean that one press was handled twice.
    QCOMPARE(payments, 1);
    QCOMPARE(m_f->count("ZHI_FU_BIAO"), 1);
    // The member starts with 30, and 30 + 100 = 130. The 20 typed in the cancelled pass has no
    // part in it.
    QCOMPARE(m_f->memberValue("JIN_E"), Money::fromUnits(130));
    QCOMPARE(page(), m_window->listPage());
    QCOMPARE(m_window->list().currentValue(u"ID"_s).toLongLong(), 1);
    QCOMPARE(listed("JIN_E"), Money::fromUnits(130));
}

void MembersWindowPagesTest::pointsByKeys() {
    QVERIFY(open());
    MemberPointsPage& p = m_window->pointsPage();
    m_window->findChild<QToolButton*>(u"SpeedButton_Point_Charge"_s)->click();
    QCOMPARE(page(), &p);
    QCOMPARE(p.LabelInformation1->text(), u"会员姓名：张三     可用积分：100.00"_s);
    // The focus and the selection are set by hand, so the typed 12.5 replaces the 0.00 in the
    // input instead of being added to it.
    p.Edit_Dui_Huan_Ji_Fen->setFocus();
    p.Edit_Dui_Huan_Ji_Fen->selectAll();
    Type_Keys(focus(), u"12.5"_s);
    key(Qt::Key_Return);
    QCOMPARE(focus(), p.Edit_Dui_Huan_Nei_Rong);
    p.Edit_Dui_Huan_Nei_Rong->insert(u"雨伞"_s);
    key(Qt::Key_Return);
    QCOMPARE(focus(), p.DateEdit1);
    key(Qt::Key_Return);
    QCOMPARE(focus(), p.BitBtn_Point_Change);
    key(Qt::Key_End);
    QCOMPARE(m_f->count("JI_FEN_DUI_HUAN_BIAO"), 1);
    // 100 points less the 12.5 exchanged leaves 87.5, and the list row below must show the same.
    QCOMPARE(m_f->memberValue("JI_FEN"), Money::parseOrZero(u"87.5"));
    QCOMPARE(page(), m_window->listPage());
    QCOMPARE(listed("JI_FEN"), Money::parseOrZero(u"87.5"));
    // The query needs no condition, since the count above has shown that the table holds a single
    // row.
    QCOMPARE(m_f->t.db().scalar(u"SELECT DUI_HUAN_NEI_RONG FROM JI_FEN_DUI_HUAN_BIAO"_s).toString(),
             u"雨伞"_s);
    // Esc on the page goes back to the list once, writing nothing.
    m_window->findChild<QToolButton*>(u"SpeedButton_Point_Charge"_s)->click();
    QCOMPARE(p.Edit_Dui_Huan_Ji_Fen->text(), u"0.00"_s);
    key(Qt::Key_Escape);
    QCOMPARE(page(), m_window->listPage());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_f->count("JI_FEN_DUI_HUAN_BIAO"), 1);
}

// Runs only when the environment variable is set, and so does the layout check in it: at both
// window sizes the buttons of the two pages must lie wholly inside the main window.
void MembersWindowPagesTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        // Leaves a maximised or full-screen state first, so that the size asked for next can
        // apply.
        main.showNormal();
        main.resize(size);
        main.openers().Open_Members_Window();
        m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
        QVERIFY(m_window);
        QVERIFY(m_window->list().locate(u"ID"_s, 1));
        for (const char* button : {"SpeedButton_Member_Charge", "SpeedButton_Point_Charge"}) {
            m_window->findChild<QToolButton*>(QString::fromLatin1(button))->click();
            // Lets pending layout work finish, since the button positions are measured right
            // after.
            QApplication::processEvents();
            for (QAbstractButton* b : page()->findChildren<QAbstractButton*>()) {
                // mapTo() needs the main window to be an ancestor of the button, so this relies on
                // the members window being embedded in it.
                const QRect r(b->mapTo(&main, QPoint(0, 0)), b->size());
                QVERIFY2(main.rect().contains(r), qPrintable(b->objectName()));
            }
            // The picture's name joins button and width, for example SpeedButton_Point_Charge_800.
            ShellFixture::screenshot(&main,
                                     QString::fromLatin1(button) + u'_' + QString::number(size.width()));
        }
    }
}

QTEST_MAIN(MembersWindowPagesTest)
#include "members_window_pages_test.moc"
