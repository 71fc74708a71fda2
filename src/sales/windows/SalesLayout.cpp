// The sales window's page layout: every component under its component name, top to bottom
// shop title, entry bar, lines with the key list, order panel, command buttons, status bar,
// and the popup menus with their items.
#include "core/app/KeyboardRules.h"
#include "sales/windows/SaleLinesModel.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>

namespace {

// Background of the key list and the member list. hintList() spells out the same three values for
// the barcode list, so a new shade has to be set in both places.
const QColor Pale_Yellow(255, 255, 225);

// Returns the pointer in its own type, so that a widget or menu can be created, named and stored
// in a member in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

// Creates the widgets of the sales window and stores them in the form's members. The builder keeps
// nothing but a reference to the form: the widgets have the form or one of its panels as parent,
// so they live on when the builder goes. Each panel method makes one strip of the window, and
// buildLayout() calls them and stacks the results.
class SalesLayoutBuilder {
public:
    explicit SalesLayoutBuilder(Tform_sales& w) : f(w) {}

    // A "&" in the text works as an Alt key only once the label has a buddy, which pair() and
    // entryBar() set.
    QLabel* label(QWidget* parent, const char* name, const QString& text) {
        return named(new QLabel(text, parent), name);
    }
    QLineEdit* edit(QWidget* parent, const char* name, int width = 0) {
        auto* e = named(new QLineEdit(parent), name);
        // A width of 0 leaves the minimum to Qt's own size hint.
        if (width > 0)
            e->setMinimumWidth(width);
        return e;
    }
    QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
        auto* b = named(new QPushButton(caption, parent), name);
        // In a dialog an auto-default button answers Enter, but here Enter belongs to the goods
        // search and to payment, as their captions say.
        b->setAutoDefault(false);
        // A mouse click does not move the focus to the button, so typing and scans go on into the
        // box that had it.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    }
    // A label and its box in one cell of a grid.
    void pair(QGridLayout* grid, int row, int column, QLabel* l, QWidget* box) {
        // The buddy gets the focus when the label's Alt key is pressed.
        l->setBuddy(box);
        grid->addWidget(l, row, column, Qt::AlignRight);
        // A pair takes two columns: given column 0 it fills 0 and 1, given column 2 it fills 2 and
        // 3.
        grid->addWidget(box, row, column + 1);
    }

    void titlePanel() {
        f.Panel_Company_Name = named(new QLabel(&f), "Panel_Company_Name");
        f.Panel_Company_Name->setFixedHeight(50);
        f.Panel_Company_Name->setAlignment(Qt::AlignCenter);
        f.Panel_Company_Name->setFrameShape(QFrame::Panel);
        f.Panel_Company_Name->setFrameShadow(QFrame::Raised);
        // A label does not paint its own background by default; without this line a background
        // colour in its palette would not show.
        f.Panel_Company_Name->setAutoFillBackground(true);
        QFont font(QStringLiteral("宋体"));
        font.setPointSize(20);
        f.Panel_Company_Name->setFont(font);
        // palette() gives a copy, so the change takes effect only when it is set back on the
        // label.
        QPalette p = f.Panel_Company_Name->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        f.Panel_Company_Name->setPalette(p);
        // A right click is now only reported through customContextMenuRequested; a menu appears
        // when a slot of that signal opens one.
        f.Panel_Company_Name->setContextMenuPolicy(Qt::CustomContextMenu);
    }

