/*
 * Drives the tax rates window and the tax-rate dialog through keys and clicks, then compares
 * titles, focus, recorded prompts and SQL results with what is expected. The window tests enter
 * through the fixture's opener and reach most controls by object name. The dialog tests build
 * their own TableQuery and hand it to the dialog, so they also check where that list stands after
 * a save. Both parts share the fixture that init makes, and nothing here works before it exists.
 * Rows inserted by a test go in before the window or list is opened, so that they are there when
 * it loads.
 */
#include "core/lists/SaveApart.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Tform_main.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/taxes/Tform_add_tax.h"
#include "merchandise/taxes/Tform_taxes.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// The tax rates window and the tax-rate dialog of the settings window, driven through their
// controls.
class TaxesWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addEditAndRefuse();
    void editorKeysMoveOnce_data();
    void editorKeysMoveOnce();
    void renameReachesTheItems();
    void taxMode();
    void dialogAddsInARow();
    void dialogEditsTheListsRow();
    void printout();
    void screenshots();

private:
    // Looks the window up by object name after the opener ran. A QVERIFY on the result stops a
    // test before it touches a missing window.
    Tform_taxes* open() {
        m_m->openers().Open_Taxes_Window();
        return m_m->found<Tform_taxes>(u"form_taxes"_s);
    }
    // Reads the label at the time of the call, so move the list to the wanted row first.
    QString status() { return m_m->child<QLabel>(u"StatusBar1_Panel1"_s)->text(); }

    // Made by init and dropped by cleanup. The helpers above dereference it without a check, so
    // they are valid only between the two.
    std::unique_ptr<MerchandiseFixture> m_m;
};

// Qt Test calls this before each test function and before each data row, so every row of
// editorKeysMoveOnce gets a new fixture and can expect an empty tax table.
void TaxesWindowsTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
}

// Runs after a failed check too: QVERIFY and QCOMPARE merely return from the test function, and Qt
// Test still calls this slot.
void TaxesWindowsTest::cleanup() {
    m_m.reset();
}

