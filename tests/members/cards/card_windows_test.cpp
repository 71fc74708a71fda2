/*
 * Runs the gift card and promo code windows against a fresh database per test and checks three
 * things after each action: what the window shows, what prompts were raised, and what SQL reads
 * back from the tables. A test usually inserts rows, opens a window through the openers, sends
 * keys or clicks to named controls, then compares. Prompts are never answered by hand: answers are
 * queued in the fixture beforehand, and the texts shown collect there until a test clears them.
 * Several tests open a second database connection as another till, to change a row while an editor
 * or cell still holds the older value.
 */
#include "core/base/LegacyCodec.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/TableQuery.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "members/cards/CardWindows.h"
#include "support/AnotherTill.h"
#include "support/GridCells.h"
#include "support/KeyWalk.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The gift card and promo code windows on the register frame, driven through their controls.
class CardWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and for a data-driven one
    // around each of its rows, so no row or prompt carries over from one case to the next.
    void init();
    void cleanup();
    void openersRightsAndWindowMenu();
    void giftCardsByKeys();
    void editorKeysMoveOnce_data();
    void editorKeysMoveOnce();
    void toolLettersClickTheirButtonOnce_data();
    void toolLettersClickTheirButtonOnce();
    void untouchedAmountKeepsWhatTillsSpent();
    void typedAmountChangesTheAmountNow_data();
    void typedAmountChangesTheAmountNow();
    void gridAmountChangesTheAmountNow();
    void editOfARowDeletedElsewhere();
    void addAfterEditingADisabledRow();
    void promoCodeAmountOrRate();
    void locateAndShowAll();
    void gridMenuHintsAndRefresh();
    void exportColumns_data();
    void exportColumns();
    void listsAndLabelsPrint_data();
    void listsAndLabelsPrint();
    void missingTemplatesOnlySaySo();
    void unreadableTemplateIsToldInChinese_data();
    void unreadableTemplateIsToldInChinese();
    void screenshots();

private:
    RegisterWindow* open(const QString& form);
    template <class T>
    T* child(const QString& name) {
        // Looks the control up in m_window, so open() must have succeeded before any of the
        // helpers below is used.
        return ShellFixture::control<T>(m_window, name);
    }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    // The focus is set first because many checks ask where it goes next; the key then starts from
    // a known control.
    void key(const QString& control, Qt::Key k) {
        QWidget* w = child<QWidget>(control);
        w->setFocus();
        Press_Key(w, k);
    }
    // Selecting all first makes the typed text replace the old content: "50" typed over "0.00"
    // gives "50". The text goes in as key presses, so the input reacts as it does to a user.
    void type(const QString& control, const QString& text) {
        QLineEdit* e = edit(control);
        e->setFocus();
        e->selectAll();
        Type_Keys(e, text);
    }
    // Reads the database directly rather than the window's list, so a check sees what was stored
    // and not what is displayed.
    QVariant scalar(const QString& sql) { return m_f->context.db().scalar(sql); }
    void exec(const QString& sql) { m_f->context.db().exec(sql); }
    // A failed locate marks the test as failed, but QVERIFY returns only from this helper, so the
    // calling test carries on with its next line.
    void select(const QString& field, const QVariant& value) {
        QVERIFY(m_window->list().locate(field, value));
    }

    // Owns the context, paths, session and prompts that the windows work with; made anew in init
    // and released last in cleanup.
    std::unique_ptr<ShellFixture> m_f;
    // Becomes null by itself when the window is destroyed, which lets a test check that Esc really
    // closed it and lets cleanup delete it without knowing whether it still exists.
    QPointer<RegisterWindow> m_window;
};

// Order matters here: the connection is opened first, and the report templates and window
// registrations are in place before any test calls an opener. The user is admin unless a test
// changes it.
void CardWindowsTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    installDefaultReports(m_f->context.paths());
    registerCardWindows(m_f->context);
}

// The window goes before the fixture, since it was opened on the fixture's context. If the test
// already closed it, m_window is null and the delete does nothing.
void CardWindowsTest::cleanup() {
    delete m_window;
    m_f.reset();
}

// Goes through the same openers the program's menu code uses, then finds the window by its form
// name. Every name other than form_gift_cards opens the promo codes. The result is null when no
// such window was opened, so callers wrap it in QVERIFY.
RegisterWindow* CardWindowsTest::open(const QString& form) {
    Openers o(m_f->context);
    if (form == u"form_gift_cards")
        o.Open_Gift_Cards_Window();
    else
        o.Open_Promo_Codes_Window();
    // Looked up again by name because the test does not use a return value of the opener; the cast
    // also checks that the window found is a RegisterWindow.
    m_window = qobject_cast<RegisterWindow*>(m_f->context.windows().find(form));
    if (m_window)
        m_window->resize(1000, 620);
    return m_window;
}

// The clerk has the gift card right at 0 and the promo code right at 1, so one opener must refuse
// and the other must work for the same user.
void CardWindowsTest::openersRightsAndWindowMenu() {
    exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_LI_PIN_KA_GUAN_LI, Q_YOU_HUI_MA_GUAN_LI) VALUES (30, 'clerk', 0, 1)"_s);
    Tform_main main(m_f->context);
    // The user is switched before the main window is shown, so everything it sets up on opening is
    // done as the clerk.
    m_f->context.session().Current_User_Code = u"clerk"_s;
    QVERIFY(main.openAndShow());
    main.openers().Open_Gift_Cards_Window();
    QCOMPARE(m_f->prompts.messages, QStringList{u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s});
    QVERIFY(!m_f->context.windows().find(u"form_gift_cards"_s));
    // The add opener shows the editor with the code input focused; the caption follows in the
    // main window's window menu.
    main.openers().Open_Promo_Codes_Add();
    QWidget* promo = m_f->context.windows().find(u"form_promo_codes"_s);
    QVERIFY(promo);
    QCOMPARE(promo->windowTitle(), u"添加优惠码"_s);
    QCOMPARE(promo->focusWidget(), promo->findChild<QWidget*>(u"Edit_MING_CHENG"_s));
    QAction* item = main.menuItem(u"MenuItem_Promo_Code_Window"_s);
    QCOMPARE(item->text(), u"添加优惠码"_s);
    main.openers().Open_Promo_Codes_Window();
    QCOMPARE(item->text(), u"优惠码列表"_s);
    // Only the session's user code changes here, and the opener that refused above now works: the
    // right is looked up on each opening, not once when the main window starts.
    m_f->context.session().Current_User_Code = u"admin"_s;
    main.openers().Open_Gift_Cards_Window();
    QCOMPARE(main.menuItem(u"MenuItem_Gift_Card_Window"_s)->text(), u"礼品卡列表"_s);
}

