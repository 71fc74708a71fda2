/*
 * Builds the window from a row of top buttons and two pages, one for entering a count and one for
 * the saved sheets, and connects them. A change of page goes through the tab widget's
 * currentChanged to pageShown, which sets the shortcut and lets the page now in front prepare
 * itself. The sheet page tells the entry page by signal when its current sheet changes.
 */
#include "merchandise/stocktake/Tform_stock_taking.h"

#include "core/windows/InputHelpers.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/StockSheetPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

Tform_stock_taking::Tform_stock_taking(AppContext& context, QWidget* parent)
    : EntryWindowFrame(context, parent) {
    setObjectName(QStringLiteral("form_stock_taking"));
    setWindowTitle(QStringLiteral("库存盘点"));

    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    BitBtn_Purchase_Order = topButton(Panel_Top, "BitBtn_Purchase_Order", QStringLiteral("开始盘点(&S)"));
    BitBtn_List = topButton(Panel_Top, "BitBtn_List", QStringLiteral("盘点管理(&L)"));
    BitBtn_Close = topButton(Panel_Top, "BitBtn_Close", QStringLiteral("关闭(Esc)"));
    layOutTopPanel(Panel_Top, {BitBtn_Purchase_Order, BitBtn_List}, BitBtn_Close);
    setHint(BitBtn_Purchase_Order, QStringLiteral("点此按钮录入盘点单。 快捷键：Alt+S。"));
    setHint(BitBtn_List, QStringLiteral("点此按钮打开盘点管理。 快捷键：Alt+L。"));
    setHint(BitBtn_Close, QStringLiteral("点此按钮关闭本窗口。 快捷键：ESC。"));

    TabSheet_Add = new StockCountPage(*this);
    TabSheet_List = new StockSheetPage(*this);
    PageControl1 = layOutPages(Panel_Top, TabSheet_Add, QStringLiteral("开始盘点"), TabSheet_List,
                               QStringLiteral("盘点管理"));

    connect(BitBtn_Purchase_Order, &QPushButton::clicked, this,
            &Tform_stock_taking::BitBtn_Purchase_OrderClick);
    connect(BitBtn_List, &QPushButton::clicked, this, &Tform_stock_taking::BitBtn_ListClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tform_stock_taking::pageShown);
    // Connected before the first search below, so that a change of sheet signalled by that search
    // already reaches the entry page.
    connect(TabSheet_List, &StockSheetPage::currentSheetChanged, TabSheet_Add,
            &StockCountPage::showNextNumber);

    TabSheet_List->BitBtn_SearchClick();
    // Called by hand for the page in front at the start: it was put there before currentChanged
    // was connected.
    pageShown();
    InputHelpers::Install_Input_Colors(this);
    setEntryKeys({PageControl1, TabSheet_Add, TabSheet_Add->Edit_Enter, TabSheet_Add->BitBtn_Save,
                  TabSheet_Add->BitBtn_Save_Print, TabSheet_Add->BitBtn_Cancel, BitBtn_Close});
}

// Runs on each change of page and once from the constructor. The "&L" in the caption gives the
// button Alt+L by itself, so the empty key sequence is needed to take it away on the entry page.
void Tform_stock_taking::pageShown() {
    const bool entry = PageControl1->currentWidget() == TabSheet_Add;
    // "盘点管理(&L)" and "定位商品(&L)" share Alt+L: on the entry page it finds a line.
    BitBtn_List->setShortcut(entry ? QKeySequence() : QKeySequence(Qt::ALT | Qt::Key_L));
    if (entry)
        TabSheet_Add->TabSheet_AddShow();
    else
        TabSheet_List->TabSheet_ListShow();
}

void Tform_stock_taking::BitBtn_Purchase_OrderClick() {
    TabSheet_Add->startCount();
}

void Tform_stock_taking::BitBtn_ListClick() {
    TabSheet_Add->hideItemList();
    InputHelpers::Hide_Tab_Sheets(this);
    // Setting the page that is already current emits no currentChanged, so the list is refreshed
    // directly in that case. Otherwise the switch does it through pageShown, and the refresh runs
    // once either way.
    if (PageControl1->currentWidget() == TabSheet_List)
        TabSheet_List->TabSheet_ListShow();
    else
        PageControl1->setCurrentWidget(TabSheet_List);
    setWindowTitle(QStringLiteral("盘点管理"));
}
