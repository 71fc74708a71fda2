/*
 * Drives the import window through its real widgets: buttons are clicked, the modal paste dialog
 * is answered by a callback set up beforehand, and keys go to the focused widget. A new fixture
 * with one seeded item serves each test, so counts of stored items start at 1. openFromItems
 * passes through the items window, whose list the import can then reload, while openAlone creates
 * the import window by itself. Columns arrive through the dialog with paste, or straight into the
 * table with fill. Answers to questions are queued before the click that asks, and the recorded
 * messages and questions are compared afterwards.
 */
#include "core/lists/ImportTable.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_import_mode.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/import/Tform_import_item.h"
#include "merchandise/items/Tform_items.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The item batch import window driven through its buttons, the paste dialog and its keys.
class ImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnceFromTheItemsWindow();
    void pasteAndImport();
    void editDeleteEmpty();
    void closesWithACellOpen();
    void keysActOnce();
    void refusedRowKeepsTheTable();
    void unreadCellsNamedAndLeftToMend();
    void screenshots();

private:
    // Returns null when the items window was not created, so callers check the pointer before
    // using it. Calling it again after the import window is gone, as screenshots does for its
    // second size, opens a new one.
    Tform_import_item* openFromItems() {
        m_m->openers().Open_Items_Window();
        auto* items = qobject_cast<Tform_items*>(m_m->f->context.windows().find(u"form_items"_s));
        if (!items)
            return nullptr;
        items->toolButton(u"SpeedButton_Import"_s)->click();
        return m_m->found<Tform_import_item>(u"form_import_item"_s);
    }
    // The window made directly, without the items window.
    Tform_import_item* openAlone() {
        QWidget* w = m_m->f->context.windows().create(u"form_import_item"_s, m_m->f->context);
        if (!w)
            return nullptr;
        w->show();
        return m_m->found<Tform_import_item>(u"form_import_item"_s);
    }
    QPushButton* button(const char* name) { return m_m->child<QPushButton>(QString::fromLatin1(name)); }
    // Presses the column button and pastes the text into the dialog it opens.
    void paste(const char* name, const QString& text) {
        // The callback has to be in place before the click, because the dialog runs inside the
        // click. The text is captured by value for the same deferred call.
        const auto ran = onNextModal([text](QDialog* d) {
            auto* dialog = qobject_cast<Tform_import_mode*>(d);
            QVERIFY(dialog);
            dialog->Memo1->setPlainText(text);
            dialog->BitBtn1->click();
        });
        button(name)->click();
        // Fails when the button opened no dialog, which would otherwise look like a paste that
        // succeeded.
        QVERIFY(*ran);
    }
    // Counts the seeded item too: 1 means nothing was imported, 4 means three rows went in.
    int stored() { return m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(); }
    // Edits a cell of the grid in edit mode: the text typed, then Return.
    static void typeIntoCell(QTableView* grid, int row, int column, const QString& text) {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // An item view parents its cell editors to the viewport, so the search starts there and
        // not at the grid.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(text);
        Press_Key(editor, Qt::Key_Return);
        // The delegate commits from the event loop.
        QApplication::processEvents();
        // A closed editor is released by a deferred delete, which processEvents alone may leave
        // pending. Flushing it here keeps the next call's findChild from picking up the old
        // editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives three rows, E1 to E3, without the dialog. The barcodes go first because they set the
    // number of rows; pasteColumn returns an empty string on success. Row 0 is selected so that
    // the buttons and keys have a row to act on.
    void fill(Tform_import_item* w) {
        QCOMPARE(w->table().pasteColumn(u"tiaoma"_s, u"E1\nE2\nE3\n"_s), QString());
        QCOMPARE(w->table().pasteColumn(u"pinming"_s, u"甲\n乙\n丙\n"_s), QString());
        w->grid()->selectRow(0);
    }

    std::unique_ptr<MerchandiseFixture> m_m;
};

void ImportWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (1, '6901234567890', '可乐')"_s);
    // The seeded item took ID 1 by hand, so the generator is moved up to match. Imported items
    // then get IDs from 2, which lets later queries pick them with ID>1.
    m_m->exec(u"SET GENERATOR S_SHANG_PIN_BIAO_ID TO 1"_s);
}