// One long run in which each step builds on the rows left by the one before: add g1, add g2, edit
// g1 to G1, abandon g3. The messages are cleared only where noted, so later counts include earlier
// prompts.
void CardWindowsTest::giftCardsByKeys() {
    QVERIFY(open(u"form_gift_cards"_s));
    QCOMPARE(m_window->windowTitle(), u"礼品卡列表"_s);
    click(u"SpeedButton_Add"_s);
    QCOMPARE(m_window->windowTitle(), u"添加礼品卡"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"0.00"_s);
    // The blanks around the number must not be stored; the SELECT below expects plain g1.
    type(u"Edit_KA_HAO"_s, u" g1 "_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_Return);  // Enter goes on to the amount
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_JIN_E"_s));
    type(u"Edit_JIN_E"_s, u"50"_s);
    key(u"Edit_JIN_E"_s, Qt::Key_Insert);  // save and add the next
    QCOMPARE(m_f->prompts.messages, QStringList());
    // The caption counts the cards saved since the editor was opened for adding, here one.
    QCOMPARE(m_window->windowTitle(), u"添加礼品卡 - 1"_s);
    QCOMPARE(edit(u"Edit_KA_HAO"_s)->text(), QString());
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"0.00"_s);
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_KA_HAO"_s));
    QCOMPARE(scalar(u"SELECT KA_HAO FROM LI_PIN_KA_BIAO"_s).toString(), u"g1"_s);
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO"_s)), Money::fromUnits(50));
    QVERIFY(scalar(u"SELECT SHI_JIAN FROM LI_PIN_KA_BIAO"_s).toDateTime().isValid());
    // A pasted amount that is no number is refused, also when End saves inside the input: the
    // amount keeps the focus and nothing is stored.
    type(u"Edit_KA_HAO"_s, u"g2"_s);
    // setText puts the letters in without key presses, so whatever the input does with single keys
    // has no say and the check on saving must catch them.
    edit(u"Edit_JIN_E"_s)->setText(u"abc"_s);
    key(u"Edit_JIN_E"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"请输入正确的金额。"_s});
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_JIN_E"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM LI_PIN_KA_BIAO"_s).toInt(), 1);
    // Emptied so that the comparison after the next save shows that this save raised no prompt of
    // its own.
    m_f->prompts.messages.clear();
    // Zero is a valid amount, unlike abc: the card is stored with 0.00 and the editor closes to
    // the list.
    type(u"Edit_JIN_E"_s, u"0"_s);
    key(u"Edit_JIN_E"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_window->windowTitle(), u"礼品卡列表"_s);
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE KA_HAO='g2'"_s)), Money());
    QCOMPARE(m_window->list().rowCount(), 2);
    QCOMPARE(child<QLabel>(u"StatusBar1_Panel0"_s)->text(), u"共计：2 项  "_s);
    QVERIFY(child<QLabel>(u"StatusBar1_Panel1"_s)
                ->text()
                .startsWith(u"  序号：2    礼品卡号：g2    金额：0.00"_s));

    // Edit by a double click: the amount with two decimals; Insert does nothing in edit mode.
    select(u"KA_HAO"_s, u"g1"_s);
    auto* grid = child<QTableView>(u"DBGrid_LI_PIN_KA_BIAO"_s);
    QCOMPARE(m_window->list().data(m_window->list().index(0, 0), Qt::DisplayRole).toString(), u"1"_s);
    emit grid->doubleClicked(grid->currentIndex());
    QCOMPARE(m_window->windowTitle(), u"编辑礼品卡"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"50.00"_s);
    QVERIFY(!child<QPushButton>(u"BitBtn_Save_New"_s)->isEnabled());
    // Save-and-next belongs to adding only. Its button is disabled in edit mode, and the key must
    // respect that as well; the unchanged caption shows that nothing was saved or restarted.
    key(u"Edit_KA_HAO"_s, Qt::Key_Insert);
    QCOMPARE(m_window->windowTitle(), u"编辑礼品卡"_s);
    // Another card's number in other letters is refused and the input emptied.
    type(u"Edit_KA_HAO"_s, u"G2"_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"礼品卡已存在，请重新输入。"_s});
    QCOMPARE(edit(u"Edit_KA_HAO"_s)->text(), QString());
    // The refusal emptied the input, so a second End meets the check for an empty number. That
    // makes two messages so far, and the count after the next save must still be two.
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages.last(), u"礼品卡卡号不能为空。"_s);
    // The check for duplicates has to leave out the row being edited, otherwise g1 could never be
    // changed to G1.
    type(u"Edit_KA_HAO"_s, u"G1"_s);  // its own number in capitals
    key(u"Edit_KA_HAO"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages.size(), 2);
    QCOMPARE(m_window->windowTitle(), u"礼品卡列表"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM LI_PIN_KA_BIAO WHERE KA_HAO='G1'"_s).toInt(), 1);
    QCOMPARE(m_window->list().currentValue(u"KA_HAO"_s).toString(), u"G1"_s);
    // Esc on the editor goes back to the list, writing nothing; Esc on the list closes.
    click(u"SpeedButton_Add"_s);
    type(u"Edit_KA_HAO"_s, u"g3"_s);
    key(u"Edit_KA_HAO"_s, Qt::Key_Escape);
    QCOMPARE(m_window->windowTitle(), u"礼品卡列表"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM LI_PIN_KA_BIAO"_s).toInt(), 2);
    Press_Key(grid, Qt::Key_Escape);
    // The window may be destroyed a little after the key press, from the event loop, so the check
    // is repeated until the pointer turns null or the time runs out.
    QTRY_VERIFY(!m_window);
}

// Builds three rows per form, with from and to as parallel lists: the control at a position in
// from must pass the focus to the control at the same position in to.
void CardWindowsTest::editorKeysMoveOnce_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    const QStringList gift{u"Edit_KA_HAO"_s, u"Edit_JIN_E"_s};
    const QStringList promo{u"Edit_MING_CHENG"_s, u"Edit_TIAO_JIAN"_s, u"Edit_JIN_E"_s, u"Edit_ZHE_KOU_LV"_s};
    for (const auto& [form, inputs] :
         {std::pair{u"form_gift_cards"_s, gift}, std::pair{u"form_promo_codes"_s, promo}}) {
        QTest::newRow(qPrintable(form + u" Enter"))
            << form << int(Qt::Key_Return) << inputs << Next_Of_Each(inputs, u"BitBtn_Save"_s);
        // Down covers the same steps as Enter plus one more start, the cancel button, which wraps
        // round to the first input; hence one entry more in both lists.
        QTest::newRow(qPrintable(form + u" Down"))
            << form << int(Qt::Key_Down) << (inputs + QStringList{u"BitBtn_Cancel"_s})
            << (Next_Of_Each(inputs, u"BitBtn_Save"_s) << inputs.first());
        // Up is tried from two places only: the second input goes to the first, and the save
        // button to the last. For gift cards that is Edit_JIN_E to Edit_KA_HAO and BitBtn_Save to
        // Edit_JIN_E.
        QTest::newRow(qPrintable(form + u" Up"))
            << form << int(Qt::Key_Up) << QStringList{inputs.at(1), u"BitBtn_Save"_s}
            << QStringList{inputs.first(), inputs.last()};
    }
}