    // The widgets are all made first and placed in two rows afterwards. Qt's default Tab order
    // follows the order of creation, so moving a creation line changes how Tab runs through the
    // bar even if the rows stay the same.
    void entryBar() {
        f.Panel_Barcode = named(new QFrame(&f), "Panel_Barcode");
        f.Panel_Barcode->setFrameShape(QFrame::StyledPanel);
        f.Panel_Barcode->setFixedHeight(82);
        QWidget* p = f.Panel_Barcode;
        f.Label1 = label(p, "Label1", QStringLiteral("输入条码、品名查找，按空格键或双击浏览所有商品(F1)："));
        QPalette blue = f.Label1->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        f.Label1->setPalette(blue);
        // This copy is taken after the label turned blue, which does no harm because the one
        // colour that was changed is overwritten with red.
        QPalette red = f.Label1->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        f.Edit_Barcode = edit(p, "Edit_Barcode", 160);
        f.Label_Pending_Scans = label(p, "Label_Pending_Scans", QString());
        f.Label_Pending_Scans->setPalette(red);
        // As wide as the prompt beside it, so that the barcode box keeps its left edge when this
        // label is shown in the prompt's stead.
        f.Label_Pending_Scans->setMinimumWidth(f.Label1->sizeHint().width());
        f.Label_Pending_Scans->hide();
        f.BitBtn_Read_Barcode = button(p, "BitBtn_Read_Barcode", QStringLiteral("查找(Enter)"));
        f.BitBtn_Select_Items = button(p, "BitBtn_Select_Items", QStringLiteral("选择商品(&X) >>"));
        f.DateEdit1 = named(new QDateEdit(p), "DateEdit1");
        f.DateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        f.DateEdit1->setCalendarPopup(true);
        f.Edit_Cashier = edit(p, "Edit_Cashier", 50);
        f.ComboBox_Salesman = named(new QComboBox(p), "ComboBox_Salesman");
        // An editable combo box contains a line edit of its own, so a name can be typed as well as
        // picked.
        f.ComboBox_Salesman->setEditable(true);
        f.ComboBox_Salesman->setMinimumWidth(60);
        f.Edit_Promo_Code = edit(p, "Edit_Promo_Code", 60);
        f.Label_Cashier_ID = label(p, "Label_Cashier_ID", QStringLiteral("收银台："));
        f.Edit_Cashier_ID = edit(p, "Edit_Cashier_ID", 36);
        // A scan typed while the till's number has the focus is no till number.
        KeyboardRules::keepScansOut(f.Edit_Cashier_ID);
        f.Edit_Receipt_Id = edit(p, "Edit_Receipt_Id", 50);
        // The box reads 0 until a receipt number is written into it.
        f.Edit_Receipt_Id->setText(QStringLiteral("0"));

        auto* rows = new QVBoxLayout(p);
        rows->setContentsMargins(6, 4, 6, 4);
        auto* top = new QHBoxLayout;
        top->addWidget(f.Label1);
        top->addWidget(f.Label_Pending_Scans);
        // The barcode box is the one widget with a stretch factor in this row and takes the width
        // the others leave.
        top->addWidget(f.Edit_Barcode, 1);
        top->addWidget(f.BitBtn_Read_Barcode);
        top->addWidget(f.BitBtn_Select_Items);
        auto* bottom = new QHBoxLayout;
        const std::pair<QLabel*, QWidget*> boxes[] = {
            {label(p, "Label2", QStringLiteral("日期(&Q)：")), f.DateEdit1},
            {label(p, "Label3", QStringLiteral("收银员：")), f.Edit_Cashier},
            {label(p, "Label4", QStringLiteral("销售员(&S)：")), f.ComboBox_Salesman},
            {label(p, "Label5", QStringLiteral("优惠码(&P)：")), f.Edit_Promo_Code},
            {f.Label_Cashier_ID, f.Edit_Cashier_ID},
            {label(p, "Label18", QStringLiteral("上一单号：")), f.Edit_Receipt_Id},
        };
        for (const auto& [l, box] : boxes) {
            // The buddies make Alt+Q go to the date and Alt+P to the promo code. Alt+S is the
            // exception: Tform_sales::eventFilter() claims it for the salesman picker before this
            // label can take it.
            l->setBuddy(box);
            bottom->addWidget(l);
            bottom->addWidget(box, 1);
            bottom->addSpacing(4);
        }
        // The two rows were made without a parent; adding them here gives them to the panel's
        // layout, which owns them from now on.
        rows->addLayout(top);
        rows->addLayout(bottom);
    }

