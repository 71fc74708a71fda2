/*
 * Runs the sales window around one SaleEngine, with controllers that reach the engine and the
 * boxes through this form. Commands change the engine; its signals come back to
 * Datasource_SalesDataChange, which sets the grid and the status bar. The engine's lock marks a
 * paid sale still on screen, Pending_Posting a payment whose outcome is unknown, and waiting scans
 * block clearing, locking, relogin and closing by the cashier. Construction order matters: engine,
 * widgets, model, controllers, signal connections, then the starting values.
 */
#include "sales/windows/Tform_sales.h"

#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/logic/LoginSettings.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/FigureFont.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"
#include "core/windows/Openers.h"
#include "sales/engine/SalesStation.h"
#include "sales/windows/HeaderController.h"
#include "sales/windows/HeldOrdersController.h"
#include "sales/windows/LineCommandsController.h"
#include "sales/windows/LineEntryController.h"
#include "sales/windows/MemberBoxController.h"
#include "sales/windows/PaymentController.h"
#include "sales/windows/PricingController.h"
#include "sales/windows/SaleDialogCommands.h"
#include "sales/windows/SaleLinesModel.h"
#include "sales/windows/SalesHelpLines.h"
#include "sales/windows/SalesLooks.h"
#include "sales/windows/ShippingCommands.h"
#include "sales/windows/TotalsController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>

namespace {

// Shared by clearing and closing, which both lose the sale from the screen; %1 takes the receipt
// number of the pending mark.
const QString Unknown_Outcome_Clear_Question = QStringLiteral(
    "本单结账时与数据库的连接中断，本单可能已经保存（小票号 "
    "%1）。清空后再录入结账可能重复收款。确认清空吗？");

// A menu item of the main window (a top-level window of the program) by its name.
QAction* mainWindowItem(const QString& name) {
    // Stops at the first match. The result is null when no top-level window has the item, so
    // callers must test it before use.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* a = top->findChild<QAction*>(name))
            return a;
    }
    return nullptr;
}

// A writable box takes its base colour from the application, not from its own palette, which may
// still hold the button colour of an earlier call. That lets applyRights switch a box in both
// directions.
void setReadOnlyFace(QLineEdit* box, bool readOnly) {
    box->setReadOnly(readOnly);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, readOnly ? box->palette().color(QPalette::Button)
                                        : QApplication::palette().color(QPalette::Base));
    box->setPalette(p);
}

}  // namespace