// In the editor Enter and Down go on to the next input once, from the last one to the save
// button; Up goes back, from the save button to the last input; Down on cancel to the first.
void CardWindowsTest::editorKeysMoveOnce() {
    QFETCH(QString, form);
    QFETCH(int, key);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QVERIFY(open(form));
    click(u"SpeedButton_Add"_s);
    // A key handled twice, say by the input and again by the window, would land the focus one
    // control too far, and the two lists would differ at that position.
    QCOMPARE(Focus_After_Each(m_window, from, Qt::Key(key)), to);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// Each form runs twice, with the keys sent to the list's grid and then to the first input of the
// editor, because a text input could swallow a letter that the grid lets through.
void CardWindowsTest::toolLettersClickTheirButtonOnce_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("fromTheEditor");
    for (const QString& form : {u"form_gift_cards"_s, u"form_promo_codes"_s}) {
        QTest::newRow(qPrintable(form + u" list")) << form << false;
        QTest::newRow(qPrintable(form + u" editor")) << form << true;
    }
}

// The letter of each tool button, with Alt, clicks it once, from the list and from an input of
// the editor, and types nothing.
void CardWindowsTest::toolLettersClickTheirButtonOnce() {
    QFETCH(QString, form);
    QFETCH(bool, fromTheEditor);
    QVERIFY(open(form));
    // The grid's name differs between the forms, so it is found by type instead.
    QWidget* control = m_window->findChild<QTableView*>();
    if (fromTheEditor) {
        click(u"SpeedButton_Add"_s);
        control = edit(form == u"form_gift_cards" ? u"Edit_KA_HAO"_s : u"Edit_MING_CHENG"_s);
    }
    const std::pair<Qt::Key, const char*> buttons[] = {
        {Qt::Key_L, "SpeedButton_List"},        {Qt::Key_A, "SpeedButton_Add"},
        {Qt::Key_E, "SpeedButton_Edit"},        {Qt::Key_D, "SpeedButton_Delete"},
        {Qt::Key_I, "SpeedButton_Print_Label"}, {Qt::Key_F, "SpeedButton_Locate"},
        {Qt::Key_S, "SpeedButton_Search"},      {Qt::Key_O, "SpeedButton_Sort"},
        {Qt::Key_R, "SpeedButton_Print"},       {Qt::Key_T, "SpeedButton_Export"},
        {Qt::Key_X, "SpeedButton_All"}};
    // Collects the mismatches instead of stopping at the first, so that a failing run names each
    // button concerned along with its click count.
    QStringList wrong;
    int tried = 0;
    for (const auto& [key, name] : buttons) {
        auto* button = m_window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        // One table serves both forms and both pages, so a button that is not there or not visible
        // is passed over rather than counted as wrong.
        if (!button || !button->isVisible())
            continue;
        ++tried;
        if (const int clicks = Clicks_Of(button, control, key, Qt::AltModifier); clicks != 1)
            wrong << u"%1: %2"_s.arg(QString::fromLatin1(name)).arg(clicks);
    }
    QCOMPARE(wrong, QStringList());
    // Keeps the skipping above from emptying the test: at least 8 of the 11 buttons in the table
    // must really have been tried.
    QVERIFY(tried >= 8);
    // In the list runs control is a table view, the cast gives null and there is no text to check.
    if (auto* e = qobject_cast<QLineEdit*>(control))
        QCOMPARE(e->text(), QString());
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// An amount saved unchanged must not undo a payment made meanwhile. Card 5 starts at 100, a till
// takes 30, and the editor, still showing 100.00, is saved with a new number; the amount must end
// at 70, not at 100.
void CardWindowsTest::untouchedAmountKeepsWhatTillsSpent() {
    exec(
        u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E, BEI_ZHU, ZHUANG_TAI) VALUES (5, 'g5', 100, 'n', 1)"_s);
    QVERIFY(open(u"form_gift_cards"_s));
    click(u"SpeedButton_Edit"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"100.00"_s);
    // A till spends 30 from the card while the editor is open.
    Database till(u"till-2"_s);
    QString error;
    QVERIFY2(till.openLike(m_f->context.db(), &error), qPrintable(error));
    till.exec(u"UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E - 30 WHERE ID=5"_s);
    type(u"Edit_KA_HAO"_s, u"g5-new"_s);
    // What counts is the difference from the loaded amount, not whether the input was touched: 100
    // typed over 100.00 is a change of 0, so 70 stays 70.
    type(u"Edit_JIN_E"_s, u"100"_s);  // retyped, but the same amount
    key(u"Edit_JIN_E"_s, Qt::Key_End);
    QCOMPARE(scalar(u"SELECT KA_HAO FROM LI_PIN_KA_BIAO WHERE ID=5"_s).toString(), u"g5-new"_s);
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=5"_s)), Money::fromUnits(70));
    QCOMPARE(scalar(u"SELECT BEI_ZHU FROM LI_PIN_KA_BIAO WHERE ID=5"_s).toString(), u"n"_s);
    // An amount the user changes is written.
    click(u"SpeedButton_Edit"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"70.00"_s);
    type(u"Edit_JIN_E"_s, u"200"_s);
    key(u"Edit_JIN_E"_s, Qt::Key_End);
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=5"_s)), Money::fromUnits(200));
}

// Each card starts at 50, and the expected amount is what is left after the payment plus the typed
// change: (50 - paid) + (typed - 50). So 20 paid and 100 typed gives 30 + 50 = 80, and 20 paid and
// 45 typed gives 30 - 5 = 25.
void CardWindowsTest::typedAmountChangesTheAmountNow_data() {
    QTest::addColumn<int>("paid");  // paid from the card on another till meanwhile
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("20 paid, topped up to 100") << 20 << u"100"_s << 80 << QString();
    QTest::newRow("nothing paid, 30 typed") << 0 << u"30"_s << 30 << QString();
    QTest::newRow("20 paid, 45 typed") << 20 << u"45"_s << 25 << QString();
    // Here 10 is left and the change is 0 - 50, which would give -40. The save is refused, so the
    // stored amount stays at 10 and the message names that 10.00.
    QTest::newRow("40 paid, emptied")
        << 40 << u"0"_s << 10
        << u"金额在此期间已变为 10.00（可能在其他电脑上），按此修改将小于0，未能保存。请核对后重新输入。"_s;
}

// The page opened at 50.00; meanwhile a till pays from the card, another page disables it and
// notes it, another renames it. The amount typed changes the amount now by what was typed
// (100 is a top-up of 50: 80.00 after a payment of 20.00); a change that the payment would
// take below zero is refused with the amount now shown, and saving again goes from there. The
// other tills' changes stay.
void CardWindowsTest::typedAmountChangesTheAmountNow() {
    QFETCH(int, paid);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);
    exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG) VALUES "
        "(1, '6900001', '商品1', 40, 100)"_s);
    exec(
        u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E, BEI_ZHU, ZHUANG_TAI) VALUES (5, 'G5', 50, 'n', 1)"_s);
    QVERIFY(open(u"form_gift_cards"_s));
    select(u"KA_HAO"_s, u"G5"_s);
    Press_Key(child<QTableView>(u"DBGrid_LI_PIN_KA_BIAO"_s), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(m_window->windowTitle(), u"编辑礼品卡"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"50.00"_s);
    Database till(u"till-2"_s);
    QString error;
    QVERIFY2(till.openLike(m_f->context.db(), &error), qPrintable(error));
    // The row with nothing paid makes no sale at all; for it only the change to the other columns
    // below happens behind the editor's back.
    if (paid) {
        AnotherTillSale sale;
        // The amount of the sale and the part taken from the card are the same, so the card loses
        // exactly the sum in paid.
        sale.amount = Money::fromUnits(paid);
        sale.giftCard = 5;
        sale.fromGiftCard = Money::fromUnits(paid);
        QVERIFY(Sell_On_Another_Till(till, sale) > 0);
    }
    // These three columns change after the editor has loaded the old values. The user alters only
    // the amount, so the save must leave all three alone; the comparisons at the end of the test
    // read them back.
    till.exec(u"UPDATE LI_PIN_KA_BIAO SET ZHUANG_TAI=0, BEI_ZHU='挂失', KA_HAO='G5-2' WHERE ID=5"_s);
    type(u"Edit_JIN_E"_s, typed);
    key(u"Edit_JIN_E"_s, Qt::Key_End);
    // Asks the database on each call, so the same check serves before and after the second save.
    const auto amount = [this] { return toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=5"_s)); };
    QCOMPARE(amount(), Money::fromUnits(stored));
    if (!message.isEmpty()) {
        QCOMPARE(m_f->prompts.messages, QStringList{message});
        QCOMPARE(m_window->windowTitle(), u"编辑礼品卡"_s);
        // After a refusal the input holds the amount as it is now, 50 - 40 = 10.00, in place of
        // the 0 that was typed.
        QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), Money::fromUnits(50 - paid).toString(2));
        QCOMPARE(m_window->focusWidget(), edit(u"Edit_JIN_E"_s));
        // The same 0 that was refused is accepted now, because the change is measured from the
        // 10.00 just shown: 10 - 10 = 0, which is not below zero.
        type(u"Edit_JIN_E"_s, u"0"_s);
        key(u"Edit_JIN_E"_s, Qt::Key_End);
        QCOMPARE(amount(), Money());
        // Drops the one expected message, so that the closing checks are the same for refused and
        // accepted rows.
        m_f->prompts.messages.clear();
    }
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_window->windowTitle(), u"礼品卡列表"_s);
    const QVariantList row = m_f->context.db()
                                 .rows(u"SELECT ZHUANG_TAI, BEI_ZHU, KA_HAO FROM LI_PIN_KA_BIAO WHERE ID=5"_s)
                                 .value(0);
    QCOMPARE(row.value(0).toInt(), 0);
    QCOMPARE(row.value(1).toString(), u"挂失"_s);
    QCOMPARE(row.value(2).toString(), u"G5-2"_s);
}