    void linesArea() {
        f.Panel_DBGrid = named(new QWidget(&f), "Panel_DBGrid");
        // The order in which the children are created is their index in the splitter: the grid is
        // 0, the key list 1. loadKeyList() and toggleKeyList() count on it when they set the sizes
        // as grid, then list, and when they reach for handle(1).
        f.Splitter1 = named(new QSplitter(Qt::Horizontal, f.Panel_DBGrid), "Splitter1");
        f.DBGrid_Sales = named(new QTableView(f.Splitter1), "DBGrid_Sales");
        f.DBGrid_Sales->setSelectionBehavior(QAbstractItemView::SelectRows);
        f.DBGrid_Sales->setSelectionMode(QAbstractItemView::SingleSelection);
        f.DBGrid_Sales->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // With no scroll bar a column beyond the right edge would be hard to reach, so the widths
        // must fit the viewport, which is what SaleGridProfile::fitWidths() works out.
        f.DBGrid_Sales->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f.DBGrid_Sales->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f.DBGrid_Sales->verticalHeader()->hide();
        // Rows a little higher than the text until the administrator's look sets their height.
        f.DBGrid_Sales->verticalHeader()->setMinimumSectionSize(18);
        // A font 16 pixels high gives rows of 24.
        f.DBGrid_Sales->verticalHeader()->setDefaultSectionSize(f.DBGrid_Sales->fontMetrics().height() + 8);
        f.DBGrid_Sales->horizontalHeader()->setHighlightSections(false);
        // Qt does not let a section become narrower than this minimum. With the style's larger
        // default, a column that fitWidths() shrank to a few pixels would be widened again and
        // push the last columns out of the grid.
        f.DBGrid_Sales->horizontalHeader()->setMinimumSectionSize(SaleGridProfile::Least_Column_Width);
        f.DBGrid_Sales->setContextMenuPolicy(Qt::CustomContextMenu);
        // Tab passes the grid by, so its one-character commands in previewKey() work only after it
        // was clicked or given the focus by code.
        f.DBGrid_Sales->setFocusPolicy(Qt::ClickFocus);
        f.Memo_Keys = named(new QPlainTextEdit(f.Splitter1), "Memo_Keys");
        f.Memo_Keys->setReadOnly(true);
        QPalette p = f.Memo_Keys->palette();
        p.setColor(QPalette::Base, Pale_Yellow);
        f.Memo_Keys->setPalette(p);
        f.Memo_Keys->setContextMenuPolicy(Qt::CustomContextMenu);
        // Dragging the handle cannot squeeze a side to nothing, so the list disappears only by
        // being hidden, and the width toggleKeyList() remembers is a usable one.
        f.Splitter1->setChildrenCollapsible(false);
        // When the window grows, the grid takes the extra width and the key list keeps its own.
        f.Splitter1->setStretchFactor(0, 1);
        f.Splitter1->setStretchFactor(1, 0);
        auto* l = new QVBoxLayout(f.Panel_DBGrid);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(f.Splitter1);
    }