Tform_sales::Tform_sales(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_catalog(context.db()) {
    setObjectName(QStringLiteral("form_sales"));
    setWindowTitle(QStringLiteral("销售开单"));
    m_pendingScans = new PendingScans(this);
    PendingScans::Attach(this, m_pendingScans);
    m_engine = new SaleEngine(context.settings(), m_catalog, this);
    m_engine->setObjectName(QStringLiteral("SaleEngine"));
    m_engine->lines().setObjectName(QStringLiteral("MemDataset_Sales"));
    // Given as a callback, so the right is looked up when the engine asks and not fixed at
    // construction.
    m_engine->setRightCheck([this](const QString& right) { return m_context.rights().Check_Right(right); });
    // Evaluated at each call: the stock check is left out just as long as form_unhold_order is
    // found in the registry.
    m_engine->setStockCheckSkipped(
        [this] { return m_context.windows().find(QStringLiteral("form_unhold_order")) != nullptr; });
    buildLayout();
    m_model = new SaleLinesModel(m_engine->lines(), SaleGridProfile::sales(), this);
    // Setting a model gives the view a new selection model. bindCommands connects to that
    // selection model, so it has to run after this.
    DBGrid_Sales->setModel(m_model);
    m_lineEntry = std::make_unique<LineEntryController>(*this);
    m_totals = std::make_unique<TotalsController>(*this);
    m_header = std::make_unique<HeaderController>(*this);
    m_pricing = std::make_unique<PricingController>(*this);
    m_memberBox = std::make_unique<MemberBoxController>(*this);
    m_lineCommands = std::make_unique<LineCommandsController>(*this);
    m_payment = std::make_unique<PaymentController>(*this);
    m_heldOrders = std::make_unique<HeldOrdersController>(*this);
    m_shipping = std::make_unique<ShippingCommands>(*this);
    m_looks = std::make_unique<SalesLooks>(*this);
    bindCommands();
    connect(m_pendingScans, &PendingScans::changed, this, &Tform_sales::showPendingScans);
    Bind_Sale_Dialog_Commands(*this);
    Install_Sales_Help_Lines(*this);
    FormCreate();
    // Installed last, because from here on the filter receives the events of the whole application
    // and may need members built above.
    qApp->installEventFilter(this);
}

Tform_sales::~Tform_sales() {
    // Taken off before the members are destroyed; otherwise events could still reach the filter
    // while the window is half gone.
    qApp->removeEventFilter(this);
}

void Tform_sales::FormCreate() {
    // Files left by an earlier run would pass for data of the new sale: the shipping menu, for
    // one, enables printing as soon as its file exists.
    for (const char* file :
         {"receipts\\items_list.txt", "receipts\\shipping_information.ini", "receipts\\receipt_text.ini"})
        QFile::remove(m_context.paths().path(QString::fromLatin1(file)));
    ComboBox_Price_Type->addItems(
        {QStringLiteral("零售价"), QStringLiteral("会员价"), QStringLiteral("批发价")});
    ComboBox_Price_Type->setCurrentIndex(0);

    const QString zero = Money().toString(2);
    for (QLineEdit* box : {Edit_Quantity, Edit_Subtotal, Edit_Discount, Edit_Tax_Rate, Edit_Tax, Edit_Point,
                           Edit_Total, Edit_Shipping, Edit_Ying_Fu, Edit_Shi_Shou, Edit_Zhao_Ling})
        box->setText(zero);
    // The rate is not among the boxes set to zero above, since its starting value comes from the
    // engine's order.
    Edit_Discount_Rate->setText(m_engine->order().discountRate.toString(2));
    for (QLineEdit* box : {Edit_Quantity, Edit_Subtotal, Edit_Discount_Rate, Edit_Discount, Edit_Tax_Rate,
                           Edit_Tax, Edit_Point, Edit_Shipping})
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit_Total->setAlignment(Qt::AlignCenter);
    // The order boxes take any key and are left through the sale's order commands; a scan into
    // one of them waits in the barcode box instead.
    for (const auto& [box, caption] : {std::pair{Edit_Total, "合计"},
                                       {Edit_Point, "积分"},
                                       {Edit_Shipping, "运费"},
                                       {Edit_Discount, "折扣"},
                                       {Edit_Discount_Rate, "折扣率"}})
        NumberBoxes::Name(box, QString::fromUtf8(caption));
    for (QLineEdit* box : {Edit_Receipt_Id, Edit_Quantity, Edit_Subtotal, Edit_Tax, Edit_Tax_Rate})
        setReadOnlyFace(box, true);
    Edit_Cashier->setReadOnly(true);

    QFont total = Edit_Total->font();
    total.setPointSize(22);
    total.setBold(true);
    Edit_Total->setFont(total);
    QPalette red = Edit_Total->palette();
    red.setColor(QPalette::Text, Qt::red);
    Edit_Total->setPalette(red);
    QFont change = Edit_Zhao_Ling->font();
    change.setPointSize(16);
    change.setBold(true);
    Edit_Zhao_Ling->setFont(change);
    QPalette green = Edit_Zhao_Ling->palette();
    green.setColor(QPalette::Text, QColor(0, 128, 0));
    Edit_Zhao_Ling->setPalette(green);
    // Every figure shows its whole amount in a narrow window (800 x 600): its font gives way.
    for (QLineEdit* box : {Edit_Quantity, Edit_Subtotal, Edit_Discount_Rate, Edit_Discount, Edit_Shipping,
                           Edit_Point, Edit_Total, Edit_Ying_Fu, Edit_Shi_Shou, Edit_Zhao_Ling})
        FigureFont::Install(box);
    QFont barcode = Edit_Barcode->font();
    barcode.setPointSize(12);
    Edit_Barcode->setFont(barcode);

    applyRights();
    Edit_Cashier->setText(m_context.session().Current_User_Code);
    // The server's clock dates the sale when the database is open, so a wrong station clock has no
    // effect; without a connection the local date has to do.
    DateEdit1->setDate(m_context.db().isOpen() ? m_context.db().Server_Now().date() : QDate::currentDate());
    // The engine's header gets the same day as the box, with the time cut to the start of the day.
    m_engine->header().saleDate = DateEdit1->date().startOfDay();
    // The tax items follow the main window's tax item: they are hidden when that item is hidden
    // and also when it is not found.
    const QAction* taxes = mainWindowItem(QStringLiteral("MenuItem_Taxes"));
    for (const char* item : {"MenuItem_No_Tax", "MenuItem_Do_Tax"})
        menuItem(QString::fromLatin1(item))->setVisible(taxes && taxes->isVisible());
    const bool gifts = m_context.rights().Has_Right(QStringLiteral("Q_SHE_WEI_ZENG_PIN"));
    for (const char* item : {"MenuItem_Set_Gift", "MenuItem_Cancel_Gift", "MenuItem_Line3"})
        menuItem(QString::fromLatin1(item))->setVisible(gifts);
    Label_Member_Information->clear();
    menuItem(QStringLiteral("MenuItem3"))->setVisible(m_context.rights().Is_Administrator());
    InputHelpers::Install_Input_Colors(this);
    restoreHint();
}

// The rights that shape the window: the total, the discount boxes, the price type and the locks.
void Tform_sales::applyRights() {
    // Run at creation and again after each new sale, since enabling all the boxes there would
    // otherwise undo the limits set here.
    Rights& rights = m_context.rights();
    const bool total = rights.Has_Right(QStringLiteral("Q_XIU_GAI_ZONG_JI"));
    const bool discount = rights.Has_Right(QStringLiteral("Q_XIU_GAI_ZHE_KOU"));
    const bool price = rights.Has_Right(QStringLiteral("Q_XIU_GAI_JIA_GE"));
    // Typing a total needs both the total and the price right, while the context menus need only
    // the first. A cashier with the total right alone can open the menu on a read-only box.
    Edit_Total->setReadOnly(!total || !price);
    Edit_Total->setContextMenuPolicy(total ? Qt::CustomContextMenu : Qt::NoContextMenu);
    BitBtn_Payment->setContextMenuPolicy(total ? Qt::CustomContextMenu : Qt::NoContextMenu);
    setReadOnlyFace(Edit_Discount, !discount);
    setReadOnlyFace(Edit_Discount_Rate, !discount);
    // A ticked lock keeps the price type disabled even for a cashier with the right.
    ComboBox_Price_Type->setEnabled(price &&
                                    !menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->isChecked());
    menuItem(QStringLiteral("MenuItem_Lock_Discount_Rate"))->setEnabled(discount);
    menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->setEnabled(price);
}

void Tform_sales::bindCommands() {
    // The scan check belongs to the click and not to BitBtn_Empty_ItemsClick, so
    // startNewSaleIfPaid can clear a paid sale while scans are waiting.
    connect(BitBtn_Empty_Items, &QPushButton::clicked, this, [this] {
        if (!refuseWhileScansWait())
            BitBtn_Empty_ItemsClick();
    });
    connect(BitBtn_Delete_Item, &QPushButton::clicked, this, &Tform_sales::BitBtn_Delete_ItemClick);
    connect(BitBtn_Show_Receipt, &QPushButton::clicked, this,
            [this] { Openers(m_context).Open_Print_Receipt_Window(Edit_Receipt_Id->text()); });
    connect(BitBtn_Lock_System, &QPushButton::clicked, this, [this] {
        if (!refuseWhileScansWait())
            Openers(m_context).Lock_System();
    });
    connect(BitBtn_Open_Cash_Drawer, &QPushButton::clicked, this,
            [this] { Openers(m_context).Open_Drawer_With_Password(); });
    connect(BitBtn_Relogin, &QPushButton::clicked, this, [this] {
        if (!refuseWhileScansWait())
            Openers(m_context).Relogin();
    });
    // The menu items click the buttons, so they share the checks made there, and a disabled button
    // stops its menu item too.
    connect(menuItem(QStringLiteral("MenuItem_Delete_Item")), &QAction::triggered, BitBtn_Delete_Item,
            &QPushButton::click);
    connect(menuItem(QStringLiteral("MenuItem_Empty_Items")), &QAction::triggered, BitBtn_Empty_Items,
            &QPushButton::click);
    connect(menuItem(QStringLiteral("MenuItem_Lock_Salesman")), &QAction::triggered, this,
            [this] { toggleLock("MenuItem_Lock_Salesman", ComboBox_Salesman); });
    connect(menuItem(QStringLiteral("MenuItem_Lock_Discount_Rate")), &QAction::triggered, this,
            [this] { toggleLock("MenuItem_Lock_Discount_Rate", Edit_Discount_Rate); });
    connect(menuItem(QStringLiteral("MenuItem_Lock_Price_Type")), &QAction::triggered, this,
            [this] { toggleLock("MenuItem_Lock_Price_Type", ComboBox_Price_Type); });
    // click() also works on a hidden button, so visibility has to be tested here to keep the menu
    // item from opening what the window does not offer.
    connect(menuItem(QStringLiteral("MenuItem_Print_Up_Receipt")), &QAction::triggered, this, [this] {
        if (BitBtn_Show_Receipt->isVisible() && BitBtn_Show_Receipt->isEnabled())
            BitBtn_Show_Receipt->click();
    });
    connect(menuItem(QStringLiteral("MenuItem_Modify_Password")), &QAction::triggered, this,
            [this] { Openers(m_context).Open_Modify_Password(); });
    connect(menuItem(QStringLiteral("MenuItem_Show_Visible_KeyList")), &QAction::triggered, this,
            [this] { toggleKeyList(false); });
    connect(menuItem(QStringLiteral("MenuItem_Hide_Key_List")), &QAction::triggered, this,
            &Tform_sales::hideKeyList);
    connect(menuItem(QStringLiteral("MenuItem_Close_Auto_Login")), &QAction::triggered, this, [this] {
        LoginSettings(m_context.paths()).setAutoLogin(m_context.session().Current_User_Code.trimmed(), false);
        m_context.prompts().message(QStringLiteral("自动登陆已关闭！"));
    });
    connect(menuItem(QStringLiteral("MenuItem_Close_Save_Password")), &QAction::triggered, this, [this] {
        LoginSettings(m_context.paths()).forgetPassword(m_context.session().Current_User_Code.trimmed());
        m_context.prompts().message(QStringLiteral("记住密码已关闭。"));
    });
    // The saved login choices are read each time the menu opens, so the two items are enabled only
    // while there is something to switch off for the current user.
    connect(PopupMenu_DBGrid_Sales, &QMenu::aboutToShow, this, [this] {
        const LoginSettings login(m_context.paths());
        const QString code = m_context.session().Current_User_Code.trimmed();
        menuItem(QStringLiteral("MenuItem_Close_Save_Password"))->setEnabled(login.hasSavePassword(code));
        menuItem(QStringLiteral("MenuItem_Close_Auto_Login"))->setEnabled(login.hasAutoLogin(code));
    });
    // The inner lambda copies both pointers, because popup has returned long before a menu is
    // asked for. The position arrives in widget coordinates and must be mapped to the screen.
    const auto popup = [this](QWidget* w, QMenu* menu) {
        connect(w, &QWidget::customContextMenuRequested, this,
                [w, menu](const QPoint& at) { menu->popup(w->mapToGlobal(at)); });
    };
    popup(DBGrid_Sales, PopupMenu_DBGrid_Sales);
    popup(Panel_Company_Name, PopupMenu_Panel_Company_Name);
    popup(Memo_Keys, PopupMenu_Key_List);
    // This connection and the next are permanent; applyRights decides through the context menu
    // policy whether the signal is ever sent.
    popup(Edit_Total, PopupMenu_MO_LING);
    popup(BitBtn_Payment, PopupMenu_MO_LING);
    popup(GroupBox_Ship_Info, PopupMenu_Shipping);
    Edit_Barcode->setContextMenuPolicy(Qt::CustomContextMenu);
    popup(Edit_Barcode, PopupMenu_DBGrid_Sales);
    connect(Splitter1, &QSplitter::splitterMoved, this, &Tform_sales::Layout_Sales_Grid_Columns);
    connect(DBGrid_Sales, &QTableView::doubleClicked, this, [this] {
        if (DBGrid_Sales->isEnabled())
            BitBtn_Edit_Items->click();
    });
    // Half of a two-way link between the grid's row and the table's current line. An invalid
    // index, as after the last row is gone, passes -1.
    connect(DBGrid_Sales->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_engine->lines().setCurrent(current.row()); });
    // The other half of the link. The row is compared first, so a change that began in the grid
    // does not select the same row again and start a circle.
    connect(&m_engine->lines(), &SaleLineTable::currentChanged, this, [this](int row) {
        if (row >= 0 && DBGrid_Sales->currentIndex().row() != row)
            DBGrid_Sales->selectRow(row);
    });
    // A model reset drops the view's selection, so the current line is selected again from the
    // table, which kept it.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_engine->lines().current() >= 0)
            DBGrid_Sales->selectRow(m_engine->lines().current());
        Layout_Sales_Grid_Columns();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &Tform_sales::Layout_Sales_Grid_Columns);
    connect(m_engine, &SaleEngine::changed, this, &Tform_sales::Datasource_SalesDataChange);
    connect(&m_engine->lines(), &SaleLineTable::currentChanged, this,
            &Tform_sales::Datasource_SalesDataChange);
}

