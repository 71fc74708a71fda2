#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/Tform_main.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/items/ItemEditorPage.h"
#include "merchandise/items/Tform_filter.h"
#include "merchandise/items/Tform_items.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "merchandise/taxes/TaxStore.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The item catalogue window driven through its controls and keys.
class ItemsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openersAndRights();
    void listPage();
    void gridByKeys_data();
    void gridByKeys();
    void stockColours();
    void findFiltersExactly();
    void lowStock_data();
    void lowStock();
    void categoryFilterWithAQuote();
    void hiddenFilterLists();
    void addEditCopyByKeys();
    void enterFromTheCategoryToSave();
    void backOnTheListTheGridHasTheItem_data();
    void backOnTheListTheGridHasTheItem();
    void editorKeysMoveOnce_data();
    void editorKeysMoveOnce();
    void pageKeysPressTheirButtonOnce_data();
    void pageKeysPressTheirButtonOnce();
    void refusalsKeepThePage();
    void editAfterTheListMovedWritesTheLoadedItem();
    void editWhileAnotherTillSells();
    void pageOpenBeforeAnotherTillRenames_data();
    void pageOpenBeforeAnotherTillRenames();
    void repeatButtonAndPicker();
    void pickListsAndTaxes();
    void priceColours();
    void batchResetOnAFoundList();
    void batchResetRefused();
    void deleteAsks();
    void longListCountsAtOnce();
    void openingReadsTheFirstRowsOnly_data();
    void openingReadsTheFirstRowsOnly();
    void showAllAfterADeepFind();
    void itemsAddedElsewhereAreCountedAndNumbered_data();
    void itemsAddedElsewhereAreCountedAndNumbered();
    void sortRightAfterOpening();
    void screenshots();

private:
    QTableView* grid() { return m_m->child<QTableView>(u"DBGrid_SHANG_PIN_BIAO"_s); }
    QStringList barcodes(Tform_items* w) {
        QStringList out;
        const TableQuery& q = w->list();
        for (int r = 0; r < q.rowCount(); ++r)
            out << q.value(r, q.fieldIndex(u"TIAO_MA"_s)).toString();
        return out;
    }
    QVariant stored(int id, const char* column) {
        return m_m->scalar(u"SELECT "_s + QLatin1StringView(column) + u" FROM SHANG_PIN_BIAO WHERE ID="_s +
                           QString::number(id));
    }
    QString status0() { return m_m->window->findChild<QLabel*>(u"StatusBar1_Panel0"_s)->text(); }
    // Red pixels in the grid's row.
    bool rowIsRed(int row) {
        QTableView* g = grid();
        const QRect r = g->visualRect(g->model()->index(row, 3));
        const QImage shot = g->viewport()->grab(r).toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    }
    void selectRow(Tform_items* w, int id) { QVERIFY(w->list().locate(u"ID"_s, id)); }
    // The window open on its list, active, so that focus moves as typed.
    Tform_items* open() {
        m_m->openers().Open_Items_Window();
        auto* w = m_m->found<Tform_items>(u"form_items"_s);
        if (w) {
            w->activateWindow();
            if (!Wait_Until_Active(w))
                qWarning("the items window is not active");
        }
        return w;
    }
    void addItem(int id, const QString& barcode, const QString& name, const QString& category, double stock,
                 double minimum = 0, double price = 10, double purchase = 6) {
        m_m->exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, DAN_WEI, GUI_GE, GONG_YING_SHANG, "
            u"KU_CUN_SHU_LIANG, KU_CUN_XIA_XIAN, LING_SHOU_JIA, JIN_JIA, HUI_YUAN_JIA, PI_FA_JIA, "
            u"XIAO_SHOU_SHU_LIANG, SHI_JIAN) VALUES (?, ?, ?, ?, '瓶', '500ml', '华联供应', ?, ?, ?, ?, 0, "
            u"?, 3, '2024-03-01 08:00:00')"_s,
            {id, barcode, name, category, stock, minimum, price, purchase, price});
    }

    std::unique_ptr<MerchandiseFixture> m_m;
};

void ItemsWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    registerSaleDialogs(m_m->f->context);
    m_m->exec(u"UPDATE SHU_XING_BIAO SET LEI_BIE=?"_s, {u"饮料\r\n零食\r\nO'Neil's\r\n"_s});
    m_m->exec(u"SET GENERATOR S_SHANG_PIN_BIAO_ID TO 4"_s);
    addItem(1, u"6901234567890"_s, u"可口可乐 500ml"_s, u"饮料"_s, 24);
    addItem(2, u"6901234567891"_s, u"百事可乐 500ml"_s, u"饮料"_s, 0, 5);
    addItem(3, u"6920000000001"_s, u"乐事薯片 原味"_s, u"零食"_s, -2, 0, 7.5, 7.5);
    addItem(4, u"6920000000002"_s, u"O'Neil's 饼干"_s, u"O'Neil's"_s, 12, 5, 12.8, 8);
}

void ItemsWindowTest::cleanup() {
    m_m.reset();
}

void ItemsWindowTest::openersAndRights() {
    m_m->exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_SHANG_PIN_GUAN_LI) VALUES (30, 'clerk', 0)"_s);
    Tform_main main(m_m->f->context);
    m_m->f->context.session().Current_User_Code = u"clerk"_s;
    QVERIFY(main.openAndShow());
    main.openers().Open_Items_Window();
    QCOMPARE(m_m->prompts().messages,
             QStringList{u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s});
    QVERIFY(!m_m->f->context.windows().find(u"form_items"_s));
    m_m->f->context.session().Current_User_Code = u"admin"_s;
    main.openers().Open_Items_Add();
    auto* w = m_m->found<Tform_items>(u"form_items"_s);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"添加商品"_s);
    QCOMPARE(w->focusWidget(), w->page().Edit_Tiao_Ma);
    QCOMPARE(main.menuItem(u"MenuItem_Item_Window"_s)->text(), u"添加商品"_s);
    // The hidden inputs stay hidden; the launcher of a registered window is shown.
    QVERIFY(!w->page().ComboBox_SHUI_LV1->isVisible());
    QVERIFY(!w->page().Edit_Yuan_Gong_Jia->isVisible());
    QVERIFY(w->toolButton(u"SpeedButton_Import"_s)->isVisible());
    main.openers().Open_Items_Window();
    QCOMPARE(main.menuItem(u"MenuItem_Item_Window"_s)->text(), u"商品列表"_s);
    // Esc on the list page closes the window.
    m_m->key(u"DBGrid_SHANG_PIN_BIAO"_s, Qt::Key_Escape);
    QTRY_VERIFY(!m_m->f->context.windows().find(u"form_items"_s));
}

void ItemsWindowTest::listPage() {
    Tform_items* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"商品列表"_s);
    QAbstractItemModel* model = grid()->model();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"序号"_s);
    // The ID column shows row numbers, also after a sort.
    m_m->key(u"DBGrid_SHANG_PIN_BIAO"_s, Qt::Key_End);
    w->findChild<QMenu*>(u"PopupMenu_Sort"_s)
        ->findChild<QAction*>(u"MenuItem_Sort__LING_SHOU_JIA"_s)
        ->trigger();
    QCOMPARE(barcodes(w).first(), u"6920000000001"_s);
    QCOMPARE(model->data(model->index(0, 0)).toString(), u"1"_s);
    const int price = w->list().fieldIndex(u"LING_SHOU_JIA"_s);
    QCOMPARE(model->data(model->index(0, price)).toString(), u"7.50"_s);
    QCOMPARE(status0(), u"共计：4 项  "_s);
    // The picture is not read; the profit rate is read but not shown.
    QCOMPARE(w->list().fieldIndex(u"TU_PIAN"_s), -1);
    QVERIFY(grid()->isColumnHidden(w->list().fieldIndex(u"LI_RUN_LV"_s)));
    // Enter in the list goes on to the next control.
    m_m->key(u"DBGrid_SHANG_PIN_BIAO"_s, Qt::Key_Return);
    QVERIFY(w->focusWidget() != grid());
    // The list button on the list page shows all, keeping the sort.
    w->toolButton(u"SpeedButton_List"_s)->click();
    QCOMPARE(barcodes(w).first(), u"6920000000001"_s);
}

