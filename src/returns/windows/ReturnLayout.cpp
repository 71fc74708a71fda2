// The layout of the return window: the return block over the exchange block, each with its
// entry row, its grid with the delete buttons at its right and its totals; OK and Cancel at the
// bottom right.
#include "core/windows/InputHelpers.h"
#include "returns/windows/Tform_return_exchange_item.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The entry boxes keep all that is scanned (QLineEdit's own limit): a text longer than the
// barcode column finds no item instead of the item its start names.
constexpr int Entry_Length = 32767;

// Sets the object name and hands back the same pointer with its own type, so a control can be
// made, named and assigned to its member in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

// Bold is set on a copy of the label's own font, so family and size stay those of the window.
QLabel* totals(QWidget* parent, const char* name) {
    QLabel* l = label(parent, name, QStringLiteral("信息"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The list is made hidden and is not handed to the layout, so the layout neither moves nor sizes
// it. Without focus of its own, it leaves the keyboard in the entry box while it is open.
QListWidget* itemList(QWidget* parent, const char* name) {
    auto* list = named(new QListWidget(parent), name);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));  // clInfoBk
    list->setPalette(p);
    list->setFocusPolicy(Qt::NoFocus);
    list->hide();
    return list;
}

}  // namespace

// Must run before bindGrids, which reads the control pointers set here. Qt chains the tab order by
// construction, so moving a creation below can also move that control in the tab order.
void Tform_return_exchange_item::buildLayout() {
    auto* root = new QVBoxLayout(this);
    // Stacks one block into root; the widgets in row follow the entry box from left to right in
    // list order.
    const auto block = [&](QLabel* title, QLabel* prompt, QLineEdit* box, QList<QWidget*> row,
                           QTableView* grid, QPushButton* del, QPushButton* empty, QLabel* info) {
        root->addWidget(title);
        // A whole barcode or receipt number shows in the box.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("6901234567892")) + 24);
        auto* entry = new QHBoxLayout;
        entry->addWidget(prompt);
        // The stretch gives the box the spare width of the row, while the prompt and buttons keep
        // their own.
        entry->addWidget(box, 1);
        for (QWidget* w : row)
            entry->addWidget(w);
        root->addLayout(entry);
        // Both grids get stretch 1 and the other rows none, so the two blocks share the spare
        // height equally.
        root->addWidget(grid, 1);
        auto* below = new QHBoxLayout;
        // The stretched totals label pushes both buttons to the right edge under the grid.
        below->addWidget(info, 1);
        below->addWidget(del);
        below->addWidget(empty);
        root->addLayout(below);
    };

    Label5 = label(this, "Label5", QStringLiteral("退货商品列表(F9)："));
    Label1 = label(this, "Label1", QStringLiteral("输入条码或小票号(F1)："));
    Edit_Enter = lineEdit("Edit_Enter", Entry_Length);
    ListBox_Barcodes = itemList(this, "ListBox_Barcodes");
    BitBtn_Read_Barcode = button("BitBtn_Read_Barcode", QStringLiteral("读取条码(Enter)"));
    BitBtn_Read_Order_ID = button("BitBtn_Read_Order_ID", QStringLiteral("读取小票号(F12)"));
    BitBtn_Select_Items = button("BitBtn_Select_Items", QStringLiteral("选择商品(&X) >>"));
    Label4 = label(this, "Label4", QStringLiteral("选择销售员(&S)："));
    ComboBox_Salesman = named(new QComboBox(this), "ComboBox_Salesman");
    Label4->setBuddy(ComboBox_Salesman);
    // Must come before the lineEdit() call below, which gives null for a box that is not editable.
    ComboBox_Salesman->setEditable(true);
    ComboBox_Salesman->lineEdit()->setMaxLength(255);
    ComboBox_Salesman->setMinimumWidth(
        ComboBox_Salesman->fontMetrics().horizontalAdvance(QStringLiteral("销售员代码")) + 40);
    DBGrid_Return = named(new QTableView(this), "DBGrid_Return");
    BitBtn_Delete = button("BitBtn_Delete", QStringLiteral("删除选择(F5)"));
    BitBtn_Empty = button("BitBtn_Empty", QStringLiteral("删除所有(F6)"));
    Label_Information_Return = totals(this, "Label_Information_Return");
    block(Label5, Label1, Edit_Enter,
          {BitBtn_Read_Barcode, BitBtn_Read_Order_ID, BitBtn_Select_Items, Label4, ComboBox_Salesman},
          DBGrid_Return, BitBtn_Delete, BitBtn_Empty, Label_Information_Return);

    Label2 = label(this, "Label2", QStringLiteral("换货商品列表(F10)："));
    Label3 = label(this, "Label3", QStringLiteral("输入条码(F2)："));
    Edit_Enter1 = lineEdit("Edit_Enter1", Entry_Length);
    ListBox_Barcodes1 = itemList(this, "ListBox_Barcodes1");
    BitBtn_Read_Barcode1 = button("BitBtn_Read_Barcode1", QStringLiteral("读取条码(Enter)"));
    BitBtn_Select_Items1 = button("BitBtn_Select_Items1", QStringLiteral("选择商品(&Z) >>"));
    DBGrid_Exchange = named(new QTableView(this), "DBGrid_Exchange");
    BitBtn_Delete1 = button("BitBtn_Delete1", QStringLiteral("删除选择(F7)"));
    BitBtn_Empty1 = button("BitBtn_Empty1", QStringLiteral("删除所有(F8)"));
    Label_Information_Exchange = totals(this, "Label_Information_Exchange");
    block(Label2, Label3, Edit_Enter1, {BitBtn_Read_Barcode1, BitBtn_Select_Items1}, DBGrid_Exchange,
          BitBtn_Delete1, BitBtn_Empty1, Label_Information_Exchange);

    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    BitBtn_OK->setText(QStringLiteral("确定(Enter)"));
    BitBtn_Cancel->setText(QStringLiteral("取消(Esc)"));
    // With auto-default and default off, QDialog does not press OK by itself when Enter is typed
    // in an entry box; there Enter is meant to read the barcode.
    BitBtn_OK->setAutoDefault(false);
    BitBtn_OK->setDefault(false);
    BitBtn_Cancel->setAutoDefault(false);
    root->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));
    InputHelpers::Install_Input_Colors(this);

    // The available area leaves out the taskbar, so the bottom buttons are not hidden behind it.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QSize size = Return_Window_Size(screen.size());
    resize(size);
    // Centred by hand: on a 1920x1040 area at the origin the centre is (959, 519), and a 1000x700
    // window goes to (459, 169).
    move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

// The screen bound comes last, so it wins over the design size. 1920x1040 gives 1000x700 and
// 800x600 gives 780x560; 640x480 gives 620x440, raised to 659x472, then cut to 640x472.
QSize Return_Window_Size(const QSize& screen) {
    // At least the design size; on larger screens room for whole barcodes and amounts.
    return QSize(qMin(screen.width() - 20, 1000), qMin(screen.height() - 40, 700))
        .expandedTo(QSize(659, 472))
        .boundedTo(screen);
}