// The grid's data change: the grid follows the lock, the boxes follow the engine, and the
// status bar counts the lines and describes the current one.
void Tform_sales::Datasource_SalesDataChange() {
    // Reached from changes of the engine and of the current line, so a grid enabled or disabled
    // elsewhere is brought back in step with the lock here.
    DBGrid_Sales->setEnabled(!m_engine->locked());
    Sale_Has_Lines = m_engine->hasOpenLines();
    const SaleLineTable& lines = m_engine->lines();
    StatusPanel[0]->setText(QStringLiteral("共计：%1 项  ").arg(lines.count()));
    if (lines.current() < 0) {
        // An empty sale shows the home panel's footer.
        QString footer = ProductTexts::Default_Hint_Text();
        // The home window may not be open, in which case the default hint set above stays.
        if (QWidget* home = m_context.windows().find(QStringLiteral("form_home"))) {
            if (const auto* bar = home->findChild<QLabel*>(QStringLiteral("Panel_Bottom")))
                footer = bar->text();
        }
        StatusPanel[1]->setText(footer);
        // Emptied so that a later resize does not bring back the details of a line that no longer
        // exists.
        m_lineDetails.clear();
        return;
    }
    const SaleLine& l = lines.at(lines.current());
    const auto money = [](double v) { return Money::fromDouble(v).toString(2); };
    // The gaps between the values are exactly three blanks: showLineDetails looks for that run
    // when it has to shorten the text.
    m_lineDetails = QStringLiteral("条码：") + l.TIAO_MA + QStringLiteral("   品名：") + l.PIN_MING +
                    QStringLiteral("   原价：") + money(l.YUAN_JIA) + QStringLiteral("   折扣：") +
                    money(l.ZHE_KOU_LV) + QStringLiteral("   售价：") + money(l.SHOU_JIA) +
                    QStringLiteral("   数量：") + money(l.SHU_LIANG) + QStringLiteral("   金额：") +
                    money(l.SHI_SHOU_JIN_E);
    showLineDetails();
}