// One long script in which later steps rely on the rows left by earlier ones: first VAT, then GST.
// Insert saves and stays in the editor, End saves and goes back to the list, and Escape goes back
// without saving.
void TaxesWindowsTest::addEditAndRefuse() {
    auto* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"税率列表"_s);
    m_m->click(u"SpeedButton_Add"_s);
    QCOMPARE(w->windowTitle(), u"添加税率"_s);
    // The check for 13 further down shows that typing replaces this preset instead of adding to
    // it.
    QCOMPARE(m_m->edit(u"Edit_SHUI_LV"_s)->text(), u"0.00"_s);
    m_m->type(u"Edit_MING_CHENG"_s, u"VAT"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), m_m->edit(u"Edit_SHUI_LV"_s));
    m_m->type(u"Edit_SHUI_LV"_s, u"13a%"_s);  // only number keys reach the rate
    QCOMPARE(m_m->edit(u"Edit_SHUI_LV"_s)->text(), u"13"_s);
    m_m->key(u"Edit_SHUI_LV"_s, Qt::Key_Insert);
    QCOMPARE(m_m->prompts().messages, QStringList());
    // After one save the title ends in 1, and the focus is back on the name, ready for the next
    // tax.
    QCOMPARE(w->windowTitle(), u"添加税率 - 1"_s);
    QCOMPARE(w->focusWidget(), m_m->edit(u"Edit_MING_CHENG"_s));
    QCOMPARE(m_m->scalar(u"SELECT ZHUANG_TAI FROM SHUI_LV_BIAO WHERE MING_CHENG='VAT'"_s).toInt(), 1);
    // Another letter case is refused and the name emptied; a pasted rate that is no number is
    // refused with nothing written.
    m_m->type(u"Edit_MING_CHENG"_s, u"vat"_s);
    // The stored name is VAT, so vat is a duplicate only if the comparison ignores letter case.
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages, QStringList{u"此税率已存在，请重新输入。"_s});
    QCOMPARE(m_m->edit(u"Edit_MING_CHENG"_s)->text(), QString());
    m_m->type(u"Edit_MING_CHENG"_s, u"GST"_s);
    // setText goes past the key filter that held back the a and the percent sign above, so it acts
    // like a paste. The text has only digits and points, but two points make no number.
    m_m->edit(u"Edit_SHUI_LV"_s)->setText(u"1.2.3"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    // The recorded messages add up over the test, and the duplicate message is still the first
    // one, hence last().
    QCOMPARE(m_m->prompts().messages.last(), u"请输入正确的税率。"_s);
    // End was pressed in the name, so the refusal itself must have moved the focus to the field
    // that needs correcting.
    QCOMPARE(w->focusWidget(), m_m->edit(u"Edit_SHUI_LV"_s));
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 1);
    m_m->edit(u"Edit_SHUI_LV"_s)->clear();
    // GST is still in the name field from the refused save, so only the rate had to be emptied.
    m_m->key(u"Edit_SHUI_LV"_s, Qt::Key_End);
    QCOMPARE(w->windowTitle(), u"税率列表"_s);
    // A blank rate is accepted when adding and stored as NULL, not as 0.
    QVERIFY(m_m->scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE MING_CHENG='GST'"_s).isNull());
    m_m->key(u"SpeedButton_Add"_s, Qt::Key_End);  // End on the list page saves nothing
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 2);

    // Editing shows the rate as a plain number; 保存新增 is off and Insert does nothing.
    QVERIFY(w->list().locate(u"MING_CHENG"_s, u"VAT"_s));
    // The creation time was set by the save, not by the test, so the expected text takes it from
    // the list's row.
    QCOMPARE(status(),
             u"  序号：1    名称：VAT    税率：13.00%    创建时间："_s +
                 w->list().currentValue(u"SHI_JIAN"_s).toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    m_m->click(u"SpeedButton_Edit"_s);
    QCOMPARE(w->windowTitle(), u"编辑税率"_s);
    QVERIFY(w->CheckBox_Edit->isChecked());
    QCOMPARE(m_m->edit(u"Edit_SHUI_LV"_s)->text(), u"13"_s);
    QVERIFY(!m_m->child<QPushButton>(u"BitBtn_Save_New"_s)->isEnabled());
    m_m->key(u"Edit_SHUI_LV"_s, Qt::Key_Insert);
    QCOMPARE(w->windowTitle(), u"编辑税率"_s);
    m_m->type(u"Edit_SHUI_LV"_s, u"6.5"_s);
    m_m->key(u"Edit_SHUI_LV"_s, Qt::Key_Return);  // Enter in the rate goes to Save
    QCOMPARE(w->focusWidget(), m_m->child<QWidget>(u"BitBtn_Save"_s));
    m_m->key(u"BitBtn_Save"_s, Qt::Key_Return);
    QCOMPARE(w->windowTitle(), u"税率列表"_s);
    // Compared as amounts and not as text, so the number of decimals the database returns does not
    // matter.
    QCOMPARE(toMoney(m_m->scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE MING_CHENG='VAT'"_s)),
             Money::parseOrZero(u"6.5"));
    // The add opener switches a shown editor back to adding.
    m_m->click(u"SpeedButton_Edit"_s);
    m_m->openers().Open_Taxes_Add();
    QVERIFY(!w->CheckBox_Edit->isChecked());
    QCOMPARE(w->windowTitle(), u"添加税率"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_Escape);
    QCOMPARE(w->windowTitle(), u"税率列表"_s);
}

// Pairs start controls with the control one key press must lead to. The two lists match by index:
// for Enter, the second entries say that Edit_SHUI_LV leads to BitBtn_Save. Add to both lists
// together, or the comparison fails on their lengths.
void TaxesWindowsTest::editorKeysMoveOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    QTest::newRow("Enter") << int(Qt::Key_Return) << QStringList{u"Edit_MING_CHENG"_s, u"Edit_SHUI_LV"_s}
                           << QStringList{u"Edit_SHUI_LV"_s, u"BitBtn_Save"_s};
    // Down runs round: the last pair leads from BitBtn_Close1 back to the name. The Up row has no
    // start at the name, so a wrap in that direction is not covered.
    QTest::newRow("Down") << int(Qt::Key_Down)
                          << QStringList{u"Edit_MING_CHENG"_s, u"Edit_SHUI_LV"_s, u"BitBtn_Save"_s,
                                         u"BitBtn_Close1"_s}
                          << QStringList{u"Edit_SHUI_LV"_s, u"BitBtn_Save"_s, u"BitBtn_Save_New"_s,
                                         u"Edit_MING_CHENG"_s};
    QTest::newRow("Up") << int(Qt::Key_Up)
                        << QStringList{u"Edit_SHUI_LV"_s, u"BitBtn_Save"_s, u"BitBtn_Close1"_s}
                        << QStringList{u"Edit_MING_CHENG"_s, u"Edit_SHUI_LV"_s, u"BitBtn_Save_New"_s};
}