    // Builds the group and returns it for orderPanel() to place; the form's members are filled on
    // the way. The shipping and payment groups work in the same way.
    QGroupBox* memberGroup(QWidget* parent) {
        auto* g = named(new QGroupBox(QStringLiteral(" 会员信息： "), parent), "GroupBox_Member_Info");
        f.GroupBox_Member_Info = g;
        f.Edit_Card_Id = edit(g, "Edit_Card_Id", 60);
        f.BitBtn_Find_Member = button(g, "BitBtn_Find_Member", QStringLiteral("查找"));
        f.BitBtn_Edit_Member = button(g, "BitBtn_Edit_Member", QStringLiteral("编辑"));
        // Placed in column 4 below, but a hidden widget takes no room in a layout, so the row
        // looks as if it had four columns.
        f.BitBtn_Edit_Member->hide();
        f.BitBtn_Edit_Member->setEnabled(false);
        f.BitBtn_Member_Records = button(g, "BitBtn_Member_Records", QStringLiteral("记录(&R)"));
        f.BitBtn_Select_Member = button(g, "BitBtn_Select_Member", QStringLiteral("选择"));
        f.Label_Member_Information = label(g, "Label_Member_Information", QString());
        f.Label_Member_Information->setWordWrap(true);
        f.Label_Member_Information->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        f.ListBox_Members = named(new QListWidget(g), "ListBox_Members");
        QPalette p = f.ListBox_Members->palette();
        p.setColor(QPalette::Base, Pale_Yellow);
        f.ListBox_Members->setPalette(p);
        f.ListBox_Members->hide();
        auto* grid = new QGridLayout(g);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(2);
        QLabel* prompt = label(g, "Label7", QStringLiteral("输入卡号、姓名、电话查找会员(F2)："));
        prompt->setWordWrap(true);
        prompt->setMinimumWidth(60);
        grid->addWidget(prompt, 0, 0, 1, 4);
        // Narrow screens: the buttons give way before the card box does, down to their captions.
        for (QPushButton* b : {f.BitBtn_Find_Member, f.BitBtn_Member_Records, f.BitBtn_Select_Member})
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) +
                               2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2);
        grid->addWidget(f.Edit_Card_Id, 1, 0);
        grid->addWidget(f.BitBtn_Find_Member, 1, 1);
        grid->addWidget(f.BitBtn_Member_Records, 1, 2);
        grid->addWidget(f.BitBtn_Select_Member, 1, 3);
        grid->addWidget(f.BitBtn_Edit_Member, 1, 4);
        grid->addWidget(f.Label_Member_Information, 2, 0, 1, 4);
        // The list shares the cell of the information label. It starts hidden and, being created
        // later, lies over the label when it is shown.
        grid->addWidget(f.ListBox_Members, 2, 0, 1, 4);
        // Spare height goes to the row of the information text and the list, spare width to the
        // card box.
        grid->setRowStretch(2, 1);
        grid->setColumnStretch(0, 1);
        return g;
    }

    QGroupBox* shippingGroup(QWidget* parent) {
        auto* g = named(new QGroupBox(QStringLiteral(" 送货信息： "), parent), "GroupBox_Ship_Info");
        f.GroupBox_Ship_Info = g;
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        f.Label_Shipping_Information = label(g, "Label_Shipping_Information", QString());
        f.Label_Shipping_Information->setWordWrap(true);
        f.BitBtn_Shipping_Items = button(g, "BitBtn_Shipping_Items", QStringLiteral("商品送货(F3)"));
        f.BitBtn_Shipping_PopupMenu = button(g, "BitBtn_Shipping_PopupMenu", QStringLiteral("操作↓(&M)"));
        // Both buttons have a place in the column below, but only the shipping button is visible
        // at the start.
        f.BitBtn_Shipping_PopupMenu->hide();
        // An explicit minimum replaces the one from the size hint, so on a narrow screen the group
        // can become smaller than its caption asks for.
        f.BitBtn_Shipping_Items->setMinimumWidth(60);
        f.Label_Shipping_Information->setMinimumWidth(60);
        auto* l = new QVBoxLayout(g);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(f.Label_Shipping_Information, 1);
        l->addWidget(f.BitBtn_Shipping_Items);
        l->addWidget(f.BitBtn_Shipping_PopupMenu);
        return g;
    }

    QGroupBox* paymentGroup(QWidget* parent) {
        auto* g = named(new QGroupBox(QStringLiteral("上单信息："), parent), "GroupBox_Payment_Info");
        f.GroupBox_Payment_Info = g;
        f.Edit_Ying_Fu = edit(g, "Edit_Ying_Fu", 60);
        f.Edit_Shi_Shou = edit(g, "Edit_Shi_Shou", 60);
        f.Edit_Zhao_Ling = edit(g, "Edit_Zhao_Ling", 60);
        f.BitBtn_Show_Receipt = button(g, "BitBtn_Show_Receipt", QStringLiteral("小票浏览(PageUp)"));
        auto* grid = new QGridLayout(g);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(2);
        pair(grid, 0, 0, label(g, "Label19", QStringLiteral("应付：")), f.Edit_Ying_Fu);
        pair(grid, 1, 0, label(g, "Label20", QStringLiteral("实收：")), f.Edit_Shi_Shou);
        pair(grid, 2, 0, label(g, "Label21", QStringLiteral("找零：")), f.Edit_Zhao_Ling);
        grid->addWidget(f.BitBtn_Show_Receipt, 3, 0, 1, 2);
        f.BitBtn_Show_Receipt->setMinimumWidth(60);
        // Read-only boxes still let their text be selected and copied; the amounts are put in by
        // code.
        for (QLineEdit* e : {f.Edit_Ying_Fu, f.Edit_Shi_Shou, f.Edit_Zhao_Ling}) {
            e->setAlignment(Qt::AlignCenter);
            e->setReadOnly(true);
        }
        return g;
    }

    // Lays the order's figures in a small grid and sets the member, shipping and payment groups to
    // its right. The height is fixed, so anything added must fit into the 168 pixels.
    void orderPanel() {
        f.Panel_Info = named(new QFrame(&f), "Panel_Info");
        f.Panel_Info->setFixedHeight(168);
        QWidget* p = f.Panel_Info;
        f.Edit_Quantity = edit(p, "Edit_Quantity", 56);
        f.Edit_Subtotal = edit(p, "Edit_Subtotal", 56);
        f.Edit_Discount_Rate = edit(p, "Edit_Discount_Rate", 56);
        f.Edit_Discount = edit(p, "Edit_Discount", 56);
        f.Edit_Shipping = edit(p, "Edit_Shipping", 56);
        f.Edit_Tax_Rate = edit(p, "Edit_Tax_Rate", 60);
        f.Edit_Tax = edit(p, "Edit_Tax", 60);
        f.Edit_Point = edit(p, "Edit_Point", 56);
        f.ComboBox_Price_Type = named(new QComboBox(p), "ComboBox_Price_Type");
        f.Edit_Total = edit(p, "Edit_Total", 100);
        f.Edit_Total->setMinimumHeight(44);

        auto* boxes = new QGridLayout;
        boxes->setVerticalSpacing(3);
        pair(boxes, 0, 0, label(p, "Label15", QStringLiteral("数量：")), f.Edit_Quantity);
        pair(boxes, 1, 0, label(p, "Label8", QStringLiteral("小计：")), f.Edit_Subtotal);
        pair(boxes, 2, 0, label(p, "Label12", QStringLiteral("折扣率%(&D)：")), f.Edit_Discount_Rate);
        pair(boxes, 3, 0, label(p, "Label9", QStringLiteral("折扣(&V)：")), f.Edit_Discount);
        pair(boxes, 4, 0, label(p, "Label11", QStringLiteral("运费(&I)：")), f.Edit_Shipping);
        pair(boxes, 0, 2, label(p, "Label17", QStringLiteral("积分(&O)：")), f.Edit_Point);
        pair(boxes, 1, 2, label(p, "Label16", QStringLiteral("价格类型(&T)：")), f.ComboBox_Price_Type);
        QLabel* totalLabel = label(p, "Label14", QStringLiteral("合计(&Z)："));
        // Done by hand and not through pair(), which gives a box a single cell.
        totalLabel->setBuddy(f.Edit_Total);
        boxes->addWidget(totalLabel, 2, 2, Qt::AlignRight);
        // The total starts in row 2 and spans three rows, beside the discount rate, the discount
        // and the shipping cost, which gives its tall box room without stretching a row.
        boxes->addWidget(f.Edit_Total, 2, 3, 3, 1);
        QLabel* taxRateLabel = label(p, "Label13", QStringLiteral("税率%："));
        QLabel* taxLabel = label(p, "Label10", QStringLiteral("税收："));
        // The tax widgets are in no layout, and without hide() they would appear in the panel's
        // top left corner. They still exist, so code can read and write the two boxes. The casts
        // give the list one common type.
        for (QWidget* hidden : {static_cast<QWidget*>(taxRateLabel), static_cast<QWidget*>(taxLabel),
                                static_cast<QWidget*>(f.Edit_Tax_Rate), static_cast<QWidget*>(f.Edit_Tax)})
            hidden->hide();
        // Of the spare width, the boxes on the left get one part and those on the right, with the
        // total, two.
        boxes->setColumnStretch(1, 1);
        boxes->setColumnStretch(3, 2);

        auto* row = new QHBoxLayout(p);
        row->setContentsMargins(4, 2, 4, 2);
        // The stretch factors share the width as 5 : 4 : 2 : 2. Of 1300 pixels the figures get
        // 500, the members 400 and the other two groups 200 each, as long as the minimum widths
        // allow it.
        row->addLayout(boxes, 5);
        row->addWidget(memberGroup(p), 4);
        row->addWidget(shippingGroup(p), 2);
        row->addWidget(paymentGroup(p), 2);
        row->setSpacing(4);
    }

    void buttonPanel() {
        f.Panel_Bottom = named(new QFrame(&f), "Panel_Bottom");
        f.Panel_Bottom->setFrameShape(QFrame::Box);
        f.Panel_Bottom->setMinimumHeight(50);
        QWidget* p = f.Panel_Bottom;
        // Each entry holds the address of a pointer in the form, so the loop can create the button
        // and store it there in one step. The order of the table is the order on the screen from
        // left to right.
        const std::pair<QPushButton**, std::pair<const char*, QString>> buttons[] = {
            {&f.BitBtn_Edit_Items, {"BitBtn_Edit_Items", QStringLiteral("修改(Insert)")}},
            {&f.BitBtn_Delete_Item, {"BitBtn_Delete_Item", QStringLiteral("删除(Del)")}},
            {&f.BitBtn_Empty_Items, {"BitBtn_Empty_Items", QStringLiteral("清空(F4)")}},
            {&f.BitBtn_New_Members, {"BitBtn_New_Members", QStringLiteral("新会员(F5)")}},
            {&f.BitBtn_No_Barcode_Sales, {"BitBtn_No_Barcode_Sales", QStringLiteral("无码销售(F6)")}},
            {&f.BitBtn_Hold_Order, {"BitBtn_Hold_Order", QStringLiteral("挂单(F7)")}},
            {&f.BitBtn_Unhold_Order, {"BitBtn_Unhold_Order", QStringLiteral("取单(F8)")}},
            {&f.BitBtn_Return_Exchange_Items, {"BitBtn_Return_Exchange_Items", QStringLiteral("退换货(F9)")}},
            {&f.BitBtn_Open_Cash_Drawer, {"BitBtn_Open_Cash_Drawer", QStringLiteral("开钱箱(F10)")}},
            {&f.BitBtn_Relogin, {"BitBtn_Relogin", QStringLiteral("注销(F11)")}},
            {&f.BitBtn_Lock_System, {"BitBtn_Lock_System", QStringLiteral("锁定(F12)")}},
        };
        auto* grid = new QGridLayout(p);
        grid->setContentsMargins(4, 3, 4, 3);
        grid->setSpacing(3);
        for (const auto& [member, spec] : buttons) {
            *member = button(p, spec.first, spec.second);
            (*member)->setMinimumHeight(32);
            // count() is read before the button is added and so gives the next free column: 0 for
            // the first button, 10 for the eleventh.
            grid->addWidget(*member, 0, grid->count());
        }
        f.BitBtn_Payment = button(p, "BitBtn_Payment", QStringLiteral("结账( Enter|End )"));
        // font() returns a copy, which is made bold and set back, so the family and size stay
        // those of the other buttons.
        QFont bold = f.BitBtn_Payment->font();
        bold.setBold(true);
        f.BitBtn_Payment->setFont(bold);
        f.BitBtn_Payment->setMinimumHeight(32);
        f.BitBtn_Payment->setContextMenuPolicy(Qt::CustomContextMenu);
        f.BitBtn_Cancel = button(p, "BitBtn_Cancel", QStringLiteral("取消"));
        f.BitBtn_Select_Member_Card2 =
            button(p, "BitBtn_Select_Member_Card2", QStringLiteral("会员刷卡(Insert)"));
        // These two are put in no layout; they exist under their names but stay out of sight.
        f.BitBtn_Cancel->hide();
        f.BitBtn_Select_Member_Card2->hide();
        // Column 11 follows the eleven buttons of the table. Another entry there would land in
        // this same cell, so the number has to grow with the table.
        grid->addWidget(f.BitBtn_Payment, 0, 11);
    }

    void statusBar() {
        f.StatusBar1 = named(new QWidget(&f), "StatusBar1");
        f.StatusBar1->setFixedHeight(22);
        auto* l = new QHBoxLayout(f.StatusBar1);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        for (int i = 0; i < 3; ++i) {
            f.StatusPanel[i] = named(new QLabel(f.StatusBar1), "StatusBar1_Panel");
            // Replaces the common name given a line earlier, so the panels are called
            // StatusBar1_Panel0 to StatusBar1_Panel2.
            f.StatusPanel[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
            f.StatusPanel[i]->setFrameShape(QFrame::StyledPanel);
            f.StatusPanel[i]->setAlignment(i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            // The middle panel has 8 of 10 parts and is left-aligned, which suits long texts:
            // about 800 of 1000 pixels, with 100 on each side.
            l->addWidget(f.StatusPanel[i], i == 1 ? 8 : 1);
        }
    }

    void hintList() {
        // The list is a child of the window and is put in no layout, so it floats and keeps the
        // size set below until code moves or resizes it. buildLayout() creates it after the
        // panels, which puts it above them.
        f.ListBox_Barcodes = named(new QListWidget(&f), "ListBox_Barcodes");
        QPalette p = f.ListBox_Barcodes->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 225));
        f.ListBox_Barcodes->setPalette(p);
        f.ListBox_Barcodes->resize(312, 80);
        // A click in the list does not take the focus from the box being typed in.
        f.ListBox_Barcodes->setFocusPolicy(Qt::NoFocus);
        f.ListBox_Barcodes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f.ListBox_Barcodes->hide();
    }

    void popupMenus();

    Tform_sales& f;
};