// The current line's details; on a narrow screen with single blanks between the values, so
// that the amount at the end stays readable.
void Tform_sales::showLineDetails() {
    QLabel* panel = StatusPanel[1];
    // Starts from the stored text and not from the panel's, so the wide gaps come back once the
    // window is wide enough again.
    QString text = m_lineDetails;
    if (panel->fontMetrics().horizontalAdvance(text) > panel->contentsRect().width() - 4)
        text.replace(QStringLiteral("   "), QStringLiteral(" "));
    panel->setText(text);
}

void Tform_sales::toggleLock(const char* item, QWidget* box) {
    // A checkable action changes its tick before it sends triggered, so isChecked() is already the
    // new state: ticked means the box is disabled.
    QAction* lock = menuItem(QString::fromLatin1(item));
    box->setEnabled(!lock->isChecked());
}

void Tform_sales::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events can come more than once in the life of the window, so FormShow has to work with
    // a sale already open.
    FormShow();
}

void Tform_sales::FormShow() {
    m_engine->saveDiscountBoxes();
    SalesStation station(m_context.db(), m_context.paths());
    Panel_Company_Name->setVisible(station.titleShown());
    const QString salesman = ComboBox_Salesman->currentText();
    m_context.Load_Station_Settings();
    // The salesman list is refilled; the box keeps the salesman it had.
    ComboBox_Salesman->setCurrentIndex(ComboBox_Salesman->findText(salesman));
    // Puts the code back even when the refilled list no longer contains it; the index alone would
    // leave the box empty.
    ComboBox_Salesman->setEditText(salesman);
    m_engine->header().companyName = m_context.settings().Company_Name;
    // Keeps the main window's menu entry worded like this window's title.
    if (QAction* item = mainWindowItem(QStringLiteral("MenuItem_Sale_Window")))
        item->setText(windowTitle());
    Credit_Sale_Allowed = m_context.rights().Has_Right(QStringLiteral("Q_QIAN_ZHANG_XIAO_SHOU"));
    // The receipt, key list and looks are loaded after Load_Station_Settings, so they are shown
    // with the settings just read.
    m_header->showLastReceipt();
    loadKeyList();
    m_looks->apply();
    Layout_Sales_Grid_Columns();
    DateEdit1->setEnabled(m_context.settings().Allow_Change_Sale_Date);
    m_totals->showOrder();
    m_lineEntry->itemSearch().startLoading();
    Edit_Barcode->setFocus();
}