// In the editor Enter and Down go on once, Up back once; from the rate they go to the save
// button, from the save button Up goes back to the rate and from the cancel button Down to the
// name.
void TaxesWindowsTest::editorKeysMoveOnce() {
    QFETCH(int, key);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QVERIFY(open());
    m_m->click(u"SpeedButton_Add"_s);
    // The whole list of reached controls is compared at once. A key handled twice would show as a
    // focus one control too far.
    QCOMPARE(Focus_After_Each(m_m->window, from, Qt::Key(key)), to);
    QCOMPARE(m_m->prompts().messages, QStringList());
    // Some of the keys start on or arrive at the save button; moving there must not press it.
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 0);
}

void TaxesWindowsTest::renameReachesTheItems() {
    // Items refer to a tax by its name, not its ID, so a rename has to rewrite them. The item
    // below holds the old name in two letter cases and one foreign value, x, which must survive.
    m_m->exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (1, 'VAT', 13)"_s);
    m_m->exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, SHUI_LV1, SHUI_LV2, SHUI_LV3) VALUES (1, 'Vat', 'x', 'VAT')"_s);
    QVERIFY(open());
    m_m->click(u"SpeedButton_Edit"_s);
    // The new name differs from the old one only in letter case. The duplicate check must leave
    // out the row being edited, or this rename would be refused.
    m_m->type(u"Edit_MING_CHENG"_s, u"vat"_s);
    m_m->key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages, QStringList());
    // The items were rewritten apart from the window, with progress.
    QCOMPARE(m_m->prompts().progressTexts, QStringList{SaveApart::Progress_Text});
    QCOMPARE(m_m->db().rows(u"SELECT SHUI_LV1, SHUI_LV2, SHUI_LV3 FROM SHANG_PIN_BIAO"_s).first(),
             (QVariantList{u"vat"_s, u"x"_s, u"vat"_s}));
}

// The stored mode selects its button when the window is made, without writing; a click
// stores it at once.
void TaxesWindowsTest::taxMode() {
    // Has to come before the trigger below, which would refuse this update as well.
    m_m->exec(u"UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI=1"_s);
    m_m->exec(u"CREATE EXCEPTION E_MODE_LOCKED 'locked'"_s);
    // Turns an update of the mode into a database error, so a window that writes while it selects
    // the stored button is caught in the act. The exception must exist first because the trigger
    // names it.
    m_m->exec(
        u"CREATE TRIGGER T_MODE_LOCKED FOR SHUI_LV_SHE_ZHI_BIAO BEFORE UPDATE AS BEGIN "
        "EXCEPTION E_MODE_LOCKED; END"_s);
    auto* w = open();
    QVERIFY(w);
    QVERIFY(w->RadioButton_Tax_Mode1->isChecked());
    QCOMPARE(w->RadioButton_Tax_mode0->text(), u"accumulation mode"_s);
    QCOMPARE(w->RadioButton_Tax_Mode1->text(), u"accumulate mode"_s);
    QCOMPARE(m_m->prompts().messages, QStringList());
    // The click that follows has to write, so the lock goes first.
    m_m->exec(u"DROP TRIGGER T_MODE_LOCKED"_s);
    QTest::mouseClick(w->RadioButton_Tax_mode0, Qt::LeftButton);
    QCOMPARE(m_m->scalar(u"SELECT SHUI_LV_MO_SHI FROM SHUI_LV_SHE_ZHI_BIAO"_s).toInt(), 0);
    // Removing the window makes the next open build a new one, which can know the mode 0 only from
    // the database.
    delete w;
    w = open();
    QVERIFY(w->RadioButton_Tax_mode0->isChecked());
}

