#include "merchandise/stocktake/Tform_stock_taking.h"

#include "core/app/AppContext.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/StockSheetPage.h"

#include <QApplication>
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

Tform_stock_taking::Tform_stock_taking(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("form_stock_taking"));
    setWindowTitle(QStringLiteral("库存盘点"));

    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    BitBtn_Purchase_Order = topButton(Panel_Top, "BitBtn_Purchase_Order", QStringLiteral("开始盘点(&S)"));
    BitBtn_List = topButton(Panel_Top, "BitBtn_List", QStringLiteral("盘点管理(&L)"));
    BitBtn_Close = topButton(Panel_Top, "BitBtn_Close", QStringLiteral("关闭(Esc)"));
    auto* top = new QHBoxLayout(Panel_Top);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(BitBtn_Purchase_Order);
    top->addWidget(BitBtn_List);
    top->addStretch();
    top->addWidget(BitBtn_Close);
    setHint(BitBtn_Purchase_Order, QStringLiteral("点此按钮录入盘点单。 快捷键：Alt+S。"));
    setHint(BitBtn_List, QStringLiteral("点此按钮打开盘点管理。 快捷键：Alt+L。"));
    setHint(BitBtn_Close, QStringLiteral("点此按钮关闭本窗口。 快捷键：ESC。"));

    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    StatusBar1_Panel0 = status.panel0;
    StatusBar1_Panel1 = status.panel1;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_Add = new StockCountPage(*this);
    TabSheet_List = new StockSheetPage(*this);
    PageControl1->addTab(TabSheet_Add, QStringLiteral("开始盘点"));
    PageControl1->addTab(TabSheet_List, QStringLiteral("盘点管理"));
    InputHelpers::Hide_Tab_Sheets(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Panel_Top);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(status.bar);
    restoreHint();

    connect(BitBtn_Purchase_Order, &QPushButton::clicked, this,
            &Tform_stock_taking::BitBtn_Purchase_OrderClick);
    connect(BitBtn_List, &QPushButton::clicked, this, &Tform_stock_taking::BitBtn_ListClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tform_stock_taking::pageShown);
    connect(TabSheet_List, &StockSheetPage::currentSheetChanged, TabSheet_Add,
            &StockCountPage::showNextNumber);

    TabSheet_List->BitBtn_SearchClick();
    pageShown();
    InputHelpers::Install_Input_Colors(this);
    qApp->installEventFilter(this);
}

Tform_stock_taking::~Tform_stock_taking() {
    qApp->removeEventFilter(this);
}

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
    if (PageControl1->currentWidget() == TabSheet_List)
        TabSheet_List->TabSheet_ListShow();
    else
        PageControl1->setCurrentWidget(TabSheet_List);
    setWindowTitle(QStringLiteral("盘点管理"));
}

void Tform_stock_taking::setStatus(const QString& panel0, const QString& panel1) {
    StatusBar1_Panel0->setText(panel0);
    StatusBar1_Panel1->setText(panel1);
}

void Tform_stock_taking::restoreHint() {
    setStatus(ProductTexts::Hint_Caption, ProductTexts::Default_Hint_Text());
}

void Tform_stock_taking::setHint(QWidget* control, const QString& hint) {
    control->setProperty("help", hint);
}

bool Tform_stock_taking::press(QPushButton* button) {
    if (!button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool Tform_stock_taking::FormKeyDown(int key) {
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

bool Tform_stock_taking::eventFilter(QObject* watched, QEvent* event) {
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