void Tform_sales::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout_Sales_Grid_Columns();
    // The panel may be showing a help line or the footer, which must not be overwritten. Blanks
    // are ignored in the comparison because the details may be on screen with either wide or
    // single gaps.
    if (!m_lineDetails.isEmpty() &&
        StatusPanel[1]->text().remove(u' ') == QString(m_lineDetails).remove(u' '))
        showLineDetails();
    // The command buttons take two rows when one row is too narrow for their captions.
    auto* grid = static_cast<QGridLayout*>(Panel_Bottom->layout());
    QList<QPushButton*> buttons = {BitBtn_Edit_Items,   BitBtn_Delete_Item,           BitBtn_Empty_Items,
                                   BitBtn_New_Members,  BitBtn_No_Barcode_Sales,      BitBtn_Hold_Order,
                                   BitBtn_Unhold_Order, BitBtn_Return_Exchange_Items, BitBtn_Open_Cash_Drawer,
                                   BitBtn_Relogin,      BitBtn_Lock_System,           BitBtn_Payment};
    // Adds up the width all buttons would like, each with one gap.
    int needed = 0;
    for (QPushButton* b : buttons)
        needed += b->sizeHint().width() + grid->horizontalSpacing();
    // With twelve buttons of 90 pixels and gaps of 6, needed is 1152. A window 1160 wide keeps one
    // row, since 1152 + 8 is not more than 1160; at 1159 the buttons go six to a row.
    const int perRow = needed + 8 > width() ? 6 : int(buttons.size());
    // Adding a button the grid already holds moves it to the new cell. With six per row, index 7
    // lands in row 1, column 1.
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / perRow, i % perRow);
}