// In add mode with 继续添加 ticked, two taxes in a row; the list given to the dialog comes
// back on the last one.
void TaxesWindowsTest::dialogAddsInARow() {
    TableQuery taxes(m_m->db(), u"SHUI_LV_BIAO"_s);
    taxes.open();
    Tform_add_tax dialog(m_m->f->context, taxes, Tform_add_tax::Mode::Add);
    QCOMPARE(dialog.windowTitle(), u"添加税率"_s);
    QCOMPARE(dialog.BitBtn_OK->text(), u"确定"_s);
    QCOMPARE(dialog.BitBtn_Cancel->text(), u"取消"_s);
    // The dialog is not shown yet, so isVisible would be false for each of its controls. isHidden
    // tells whether a control was hidden on purpose.
    QVERIFY(!dialog.CheckBox_Not_Close->isHidden());
    QVERIFY(dialog.CheckBox_Edit->isHidden());
    dialog.CheckBox_Not_Close->setChecked(true);
    dialog.show();
    for (const auto& [name, rate] : {std::pair{u"VAT"_s, u"13"_s}, std::pair{u"GST"_s, u"6"_s}}) {
        dialog.Edit_MING_CHENG->setFocus();
        Type_Keys(dialog.Edit_MING_CHENG, name);
        // Return in the name moves on to the rate and must not accept the dialog.
        Press_Key(dialog.Edit_MING_CHENG, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.Edit_SHUI_LV);
        Type_Keys(dialog.Edit_SHUI_LV, rate);
        dialog.BitBtn_OK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Edit_MING_CHENG->text(), QString());
    }
    // The test does not reopen the list itself: the two new rows and the position on GST come from
    // the dialog's saves.
    QCOMPARE(taxes.rowCount(), 2);
    QCOMPARE(taxes.currentValue(u"MING_CHENG"_s).toString(), u"GST"_s);
    // A duplicate keeps the name typed; without 继续添加 the dialog closes after a save.
    dialog.Edit_MING_CHENG->setText(u"gst"_s);
    dialog.BitBtn_OK->click();
    QCOMPARE(m_m->prompts().messages, QStringList{u"此税率已存在，请重新输入。"_s});
    // This differs from the editor in the window, which empties a refused name.
    QCOMPARE(dialog.Edit_MING_CHENG->text(), u"gst"_s);
    dialog.CheckBox_Not_Close->setChecked(false);
    dialog.Edit_MING_CHENG->setText(u"PST"_s);
    dialog.BitBtn_OK->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // VAT, GST and PST make three; the refused gst added nothing.
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO WHERE ZHUANG_TAI=1"_s).toInt(), 3);
}