void ImportWindowTest::cleanup() {
    // The windows go before the fixture they were created from. Where a test already closed one,
    // find gives null and the delete does nothing.
    for (const QString& name : {u"form_import_item"_s, u"form_items"_s})
        delete m_m->f->context.windows().find(name);
    m_m.reset();
}

void ImportWindowTest::opensOnceFromTheItemsWindow() {
    Tform_import_item* w = openFromItems();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"批量导入商品资料"_s);
    auto* items = m_m->f->context.windows().find(u"form_items"_s);
    // Second click with the window already open; it must bring up the same window again.
    qobject_cast<Tform_items*>(items)->toolButton(u"SpeedButton_Import"_s)->click();
    // Counted over the application's top-level widgets, since a lookup by name yields a single
    // window even if two existed.
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += top->objectName() == u"form_import_item" ? 1 : 0;
    QCOMPARE(windows, 1);
    // The fourteen column buttons in order; the profit rate's is hidden.
    QStringList captions;
    for (const char* name :
         {"BitBtn_TIAO_MA", "BitBtn_PIN_MING", "BitBtn_LING_SHOU_JIA", "BitBtn_HUI_YUAN_JIA",
          "BitBtn_PI_FA_JIA", "BitBtn_JIN_JIA", "BitBtn_KU_CUN_SHU_LIANG", "BitBtn_KU_CUN_XIA_XIAN",
          "BitBtn_TI_CHENG", "BitBtn_JI_FEN", "BitBtn_GONG_YING_SHANG", "BitBtn_DAN_WEI", "BitBtn_GUI_GE",
          "BitBtn_LEI_BIE"}) {
        QVERIFY(button(name)->isVisible());
        captions << button(name)->text();
    }
    QCOMPARE(captions.first(), u"1.导入条码"_s);
    QCOMPARE(captions.last(), u"14.导入类别"_s);
    QVERIFY(!button("BitBtn_LI_RUN_LV")->isVisible());
    QVERIFY(m_m->child<QCheckBox>(u"CheckBox_Bu_Chong_Fu"_s)->isChecked());
    QCOMPARE(m_m->child<QCheckBox>(u"CheckBox_Bu_Chong_Fu"_s)->text(), u"不导入已存在的条码"_s);
}