// The grid's fixed fractions of its width, widened where the grid's font needs more room
// for a column's title or texts (a whole EAN-13 barcode at least); the name column gives way,
// down to its names within its share.
void Tform_sales::Layout_Sales_Grid_Columns() {
    // Resize events can arrive before the constructor has set up both the grid and the model.
    if (!DBGrid_Sales || !m_model)
        return;
    const QFontMetrics cells(DBGrid_Sales->font());
    const QFontMetrics titles(DBGrid_Sales->horizontalHeader()->font());
    // Room added to each measured text for the cell's focus frame and padding, so that text of
    // exactly the measured width is not cut off.
    const int margin = 2 * DBGrid_Sales->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 10;
    const auto& columns = m_model->profile().columns;
    QVector<int> needs(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        const QString field = SaleLineFields::name(columns[c].field);
        int need = titles.horizontalAdvance(columns[c].title) + margin;
        if (field == u"PIN_MING") {
            // The names whole as far as the column's share of the grid reaches.
            int names = cells.horizontalAdvance(QStringLiteral("品名品名")) + margin;
            for (int row = 0; row < m_model->rowCount(); ++row)
                names =
                    qMax(names, cells.horizontalAdvance(m_model->index(row, c).data().toString()) + margin);
            // The longest name counts only up to the column's share. With a viewport of 1000 and a
            // share of 0.3, a name needing 420 pixels asks for 300 and one needing 180 asks for
            // 180; the title's width remains the lower limit.
            need = qMax(need, qMin(names, qRound(DBGrid_Sales->viewport()->width() * columns[c].width)));
        } else {
            if (field == u"TIAO_MA")
                need = qMax(need, cells.horizontalAdvance(QStringLiteral("6901234567892")) + margin);
            // Every row is measured, and this runs at each data change, so the cost grows with the
            // length of the sale.
            for (int row = 0; row < m_model->rowCount(); ++row)
                need = qMax(need, cells.horizontalAdvance(m_model->index(row, c).data().toString()) + margin);
        }
        needs[c] = need;
    }
    // The needs are only requests: the profile divides the viewport's width among the columns, and
    // its result is what gets applied.
    const QVector<int> widths = m_model->profile().fitWidths(DBGrid_Sales->viewport()->width(), needs);
    for (int c = 0; c < widths.size(); ++c)
        DBGrid_Sales->setColumnWidth(c, widths[c]);
}

// Leaves m_lineDetails untouched, so the current line's details are still at hand after the help
// text.
void Tform_sales::showHelp(const QString& text) {
    StatusPanel[1]->setText(text);
}

void Tform_sales::restoreHint() {
    StatusPanel[0]->setText(ProductTexts::Hint_Caption);
    StatusPanel[1]->setText(ProductTexts::Default_Hint_Text());
}

void Tform_sales::findMember(const QString& cardNumber) {
    Edit_Card_Id->setText(cardNumber);
    // Goes through the button, so a search started by code takes the same path as one started by
    // the cashier.
    BitBtn_Find_Member->click();
}

bool Tform_sales::openSaleDialog(const QString& name, const std::function<void(QWidget*)>& prepare) {
    WindowRegistry& registry = m_context.windows();
    // One window per name: a second request is refused with false. True means the window was
    // created, even if it closed itself during preparation.
    if (registry.find(name))
        return false;
    // A guarded pointer, because the window may delete itself during prepare or exec; it then
    // becomes null and can be tested.
    QPointer<QWidget> w = registry.create(name, m_context);
    if (!w)
        return false;
    // The sale is set before prepare runs, since prepare may already start work that needs it.
    if (auto* dialog = qobject_cast<SaleDialog*>(w.data()))
        dialog->setTarget(*this);
    if (prepare)
        prepare(w);
    // A dialog that finished its work while being prepared (a picker choosing at once) has
    // closed itself: it lost its delete-on-close mark and waits for deletion.
    if (!w || !w->testAttribute(Qt::WA_DeleteOnClose))
        return true;
    // A dialog blocks here until it is finished, whereas another kind of window is only shown and
    // is still open when this returns.
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        dialog->exec();
        // exec() itself deletes a dialog marked delete-on-close when it ends, so usually nothing
        // is left to close.
        if (w)
            w->close();
    } else {
        w->show();
    }
    return true;
}

void Tform_sales::findReceiptMember(const ReceiptOwner& member) {
    m_memberBox->findReceiptMember(member);
}

void Tform_sales::recallMember(const QString& card, bool taxExempt) {
    m_memberBox->recallMember(card, taxExempt);
}

void Tform_sales::dropRecalledMember() {
    m_memberBox->dropMember();
}

bool Tform_sales::holdOpenSale() {
    return m_heldOrders->BitBtn_Hold_OrderClick();
}

QVector<SaleLine> Tform_sales::recallHeldLines(const QVector<SaleLine>& lines, const HeldSale& sale) {
    return m_heldOrders->recallHeldLines(lines, sale);
}

void Tform_sales::startNewSaleIfPaid() {
    // A locked engine means the sale on screen is already paid; an open sale is left as it is.
    if (m_engine->locked())
        BitBtn_Empty_ItemsClick();
}

QString Tform_sales::entryText() const {
    return Edit_Barcode->text();
}

void Tform_sales::clearEntry() {
    Edit_Barcode->clear();
    if (Edit_Barcode->isVisible() && Edit_Barcode->isEnabled())
        Edit_Barcode->setFocus();
}

QStringList Tform_sales::salesmen() const {
    QStringList codes;
    for (int i = 0; i < ComboBox_Salesman->count(); ++i)
        codes << ComboBox_Salesman->itemText(i);
    return codes;
}

