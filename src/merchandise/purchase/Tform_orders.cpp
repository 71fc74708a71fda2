/*
 * Builds the purchase window with its entry page and list page, and routes the top buttons and tab
 * changes to them. The purchase and return buttons start a document on the entry page, and the
 * list button brings up or refreshes the list. Showing a tab runs that page's own show step, and a
 * change of the current document in the list updates the next number on the entry page. The
 * customer display is set to 0.00 when the window is built and again when it closes.
 */
#include "merchandise/purchase/Tform_orders.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/OrderListPage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

Tform_orders::Tform_orders(AppContext& context, QWidget* parent) : EntryWindowFrame(context, parent) {
    setObjectName(QStringLiteral("form_orders"));
    setWindowTitle(QStringLiteral("进货单"));
    setHint(this, QStringLiteral("点击此按钮，录入进货单。"));

    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    BitBtn_Purchase_Order = topButton(Panel_Top, "BitBtn_Purchase_Order", QStringLiteral("进货单(&P)"));
    BitBtn_List = topButton(Panel_Top, "BitBtn_List", QStringLiteral("进货管理(&L)"));
    BitBtn_Return_Order = topButton(Panel_Top, "BitBtn_Return_Order", QStringLiteral("退货单(&R)"));
    BitBtn_Close = topButton(Panel_Top, "BitBtn_Close", QStringLiteral("关闭(Esc)"));
    layOutTopPanel(Panel_Top, {BitBtn_Purchase_Order, BitBtn_List, BitBtn_Return_Order}, BitBtn_Close);
    setHint(BitBtn_Purchase_Order, QStringLiteral("点击此按钮，录入商品进货单。快捷键：Alt+P。"));
    setHint(BitBtn_Return_Order, QStringLiteral("点击此按钮，录入商品退货单。快捷键：Alt+R。"));
    setHint(BitBtn_List, QStringLiteral("点击此按钮，显示商品进货单列表。快捷键：Alt+L。"));
    setHint(BitBtn_Close, QStringLiteral("点击此按钮，关闭当前窗口。快捷键：Esc。"));

    TabSheet_Add = new OrderEntryPage(*this);
    TabSheet_List = new OrderListPage(*this);
    PageControl1 = layOutPages(Panel_Top, TabSheet_Add, QStringLiteral("进货单"), TabSheet_List,
                               QStringLiteral("进货管理"));

    connect(BitBtn_Purchase_Order, &QPushButton::clicked, this, &Tform_orders::BitBtn_Purchase_OrderClick);
    connect(BitBtn_Return_Order, &QPushButton::clicked, this, &Tform_orders::BitBtn_Return_OrderClick);
    connect(BitBtn_List, &QPushButton::clicked, this, &Tform_orders::BitBtn_ListClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the pages are laid out, so tab signals sent during the layout do not reach
    // it.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet_Add)
            TabSheet_Add->TabSheet_AddShow();
        else
            TabSheet_List->TabSheet_ListShow();
    });
    // Has to be in place before firstSearch(), so that a document made current by that search
    // already reaches the entry page.
    connect(TabSheet_List, &OrderListPage::currentDocumentChanged, TabSheet_Add,
            &OrderEntryPage::showNextNumber);

    // The list's first search, and the display at rest.
    TabSheet_List->firstSearch();
    // Called directly because the handler above has seen no tab change yet.
    TabSheet_Add->TabSheet_AddShow();
    sendToDisplay(QStringLiteral("0.00"), 2);
    InputHelpers::Install_Input_Colors(this);
    // Uses widgets that belong to the entry page, so that page must be built first.
    setEntryKeys({PageControl1, TabSheet_Add, TabSheet_Add->Edit_Enter, TabSheet_Add->BitBtn_Save,
                  TabSheet_Add->BitBtn_Save_Print, TabSheet_Add->BitBtn_Cancel, BitBtn_Close});
}

void Tform_orders::BitBtn_Purchase_OrderClick() {
    // 0 for a purchase and 1 for a return, the same numbers as in PurchaseLines::Mode.
    TabSheet_Add->startDocument(0);
}

void Tform_orders::BitBtn_Return_OrderClick() {
    TabSheet_Add->startDocument(1);
}

void Tform_orders::BitBtn_ListClick() {
    showListPage();
}

void Tform_orders::showListPage() {
    TabSheet_Add->hideItemList();
    // Selecting the tab that is already current sends no currentChanged, so the list is refreshed
    // directly. Otherwise the tab change does it, and the show step runs once either way.
    if (PageControl1->currentWidget() == TabSheet_List)
        TabSheet_List->TabSheet_ListShow();
    else
        PageControl1->setCurrentWidget(TabSheet_List);
}

void Tform_orders::sendToDisplay(const QString& text, int mode) {
    const StationSettings& s = context().settings();
    // Needs both the station setting and an installed send function, so a station without a
    // display skips this. The bit rate is kept as text, and toInt() gives 0 when it is not a
    // number.
    if (s.Display_Enabled && context().devices().Send_To_Customer_Display)
        context().devices().Send_To_Customer_Display(s.Display_Port, text, mode, s.Display_Bit_Rate.toInt());
}

void Tform_orders::closeEvent(QCloseEvent* event) {
    // Clears the last figure from the customer display; the close is then accepted without a
    // question.
    sendToDisplay(QStringLiteral("0.00"), 2);
    event->accept();
}
