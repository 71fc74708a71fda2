#include "merchandise/purchase/Tform_orders.h"

#include "core/app/AppContext.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/OrderListPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* topButton(QWidget* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

Tform_orders::Tform_orders(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("form_orders"));
    setWindowTitle(QStringLiteral("进货单"));
    setHint(this, QStringLiteral("点击此按钮，录入进货单。"));

    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    BitBtn_Purchase_Order = topButton(Panel_Top, "BitBtn_Purchase_Order", QStringLiteral("进货单(&P)"));
    BitBtn_List = topButton(Panel_Top, "BitBtn_List", QStringLiteral("进货管理(&L)"));
    BitBtn_Return_Order = topButton(Panel_Top, "BitBtn_Return_Order", QStringLiteral("退货单(&R)"));
    BitBtn_Close = topButton(Panel_Top, "BitBtn_Close", QStringLiteral("关闭(Esc)"));
    auto* top = new QHBoxLayout(Panel_Top);
    top->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {BitBtn_Purchase_Order, BitBtn_List, BitBtn_Return_Order})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(BitBtn_Close);
    setHint(BitBtn_Purchase_Order, QStringLiteral("点击此按钮，录入商品进货单。快捷键：Alt+P。"));
    setHint(BitBtn_Return_Order, QStringLiteral("点击此按钮，录入商品退货单。快捷键：Alt+R。"));
    setHint(BitBtn_List, QStringLiteral("点击此按钮，显示商品进货单列表。快捷键：Alt+L。"));
    setHint(BitBtn_Close, QStringLiteral("点击此按钮，关闭当前窗口。快捷键：Esc。"));

    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    StatusBar1_Panel0 = status.panel0;
    StatusBar1_Panel1 = status.panel1;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_Add = new OrderEntryPage(*this);
    TabSheet_List = new OrderListPage(*this);
    PageControl1->addTab(TabSheet_Add, QStringLiteral("进货单"));
    PageControl1->addTab(TabSheet_List, QStringLiteral("进货管理"));
    InputHelpers::Hide_Tab_Sheets(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Panel_Top);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(status.bar);
    restoreHint();

    connect(BitBtn_Purchase_Order, &QPushButton::clicked, this, &Tform_orders::BitBtn_Purchase_OrderClick);
    connect(BitBtn_Return_Order, &QPushButton::clicked, this, &Tform_orders::BitBtn_Return_OrderClick);
    connect(BitBtn_List, &QPushButton::clicked, this, &Tform_orders::BitBtn_ListClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet_Add)
            TabSheet_Add->TabSheet_AddShow();
        else
            TabSheet_List->TabSheet_ListShow();
    });
    connect(TabSheet_List, &OrderListPage::currentDocumentChanged, TabSheet_Add,
            &OrderEntryPage::showNextNumber);

    // The list's first search, and the display at rest.
    TabSheet_List->firstSearch();
    TabSheet_Add->TabSheet_AddShow();
    sendToDisplay(QStringLiteral("0.00"), 2);
    InputHelpers::Install_Input_Colors(this);
    qApp->installEventFilter(this);
}

Tform_orders::~Tform_orders() {
    qApp->removeEventFilter(this);
}

void Tform_orders::BitBtn_Purchase_OrderClick() {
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
    if (PageControl1->currentWidget() == TabSheet_List)
        TabSheet_List->TabSheet_ListShow();
    else
        PageControl1->setCurrentWidget(TabSheet_List);
}

void Tform_orders::setStatus(const QString& panel0, const QString& panel1) {
    StatusBar1_Panel0->setText(panel0);
    StatusBar1_Panel1->setText(panel1);
}

void Tform_orders::restoreHint() {
    setStatus(ProductTexts::Hint_Caption, ProductTexts::Default_Hint_Text());
}

void Tform_orders::sendToDisplay(const QString& text, int mode) {
    const StationSettings& s = m_context.settings();
    if (s.Display_Enabled && m_context.devices().Send_To_Customer_Display)
        m_context.devices().Send_To_Customer_Display(s.Display_Port, text, mode, s.Display_Bit_Rate.toInt());
}

void Tform_orders::setHint(QWidget* control, const QString& hint) {
    control->setProperty("help", hint);
}

bool Tform_orders::press(QPushButton* button) {
    if (!button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool Tform_orders::FormKeyDown(int key) {
    const bool entry = PageControl1->currentWidget() == TabSheet_Add;
    switch (key) {
        case Qt::Key_End:
            return entry && press(TabSheet_Add->BitBtn_Save);
        case Qt::Key_Insert:
            return entry && press(TabSheet_Add->BitBtn_Save_Print);
        case Qt::Key_Escape:
            if (!entry)
                return press(BitBtn_Close);
            if (!TabSheet_Add->Edit_Enter->text().trimmed().isEmpty()) {
                TabSheet_Add->Edit_Enter->clear();
                return true;
            }
            return press(TabSheet_Add->BitBtn_Cancel);
        case Qt::Key_F1:
            if (!entry)
                return false;
            TabSheet_Add->Edit_Enter->setFocus();
            return true;
        default:
            return false;
    }
}

bool Tform_orders::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)) || !w->property("help").isValid())
        return false;
    if (event->type() == QEvent::Enter)
        StatusBar1_Panel1->setText(w->property("help").toString());
    else if (event->type() == QEvent::Leave)
        restoreHint();
    return false;
}

void Tform_orders::closeEvent(QCloseEvent* event) {
    sendToDisplay(QStringLiteral("0.00"), 2);
    event->accept();
}