void Tform_sales::showSalesman(const QString& code) {
    // For a code that is not in the list findText gives -1, which selects nothing; the text set
    // next still shows the code.
    ComboBox_Salesman->setCurrentIndex(ComboBox_Salesman->findText(code));
    ComboBox_Salesman->setEditText(code);
}

void Tform_sales::setShippingSummary(const QString& summary) {
    Label_Shipping_Information->setText(summary);
    // Exactly one of the two buttons is visible at a time. A summary of blanks counts as no
    // delivery data, as it does for the edit command and the payment window.
    const bool recorded = !summary.trimmed().isEmpty();
    BitBtn_Shipping_Items->setVisible(!recorded);
    BitBtn_Shipping_PopupMenu->setVisible(recorded);
}

// The new sale: the grid and the sale's boxes enabled again, the lines, member, barcode, card,
// promo code and discount emptied; the salesman, price type and rate kept only under a lock.
// A sale whose payment had an unknown outcome may be stored: the cashier is asked first, since
// ringing it up again would charge it twice.
void Tform_sales::BitBtn_Empty_ItemsClick() {
    // A scan the question left out belongs to the sale being cleared: it is not cleared without it.
    if (Pending_Posting.mayBeStored &&
        (!m_context.prompts().question(Unknown_Outcome_Clear_Question.arg(Pending_Posting.receiptNumber)) ||
         refuseWhileScansWait()))
        return;
    // Reset once clearing is certain; otherwise the next sale would bring up the question about
    // the old receipt number.
    Pending_Posting = PostingMark();
    const bool lockSalesman = menuItem(QStringLiteral("MenuItem_Lock_Salesman"))->isChecked();
    const bool lockPrice = menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->isChecked();
    const bool lockRate = menuItem(QStringLiteral("MenuItem_Lock_Discount_Rate"))->isChecked();
    m_engine->startNewSale(lockRate);
    DBGrid_Sales->setEnabled(true);
    // Enables again what salePosted disabled. The date box is not in this list, because its state
    // depends on a station setting.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Edit_Promo_Code, ComboBox_Salesman, Edit_Receipt_Id, Edit_Cashier_ID, Edit_Cashier, Edit_Card_Id,
             GroupBox_Member_Info, GroupBox_Ship_Info, ComboBox_Price_Type, Edit_Quantity, Edit_Subtotal,
             Edit_Discount_Rate, Edit_Discount, Edit_Point, Edit_Shipping, Edit_Tax_Rate, Edit_Tax,
             Edit_Total})
        w->setEnabled(true);
    DateEdit1->setEnabled(m_context.settings().Allow_Change_Sale_Date);
    // Has to follow the loop above, which also enabled the price type for cashiers who lack the
    // right to change it.
    applyRights();
    Label_Member_Information->clear();
    Edit_Barcode->clear();
    Edit_Card_Id->clear();
    Edit_Promo_Code->clear();
    if (!lockSalesman)
        ComboBox_Salesman->setEditText(QString());
    ComboBox_Salesman->setEnabled(!lockSalesman);
    // Without the lock the sale goes back to the first entry, 零售价; with it the chosen type stays
    // and its box is disabled again.
    if (!lockPrice)
        ComboBox_Price_Type->setCurrentIndex(0);
    else
        ComboBox_Price_Type->setEnabled(false);
    Edit_Discount_Rate->setEnabled(!lockRate);
    // The discount boxes show the new sale's values, also over a text typed and not left.
    Edit_Discount_Rate->clear();
    Edit_Discount->clear();
    m_totals->showOrder();
    // The delivery data belonged to the sale cleared.
    m_shipping->MenuItem_Delete_Shipping_InformationClick();
    Edit_Barcode->setFocus();
}

void Tform_sales::BitBtn_Delete_ItemClick() {
    SaleLineTable& lines = m_engine->lines();
    if (!lines.isEmpty()) {
        // A paid sale is already stored, so its lines may no longer change; the cashier is told
        // how to start a new one.
        if (m_engine->locked()) {
            m_context.prompts().message(
                QStringLiteral("销售单已结账和锁定，不能删除。要开始，请重新扫描或清空(F4)。"));
        } else if (m_context.prompts().question(QStringLiteral("确认删除 ？"), QStringLiteral("确认"))) {
            m_engine->deleteLine(lines.current());
            // With the last line gone, price type, rate and card go back to their starting state,
            // so the next item is not priced with choices made for the deleted ones.
            if (lines.isEmpty()) {
                ComboBox_Price_Type->setCurrentIndex(0);
                // Order and box are set from the same value, so the rate shown is the rate held by
                // the engine.
                m_engine->order().discountRate = Money::fromDouble(m_engine->rules().neutralRate());
                Edit_Discount_Rate->setText(m_engine->order().discountRate.toString(2));
                Edit_Card_Id->clear();
            }
        }
    }
    Edit_Barcode->setFocus();
}