// Edit mode on the list's current row: its own name passes, a rename reaches the items, a
// blank rate keeps the stored one; the row written is the one the dialog opened on.
void TaxesWindowsTest::dialogEditsTheListsRow() {
    m_m->exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, BEI_ZHU) VALUES (1, 'VAT', 13, 'n')"_s);
    m_m->exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (2, 'GST', 6)"_s);
    // The item spells the tax in lower case, so the rename reaches it only when letter case is
    // ignored.
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, SHUI_LV2) VALUES (1, 'vat')"_s);
    TableQuery taxes(m_m->db(), u"SHUI_LV_BIAO"_s);
    taxes.open();
    QVERIFY(taxes.locate(u"ID"_s, 1));
    Tform_add_tax dialog(m_m->f->context, taxes, Tform_add_tax::Mode::Edit);
    QCOMPARE(dialog.windowTitle(), u"编辑税率"_s);
    QVERIFY(dialog.CheckBox_Not_Close->isHidden());
    QVERIFY(dialog.CheckBox_Edit->isChecked());
    QCOMPARE(dialog.Edit_MING_CHENG->text(), u"VAT"_s);
    QCOMPARE(dialog.Edit_SHUI_LV->text(), u"13"_s);
    QCOMPARE(dialog.Edit_BEI_ZHU->text(), u"n"_s);
    QVERIFY(taxes.locate(u"ID"_s, 2));  // the list moves on meanwhile
    dialog.Edit_MING_CHENG->setText(u"Vat"_s);
    // Blank means keep when editing here, while the window's add page stores NULL for it. The rate
    // is therefore still 13 below.
    dialog.Edit_SHUI_LV->clear();
    dialog.BitBtn_OK->click();
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->prompts().progressTexts, QStringList{SaveApart::Progress_Text});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_m->scalar(u"SELECT MING_CHENG FROM SHUI_LV_BIAO WHERE ID=1"_s).toString(), u"Vat"_s);
    QCOMPARE(toMoney(m_m->scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE ID=1"_s)), Money::fromUnits(13));
    // The list stood on this row when OK was clicked, so a save that followed the list's position
    // would have renamed GST.
    QCOMPARE(m_m->scalar(u"SELECT MING_CHENG FROM SHUI_LV_BIAO WHERE ID=2"_s).toString(), u"GST"_s);
    QCOMPARE(m_m->scalar(u"SELECT SHUI_LV2 FROM SHANG_PIN_BIAO"_s).toString(), u"Vat"_s);
    // The save brings the list back from row 2 to the edited row.
    QCOMPARE(taxes.currentValue(u"MING_CHENG"_s).toString(), u"Vat"_s);
    // The settings window's add button opens the dialog modally; Esc leaves it, writing nothing.
    const auto ran = onNextModal([](QDialog* d) { Press_Key(d, Qt::Key_Escape); });
    // Open returns only when the modal dialog has closed, so the Escape had to be arranged
    // beforehand. The check of ran shows that the dialog really appeared.
    Tform_add_tax::Open(m_m->f->context, taxes, Tform_add_tax::Mode::Add);
    QVERIFY(*ran);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 2);
}

// Uses a fixed creation time so the printed text is known in advance. Date and time are expected
// without a blank between them.
void TaxesWindowsTest::printout() {
    m_m->exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, SHI_JIAN) VALUES (1, '增值税', 13, "
        "'2024-05-01 09:30:00')"_s);
    auto* w = open();
    QVERIFY(w);
    const QString text = m_m->printedList(w);
    for (const QString& expected :
         {u"税率表"_s, u"名称"_s, u"税率%"_s, u"时间"_s, u"增值税"_s, u"13.00"_s, u"2024-05-0109:30:00"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    // Takes the report file away after the first printout, so the print button must name the
    // missing file in a message.
    QFile::remove(m_m->f->context.paths().path(u"reports\\taxes.lrf"_s));
    m_m->click(u"SpeedButton_Print"_s);
    QCOMPARE(m_m->prompts().messages, QStringList{u"找不到报表文件taxes.lrf。"_s});
}

void TaxesWindowsTest::screenshots() {
    m_m->exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, SHI_JIAN) VALUES (1, '增值税', 13, CURRENT_TIMESTAMP)"_s);
    m_m->exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, SHI_JIAN) VALUES (2, '消费税', 6.5, CURRENT_TIMESTAMP)"_s);
    // Uses the real main window, so the pages are shot inside the shell they are shown in.
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    const QStringList outside = shootPages(
        main, m_m->f->context, u"form_taxes"_s, [&main] { main.openers().Open_Taxes_Window(); },
        u"SpeedButton_Edit"_s, u"BitBtn_Close1"_s, u"taxes"_s);
    // The names returned by shootPages go into the failure text, so a failed run says which ones
    // are concerned.
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
    TableQuery taxes(m_m->db(), u"SHUI_LV_BIAO"_s);
    taxes.open();
    Tform_add_tax dialog(m_m->f->context, taxes, Tform_add_tax::Mode::Add);
    dialog.show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    ShellFixture::screenshot(&dialog, u"add_tax"_s);
}

// Widgets need the QApplication this macro makes. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TaxesWindowsTest)
#include "taxes_windows_test.moc"