// With in-grid editing on, the amount cell typed over changes the amount now by what was
// typed, and shows the amount stored then; a change the payment meanwhile would take below
// zero is refused and the cell shows the amount now.
void CardWindowsTest::gridAmountChangesTheAmountNow() {
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (5, 'G5', 50)"_s);
    QVERIFY(open(u"form_gift_cards"_s));
    Database till(u"till-2"_s);
    QVERIFY(till.openLike(m_f->context.db()));
    // The window is already open, so the list still holds 50 while the table holds 30. The gap
    // between the two is what the test is about.
    till.exec(u"UPDATE LI_PIN_KA_BIAO SET JIN_E=JIN_E-20 WHERE ID=5"_s);
    m_window->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    auto* grid = child<QTableView>(u"DBGrid_LI_PIN_KA_BIAO"_s);
    TableQuery& list = m_window->list();
    const QModelIndex amount = list.index(list.currentRow(), list.fieldIndex(u"JIN_E"_s));
    // Typed over a displayed 50, 100 means 50 more: 30 + 50 = 80. Storing the 100 as typed would
    // give back the 20 already spent.
    QVERIFY(Type_In_Cell(grid, amount, u"100"_s));
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=5"_s)), Money::fromUnits(80));
    QCOMPARE(list.currentValue(u"JIN_E"_s).value<Money>(), Money::fromUnits(80));
    // Leaves 10 in the table while the cell shows 80. Typing 0 is then a change of -80, which
    // would end at -70, so it is refused and the cell takes over the 10.
    till.exec(u"UPDATE LI_PIN_KA_BIAO SET JIN_E=JIN_E-70 WHERE ID=5"_s);
    QVERIFY(Type_In_Cell(grid, amount, u"0"_s));
    QCOMPARE(
        m_f->prompts.messages,
        QStringList{
            u"金额在此期间已变为 10.00（可能在其他电脑上），按此修改将小于0，未能保存。请核对后重新输入。"_s});
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=5"_s)), Money::fromUnits(10));
    QCOMPARE(list.currentValue(u"JIN_E"_s).value<Money>(), Money::fromUnits(10));
}