bool Tform_sales::refuseWhileScansWait() {
    // True tells the caller to stop. The cursor then goes to the barcode box, where the waiting
    // scans are dealt with.
    if (!m_pendingScans->refuse(m_context.prompts()))
        return false;
    if (Edit_Barcode->isVisible() && Edit_Barcode->isEnabled())
        Edit_Barcode->setFocus();
    return true;
}

// Beside the barcode box, in place of its hint: how many scans wait and their codes, the
// first to be entered first.
void Tform_sales::showPendingScans() {
    const QStringList& codes = m_pendingScans->codes();
    // The hint and the list of codes take turns, so just one of them uses the space beside the
    // box.
    Label1->setVisible(codes.isEmpty());
    Label_Pending_Scans->setVisible(!codes.isEmpty());
    const QString all = PendingScans::Shown_Text(codes, codes.size());
    Label_Pending_Scans->setToolTip(all);
    // As many codes as the entry bar holds beside the barcode box at its narrowest and the
    // buttons; all of them in the tooltip.
    const QFontMetrics metrics = Label_Pending_Scans->fontMetrics();
    const QLayout* bar = Label_Pending_Scans->parentWidget()->layout();
    // A layout can report a negative spacing when none was set, which would make the room below
    // too large; at least 6 pixels are counted.
    const int spacing = qMax(bar->spacing(), 6);
    // With a panel of 800, side margins of 6, a barcode box of 200, two buttons of 90, a spacing
    // of 6 and a label margin of 2, this leaves 800 - 12 - 200 - 180 - 24 - 4 - 8 = 372 pixels.
    const int room = Panel_Barcode->contentsRect().width() - bar->contentsMargins().left() -
                     bar->contentsMargins().right() - Edit_Barcode->minimumWidth() -
                     BitBtn_Read_Barcode->sizeHint().width() - BitBtn_Select_Items->sizeHint().width() -
                     4 * spacing - 2 * Label_Pending_Scans->margin() - 8;
    QString shown = all;
    // Drops one code at a time until the text fits: of five codes it tries four, then three, and
    // so on. It stops at one, which stays even if too wide. For an empty list n starts at -1, so
    // the counter must be signed.
    for (qsizetype n = codes.size() - 1; n > 0 && metrics.horizontalAdvance(shown) > room; --n)
        shown = PendingScans::Shown_Text(codes, n);
    Label_Pending_Scans->setText(shown);
}

void Tform_sales::closeEvent(QCloseEvent* event) {
    // Waiting scans are checked before any question, so the cashier is not asked about a close
    // that would be refused anyway. After that, an empty or paid sale closes without a question,
    // unless its payment is in doubt.
    if (refuseWhileScansWait()) {
        event->ignore();
        return;
    }
    // A sale whose payment had an unknown outcome goes with the window as with clearing it: the
    // cashier is asked the same question.
    const bool close =
        Pending_Posting.mayBeStored
            ? m_context.prompts().question(Unknown_Outcome_Clear_Question.arg(Pending_Posting.receiptNumber))
            : m_engine->lines().isEmpty() || m_engine->locked() ||
                  m_context.prompts().question(QStringLiteral("有商品正在销售，确认要关闭当前窗口吗？"),
                                               QStringLiteral("确认"));
    // A scan the question left out waits in this window: it does not close without it.
    if (!close || refuseWhileScansWait()) {
        event->ignore();
        return;
    }
    // Nothing is stored or deleted until the close is certain, so a refused close leaves files and
    // settings as they were.
    SalesStation station(m_context.db(), m_context.paths());
    // The width of a hidden list says nothing about its width when shown, so the remembered one is
    // stored instead. isHidden() is true only if the list itself was hidden, not if merely its
    // window is.
    station.storeKeyList(!Memo_Keys->isHidden(), Memo_Keys->isHidden() ? m_keyListWidth : Memo_Keys->width());
    station.setTillId(Edit_Cashier_ID->text().trimmed());
    QFile::remove(m_context.paths().path(QStringLiteral("receipts\\shipping_information.ini")));
    const StationSettings& s = m_context.settings();
    // Sends only if the display is switched on in the settings and a send function has been set;
    // calling an empty one would throw. A bit rate that is not a number is passed as 0.
    const auto display = [this, &s](const QString& text, int mode) {
        if (s.Display_Enabled && m_context.devices().Send_To_Customer_Display)
            m_context.devices().Send_To_Customer_Display(s.Display_Port, text, mode,
                                                         s.Display_Bit_Rate.toInt());
    };
    display(QStringLiteral("0.00"), 2);
    GridHelpers::Save_Grid_Layout(DBGrid_Sales, m_context.paths());
    // Only an empty sale gets the two further messages; when lines remain, as with a paid sale
    // kept on screen, the display stays at the amount sent above.
    if (m_engine->lines().isEmpty()) {
        display(QStringLiteral("fff"), -1);
        display(QStringLiteral("0.00"), 2);
    }
    event->accept();
}