void ItemsWindowTest::gridByKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The list is worked from the keyboard alone: Tab from the tool bar reaches the grid and leaves
// it again, the arrows move the row, and the menu key opens the grid's menu at that row, whose
// entries run on the current item.
void ItemsWindowTest::gridByKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Tform_items* w = open();
    QVERIFY(w);
    QCOMPARE(QApplication::focusWidget(), grid());
    w->toolButton(u"SpeedButton_All"_s)->setFocus();
    QStringList visited;
    for (int i = 0; i < 20 && QApplication::focusWidget() != grid(); ++i) {
        Press_At_Focus(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QVERIFY2(QApplication::focusWidget() == grid(), qPrintable(visited.join(u", ")));
    Press_At_Focus(Qt::Key_Down);
    QCOMPARE(grid()->currentIndex().row(), 1);
    Press_At_Focus(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != grid());
    Press_At_Focus(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid());
    QCOMPARE(grid()->currentIndex().row(), 1);
    // The menu opens at the current row; its 删除, chosen by keys, asks about that item.
    Press_At_Focus(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PopupMenu_DBGrid"_s);
    const QRect row = grid()->visualRect(grid()->currentIndex());
    const int rowTop = grid()->viewport()->mapToGlobal(row.topLeft()).y();
    QVERIFY2(qAbs(menu->geometry().top() - rowTop) <= 2 * row.height(),
             qPrintable(u"the menu opens at %1, the row at %2"_s.arg(menu->geometry().top()).arg(rowTop)));
    m_m->prompts().questionAnswers << false;
    for (int i = 0; i < 3; ++i)
        Press_At_Focus(Qt::Key_Down);
    Press_At_Focus(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_m->prompts().questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 4);
}

void ItemsWindowTest::stockColours() {
    Tform_items* w = open();
    m_m->window->show();
    QApplication::processEvents();
    QVERIFY(!rowIsRed(0));
    QVERIFY(rowIsRed(1));  // stock 0
    QVERIFY(rowIsRed(2));  // stock -2
    w->CheckBox_Low_Red_Color->click();
    QApplication::processEvents();
    QVERIFY(!rowIsRed(1));
}

void ItemsWindowTest::findFiltersExactly() {
    Tform_items* w = open();
    selectRow(w, 3);
    m_m->prompts().inputAnswers = {u"O'Neil's 饼干"_s, u"   "_s, u"o'neil's 饼干"_s};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    QCOMPARE(m_m->prompts().inputs.last(), u"请输入查找的条码或品名："_s);
    // It asks for a barcode: a scan may answer it.
    QVERIFY(m_m->prompts().inputsCode.last());
    QCOMPARE(barcodes(w), QStringList{u"6920000000002"_s});
    QCOMPARE(status0(), u"共计：1 项  "_s);
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    QCOMPARE(m_m->prompts().messages, QStringList{u"输入不能为空。"_s});
    QCOMPARE(barcodes(w).size(), 1);
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    QCOMPARE(barcodes(w), QStringList());
    // Show all comes back to the item shown last (none now): the first row.
    w->toolButton(u"SpeedButton_All"_s)->click();
    QCOMPARE(barcodes(w).size(), 4);
    selectRow(w, 3);
    w->toolButton(u"SpeedButton_All"_s)->click();
    QCOMPARE(w->list().currentValue(u"ID"_s).toInt(), 3);
}

void ItemsWindowTest::lowStock_data() {
    QTest::addColumn<bool>("noneLow");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rows");
    QTest::newRow("at or below the minimum") << false << false << 2;
    QTest::newRow("none low, back to all") << true << true << 4;
    QTest::newRow("none low, stay") << true << false << 0;
}

void ItemsWindowTest::lowStock() {
    QFETCH(bool, noneLow);
    QFETCH(bool, answer);
    QFETCH(int, rows);
    if (noneLow)
        m_m->exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_XIA_XIAN=-100"_s);
    Tform_items* w = open();
    m_m->prompts().questionAnswers = {answer};
    w->toolButton(u"SpeedButton_Low_Inventorys"_s)->click();
    QCOMPARE(m_m->prompts().questions, noneLow ? QStringList{Tform_items::No_Low_Stock_Text} : QStringList());
    QCOMPARE(w->list().rowCount(), rows);
    if (!noneLow)
        QCOMPARE(barcodes(w), (QStringList{u"6901234567891"_s, u"6920000000001"_s}));
}

// 分类浏览 opens the filter picker; a category holding a quote filters by value.
void ItemsWindowTest::categoryFilterWithAQuote() {
    Tform_items* w = open();
    bool ran = false;
    QStringList shown;
    const auto picked = onNextModal([&](QDialog* d) {
        auto* f = qobject_cast<Tform_filter*>(d);
        ran = f && f->windowTitle() == u"按类别浏览"_s;
        f->ListBox1->setCurrentRow(3);  // O'Neil's
        shown = barcodes(w);
        f->ListBox1->setCurrentRow(1);  // 饮料
        Press_Key(f->ListBox1, Qt::Key_Return);
    });
    w->menuItem(u"MenuItem_Categorys_filter"_s)->trigger();
    QVERIFY(*picked);
    QVERIFY(ran);
    QCOMPARE(shown, QStringList{u"6920000000002"_s});
    QCOMPARE(barcodes(w), (QStringList{u"6901234567890"_s, u"6901234567891"_s}));
    QCOMPARE(status0(), u"共计：2 项  "_s);
    w->menuItem(u"MenuItem_Show_All"_s)->trigger();
    QCOMPARE(barcodes(w).size(), 4);
}

void ItemsWindowTest::hiddenFilterLists() {
    Tform_items* w = open();
    QVERIFY(!w->ComboBox_Suppliers_List->isVisible());
    QCOMPARE(w->ComboBox_Suppliers_List->count(), 0);
    w->ComboBox_Categorys_List->show();
    QCOMPARE(w->ComboBox_Suppliers_List->count(), 3);
    QCOMPARE(w->ComboBox_Categorys_List->itemText(0), u"所有类别"_s);
    const int quote = w->ComboBox_Categorys_List->findText(u"O'Neil's"_s);
    QVERIFY(quote > 0);
    w->ComboBox_Categorys_List->setCurrentIndex(quote);
    emit w->ComboBox_Categorys_List->activated(quote);
    QCOMPARE(barcodes(w), QStringList{u"6920000000002"_s});
    w->ComboBox_Suppliers_List->setCurrentIndex(0);
    emit w->ComboBox_Suppliers_List->activated(0);
    QCOMPARE(barcodes(w).size(), 4);
}

// End saves and returns to the list, Insert saves and empties, Home saves and keeps a copy;
// each key saves once and the caption counts the items.
void ItemsWindowTest::addEditCopyByKeys() {
    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    w->toolButton(u"SpeedButton_Add"_s)->click();
    QCOMPARE(w->windowTitle(), u"添加商品"_s);
    m_m->type(u"Edit_Tiao_Ma"_s, u"7001"_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), p.Edit_Pin_Ming);
    m_m->type(u"Edit_Pin_Ming"_s, u"雪碧 500ml"_s);
    m_m->type(u"Edit_Ling_Shou_Jia"_s, u"3.5"_s);
    m_m->type(u"Edit_Shu_Liang"_s, u"12"_s);
    p.ComboBox_Dan_Wei->setCurrentText(u"瓶"_s);
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_Home);
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 5);
    QCOMPARE(w->windowTitle(), u"添加商品 - 5"_s);
    QCOMPARE(p.Edit_Tiao_Ma->text(), QString());
    QCOMPARE(p.Edit_Pin_Ming->text(), u"雪碧 500ml"_s);
    QCOMPARE(w->focusWidget(), p.Edit_Tiao_Ma);
    m_m->type(u"Edit_Tiao_Ma"_s, u"7002"_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Insert);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 6);
    QCOMPARE(w->windowTitle(), u"添加商品 - 6"_s);
    QCOMPARE(p.Edit_Pin_Ming->text(), QString());
    QCOMPARE(p.Edit_Ling_Shou_Jia->text(), u"0.00"_s);
    QCOMPARE(m_m->scalar(u"SELECT LING_SHOU_JIA FROM SHANG_PIN_BIAO WHERE TIAO_MA='7002'"_s).toDouble(), 3.5);
    QCOMPARE(m_m->scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE TIAO_MA='7002'"_s).toDouble(),
             12.0);
    QVERIFY(ReferenceLists::Read_List(m_m->db(), u"DAN_WEI"_s).contains(u"瓶"_s));
    // The saved items are in the list (read again row by row, not the whole list).
    QCOMPARE(w->list().rowCount(), 6);
    m_m->type(u"Edit_Tiao_Ma"_s, u"7003"_s);
    m_m->type(u"Edit_Pin_Ming"_s, u"芬达"_s);
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_End);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 7);
    QCOMPARE(w->windowTitle(), u"商品列表"_s);
    QCOMPARE(w->list().currentValue(u"TIAO_MA"_s).toString(), u"7003"_s);
    // Edit: only 保存 is offered; Esc cancels without a question and writes nothing.
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    QCOMPARE(w->windowTitle(), u"编辑商品"_s);
    QCOMPARE(p.Edit_Pin_Ming->text(), u"芬达"_s);
    QVERIFY(!p.BitBtn_Save_New->isEnabled());
    QVERIFY(!p.BitBtn_Copy_One->isEnabled());
    m_m->type(u"Edit_Pin_Ming"_s, u"芬达橙味"_s);
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_Escape);
    QCOMPARE(w->windowTitle(), u"商品列表"_s);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE PIN_MING='芬达'"_s).toInt(), 1);
    QCOMPARE(m_m->prompts().questions, QStringList());
}