// The editor must remember which card it was opened on. Two cards are needed: once card 6 is gone,
// card 7 is what the list stands on, and it would take the 99 if the save went by the list's
// current row.
void CardWindowsTest::editOfARowDeletedElsewhere() {
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (6, 'g6', 10)"_s);
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (7, 'g7', 20)"_s);
    QVERIFY(open(u"form_gift_cards"_s));
    select(u"KA_HAO"_s, u"g6"_s);
    click(u"SpeedButton_Edit"_s);
    Database till(u"till-2"_s);
    QString error;
    QVERIFY2(till.openLike(m_f->context.db(), &error), qPrintable(error));
    till.exec(u"DELETE FROM LI_PIN_KA_BIAO WHERE ID=6"_s);
    // A refresh meanwhile moves the list to another row; the save still aims at card 6.
    click(u"SpeedButton_All"_s);
    type(u"Edit_JIN_E"_s, u"99"_s);
    key(u"Edit_JIN_E"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{RegisterWindow::Row_Gone_Text});
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM LI_PIN_KA_BIAO"_s).toInt(), 1);
    // Card 7 still at 20 shows that the save did not fall on the wrong row; the count before it
    // shows that card 6 was not created again.
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID=7"_s)), Money::fromUnits(20));
}

// The check box for ZHUANG_TAI is loaded from the row being edited. An add that follows must start
// from enabled again, or a new code would take over the 0 of the row edited before.
void CardWindowsTest::addAfterEditingADisabledRow() {
    exec(u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, ZHUANG_TAI) VALUES (3, 'old', 0)"_s);
    QVERIFY(open(u"form_promo_codes"_s));
    click(u"SpeedButton_Edit"_s);
    QVERIFY(!child<QCheckBox>(u"CheckBox_ZHUANG_TAI"_s)->isChecked());
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);  // an edit keeps the row disabled
    QCOMPARE(scalar(u"SELECT ZHUANG_TAI FROM YOU_HUI_MA_BIAO WHERE ID=3"_s).toInt(), 0);
    click(u"SpeedButton_Add"_s);
    type(u"Edit_MING_CHENG"_s, u"new"_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(scalar(u"SELECT ZHUANG_TAI FROM YOU_HUI_MA_BIAO WHERE MING_CHENG='new'"_s).toInt(), 1);
    // The same through the add opener, which keeps what the edit loaded.
    select(u"MING_CHENG"_s, u"old"_s);
    click(u"SpeedButton_Edit"_s);
    // A separate Openers on the same context reaches the window that is already open, with its
    // editor still in edit mode; m_window then shows the add caption.
    Openers(m_f->context).Open_Promo_Codes_Add();
    QCOMPARE(m_window->windowTitle(), u"添加优惠码"_s);
    // Edit mode disables save-and-next, so switching straight from edit to add has to enable it
    // again.
    QVERIFY(child<QPushButton>(u"BitBtn_Save_New"_s)->isEnabled());
    type(u"Edit_MING_CHENG"_s, u"newer"_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(scalar(u"SELECT ZHUANG_TAI FROM YOU_HUI_MA_BIAO WHERE MING_CHENG='newer'"_s).toInt(), 1);
}

// A promo code carries either an amount off or a discount rate, never both from the editor: typing
// one sets the other to 0.00. The test follows a single code through add, edit and reload.
void CardWindowsTest::promoCodeAmountOrRate() {
    QVERIFY(open(u"form_promo_codes"_s));
    click(u"SpeedButton_Add"_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"优惠码名称不能为空。"_s});
    type(u"Edit_MING_CHENG"_s, u"vip"_s);
    type(u"Edit_TIAO_JIAN"_s, u"100"_s);
    // The rate goes in first so that there is something to drop: the 10 typed as amount next turns
    // the 90 into 0.00.
    type(u"Edit_ZHE_KOU_LV"_s, u"90"_s);
    type(u"Edit_JIN_E"_s, u"10"_s);  // the amount drops the rate
    QCOMPARE(edit(u"Edit_ZHE_KOU_LV"_s)->text(), u"0.00"_s);
    key(u"Edit_JIN_E"_s, Qt::Key_Down);
    QCOMPARE(m_window->focusWidget(), edit(u"Edit_ZHE_KOU_LV"_s));
    key(u"Edit_ZHE_KOU_LV"_s, Qt::Key_Return);  // the last input goes on to the save button
    QCOMPARE(m_window->focusWidget(), child<QWidget>(u"BitBtn_Save"_s));
    key(u"BitBtn_Save"_s, Qt::Key_Return);
    QCOMPARE(m_window->windowTitle(), u"优惠码列表"_s);
    const QString row = u"SELECT TIAO_JIAN, JIN_E, ZHE_KOU_LV FROM YOU_HUI_MA_BIAO WHERE ID="_s;
    // After the save the list stands on the new code. Its ID is kept, so later checks read the
    // same row wherever the list moves.
    const qint64 id = m_window->list().currentValue(u"ID"_s).toLongLong();
    // Gives condition, amount and rate, in that order, as Money values, so that 10 and 10.00
    // compare as equal.
    auto stored = [&] {
        const QVariantList v = m_f->context.db().rows(row + QString::number(id)).value(0);
        return QList<Money>{toMoney(v.value(0)), toMoney(v.value(1)), toMoney(v.value(2))};
    };
    QCOMPARE(stored(), (QList<Money>{Money::fromUnits(100), Money::fromUnits(10), Money()}));
    QVERIFY(child<QLabel>(u"StatusBar1_Panel1"_s)
                ->text()
                .contains(u"优惠金额：10.00    优惠折扣：0.00%    创建时间："_s));
    // A rate typed in drops the amount; an emptied condition keeps the stored one.
    click(u"SpeedButton_Edit"_s);
    type(u"Edit_ZHE_KOU_LV"_s, u"90"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"0.00"_s);
    // Unlike the rate and amount, an empty condition is not taken as zero: the 100 stored earlier
    // must still be there after the save.
    edit(u"Edit_TIAO_JIAN"_s)->clear();
    key(u"Edit_ZHE_KOU_LV"_s, Qt::Key_End);
    QCOMPARE(stored(), (QList<Money>{Money::fromUnits(100), Money(), Money::fromUnits(90)}));
    // A code the grid gave both shows the rate and no amount, as the rate is loaded last.
    exec(u"UPDATE YOU_HUI_MA_BIAO SET JIN_E=5 WHERE ID="_s + QString::number(id));
    // Reloads the list first, since the editor would otherwise be opened from a list read before
    // the update.
    click(u"SpeedButton_All"_s);
    click(u"SpeedButton_Edit"_s);
    QCOMPARE(edit(u"Edit_JIN_E"_s)->text(), u"0.00"_s);
    QCOMPARE(edit(u"Edit_ZHE_KOU_LV"_s)->text(), u"90.00"_s);
    // Leaves without saving, so the pair of values in the table is not touched by the display
    // above.
    key(u"Edit_MING_CHENG"_s, Qt::Key_Escape);
    // Codes differing only in letter case are refused.
    click(u"SpeedButton_Add"_s);
    // Blanks are cut off and case is ignored, so this equals the stored vip. The count below
    // confirms that no second row was written.
    type(u"Edit_MING_CHENG"_s, u" VIP "_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages.last(), u"优惠码已存在，请重新输入。"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM YOU_HUI_MA_BIAO"_s).toInt(), 1);
}

// The three cards are chosen so that one search text matches in two columns: 50 is the number of
// card 3 and the amount of card 1. Card 2 holds a quote, which must get through the search as
// plain text.
void CardWindowsTest::locateAndShowAll() {
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'g1', 50)"_s);
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (2, 'o''k', 20)"_s);
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (3, '50', 30)"_s);
    QVERIFY(open(u"form_gift_cards"_s));
    select(u"KA_HAO"_s, u"o'k"_s);
    // One answer for each locate below, used in this order: a match in two columns, a text with a
    // leading blank, a text with a quote, and blanks only.
    m_f->prompts.inputAnswers << u"50"_s << u" g1"_s << u"o'k"_s << u"  "_s;
    click(u"SpeedButton_Locate"_s);
    QCOMPARE(m_window->list().rowCount(), 2);  // card 50 and the card holding 50.00
    // The rows found are cards 1 and 3, so a 2 in the first column can only be the position in the
    // list, not an ID.
    QCOMPARE(m_window->list().data(m_window->list().index(1, 0), Qt::DisplayRole).toString(), u"2"_s);
    click(u"SpeedButton_Locate"_s);
    // The blank before g1 is part of the search text and is not cut off, so card g1 is not found.
    QCOMPARE(m_window->list().rowCount(), 0);
    QCOMPARE(child<QLabel>(u"StatusBar1_Panel0"_s)->text(), u"信息提示："_s);
    m_window->findChild<QAction*>(u"MenuItem_Locate"_s)->trigger();
    QCOMPARE(m_window->list().rowCount(), 1);
    click(u"SpeedButton_Locate"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{u"输入不能为空。"_s});
    click(u"SpeedButton_All"_s);
    QCOMPARE(m_window->list().rowCount(), 3);
    // The card found by the last successful locate is still the current one when all three are
    // listed again.
    QCOMPARE(m_window->list().currentValue(u"KA_HAO"_s).toString(), u"o'k"_s);
    // Sort menus come from the visible columns; row numbers stay 1, 2, 3.
    QStringList sortEntries;
    for (QAction* a : m_window->findChild<QMenu*>(u"PopupMenu_Sort"_s)->actions())
        sortEntries << a->text();
    QCOMPARE(sortEntries, (QStringList{u"序号"_s, u"创建时间"_s, u"礼品卡号"_s, u"金额"_s}));
    // Ascending by amount gives 20, 30, 50, so card 2 comes first.
    m_window->findChild<QAction*>(u"MenuItem_Sort1__JIN_E"_s)->trigger();
    QCOMPARE(m_window->list().value(0, m_window->list().fieldIndex(u"KA_HAO"_s)).toString(), u"o'k"_s);
    // Card 1, with the largest amount, is now in the third row and still shows 3: the number
    // follows the position after sorting too.
    QCOMPARE(m_window->list().data(m_window->list().index(2, 0), Qt::DisplayRole).toString(), u"3"_s);
}