// Builds the popup menus. The items go through addMenuItem(), which enters them in m_actions under
// their names; other code finds them by that name, as gridCommand() and the double click on the
// shop title do. Renaming an item therefore means changing each place that looks it up.
void SalesLayoutBuilder::popupMenus() {
    QMenu* m = f.PopupMenu_DBGrid_Sales = named(new QMenu(&f), "PopupMenu_DBGrid_Sales");
    const auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        return f.addMenuItem(menu, name, caption);
    };
    // The signs at the end of these captions are plain text and set no shortcut. The keys
    // themselves are read in gridCommand(), so caption and key must be changed together.
    item(m, "MenuItem_Edit_Quantity", QStringLiteral("修改数量 *"));
    item(m, "MenuItem_Edit_Price", QStringLiteral("修改售价 ~"));
    item(m, "MenuItem_Edit_Amount", QStringLiteral("修改总金额 $"));
    item(m, "MenuItem_Edit_Discount_Rate", QStringLiteral("修改折扣率 /"));
    item(m, "MenuItem_Edit_Discount", QStringLiteral("修改折扣金额 >"));
    f.addSeparator(m, "MenuItem_Line1");
    item(m, "MenuItem_Quantity_Add", QStringLiteral("数量　+"));
    item(m, "MenuItem_Quantity_Reduce", QStringLiteral("数量　-"));
    f.addSeparator(m, "MenuItem_Line2");
    item(m, "MenuItem_No_Tax", QStringLiteral("商品免税"));
    item(m, "MenuItem_Do_Tax", QStringLiteral("取消免税"));
    item(m, "MenuItem_Set_Gift", QStringLiteral("设为赠品"));
    item(m, "MenuItem_Cancel_Gift", QStringLiteral("取消赠品"));
    f.addSeparator(m, "MenuItem_Line3");
    item(m, "MenuItem_No_Discount", QStringLiteral("取消打折"));
    item(m, "MenuItem_Do_Discount", QStringLiteral("参与打折"));
    item(m, "MenuItem_No_Point", QStringLiteral("取消积分"));
    item(m, "MenuItem_Do_Point", QStringLiteral("参与积分"));
    item(m, "MenuItem_Not_Commission", QStringLiteral("取消提成"));
    item(m, "MenuItem_Do_Commission", QStringLiteral("参与提成"));
    f.addSeparator(m, "MenuItem_Line4");
    item(m, "MenuItem_Return_Item", QStringLiteral("商品退货"));
    item(m, "MenuItem_Sales_Item", QStringLiteral("商品销售"));
    f.addSeparator(m, "MenuItem_Line5");
    item(m, "MenuItem_Select_Salesman", QStringLiteral("当前销售员"));
    f.addSeparator(m, "MenuItem_Line6");
    item(m, "MenuItem_Delete_Item", QStringLiteral("删除商品"));
    item(m, "MenuItem_Empty_Items", QStringLiteral("清空所有"));
    f.addSeparator(m, "MenuItem2");
    // This entry and the separator after it are hidden together; a separator left visible would
    // stand in the menu without a group of its own.
    item(m, "MenuItem_Item_Information", QStringLiteral("商品详情"))->setVisible(false);
    f.addSeparator(m, "MenuItem1")->setVisible(false);
    // The three lock items keep an on/off state. They are created without a caption and get it
    // just below through menuItem(), which finds them because this loop has already registered
    // them.
    for (const char* lock :
         {"MenuItem_Lock_Salesman", "MenuItem_Lock_Discount_Rate", "MenuItem_Lock_Price_Type"})
        item(m, lock, QString())->setCheckable(true);
    f.menuItem(QStringLiteral("MenuItem_Lock_Salesman"))->setText(QStringLiteral("固定销售员"));
    f.menuItem(QStringLiteral("MenuItem_Lock_Discount_Rate"))->setText(QStringLiteral("固定折扣率"));
    f.menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->setText(QStringLiteral("固定价格类型"));
    f.addSeparator(m, "MenuItem6");
    item(m, "MenuItem_Print_Up_Receipt", QStringLiteral("浏览小票 PageUp"));
    item(m, "MenuItem_Modify_Password", QStringLiteral("修改密码 PageDown"));
    f.addSeparator(m, "MenuItem3");
    // A submenu consists of two objects, the menu and the action that opens it. The action gets
    // the plain component name and the menu the same name with "_Menu", so a search by name tells
    // them apart.
    QMenu* login = named(m->addMenu(QStringLiteral("自动登陆")), "MenuItem_Auto_Login_Options_Menu");
    login->menuAction()->setObjectName(QStringLiteral("MenuItem_Auto_Login_Options"));
    // The action was made by addMenu() and not by addMenuItem(), so it has to be entered in the
    // table by hand.
    f.m_actions.insert(QStringLiteral("MenuItem_Auto_Login_Options"), login->menuAction());
    item(login, "MenuItem_Close_Auto_Login", QStringLiteral("关闭自动登陆"));
    item(login, "MenuItem_Close_Save_Password", QStringLiteral("关闭记住密码"));
    QMenu* looks = named(m->addMenu(QStringLiteral("销售栏外观")), "MenuItem_DBGridSales_Style_Menu");
    looks->menuAction()->setObjectName(QStringLiteral("MenuItem_DBGridSales_Style"));
    // Registered by hand for the same reason as the login submenu above.
    f.m_actions.insert(QStringLiteral("MenuItem_DBGridSales_Style"), looks->menuAction());
    item(looks, "MenuItem_DBGridSales_Font", QStringLiteral("字体设置"));
    item(looks, "MenuItem_DBGridSales_BackColor", QStringLiteral("背景颜色"));
    item(looks, "MenuItem_DBGridSales_Title_Font", QStringLiteral("标题字体"));
    item(looks, "MenuItem_DBGridSales_Default", QStringLiteral("恢复默认"));
    item(m, "MenuItem_Hide_Title1", QStringLiteral("隐藏/显示店标"));
    item(m, "MenuItem_Show_Visible_KeyList", QStringLiteral("隐藏/显示快捷键列表"));

    QMenu* t = f.PopupMenu_Panel_Company_Name = named(new QMenu(&f), "PopupMenu_Panel_Company_Name");
    // eventFilter() triggers this item when the shop title is double-clicked, so the menu and the
    // double click run the same command.
    item(t, "MenuItem_Company_Name", QStringLiteral("店铺名称"));
    f.addSeparator(t, "MenuItem10");
    item(t, "MenuItem_Font_Name", QStringLiteral("字体设置"));
    item(t, "MenuItem_Bak_Color", QStringLiteral("背景颜色"));
    item(t, "MenuItem_Font_Color", QStringLiteral("字体颜色"));
    QMenu* align = named(t->addMenu(QStringLiteral("对齐方式")), "MenuItem_Align_Style_Menu");
    align->menuAction()->setObjectName(QStringLiteral("MenuItem_Align_Style"));
    item(align, "MenuItem_Align_Left", QStringLiteral("左对齐"));
    item(align, "MenuItem_Align_Center", QStringLiteral("中间对齐"));
    item(align, "MenuItem_Align_Right", QStringLiteral("右对齐"));
    f.addSeparator(t, "MenuItem11");
    item(t, "MenuItem_Default_Set", QStringLiteral("默认设置"));

    f.PopupMenu_Key_List = named(new QMenu(&f), "PopupMenu_Key_List");
    item(f.PopupMenu_Key_List, "MenuItem_Hide_Key_List", QStringLiteral("隐藏快捷键列表(&H)"));

    // By their captions, the first three items cut the amount down to a unit, the next three round
    // it to the nearest, and the last brings back the original amount.
    QMenu* r = f.PopupMenu_MO_LING = named(new QMenu(&f), "PopupMenu_MO_LING");
    item(r, "MenuItem_MoLing_Yuan", QStringLiteral("抹零取整到元"));
    item(r, "MenuItem_MoLing_JIao", QStringLiteral("抹零取整到角"));
    item(r, "MenuItem_MoLing_Fen", QStringLiteral("抹零取整到分"));
    f.addSeparator(r, "MenuItem9");
    item(r, "MenuItem_SiShe_Yuan", QStringLiteral("四舍五入到元"));
    item(r, "MenuItem_SiShe_Jiao", QStringLiteral("四舍五入到角"));
    item(r, "MenuItem_SiShe_Fen", QStringLiteral("四舍五入到分"));
    f.addSeparator(r, "MenuItem5");
    item(r, "MenuItem_HuiFu_JinE", QStringLiteral("恢复原始金额"));

    f.PopupMenu_Member_Options = named(new QMenu(&f), "PopupMenu_Member_Options");
    item(f.PopupMenu_Member_Options, "MenuItem_Reduce_Times", QStringLiteral("扣减次数"));
    f.addSeparator(f.PopupMenu_Member_Options, "MenuItem7");
    item(f.PopupMenu_Member_Options, "MenuItem_Member_Photo", QStringLiteral("会员照片"));

    // These are the commands that the help line of BitBtn_Shipping_PopupMenu announces: edit,
    // delete and print.
    f.PopupMenu_Shipping = named(new QMenu(&f), "PopupMenu_Shipping");
    item(f.PopupMenu_Shipping, "MenuItem_Edit_Shipping_Information", QStringLiteral("编辑"));
    item(f.PopupMenu_Shipping, "MenuItem_Delete_Shipping_Information", QStringLiteral("删除"));
    item(f.PopupMenu_Shipping, "MenuItem_Print_Shipping_Information", QStringLiteral("打印"));
}