// The refusals, the paste dialog, the buttons following the row, then the import: existing and
// repeated barcodes skipped, the open items list reloaded on its list page, the window closed.
void ImportWindowTest::pasteAndImport() {
    Tform_import_item* w = openFromItems();
    QVERIFY(w);
    auto* items = qobject_cast<Tform_items*>(m_m->f->context.windows().find(u"form_items"_s));
    // Page index 1 is made current before the import, so that the check on listPage at the end
    // covers what the import does to the page shown.
    items->pages()->setCurrentIndex(1);
    const int listed = items->list().rowCount();
    // With no rows yet, a column other than the barcodes is refused, and so is the import itself.
    // The two messages are compared in click order.
    button("BitBtn_PIN_MING")->click();
    button("BitBtn_OK")->click();
    QCOMPARE(m_m->prompts().messages, (QStringList{u"请先导入条码。"_s, u"要导入的商品资料为空。"_s}));
    m_m->prompts().messages.clear();

    // The dialog refuses an empty paste and stays open; then takes the barcodes.
    const auto ran = onNextModal([this](QDialog* d) {
        auto* dialog = qobject_cast<Tform_import_mode*>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"添加数据"_s);
        QCOMPARE(dialog->Panel1->text(), u"请粘贴要导入的条码列表："_s);
        QCOMPARE(dialog->Edit1->text(), u"shangpinbiao"_s);
        QCOMPARE(dialog->Edit2->text(), u"tiaoma"_s);
        // Spaces and a line break count as empty. The dialog stays open after the refusal, so the
        // same callback can go on and enter real barcodes.
        dialog->Memo1->setPlainText(u"  \n"_s);
        dialog->BitBtn1->click();
        QCOMPARE(m_m->prompts().messages, QStringList{u"要忖入的数据为空，请添加"_s});
        QVERIFY(dialog->isVisible());
        // One new barcode, the same one in lower case, and the seeded one. With the checkbox
        // ticked by default only F1 is imported, which takes the stored count from 1 to 2.
        dialog->Memo1->setPlainText(u"F1\nf1\n6901234567890\n"_s);
        dialog->BitBtn1->click();
    });
    button("BitBtn_TIAO_MA")->click();
    QVERIFY(*ran);
    QCOMPARE(w->table().rows(), 3);
    // A column's button is disabled once the current row has a value in that column; the price is
    // still empty, so its button stays enabled.
    QVERIFY(!button("BitBtn_TIAO_MA")->isEnabled());
    QVERIFY(button("BitBtn_LING_SHOU_JIA")->isEnabled());

    m_m->prompts().messages.clear();
    const auto refused = onNextModal([this](QDialog* d) {
        auto* dialog = qobject_cast<Tform_import_mode*>(d);
        // Two lines for three rows: the paste is refused as a whole, and the dialog stays open for
        // the corrected text below.
        dialog->Memo1->setPlainText(u"1\n2"_s);
        dialog->BitBtn1->click();
        QCOMPARE(m_m->prompts().messages, QStringList{u"要导入的数据行小于首列数据行，请重新输入"_s});
        QVERIFY(dialog->isVisible());
        dialog->Memo1->setPlainText(u"5.5\n¥6\n1"_s);
        dialog->BitBtn1->click();
    });
    button("BitBtn_LING_SHOU_JIA")->click();
    QVERIFY(*refused);
    paste("BitBtn_PIN_MING", u"芒果干\n芒果干二\n可乐\n"_s);
    QVERIFY(!button("BitBtn_LING_SHOU_JIA")->isEnabled());
    QVERIFY(!button("BitBtn_PIN_MING")->isEnabled());
    QVERIFY(button("BitBtn_TI_CHENG")->isEnabled());
    // Column 0 holds the row's position counted from 1, so model row 1 shows 2.
    QCOMPARE(w->grid()->model()->data(w->grid()->model()->index(1, 0)).toInt(), 2);

    // Answering no leaves the database at the one seeded item and keeps the window usable for the
    // second attempt.
    m_m->prompts().questionAnswers = {false};
    button("BitBtn_OK")->click();
    QCOMPARE(m_m->prompts().questions, QStringList{u"确认导入 ？"_s});
    QCOMPARE(stored(), 1);
    m_m->prompts().questionAnswers = {true};
    button("BitBtn_OK")->click();
    // The questions were not cleared in between, so the list holds the refused one and the
    // accepted one.
    QCOMPARE(m_m->prompts().questions.size(), 2);
    QCOMPARE(stored(), 2);
    QCOMPARE(m_m->scalar(u"SELECT LING_SHOU_JIA FROM SHANG_PIN_BIAO WHERE TIAO_MA='F1'"_s).toDouble(), 5.5);
    QCOMPARE(m_m->scalar(u"SELECT ZHUANG_TAI FROM SHANG_PIN_BIAO WHERE TIAO_MA='F1'"_s).toInt(), 1);
    QCOMPARE(items->list().rowCount(), listed + 1);
    QCOMPARE(items->pages()->currentWidget(), items->listPage());
    // The window disappears through the event loop after the click returns, hence the retrying
    // check.
    QTRY_VERIFY(!m_m->f->context.windows().find(u"form_import_item"_s));
    // The list was last cleared before the price paste, so the single message is the refusal of
    // the two-line text; the import added none.
    QCOMPARE(m_m->prompts().messages.size(), 1);
}