void CardWindowsTest::gridMenuHintsAndRefresh() {
    for (int id : {1, 2, 3})
        exec(u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG) VALUES (%1, 'c%1')"_s.arg(id));
    QVERIFY(open(u"form_promo_codes"_s));
    // Hover hints fill the status bar; leaving restores the default texts.
    auto* panel1 = child<QLabel>(u"StatusBar1_Panel1"_s);
    // The events are sent to the button directly, so the test does not depend on where the mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(child<QWidget>(u"SpeedButton_Print_Label"_s), &enter);
    QCOMPARE(panel1->text(),
             u"点击此按钮，打印当前选择的优惠码条码标签，以方便在销售时扫描使用。快捷键：Alt+I。"_s);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(child<QWidget>(u"SpeedButton_Print_Label"_s), &leave);
    QCOMPARE(child<QLabel>(u"StatusBar1_Panel0"_s)->text(), u"信息提示："_s);
    // Go to the last and the first row.
    m_window->findChild<QAction*>(u"MenuItem_Go_To_Last"_s)->trigger();
    QCOMPARE(m_window->list().currentValue(u"MING_CHENG"_s).toString(), u"c3"_s);
    m_window->findChild<QAction*>(u"MenuItem_Go_To_First"_s)->trigger();
    QCOMPARE(m_window->list().currentValue(u"MING_CHENG"_s).toString(), u"c1"_s);
    // With in-grid editing on, a double click edits the cell, not the row; a cell keeps the
    // editor's rule on the code.
    auto* grid = child<QTableView>(u"DBGrid_YOU_HUI_MA_BIAO"_s);
    // The menu item is a switch: this trigger turns in-grid editing on, and the second one further
    // down turns it off again.
    m_window->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    emit grid->doubleClicked(grid->currentIndex());
    QCOMPARE(m_window->windowTitle(), u"优惠码列表"_s);
    TableQuery& list = m_window->list();
    const QModelIndex code = list.index(0, list.fieldIndex(u"MING_CHENG"_s));
    // C2 clashes with row 2's c2 whatever the case, and a lone blank counts as empty. Both writes
    // return false with the editor's messages, and the third, valid one reaches the table.
    QVERIFY(!list.setData(code, u"C2"_s, Qt::EditRole));
    QVERIFY(!list.setData(code, u" "_s, Qt::EditRole));
    QVERIFY(list.setData(code, u"c1-new"_s, Qt::EditRole));
    QCOMPARE(m_f->prompts.messages,
             (QStringList{u"优惠码已存在，请重新输入。"_s, u"优惠码名称不能为空。"_s}));
    QCOMPARE(scalar(u"SELECT MING_CHENG FROM YOU_HUI_MA_BIAO WHERE ID=1"_s).toString(), u"c1-new"_s);
    m_window->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    emit grid->doubleClicked(grid->currentIndex());
    QCOMPARE(m_window->windowTitle(), u"编辑优惠码"_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_Escape);
    // Delete asks first; a change made elsewhere shows when the open lists are refreshed.
    m_f->prompts.questionAnswers << true;
    m_window->findChild<QAction*>(u"MenuItem_Delete"_s)->trigger();
    QCOMPARE(m_f->prompts.questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM YOU_HUI_MA_BIAO"_s).toInt(), 2);
    // Inserted past the window, so the list does not know of it yet. The deletion left 2 rows, and
    // the refresh brings the list to 3.
    exec(u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG) VALUES (9, 'c9')"_s);
    Refresh_Open_Lists(m_f->context);
    QCOMPARE(m_window->list().rowCount(), 3);
}

// The header is compared as a whole, so the order of the columns counts as well. The gift card
// export starts with the 序号 column and the promo code export does not.
void CardWindowsTest::exportColumns_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("header");
    QTest::newRow("gift cards with ID") << u"form_gift_cards"_s << u"序号,创建时间,礼品卡号,金额"_s;
    QTest::newRow("promo codes without")
        << u"form_promo_codes"_s << u"创建时间,优惠码名称,条件>=,优惠金额,优惠折扣率%"_s;
}