// The builder's methods come first because the layout below uses the panel pointers they set. This
// has to run before code that uses the widgets, such as Install_Sales_Help_Lines(), and only once,
// since a second run would create every widget again and Qt refuses a second layout on the same
// window.
void Tform_sales::buildLayout() {
    SalesLayoutBuilder b(*this);
    b.titlePanel();
    b.entryBar();
    b.linesArea();
    b.orderPanel();
    b.buttonPanel();
    b.statusBar();
    b.hintList();
    b.popupMenus();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_Company_Name);
    layout->addWidget(Panel_Barcode);
    // The lines area alone has a stretch factor and gets the height the other strips leave. In a
    // window 768 pixels high, the fixed strips take 50 + 82 + 168 + 22 = 322, and with a button
    // row of 50 there remain 396.
    layout->addWidget(Panel_DBGrid, 1);
    layout->addWidget(Panel_Info);
    layout->addWidget(Panel_Bottom);
    layout->addWidget(StatusBar1);
}

// Creates an item, appends it to the menu and registers it by name. The action is returned so that
// the caller can go on to hide it or make it checkable.
QAction* Tform_sales::addMenuItem(QMenu* menu, const char* name, const QString& caption) {
    // The menu is the parent and deletes the action, so the entry in m_actions is a plain pointer
    // that must not be used after the menu is gone.
    auto* action = new QAction(caption, menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    // The menus share this one table, so a name may be used only once across them if a lookup is
    // to find one particular item.
    m_actions.insert(action->objectName(), action);
    return action;
}

// Separators are named and registered like items, so that code can find one and hide it together
// with the group it closes.
QAction* Tform_sales::addSeparator(QMenu* menu, const char* name) {
    QAction* s = menu->addSeparator();
    s->setObjectName(QString::fromLatin1(name));
    m_actions.insert(s->objectName(), s);
    return s;
}