// Enter in the category goes on to 保存(End), and Enter there presses it: the item is saved
// once and the list shows again.
void ItemsWindowTest::enterFromTheCategoryToSave() {
    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    w->toolButton(u"SpeedButton_Add"_s)->click();
    m_m->type(u"Edit_Tiao_Ma"_s, u"7001"_s);
    m_m->type(u"Edit_Pin_Ming"_s, u"雪碧 500ml"_s);
    p.ComboBox_Lei_Bie->setFocus();
    Press_At_Focus(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), p.BitBtn_Save);
    Press_At_Focus(Qt::Key_Return);
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE TIAO_MA='7001'"_s).toInt(), 1);
    QCOMPARE(w->windowTitle(), u"商品列表"_s);
}

void ItemsWindowTest::backOnTheListTheGridHasTheItem_data() {
    QTest::addColumn<int>("command");   // on the list: Alt+A adds, Alt+E edits item 3; 0: the
                                        // window opens on the item page (添加商品 of the menus)
    QTest::addColumn<int>("leave");     // End saves, Esc cancels, Enter goes on to 保存 and presses it
    QTest::addColumn<QString>("item");  // the barcode of the item the grid stands on after
    QTest::newRow("opened to add, End") << 0 << int(Qt::Key_End) << u"7001"_s;
    QTest::newRow("opened to add, Enter to 保存") << 0 << int(Qt::Key_Return) << u"7001"_s;
    QTest::newRow("opened to add, cancelled") << 0 << int(Qt::Key_Escape) << u"6901234567890"_s;
    QTest::newRow("new item saved") << int(Qt::Key_A) << int(Qt::Key_End) << u"7001"_s;
    QTest::newRow("item edited") << int(Qt::Key_E) << int(Qt::Key_End) << u"7001"_s;
    QTest::newRow("edit cancelled") << int(Qt::Key_E) << int(Qt::Key_Escape) << u"6920000000001"_s;
}

// Back on the list after the item page, the grid has the focus on the item (saved, or the one
// it stood on): Up moves to the item above it, the menu key opens the grid's menu.
void ItemsWindowTest::backOnTheListTheGridHasTheItem() {
    QFETCH(int, command);
    QFETCH(int, leave);
    QFETCH(QString, item);
    Tform_items* w = nullptr;
    if (command) {
        w = open();
        selectRow(w, 3);
        QCOMPARE(QApplication::focusWidget(), grid());
        Press_At_Focus(Qt::Key(command), Qt::AltModifier);
    } else {
        m_m->openers().Open_Items_Add();
        w = m_m->found<Tform_items>(u"form_items"_s);
        QVERIFY(w && Wait_Until_Active(w));
    }
    QCOMPARE(QApplication::focusWidget(), w->page().Edit_Tiao_Ma);
    Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
    Type_At_Focus(u"7001"_s);
    Press_At_Focus(Qt::Key_Return);
    Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
    Type_At_Focus(u"雪碧"_s);
    if (leave == Qt::Key_Return) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != w->page().BitBtn_Save; ++i)
            Press_At_Focus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->page().BitBtn_Save);
    }
    Press_At_Focus(Qt::Key(leave));
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(w->windowTitle(), u"商品列表"_s);
    QCOMPARE(QApplication::focusWidget(), grid());
    QCOMPARE(w->list().currentValue(u"TIAO_MA"_s).toString(), item);
    QCOMPARE(grid()->currentIndex().row(), w->list().currentRow());
    const int row = w->list().currentRow();
    Press_At_Focus(row > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), grid());
    QCOMPARE(w->list().currentRow(), row > 0 ? row - 1 : row + 1);
    Press_At_Focus(Qt::Key_Menu);
    QWidget* menu = QApplication::activePopupWidget();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PopupMenu_DBGrid"_s);
    Press_At_Focus(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void ItemsWindowTest::editorKeysMoveOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    const QStringList inputs{u"Edit_Tiao_Ma"_s,
                             u"Edit_Pin_Ming"_s,
                             u"Edit_Ling_Shou_Jia"_s,
                             u"Edit_Hui_Yuan_Jia"_s,
                             u"Edit_Pi_Fa_Jia"_s,
                             u"Edit_Jin_Jia"_s,
                             u"Edit_Ti_Cheng"_s,
                             u"Edit_Ji_Fen"_s,
                             u"Edit_Shu_Liang"_s,
                             u"Edit_Ku_Cun_Xia_Xian"_s,
                             u"ComboBox_Gong_Ying_Shang"_s,
                             u"ComboBox_Dan_Wei"_s,
                             u"Combobox_Gui_Ge"_s,
                             u"ComboBox_Lei_Bie"_s};
    QTest::newRow("Enter") << int(Qt::Key_Return) << inputs << Next_Of_Each(inputs, u"BitBtn_Save"_s);
    // Down and Up leave a list alone (they choose in it).
    QTest::newRow("Down") << int(Qt::Key_Down)
                          << QStringList{u"Edit_Tiao_Ma"_s, u"Edit_Ku_Cun_Xia_Xian"_s, u"ComboBox_Dan_Wei"_s,
                                         u"BitBtn_Close1"_s}
                          << QStringList{u"Edit_Pin_Ming"_s, u"ComboBox_Gong_Ying_Shang"_s,
                                         u"ComboBox_Dan_Wei"_s, u"Edit_Tiao_Ma"_s};
    QTest::newRow("Up") << int(Qt::Key_Up)
                        << QStringList{u"Edit_Pin_Ming"_s, u"Edit_Ling_Shou_Jia"_s, u"BitBtn_Save"_s}
                        << QStringList{u"Edit_Tiao_Ma"_s, u"Edit_Pin_Ming"_s, u"ComboBox_Lei_Bie"_s};
}