void CardWindowsTest::exportColumns() {
    QFETCH(QString, form);
    QFETCH(QString, header);
    QVERIFY(open(form));
    const QString file = m_f->t.folder() + u"/list.csv"_s;
    // Queued before the click because the export asks for the file name while the click is being
    // handled.
    m_f->prompts.fileAnswers << file;
    click(u"SpeedButton_Export"_s);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Only the first line is read. It is decoded with the legacy codec rather than as UTF-8, and
    // trimming takes off the line end.
    QCOMPARE(LegacyCodec().decode(csv.readLine()).trimmed(), header);
}

void CardWindowsTest::listsAndLabelsPrint_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QStringList>("listTexts");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("labelTexts");
    QTest::newRow("gift cards")
        << u"form_gift_cards"_s
        << u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E, BEI_ZHU) VALUES (1, 'GC2024001', 100, '赠品')"_s
        << QStringList{u"礼品卡资料表"_s, u"卡号"_s,   u"金额"_s, u"备注"_s,      u"时间"_s,
                       u"GC2024001"_s,    u"100.00"_s, u"赠品"_s, u"第1页共1页"_s}
        << u"GC2024001"_s << QStringList{u"礼品卡：GC2024001"_s, u"￥：100.00"_s};
    // The label joins condition and amount into one text: TIAO_JIAN 100 and JIN_E 10 become
    // >=100-10, without the decimals that the list printout shows for the same values.
    QTest::newRow("promo codes")
        << u"form_promo_codes"_s
        << u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV) VALUES (1, 'VIP-10', 100, 10, 0)"_s
        << QStringList{u"优惠码表"_s, u"名称"_s,  u"条件"_s, u"折扣率"_s,    u"VIP-10"_s,
                       u"100.00"_s,   u"10.00"_s, u"0.00"_s, u"第1页共1页"_s}
        << u"VIP-10"_s << QStringList{u"优惠码：VIP-10"_s, u">=100-10"_s};
}

// Both printouts are rendered to PDF files in the test's folder and read back, so the check covers
// the template and the data together and not just that the calls succeed.
void CardWindowsTest::listsAndLabelsPrint() {
    QFETCH(QString, form);
    QFETCH(QString, insert);
    QFETCH(QStringList, listTexts);
    QFETCH(QString, code);
    QFETCH(QStringList, labelTexts);
    exec(insert);
    QVERIFY(open(form));
    Report list;
    QVERIFY(m_window->prepareReport(list));
    const QString listPdf = m_f->t.folder() + u"/list.pdf"_s;
    QString error;
    QVERIFY2(list.renderPdf(listPdf, &error), qPrintable(error));
    const QString listText = PdfTools::squeezed(PdfTools::pdfText(listPdf));
    // On a failure the whole extracted text is reported next to the one looked for, so the cause
    // can be seen without opening the PDF.
    for (const QString& expected : listTexts)
        QVERIFY2(listText.contains(expected), qPrintable(expected + u'\n' + listText));

    // Asks for three labels of the list's current row, the only one inserted. Each expected text
    // must therefore occur exactly three times in the label PDF.
    const MemDataset rows = m_window->spec().labels.rows(m_window->list(), 3);
    Report labels;
    QVERIFY(m_window->prepareLabels(labels, rows));
    const QString labelPdf = m_f->t.folder() + u"/labels.pdf"_s;
    QVERIFY2(labels.renderPdf(labelPdf, &error), qPrintable(error));
    // zbar reports equal symbols once; the three labels show in the texts below.
    QStringList decoded = PdfTools::decodedBarcodes(labelPdf, m_f->t.folder());
    decoded.removeDuplicates();
    QCOMPARE(decoded, QStringList{code});
    const QString labelText = PdfTools::squeezed(PdfTools::pdfText(labelPdf));
    for (const QString& expected : labelTexts)
        QCOMPARE(labelText.count(expected), 3);
}