// Cell editing refuses a price that is no number; delete and empty ask first.
void ImportWindowTest::editDeleteEmpty() {
    Tform_import_item* w = openAlone();
    QVERIFY(w);
    fill(w);
    QVERIFY(Wait_Until_Active(w));
    QTableView* grid = w->grid();
    // Columns are looked up by field name, which keeps the test independent of their order in the
    // grid.
    const int price = w->table().columnOf(u"LING_SHOU_JIA"_s);
    w->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    const auto typeInto = [grid](int row, int column, const QString& text) {
        typeIntoCell(grid, row, column, text);
    };
    typeInto(0, price, u"abc"_s);
    // The message may come after the editor has closed, so it is waited for.
    QTRY_COMPARE(m_m->prompts().messages, QStringList{u"“abc”不是数字，请重新输入"_s});
    // The refused text must not reach the table: the cell stays as unfilled as it was before the
    // edit.
    QVERIFY(!w->table().cell(0, u"LING_SHOU_JIA"_s).isValid());
    typeInto(0, price, u"7.5"_s);
    // The grid shows prices with two decimals, so 7.5 reads 7.50. The message count stays at 1
    // because this edit is accepted.
    QCOMPARE(grid->model()->data(grid->model()->index(0, price)).toString(), u"7.50"_s);
    QCOMPARE(m_m->prompts().messages.size(), 1);
    // The position column cannot be edited.
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    w->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();

    // Row 1 is E2. After the deletion E3 moves up from index 2 to index 1, which the cell text
    // below confirms.
    grid->selectRow(1);
    m_m->prompts().questionAnswers = {true};
    button("BitBtn_Delete")->click();
    QCOMPARE(m_m->prompts().questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(w->table().rows(), 2);
    QCOMPARE(w->table().cellText(1, u"TIAO_MA"_s), u"E3"_s);
    grid->selectRow(0);
    QVERIFY(!button("BitBtn_TIAO_MA")->isEnabled());
    // Answers are used in order: the button is told no and both rows stay, then the menu item is
    // told yes and the table is emptied.
    m_m->prompts().questionAnswers = {false, true};
    button("BitBtn_Empty")->click();
    QCOMPARE(w->table().rows(), 2);
    w->findChild<QAction*>(u"MenuItem_Empty"_s)->trigger();
    // Skips the deletion question recorded earlier; the button and the menu item must ask the same
    // thing.
    QCOMPARE(m_m->prompts().questions.mid(1), (QStringList{u"确认清空 ？"_s, u"确认清空 ？"_s}));
    QCOMPARE(w->table().rows(), 0);
    // With no rows left no column counts as filled, so each visible button must be enabled again,
    // the barcode button included.
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->objectName().startsWith(u"BitBtn_") && b->isVisible())
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }
}

// Closing the window while a cell is being edited drops the edit.
void ImportWindowTest::closesWithACellOpen() {
    Tform_import_item* w = openAlone();
    QVERIFY(w);
    fill(w);
    QVERIFY(Wait_Until_Active(w));
    w->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    const QModelIndex cell = w->grid()->model()->index(0, w->table().columnOf(u"PIN_MING"_s));
    w->grid()->setCurrentIndex(cell);
    w->grid()->edit(cell);
    // The editor is found through the focus, which works only in an active window; that is why the
    // test waits for activation first.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(u"丁"_s);
    // Deleted while the editor still holds the focus and uncommitted text, so the destructors run
    // in the middle of an edit.
    delete w;
    QVERIFY(!m_m->f->context.windows().find(u"form_import_item"_s));
}