// In the editor Enter and Down go on to the next input once, Up back; from the category Enter
// goes to the save button.
void ItemsWindowTest::editorKeysMoveOnce() {
    QFETCH(int, key);
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QVERIFY(open());
    m_m->click(u"SpeedButton_Add"_s);
    QCOMPARE(Focus_After_Each(m_m->window, from, Qt::Key(key)), to);
    QCOMPARE(m_m->prompts().messages, QStringList());
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 4);
}

void ItemsWindowTest::pageKeysPressTheirButtonOnce_data() {
    QTest::addColumn<QString>("page");  // the button that shows the page
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    for (const char* control : {"Edit_Pin_Ming", "ComboBox_Lei_Bie", "ComboBox_Gong_Ying_Shang"}) {
        const QString c = QString::fromLatin1(control);
        QTest::newRow(qPrintable(c + u" End"))
            << u"SpeedButton_Add"_s << c << int(Qt::Key_End) << u"BitBtn_Save"_s;
        QTest::newRow(qPrintable(c + u" Insert"))
            << u"SpeedButton_Add"_s << c << int(Qt::Key_Insert) << u"BitBtn_Save_New"_s;
        QTest::newRow(qPrintable(c + u" Home"))
            << u"SpeedButton_Add"_s << c << int(Qt::Key_Home) << u"BitBtn_Copy_One"_s;
        QTest::newRow(qPrintable(c + u" Esc"))
            << u"SpeedButton_Add"_s << c << int(Qt::Key_Escape) << u"BitBtn_Close1"_s;
    }
    QTest::newRow("list Esc") << u"SpeedButton_List"_s << u"DBGrid_SHANG_PIN_BIAO"_s << int(Qt::Key_Escape)
                              << u"BitBtn_Close"_s;
}

// The page keys press their button once, from a text box or a list alike.
void ItemsWindowTest::pageKeysPressTheirButtonOnce() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, button);
    QVERIFY(open());
    m_m->click(page);
    auto* b = m_m->child<QPushButton>(button);
    b->disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // counted only
    int clicks = 0;
    connect(b, &QPushButton::clicked, m_m->window, [&clicks] { ++clicks; });
    Press_Key(m_m->child<QWidget>(control), Qt::Key(key));
    QCOMPARE(clicks, 1);
}

void ItemsWindowTest::refusalsKeepThePage() {
    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    w->toolButton(u"SpeedButton_Add"_s)->click();
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_End);
    m_m->type(u"Edit_Tiao_Ma"_s, u"6901234567890"_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_End);
    m_m->type(u"Edit_Tiao_Ma"_s, u"7100"_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages,
             (QStringList{u"请输入商品条码。"_s, u"商品条码已存在，请重新输入。"_s, u"请输入商品名称。"_s}));
    QCOMPARE(w->focusWidget(), p.Edit_Pin_Ming);
    QCOMPARE(p.Edit_Tiao_Ma->text(), u"7100"_s);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 4);
    // Shared barcodes are allowed with the box.
    p.CheckBox_Chong_Fu_Tiao_Ma->setChecked(true);
    m_m->type(u"Edit_Tiao_Ma"_s, u"6901234567890"_s);
    m_m->type(u"Edit_Pin_Ming"_s, u"可口可乐 330ml"_s);
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_End);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE TIAO_MA='6901234567890'"_s).toInt(), 2);
    // Editing an item whose barcode another shares ticks the box.
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    QVERIFY(p.CheckBox_Chong_Fu_Tiao_Ma->isChecked());
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_Escape);
    selectRow(w, 3);
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    QVERIFY(!p.CheckBox_Chong_Fu_Tiao_Ma->isChecked());
}

// The toolbar moves the list while the page is open; the save still writes the item loaded.
void ItemsWindowTest::editAfterTheListMovedWritesTheLoadedItem() {
    Tform_items* w = open();
    selectRow(w, 2);
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    m_m->type(u"Edit_Pin_Ming"_s, u"百事可乐 新装"_s);
    m_m->prompts().inputAnswers = {u"6920000000001"_s};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    QCOMPARE(w->list().currentValue(u"ID"_s).toInt(), 3);
    w->page().BitBtn_Save->click();
    QCOMPARE(stored(2, "PIN_MING").toString(), u"百事可乐 新装"_s);
    QCOMPARE(stored(3, "PIN_MING").toString(), u"乐事薯片 原味"_s);
}

void ItemsWindowTest::editWhileAnotherTillSells() {
    Tform_items* w = open();
    selectRow(w, 1);
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    QCOMPARE(w->page().Edit_Shu_Liang->text(), u"24.00"_s);
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG=KU_CUN_SHU_LIANG-4 WHERE ID=1"_s);
    m_m->type(u"Edit_Shu_Liang"_s, u"30"_s);
    w->page().BitBtn_Save->click();
    QCOMPARE(stored(1, "KU_CUN_SHU_LIANG").toDouble(), 26.0);
    // The list shows the saved row as stored.
    QCOMPARE(toMoney(w->list().currentValue(u"KU_CUN_SHU_LIANG"_s)), Money::fromUnits(26));
}

namespace {

// What the page does before the other till acts, and what the other till does.
enum class Before { Nothing, PicksSupplier, TypesPrice, CopiesItem };
enum class Other {
    RenamesTax,
    RenamesSupplier,
    RenamesCopiedTax,
    RenamesPickedSupplier,
    DeletesPickedSupplier
};

}  // namespace

void ItemsWindowTest::pageOpenBeforeAnotherTillRenames_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("tax");       // the saved item's first tax
    QTest::addColumn<QString>("supplier");  // the saved item's supplier
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("suppliers");
    QTest::newRow("tax renamed, the page unchanged")
        << int(Before::Nothing) << int(Other::RenamesTax) << u"增值税"_s << u"华联供应"_s << QString() << 2;
    QTest::newRow("supplier renamed, the page unchanged")
        << int(Before::Nothing) << int(Other::RenamesSupplier) << u"VAT"_s << u"华联超市"_s << QString() << 2;
    QTest::newRow("supplier renamed, the price changed")
        << int(Before::TypesPrice) << int(Other::RenamesSupplier) << u"VAT"_s << u"华联超市"_s << QString()
        << 2;
    QTest::newRow("supplier picked, then renamed")
        << int(Before::PicksSupplier) << int(Other::RenamesPickedSupplier) << u"VAT"_s << u"百货批发"_s
        << QString() << 2;
    QTest::newRow("supplier picked, then deleted")
        << int(Before::PicksSupplier) << int(Other::DeletesPickedSupplier) << u"VAT"_s << u"华联供应"_s
        << u"供应商“百货”已被删除（可能在其他电脑上），请重新选择供应商。"_s << 1;
    // A new item copied from another (F12) whose tax and supplier are renamed before the save.
    QTest::newRow("an item copied into a new page, its tax renamed")
        << int(Before::CopiesItem) << int(Other::RenamesCopiedTax) << u"特别消费税"_s << u"百货"_s
        << QString() << 2;
    QTest::newRow("an item copied into a new page, its supplier renamed")
        << int(Before::CopiesItem) << int(Other::RenamesPickedSupplier) << u"消费税"_s << u"百货批发"_s
        << QString() << 2;
}