// Starts with an empty table on purpose: with no card to print, the label button must stop at its
// message and not go on to ask for a number of labels.
void CardWindowsTest::missingTemplatesOnlySaySo() {
    QVERIFY(open(u"form_gift_cards"_s));
    click(u"SpeedButton_Print_Label"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{u"请添加要打印的礼品卡。"_s});
    QVERIFY(m_f->prompts.inputs.isEmpty());
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'g1', 5)"_s);
    // The row was inserted past the window, so the list has to be reloaded before there is a card
    // to print.
    click(u"SpeedButton_All"_s);
    // init installed both templates into this test's own folder, so removing them affects no other
    // test.
    QFile::remove(m_f->context.paths().path(u"reports\\gift_card.lrf"_s));
    QFile::remove(m_f->context.paths().path(u"reports\\Gift_Card_Label.lrf"_s));
    click(u"SpeedButton_Print"_s);
    m_f->prompts.inputAnswers << u"2"_s;
    m_window->findChild<QAction*>(u"MenuItem_Print_Label"_s)->trigger();
    QCOMPARE(m_f->prompts.inputs, QStringList{u"请输入要打印的礼品卡标签数量："_s});
    QCOMPARE(m_f->prompts.inputsNumber, QList<bool>{true});  // a box no scan answers
    // The first entry comes from the click on the empty list at the start; the other two name the
    // list template and the label template in the order they were asked for.
    QCOMPARE(m_f->prompts.messages,
             (QStringList{u"请添加要打印的礼品卡。"_s, u"找不到报表文件gift_card.lrf。"_s,
                          u"找不到报表文件Gift_Card_Label.lrf。"_s}));
    QCOMPARE(m_window->list().rowCount(), 1);
    QVERIFY(!QApplication::activeModalWidget());
}

void CardWindowsTest::unreadableTemplateIsToldInChinese_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("no permission")
        << u"no permission"_s
        << u"报表文件gift_card.lrf无法读取：没有读取此文件的权限，请检查文件的权限设置（Permission denied）"_s;
    QTest::newRow("bad bytes on line 44")
        << u"bad bytes"_s
        << u"报表文件gift_card.lrf无法读取：第 44 行：文字的编码不正确（模板应保存为 UTF-8 编码）"_s;
}

// The list printout (Alt+R) with a template the till's user may not read, or one whose bytes
// on line 44 are no UTF-8: the reason in Chinese, on the line where the fault is.
void CardWindowsTest::unreadableTemplateIsToldInChinese() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'g1', 5)"_s);
    QVERIFY(open(u"form_gift_cards"_s));
    QVERIFY(Wait_Until_Active(m_window));
    const QString path = m_f->context.paths().path(u"reports\\gift_card.lrf"_s);
    QFile file(path);
    // Read as raw bytes and split by hand, because the case for bad bytes needs control over the
    // exact line count and content.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const bool asRoot = getuid() == 0;
    if (fault == u"bad bytes") {
        // Comments before the closing tag, the 44th line with a byte UTF-8 never has.
        while (lines.last().trimmed().isEmpty())
            lines.removeLast();
        // The closing tag is taken off and put back after the padding, so the added comments stay
        // inside the document. The target line is reached only while the template has at most 43
        // lines before that tag.
        const QByteArray closing = lines.takeLast();
        while (lines.size() < 43)
            lines << "<!-- -->";
        // The 43 lines before it make this the 44th, the number the message must name. The empty
        // entry at the end makes the join finish with a line break.
        lines << "<!-- \xff -->" << closing << QByteArray();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
        file.close();
    } else {
        // The till runs as a user the file is not given to; root reads every file, so the test
        // reads it as nobody (nogroup), the folders open to pass through.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        for (const QString& folder : {m_f->t.folder(), QFileInfo(path).absolutePath()})
            QFile(folder).setPermissions(QFile(folder).permissions() | QFileDevice::ExeOther);
        // Changes only the ids used for file access. The real and effective user stay root, which
        // is why they can be set back afterwards; with the file user no longer 0, the permission
        // bits apply.
        if (asRoot) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    // The template is read while this key press is handled, so the press has to stand between
    // changing the ids and restoring them.
    Press_Key(child<QTableView>(u"DBGrid_LI_PIN_KA_BIAO"_s), Qt::Key_R, Qt::AltModifier);
    // Restored before the comparisons: a failing QCOMPARE returns at once, and cleanup and the
    // tests after it would then run with the file rights of nobody.
    if (asRoot) {
        setfsuid(0);
        setfsgid(0);
    }
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QVERIFY(!QApplication::activeModalWidget());
}

// Both windows' list and editor pages inside the main window, at 1366 x 768 and 800 x 600:
// every tool button and editor button lies inside the window.
void CardWindowsTest::screenshots() {
    exec(
        u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E, SHI_JIAN) VALUES (1, 'GC2024001', 100, CURRENT_TIMESTAMP)"_s);
    exec(
        u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E, SHI_JIAN) VALUES (2, 'GC2024002', 50, CURRENT_TIMESTAMP)"_s);
    exec(
        u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV, SHI_JIAN) "
        "VALUES (1, 'VIP-10', 100, 10, 0, CURRENT_TIMESTAMP)"_s);
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        // A maximized window would not keep a new size, so it is brought to its normal state
        // before each resize.
        main.showNormal();
        main.resize(size);
        for (const QString& form : {u"form_gift_cards"_s, u"form_promo_codes"_s}) {
            form == u"form_gift_cards" ? main.openers().Open_Gift_Cards_Window()
                                       : main.openers().Open_Promo_Codes_Window();
            auto* w = qobject_cast<RegisterWindow*>(m_f->context.windows().find(form));
            QVERIFY(w);
            for (const QString& page : {u"list"_s, u"editor"_s}) {
                // The list page comes first because it is what the opener shows; the editor is
                // then reached from its current row.
                if (page == u"editor")
                    w->findChild<QAbstractButton*>(u"SpeedButton_Edit"_s)->click();
                // Lets pending layout and show events run, so the positions measured below are
                // those of the new size and page.
                QApplication::processEvents();
                const QRect inside = main.rect();
                const auto buttons = w->findChildren<QAbstractButton*>();
                for (QAbstractButton* b : buttons) {
                    // Buttons of the page not shown are children of the window too; their
                    // positions say nothing about the visible page.
                    if (!b->isVisible())
                        continue;
                    // Button positions are relative to their parents, so they are mapped into the
                    // main window before being compared with its rectangle.
                    const QRect r(b->mapTo(&main, QPoint(0, 0)), b->size());
                    QVERIFY2(inside.contains(r),
                             qPrintable(b->objectName() + u" outside at "_s + QString::number(size.width())));
                }
                // mid(5) cuts off the leading form_, giving names such as gift_cards_list_1366.
                ShellFixture::screenshot(&main,
                                         form.mid(5) + u'_' + page + u'_' + QString::number(size.width()));
            }
            // Leaves the editor without saving before the next window or size has its turn.
            w->findChild<QAbstractButton*>(u"BitBtn_Cancel"_s)->click();
        }
    }
}

// Provides main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CardWindowsTest)
#include "card_windows_test.moc"