// Alt+D, Alt+E and Enter each ask their question once; Esc closes the window.
void ImportWindowTest::keysActOnce() {
    Tform_import_item* w = openAlone();
    QVERIFY(w);
    fill(w);
    QVERIFY(Wait_Until_Active(w));
    w->grid()->setFocus();
    // No answers are queued in this test. The row count and stored count after the loop show that
    // none of the three questions changed anything, so all the keys can share one table.
    const std::pair<QKeyCombination, QString> keys[] = {
        {Qt::ALT | Qt::Key_D, u"删除记录 ？"_s},
        {Qt::ALT | Qt::Key_E, u"确认清空 ？"_s},
        {QKeyCombination(Qt::Key_Return), u"确认导入 ？"_s},
    };
    // The recorded questions are cleared for each key, so a list of exactly one entry proves that
    // the key asked once.
    for (const auto& [key, question] : keys) {
        m_m->prompts().questions.clear();
        // A mnemonic clicks its button after the button's click animation; Press_Key waits for it.
        Press_Key(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QCOMPARE(m_m->prompts().questions, QStringList{question});
        // Asked once: nothing the key set going asks again.
        QVERIFY(Run_Queued_Events());
        QCOMPARE(m_m->prompts().questions, QStringList{question});
    }
    QCOMPARE(w->table().rows(), 3);
    QCOMPARE(stored(), 1);
    Press_Key(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!m_m->f->context.windows().find(u"form_import_item"_s));
}

// Without the items window: a row the database refuses imports nothing and keeps the window
// with its table and caption; put right, the import goes through.
void ImportWindowTest::refusedRowKeepsTheTable() {
    // The exception must exist before the trigger that names it. The trigger rejects only the name
    // 乙, which fill puts in the second row, hence 第2行 and E2 in the expected message.
    m_m->exec(u"CREATE EXCEPTION E_NO_BAD 'bad item'"_s);
    m_m->exec(
        u"CREATE TRIGGER T_NO_BAD FOR SHANG_PIN_BIAO BEFORE INSERT AS BEGIN "
        u"IF (NEW.PIN_MING = '乙') THEN EXCEPTION E_NO_BAD; END"_s);
    Tform_import_item* w = openAlone();
    QVERIFY(w);
    fill(w);
    m_m->prompts().questionAnswers = {true};
    button("BitBtn_OK")->click();
    QCOMPARE(m_m->prompts().messages.size(), 1);
    QVERIFY2(m_m->prompts().messages.first().startsWith(u"第2行（条码E2）不能导入："_s),
             qPrintable(m_m->prompts().messages.first()));
    // The first row, E1, was acceptable but must not stay in the database either.
    QCOMPARE(stored(), 1);
    QCOMPARE(w->table().rows(), 3);
    QCOMPARE(w->table().cellText(1, u"PIN_MING"_s), u"乙"_s);
    QCOMPARE(w->windowTitle(), u"批量导入商品资料"_s);
    QVERIFY(m_m->f->context.windows().find(u"form_import_item"_s));
    // With the trigger gone the untouched table is imported again: the seeded item plus three rows
    // makes 4. The answer is queued anew for the second question.
    m_m->exec(u"DROP TRIGGER T_NO_BAD"_s);
    m_m->prompts().questionAnswers = {true};
    button("BitBtn_OK")->click();
    QCOMPARE(stored(), 4);
    QTRY_VERIFY(!m_m->f->context.windows().find(u"form_import_item"_s));
}

// Prices pasted from a spreadsheet: the forms a price list shows are read, a cell that is no
// number is named when pasted and its row is left out of the import, alone in the window to be
// mended; mended, it goes in and the window closes.
void ImportWindowTest::unreadCellsNamedAndLeftToMend() {
    Tform_import_item* w = openFromItems();
    QVERIFY(w);
    paste("BitBtn_TIAO_MA", u"G1\nG2\nG3\nG4\n"_s);
    paste("BitBtn_PIN_MING", u"甲\n乙\n丙\n丁\n"_s);
    QVERIFY(m_m->prompts().messages.isEmpty());
    paste("BitBtn_LING_SHOU_JIA", u"1,280.00\n¥5\n八元\n１２\n"_s);
    QCOMPARE(m_m->prompts().messages,
             QStringList{ImportTable::Paste_Unread_Head + u"\n第3行“零售价”的“八元”不是数字"_s});
    // The text stays in the cell as pasted, so the user can see what has to be mended.
    QCOMPARE(w->table().cellText(2, u"LING_SHOU_JIA"_s), u"八元"_s);
    m_m->prompts().messages.clear();

    m_m->prompts().questionAnswers = {true};
    button("BitBtn_OK")->click();
    // The seeded item plus G1, G2 and G4 makes 4; one unreadable row does not hold back the
    // others, unlike a row the database refuses.
    QCOMPARE(stored(), 4);
    QStringList prices;
    for (const QVariantList& row :
         m_m->db().rows(u"SELECT TIAO_MA, LING_SHOU_JIA FROM SHANG_PIN_BIAO WHERE ID>1 ORDER BY ID"_s))
        prices << row.at(0).toString() + u'|' + toMoney(row.at(1)).toString(2);
    QCOMPARE(prices, (QStringList{u"G1|1280.00"_s, u"G2|5.00"_s, u"G4|12.00"_s}));
    // The imported rows have left the table, so the remaining row is now numbered 1 where the
    // paste message called it row 3.
    QCOMPARE(m_m->prompts().messages,
             QStringList{BatchImportWindow::Unread_Rows_Left + u"\n第1行“零售价”的“八元”不是数字"_s});
    QVERIFY(m_m->f->context.windows().find(u"form_import_item"_s));
    QCOMPARE(w->table().rows(), 1);
    QCOMPARE(w->table().cellText(0, u"TIAO_MA"_s), u"G3"_s);

    QVERIFY(Wait_Until_Active(w));
    w->findChild<QAction*>(u"MenuItem_Edit_Mode"_s)->trigger();
    // A full-width digit typed into the cell is read like a pasted one, which makes the row
    // importable as 8.
    typeIntoCell(w->grid(), 0, w->table().columnOf(u"LING_SHOU_JIA"_s), u"８"_s);
    QVERIFY(w->table().rowReadable(0));
    m_m->prompts().messages.clear();
    m_m->prompts().questionAnswers = {true};
    button("BitBtn_OK")->click();
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(toMoney(m_m->scalar(u"SELECT LING_SHOU_JIA FROM SHANG_PIN_BIAO WHERE TIAO_MA='G3'"_s)),
             Money::fromUnits(8));
    QTRY_VERIFY(!m_m->f->context.windows().find(u"form_import_item"_s));
}

// The window in the main window at 1366 x 768 and 800 x 600 with its buttons inside, and the
// paste dialog over it.
void ImportWindowTest::screenshots() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        // The main window may have been shown maximised; a size holds only in the normal state.
        main.showNormal();
        main.resize(size);
        Tform_import_item* w = openFromItems();
        QVERIFY(w);
        ImportTable& t = w->table();
        t.pasteColumn(u"tiaoma"_s, u"6920000000101\n6920000000102\n6920000000103\n"_s);
        t.pasteColumn(u"pinming"_s, u"康师傅红烧牛肉面 五连包\n农夫山泉 550ml\n乐事薯片 原味 75g\n"_s);
        t.pasteColumn(u"lingshoujia"_s, u"15.5\n2\n7.5\n"_s);
        t.pasteColumn(u"jinjia"_s, u"11\n1.2\n5.8\n"_s);
        t.pasteColumn(u"danwei"_s, u"包\n瓶\n袋\n"_s);
        t.pasteColumn(u"leibie"_s, u"方便食品\n饮料\n零食\n"_s);
        w->grid()->selectRow(0);
        // Lets the resize and layout take effect before button positions are measured.
        QApplication::processEvents();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->isVisible()) {
                // mapTo needs the main window to be an ancestor of the button, so the check also
                // depends on the import window being embedded in it. Buttons not visible are
                // passed over.
                const QRect r(b->mapTo(&main, QPoint(0, 0)), b->size());
                QVERIFY2(main.rect().contains(r),
                         qPrintable(b->objectName() + u" outside at "_s + QString::number(size.width())));
            }
        }
        ShellFixture::screenshot(&main, u"item_import_"_s + QString::number(size.width()));
        // The dialog drawn over the main window, centred as it shows.
        const auto shot = onNextModal([size, &main](QDialog* d) {
            qobject_cast<Tform_import_mode*>(d)->Memo1->setPlainText(u"3.5\n2.8\n6\n"_s);
            // Without this variable no composed picture is written; the dialog is still opened,
            // filled and dismissed.
            const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
            if (!dir.isEmpty()) {
                // grab renders only the main window's own widgets. The dialog is a separate
                // top-level window and is painted on top, centred: a dialog 400 wide on a picture
                // 1366 wide starts at x = 483.
                QPixmap picture = main.grab();
                QPainter painter(&picture);
                painter.drawPixmap((picture.width() - d->width()) / 2, (picture.height() - d->height()) / 2,
                                   d->grab());
                painter.end();
                picture.save(dir + u"/item_import_paste_"_s + QString::number(size.width()) + u".png"_s);
            }
            // Ends the modal dialog without pasting; the click that opened it can then return.
            d->reject();
        });
        button("BitBtn_HUI_YUAN_JIA")->click();
        QVERIFY(*shot);
        w->close();
        // The closed window must really be gone before the next size, so that openFromItems builds
        // a new one with an empty table.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Creates a QApplication, which the widgets need; the moc include below is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