// An item's page is open while another till renames (or deletes) a tax or a supplier: the
// save keeps the rename, writes only what the user changed and adds no tax or supplier the
// user did not type; a supplier picked and then deleted refuses the save with nothing written.
void ItemsWindowTest::pageOpenBeforeAnotherTillRenames() {
    QFETCH(int, before);
    QFETCH(int, other);
    QFETCH(QString, tax);
    QFETCH(QString, supplier);
    QFETCH(QString, message);
    QFETCH(int, suppliers);
    m_m->exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (31, 'VAT', 13, 1)"_s);
    m_m->exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (32, '消费税', 5, 1)"_s);
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (41, '华联供应')"_s);
    m_m->exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (42, '百货')"_s);
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET SHUI_LV1 = 'VAT' WHERE ID = 1"_s);
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET SHUI_LV1 = '消费税', GONG_YING_SHANG = '百货' WHERE ID = 2"_s);
    Database till2(u"second till"_s);
    QVERIFY(till2.openLike(m_m->db()));

    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    const bool copy = Before(before) == Before::CopiesItem;
    if (copy) {
        // A new item from item 2, found by its barcode with the picker (F12).
        w->toolButton(u"SpeedButton_Add"_s)->click();
        m_m->type(u"Edit_Tiao_Ma"_s, u"6901234567891"_s);
        m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Return);
        const auto chosen = onNextModal([](QDialog* d) {
            auto* picker = qobject_cast<Tform_select_item*>(d);
            picker->grid->selectRow(0);
            picker->BitBtn_OK->click();
        });
        m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_F12);
        QVERIFY(*chosen);
        m_m->type(u"Edit_Tiao_Ma"_s, u"7700"_s);
    } else {
        selectRow(w, 1);
        w->toolButton(u"SpeedButton_Edit"_s)->click();
    }
    if (Before(before) == Before::PicksSupplier) {
        QComboBox* combo = p.ComboBox_Gong_Ying_Shang;
        combo->setFocus();
        const int i = combo->findText(u"百货"_s);
        QVERIFY(i >= 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    } else if (Before(before) == Before::TypesPrice) {
        m_m->type(u"Edit_Ling_Shou_Jia"_s, u"12"_s);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const auto renameTax = [&](qint64 id, const QString& name) {
        QCOMPARE(TaxStore::Save_Tax(till2, TaxRecord{id, name, QString(), QString()}, now).outcome,
                 TaxStore::Outcome::Saved);
    };
    const auto renameSupplier = [&](qint64 id, const QString& name) {
        QCOMPARE(SupplierStore::Save_Supplier(till2, RegisterRow{id, name, {}}, now, QString()).outcome,
                 RegisterStore::Outcome::Saved);
    };
    switch (Other(other)) {
        case Other::RenamesTax:
            renameTax(31, u"增值税"_s);
            break;
        case Other::RenamesSupplier:
            renameSupplier(41, u"华联超市"_s);
            break;
        case Other::RenamesCopiedTax:
            renameTax(32, u"特别消费税"_s);
            break;
        case Other::RenamesPickedSupplier:
            renameSupplier(42, u"百货批发"_s);
            break;
        case Other::DeletesPickedSupplier:
            till2.exec(u"DELETE FROM GONG_YING_SHANG_BIAO WHERE ID = 42"_s);
            break;
    }
    Press_Key(p.Edit_Pin_Ming, Qt::Key_End);
    QCOMPARE(m_m->prompts().messages, message.isEmpty() ? QStringList() : QStringList{message});
    const int saved =
        copy ? m_m->scalar(u"SELECT ID FROM SHANG_PIN_BIAO WHERE TIAO_MA = '7700'"_s).toInt() : 1;
    QVERIFY(saved > 0);
    QCOMPARE(stored(saved, "SHUI_LV1").toString(), tax);
    QCOMPARE(stored(saved, "GONG_YING_SHANG").toString(), supplier);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 2);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), suppliers);
    if (!copy)
        QCOMPARE(toMoney(stored(1, "LING_SHOU_JIA")),
                 Money::fromUnits(Before(before) == Before::TypesPrice ? 12 : 10));
    // The till charges the item the rate of the tax it names.
    QVERIFY(m_m->scalar(u"SELECT T.SHUI_LV FROM SHUI_LV_BIAO T JOIN SHANG_PIN_BIAO S ON S.SHUI_LV1 = "
                        "T.MING_CHENG WHERE S.ID = %1"_s.arg(saved))
                .toDouble() > 0);
    // A refused save keeps the page open for another choice.
    QCOMPARE(w->page().isVisible(), !message.isEmpty());
}

// Leaving the barcode shows how many items carry it; F12 opens the picker on it and the
// chosen item is copied into the page, which stays in add mode.
void ItemsWindowTest::repeatButtonAndPicker() {
    m_m->exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (GEN_ID(S_SHUI_LV_BIAO_ID, 1), 'VAT(food)', 13)"_s);
    m_m->exec(
        u"UPDATE SHANG_PIN_BIAO SET TIAO_MA='6901234567890', SHUI_LV1='VAT(food)', HUI_YUAN_JIA=9 WHERE ID=2"_s);
    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    w->toolButton(u"SpeedButton_Add"_s)->click();
    m_m->type(u"Edit_Tiao_Ma"_s, u"6901234567890"_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Return);
    QVERIFY(p.BitBtn_Repeat->isVisible());
    QCOMPARE(p.BitBtn_Repeat->text(), u"2"_s);
    QStringList listed;
    const auto chosen = onNextModal([&](QDialog* d) {
        auto* picker = qobject_cast<Tform_select_item*>(d);
        QVERIFY(picker);
        QVERIFY(!picker->Panel_Left->isVisible());
        for (int r = 0; r < picker->items().rowCount(); ++r)
            listed << picker->items().value(r, u"ID"_s).toString();
        picker->grid->selectRow(1);
        picker->BitBtn_OK->click();
    });
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_F12);
    QVERIFY(*chosen);
    QCOMPARE(listed, (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(p.Edit_Pin_Ming->text(), u"百事可乐 500ml"_s);
    QCOMPARE(p.Edit_Hui_Yuan_Jia->text(), u"9.00"_s);
    QCOMPARE(p.Edit_Shu_Liang->text(), u"0.00"_s);
    QCOMPARE(p.ComboBox_SHUI_LV1->currentText(), u"VAT(food) ( 13% ) "_s);
    QVERIFY(p.RadioButton_Tian_Jia->isChecked());
    // Editing the item alone with its barcode hides the button.
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_Escape);
    selectRow(w, 4);
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Return);
    QVERIFY(!p.BitBtn_Repeat->isVisible());
    m_m->type(u"Edit_Tiao_Ma"_s, u"  "_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Return);
    QVERIFY(!p.BitBtn_Repeat->isVisible());
}

// A tax entry stores its tax name whole, also with "(" in it; typed text is cut at "(";
// choosing "[ 添加 ]" empties the input and opens the list's keeper.
void ItemsWindowTest::pickListsAndTaxes() {
    m_m->exec(
        u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (GEN_ID(S_SHUI_LV_BIAO_ID, 1), 'VAT(food)', 13)"_s);
    m_m->exec(
        u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 1), ' ')"_s);
    m_m->exec(
        u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 1), 'Acme')"_s);
    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    w->toolButton(u"SpeedButton_Add"_s)->click();
    QCOMPARE(p.ComboBox_Gong_Ying_Shang->count(), 2);
    QCOMPARE(p.ComboBox_Gong_Ying_Shang->itemText(1), u"[ 添加 ]"_s);
    QCOMPARE(p.ComboBox_SHUI_LV1->itemText(0), u"VAT(food) ( 13% ) "_s);
    QVERIFY(!p.ComboBox_SHUI_LV2->isEditable());
    QVERIFY(!p.ComboBox_Pin_Pai->isEditable());
    p.ComboBox_SHUI_LV1->setCurrentIndex(0);
    p.ComboBox_SHUI_LV3->setCurrentText(u"Luxury ( 20% )"_s);
    m_m->type(u"Edit_Tiao_Ma"_s, u"7200"_s);
    m_m->type(u"Edit_Pin_Ming"_s, u"香水"_s);
    p.BitBtn_Save->click();
    QCOMPARE(m_m->scalar(u"SELECT SHUI_LV1 FROM SHANG_PIN_BIAO WHERE TIAO_MA='7200'"_s).toString(),
             u"VAT(food)"_s);
    QCOMPARE(m_m->scalar(u"SELECT SHUI_LV3 FROM SHANG_PIN_BIAO WHERE TIAO_MA='7200'"_s).toString(),
             u"Luxury"_s);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 2);
    // The add entry of the unit list opens the list editor on the units, modally.
    w->toolButton(u"SpeedButton_Add"_s)->click();
    p.ComboBox_Dan_Wei->setCurrentText(u"盒"_s);
    QString editorOn;
    const auto closed = onNextModal([&](QDialog* d) {
        editorOn = d->objectName() + u' ' + d->findChild<QLineEdit*>(u"Edit_Mode"_s)->text();
        d->reject();
    });
    const int add = p.ComboBox_Dan_Wei->count() - 1;
    p.ComboBox_Dan_Wei->setCurrentIndex(add);
    emit p.ComboBox_Dan_Wei->activated(add);
    QVERIFY(*closed);
    QCOMPARE(editorOn, u"form_properties DAN_WEI"_s);
    QCOMPARE(p.ComboBox_Dan_Wei->currentText(), QString());
    // A stored brand that is not in its list is shown and saved again.
    m_m->exec(u"UPDATE SHANG_PIN_BIAO SET PIN_PAI='旧牌子' WHERE ID=1"_s);
    m_m->key(u"Edit_Tiao_Ma"_s, Qt::Key_Escape);
    selectRow(w, 1);
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    QCOMPARE(p.ComboBox_Pin_Pai->currentText(), u"旧牌子"_s);
    p.BitBtn_Save->click();
    QCOMPARE(stored(1, "PIN_PAI").toString(), u"旧牌子"_s);
}

void ItemsWindowTest::priceColours() {
    Tform_items* w = open();
    ItemEditorPage& p = w->page();
    selectRow(w, 3);  // retail 7.50 = purchase 7.50
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    const auto red = [](QLineEdit* e) { return e->palette().color(QPalette::Text) == QColor(Qt::red); };
    QVERIFY(red(p.Edit_Ling_Shou_Jia));
    QVERIFY(!red(p.Edit_Hui_Yuan_Jia));  // 0 is never red
    m_m->type(u"Edit_Ling_Shou_Jia"_s, u"7.51"_s);
    m_m->key(u"Edit_Ling_Shou_Jia"_s, Qt::Key_Return);
    QVERIFY(!red(p.Edit_Ling_Shou_Jia));
    m_m->type(u"Edit_Jin_Jia"_s, u"abc"_s);
    QCOMPARE(p.Edit_Jin_Jia->text(), u"7.50"_s);  // the key filter takes no letters
    m_m->type(u"Edit_Jin_Jia"_s, u"8"_s);
    m_m->key(u"Edit_Jin_Jia"_s, Qt::Key_Return);
    QCOMPARE(p.Edit_Jin_Jia->text(), u"8.00"_s);
    QVERIFY(red(p.Edit_Ling_Shou_Jia));
}

// After 查找 narrowed the list to one item, the reset behind the admin password and three
// questions changes that item only.
void ItemsWindowTest::batchResetOnAFoundList() {
    Tform_items* w = open();
    m_m->prompts().inputAnswers = {u"可口可乐 500ml"_s, u" 946 "_s};
    m_m->prompts().questionAnswers = {true, true, true};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    QCOMPARE(barcodes(w).size(), 1);
    QMenu* batch = w->menuItem(u"MenuItem_Modifys"_s)->menu();
    QVERIFY(!batch->findChild<QAction*>(u"MenuItem_modify_lingshoujia"_s)->isVisible());
    batch->findChild<QAction*>(u"MenuItem_modify_kucunshuliang"_s)->trigger();
    QCOMPARE(m_m->prompts().inputsMasked.last(), true);
    QCOMPARE(m_m->prompts().questions.size(), 3);
    QCOMPARE(m_m->prompts().questions.first(),
             u"要将当前列表中的库存数量全部设置为0(不可恢复，需三次确认) ？"_s);
    QCOMPARE(m_m->prompts().messages, QStringList{u"批量操作完成。"_s});
    QCOMPARE(stored(1, "KU_CUN_SHU_LIANG").toDouble(), 0.0);
    QCOMPARE(stored(4, "KU_CUN_SHU_LIANG").toDouble(), 12.0);
    QCOMPARE(toMoney(w->list().currentValue(u"KU_CUN_SHU_LIANG"_s)), Money());
    QCOMPARE(barcodes(w).size(), 1);
}

void ItemsWindowTest::batchResetRefused() {
    Tform_items* w = open();
    m_m->prompts().inputAnswers = {u"123"_s, u"946"_s};
    m_m->prompts().questionAnswers = {true, true, false};
    QAction* reset =
        w->menuItem(u"MenuItem_Modifys"_s)->menu()->findChild<QAction*>(u"MenuItem_Modify_JinJia"_s);
    reset->trigger();
    QCOMPARE(m_m->prompts().messages, QStringList{u"admin密码错误。"_s});
    reset->trigger();
    QCOMPARE(m_m->prompts().questions.size(), 3);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE JIN_JIA=0"_s).toInt(), 0);
}

void ItemsWindowTest::deleteAsks() {
    Tform_items* w = open();
    selectRow(w, 2);
    m_m->prompts().questionAnswers = {false, true};
    m_m->key(u"DBGrid_SHANG_PIN_BIAO"_s, Qt::Key_Delete);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 4);
    w->toolButton(u"SpeedButton_Delete"_s)->click();
    QCOMPARE(m_m->prompts().questions, (QStringList{u"删除记录 ？"_s, u"删除记录 ？"_s}));
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE ID=2"_s).toInt(), 0);
    QCOMPARE(status0(), u"共计：3 项  "_s);
}

// A long list shows its first portion and the count of the whole list at once.
void ItemsWindowTest::longListCountsAtOnce() {
    m_m->exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 1010) DO BEGIN "
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG) VALUES (:I, 'L' || :I, 'x', "
        u"1); "
        u"I = I + 1; END END"_s);
    m_m->openers().Open_Items_Window();
    auto* w = m_m->found<Tform_items>(u"form_items"_s);
    QCOMPARE(w->list().rowCount(), 200);
    QCOMPARE(status0(), u"共计：1004 项  "_s);
    QTRY_VERIFY(w->list().complete());
    QCOMPARE(w->list().rowCount(), 1004);
    QCOMPARE(status0(), u"共计：1004 项  "_s);
}

void ItemsWindowTest::openingReadsTheFirstRowsOnly_data() {
    QTest::addColumn<int>("step");  // between the IDs of the items added
    QTest::newRow("items numbered without gaps") << 1;
    QTest::newRow("every tenth number an item") << 10;
}

// Opening a long list counts every item without reading its values, and reads the values of
// the first rows only, whatever gaps the IDs have (the highest ID counted, which the count of
// items added later starts from, is found by the ID index). The items are longer than a page,
// so the engine counts each item whose values it reads as a fragment read: reading the highest
// ID with the count read every item's values and took 519 instead of 135 ms to open the window
// on the shop's 300,000 items.
void ItemsWindowTest::openingReadsTheFirstRowsOnly() {
    QFETCH(int, step);
    const int added = 1000;
    // Only long items: 16 texts of 255 characters of four bytes each (no runs to pack), more
    // than a page of 16 KB.
    m_m->exec(u"DELETE FROM SHANG_PIN_BIAO"_s);
    QString text;
    for (int i = 0; i < 255; ++i)
        text += QChar::fromUcs4(char32_t(0x20000 + i * 7));
    m_m->exec(
        u"EXECUTE BLOCK (T VARCHAR(255) CHARACTER SET UTF8 = ?, STEP INTEGER = ?, N INTEGER = ?) AS "
        u"DECLARE I INTEGER = 0; BEGIN WHILE (I < N) DO BEGIN "
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, GONG_YING_SHANG, LEI_BIE, SHUI_LV1, SHUI_LV2, "
        u"SHUI_LV3, PIN_PAI, DAN_WEI, GUI_GE, CHAN_DI, CAI_ZHI, HUO_HAO, CHI_MA, YAN_SE, BEI_ZHU) VALUES "
        u"(10 + :I * :STEP, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T, :T); "
        u"I = I + 1; END END"_s,
        {text, step, added});
    const auto reads = [this] {
        return m_m->db()
            .rows(
                u"SELECT r.MON$RECORD_SEQ_READS, r.MON$RECORD_IDX_READS, r.MON$FRAGMENT_READS "
                u"FROM MON$TABLE_STATS t JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                u"JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID = t.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = "
                u"CURRENT_CONNECTION AND t.MON$TABLE_NAME = 'SHANG_PIN_BIAO'"_s)
            .value(0, {0, 0, 0});
    };
    const QVariantList before = reads();
    m_m->openers().Open_Items_Window();
    auto* w = m_m->found<Tform_items>(u"form_items"_s);
    QVERIFY(w);
    const QVariantList after = reads();
    const auto read = [&](int i) { return after.value(i).toLongLong() - before.value(i).toLongLong(); };
    const int first = Tform_items::Spec().firstPortion;
    QCOMPARE(w->list().rowCount(), first);
    QCOMPARE(status0(), u"共计：%1 项  "_s.arg(added));
    // One pass over the items (the count); the first rows and a few to find the highest ID.
    QVERIFY2(read(0) <= added, qPrintable(u"%1 items read in ID order"_s.arg(read(0))));
    QVERIFY2(read(1) <= first + 40, qPrintable(u"%1 items read by their ID"_s.arg(read(1))));
    QVERIFY2(read(2) >= first && read(2) <= first + 40,
             qPrintable(u"the values of %1 items read"_s.arg(read(2))));
}

// Show all after a find deep in a long list comes back on the found item without reading the
// list up to it; the grid's keys, the count, the row numbers, edit and delete go on from there
// across the portions read.
void ItemsWindowTest::showAllAfterADeepFind() {
    m_m->exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 1510) DO BEGIN "
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG) VALUES (:I, 'L' || :I, 'n' || "
        u":I, "
        u"1); I = I + 1; END END"_s);
    // Items 1 to 4, then 10 to 1509: 1,504 in all.
    const auto idAt = [](qint64 position) { return position < 4 ? position + 1 : position + 6; };
    Tform_items* w = open();
    TableQuery& q = w->list();
    // Small portions, so that the keys below cross their borders while the list is read.
    q.setPortions(200, 50);
    const auto position = [&q] { return q.base() + q.currentRow(); };
    const auto onItem = [&](const char* step) {
        const QByteArray where = QByteArray(step) + " at " + QByteArray::number(position());
        QVERIFY2(q.currentRow() >= 0, where.constData());
        QVERIFY2(q.currentValue(u"ID"_s).toLongLong() == idAt(position()), where.constData());
        QVERIFY2(grid()->currentIndex().row() == q.currentRow(), where.constData());
        QVERIFY2(
            grid()->model()->index(q.currentRow(), 0).data().toString() == QString::number(position() + 1),
            where.constData());
        QVERIFY2(status0() == u"共计：1504 项  "_s, where.constData());
    };
    m_m->prompts().inputAnswers = {u"L1200"_s};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    QCOMPARE(barcodes(w), QStringList{u"L1200"_s});
    w->toolButton(u"SpeedButton_All"_s)->click();
    QCOMPARE(q.currentValue(u"ID"_s).toInt(), 1200);
    QCOMPARE(position(), 1194);
    // Not read up to it: the rows before those held are read later.
    QVERIFY(q.base() > 0);
    QVERIFY(q.hasRowsBefore());
    onItem("show all");
    QVERIFY(m_m->window->findChild<QLabel*>(u"StatusBar1_Panel1"_s)
                ->text()
                .startsWith(u"  序号：1195    条码：L1200"_s));

    Press_Key(grid(), Qt::Key_Up);
    QCOMPARE(position(), 1193);
    onItem("up");
    QVERIFY(q.hasRowsBefore());
    Press_Key(grid(), Qt::Key_Home);
    QCOMPARE(position(), 0);
    onItem("home");
    for (qint64 last = 0; position() < 260; last = position()) {
        Press_Key(grid(), Qt::Key_PageDown);
        QVERIFY(position() > last);
        onItem("page down");
    }
    // End before the rows after the found item are read.
    m_m->prompts().inputAnswers = {u"L1200"_s};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    w->toolButton(u"SpeedButton_All"_s)->click();
    QVERIFY(q.hasRowsAfter());
    Press_Key(grid(), Qt::Key_End);
    QCOMPARE(position(), 1503);
    onItem("end");
    Press_Key(grid(), Qt::Key_Down);
    QCOMPARE(position(), 1503);
    for (qint64 last = 1503; position() > 1240; last = position()) {
        Press_Key(grid(), Qt::Key_PageUp);
        QVERIFY(position() < last);
        onItem("page up");
    }
    for (int i = 0; i < 60; ++i)
        Press_Key(grid(), Qt::Key_Up);
    onItem("up across a border");

    // Edit and delete after show all act on the found item.
    m_m->prompts().inputAnswers = {u"L1300"_s};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    w->toolButton(u"SpeedButton_All"_s)->click();
    QCOMPARE(position(), 1294);
    w->toolButton(u"SpeedButton_Edit"_s)->click();
    QCOMPARE(w->page().Edit_Pin_Ming->text(), u"n1300"_s);
    m_m->key(u"Edit_Pin_Ming"_s, Qt::Key_Escape);
    QCOMPARE(q.currentValue(u"ID"_s).toInt(), 1300);
    m_m->prompts().questionAnswers = {true};
    m_m->key(u"DBGrid_SHANG_PIN_BIAO"_s, Qt::Key_Delete);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE ID=1300"_s).toInt(), 0);
    QCOMPARE(m_m->scalar(u"SELECT COUNT(*) FROM SHANG_PIN_BIAO"_s).toInt(), 1503);
    QCOMPARE(status0(), u"共计：1503 项  "_s);
    QCOMPARE(q.currentValue(u"ID"_s).toInt(), 1301);
    QCOMPARE(position(), 1294);
    QTRY_VERIFY(q.complete());
    QCOMPARE(q.rowCount(), 1503);
    QCOMPARE(q.currentValue(u"ID"_s).toInt(), 1301);
    QCOMPARE(q.currentRow(), 1294);
}

void ItemsWindowTest::itemsAddedElsewhereAreCountedAndNumbered_data() {
    QTest::addColumn<int>("added");     // items another till adds
    QTest::addColumn<bool>("saveOne");  // then this till saves a new item (else End in the grid)
    QTest::newRow("one, End") << 1 << false;
    QTest::newRow("more than End holds") << 260 << false;
    QTest::newRow("one, then one saved here") << 1 << true;
}

// A long list held from the middle (show all after a deep find) while another till adds items
// after every item stored: once the list reads them (End, or the item saved here shown), the
// count is that of the items stored and every row held is numbered by its place in the list.
// (Ten thousand items: the rows before those held are not all read while keys are typed.)
void ItemsWindowTest::itemsAddedElsewhereAreCountedAndNumbered() {
    QFETCH(int, added);
    QFETCH(bool, saveOne);
    m_m->exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 10010) DO BEGIN "
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG) VALUES (:I, 'L' || :I, 'n' || "
        u":I, 1); I = I + 1; END END"_s);
    m_m->exec(u"SET GENERATOR S_SHANG_PIN_BIAO_ID TO 10009"_s);
    Tform_items* w = open();
    TableQuery& q = w->list();
    q.setPortions(200, 50);
    m_m->prompts().inputAnswers = {u"L9000"_s};
    w->toolButton(u"SpeedButton_Locate"_s)->click();
    w->toolButton(u"SpeedButton_All"_s)->click();
    QCOMPARE(status0(), u"共计：10004 项  "_s);
    QVERIFY(q.hasRowsBefore());

    Database till2(u"items_till2"_s);
    QVERIFY(till2.openLike(m_m->db()));
    for (int i = 0; i < added; ++i)
        till2.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING) VALUES (?, ?, '新')"_s,
                   {till2.Next_Generator_Id(u"SHANG_PIN_BIAO"_s), u"N%1"_s.arg(i)});
    const qint64 stored = 10004 + added + (saveOne ? 1 : 0);
    const qint64 lastId = 10009 + added + (saveOne ? 1 : 0);
    if (saveOne) {
        grid()->setFocus();
        Press_At_Focus(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), w->page().Edit_Tiao_Ma);
        Type_At_Focus(u"7001"_s);
        Press_At_Focus(Qt::Key_Return);
        Type_At_Focus(u"雪碧"_s);
        Press_At_Focus(Qt::Key_End);
        QCOMPARE(m_m->prompts().messages, QStringList());
        QCOMPARE(w->windowTitle(), u"商品列表"_s);
    } else {
        Press_Key(grid(), Qt::Key_End);
    }
    QVERIFY(q.base() > 0);
    QCOMPARE(q.currentValue(u"ID"_s).toLongLong(), lastId);
    QCOMPARE(status0(), u"共计：%1 项  "_s.arg(stored));
    // The place of an item: items 1 to 4, then 10 on.
    const auto place = [](qint64 id) { return id < 10 ? id : id - 5; };
    for (int r = 0; r < q.rowCount(); ++r) {
        const qint64 id = q.value(r, 0).toLongLong();
        const QString number = grid()->model()->index(r, 0).data().toString();
        QVERIFY2(number == QString::number(place(id)),
                 qPrintable(u"item %1 numbered %2"_s.arg(id).arg(number)));
    }
    QVERIFY(m_m->window->findChild<QLabel*>(u"StatusBar1_Panel1"_s)
                ->text()
                .startsWith(u"  序号：%1 "_s.arg(stored)));
}

// A sort chosen from the sort menu by keys at once after a long list opened, while it is read:
// the first rows in that order with the count of the whole list, then the whole list in that
// order; a second sort or a find while the sort is read ends in its own result.
void ItemsWindowTest::sortRightAfterOpening() {
    // Items 1 to 4, then 10 to 1009, each price twice (ties in ID order).
    m_m->exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 1010) DO BEGIN "
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG, LING_SHOU_JIA) VALUES (:I, "
        u"'L' || :I, 'n' || :I, 1, MOD(:I * 37, 500) / 10.0); I = I + 1; END END"_s);
    const auto order = [this](const char* column) {
        QList<qint64> ids;
        for (const QVariant& id : m_m->db().column(u"SELECT ID FROM SHANG_PIN_BIAO ORDER BY "_s +
                                                   QLatin1StringView(column) + u", ID"_s))
            ids << id.toLongLong();
        return ids;
    };
    const QList<qint64> byPrice = order("LING_SHOU_JIA");
    const QList<qint64> byName = order("PIN_MING");
    const auto shown = [](const TableQuery& q) {
        QList<qint64> ids;
        for (int r = 0; r < q.rowCount(); ++r)
            ids << q.value(r, 0).toLongLong();
        return ids;
    };
    const auto sortByKeys = [](Tform_items* w, const QString& column) {
        Press_At_Focus(Qt::Key_O, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), u"PopupMenu_Sort"_s);
        const QList<QAction*> entries = menu->actions();
        const auto* entry = w->findChild<QAction*>(u"MenuItem_Sort__"_s + column);
        QVERIFY(entry);
        for (qsizetype i = 0; i <= entries.indexOf(entry); ++i)
            Press_At_Focus(Qt::Key_Down);
        Press_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    };

    // The window (closed first when open) with portions of a few rows, so that the list is
    // still read when the sort is chosen.
    const auto openBeingRead = [this] {
        if (m_m->found<Tform_items>(u"form_items"_s)) {
            Press_At_Focus(Qt::Key_Escape);
            if (!QTest::qWaitFor([this] { return !m_m->found<Tform_items>(u"form_items"_s); }))
                return static_cast<Tform_items*>(nullptr);
        }
        Tform_items* opened = open();
        if (opened) {
            opened->list().setPortions(200, 1, true);
            Press_At_Focus(Qt::Key_X, Qt::AltModifier);
        }
        return opened && !opened->list().complete() ? opened : nullptr;
    };

    Tform_items* w = openBeingRead();
    QVERIFY(w);
    const TableQuery& q = w->list();
    sortByKeys(w, u"LING_SHOU_JIA"_s);
    QTRY_COMPARE(q.sortField(), u"LING_SHOU_JIA"_s);
    QVERIFY(!q.sorting());
    QCOMPARE(shown(q).mid(0, 200), byPrice.mid(0, 200));
    QCOMPARE(status0(), u"共计：1004 项  "_s);
    QCOMPARE(grid()->model()->index(0, 0).data().toString(), u"1"_s);
    QCOMPARE(q.currentRow(), 0);
    QTRY_VERIFY(q.complete());
    QCOMPARE(shown(q), byPrice);
    QCOMPARE(status0(), u"共计：1004 项  "_s);

    // A second sort before the first is shown: the second in force.
    w = openBeingRead();
    QVERIFY(w);
    sortByKeys(w, u"LING_SHOU_JIA"_s);
    sortByKeys(w, u"PIN_MING"_s);
    const TableQuery& again = w->list();
    QTRY_VERIFY(!again.sorting());
    QCOMPARE(again.sortField(), u"PIN_MING"_s);
    QTRY_VERIFY(again.complete());
    QCOMPARE(shown(again), byName);

    // A find while the sort is read: the found item, the sort in force; show all then lists
    // every item in that order.
    w = openBeingRead();
    QVERIFY(w);
    sortByKeys(w, u"LING_SHOU_JIA"_s);
    m_m->prompts().inputAnswers = {u"L500"_s};
    Press_At_Focus(Qt::Key_F, Qt::AltModifier);
    const TableQuery& found = w->list();
    QTRY_VERIFY(!found.sorting());
    QCOMPARE(barcodes(w), QStringList{u"L500"_s});
    QCOMPARE(found.sortField(), u"LING_SHOU_JIA"_s);
    Press_At_Focus(Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(found.complete());
    QCOMPARE(shown(found), byPrice);
    QCOMPARE(found.currentValue(u"ID"_s).toInt(), 500);
    QCOMPARE(status0(), u"共计：1004 项  "_s);
}

void ItemsWindowTest::screenshots() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    const QStringList outside = shootPages(
        main, m_m->f->context, u"form_items"_s, [&main] { main.openers().Open_Items_Window(); },
        u"SpeedButton_Edit"_s, u"BitBtn_Close1"_s, u"items"_s);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
    // The filter picker over the list.
    main.openers().Open_Items_Window();
    auto* w = qobject_cast<Tform_items*>(m_m->f->context.windows().find(u"form_items"_s));
    const auto shot = onNextModal([](QDialog* d) {
        ShellFixture::screenshot(d, u"items_filter_picker"_s);
        d->reject();
    });
    w->menuItem(u"MenuItem_Categorys_filter"_s)->trigger();
    QVERIFY(*shot);
}

QTEST_MAIN(ItemsWindowTest)
#include "items_window_test.moc"
