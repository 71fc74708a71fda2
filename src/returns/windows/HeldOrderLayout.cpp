// The layout of the held-order window: the held orders at the left, the preview of the
// selected one at the right, OK and Cancel at the bottom right.
#include "core/windows/InputHelpers.h"
#include "returns/windows/Tform_unhold_order.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

// Creates the widgets first and arranges them afterwards, since the layouts take the finished
// members. Size and position come last.
void Tform_unhold_order::buildLayout() {
    // The object name repeats the member's name, so a label can be found by it with findChild.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("请移动上下方向键选择要取的单，然后按回车键确认(F1)："));
    ListBox_Hold_Orders = new QListWidget(this);
    ListBox_Hold_Orders->setObjectName(QStringLiteral("ListBox_Hold_Orders"));
    BitBtn_Delete_Order = button("BitBtn_Delete_Order", QStringLiteral("删除(F5)"));
    BitBtn_Empty_Order = button("BitBtn_Empty_Order", QStringLiteral("全部删除(F6)"));
    Label2 = label("Label2", QStringLiteral("单据预览(F2)："));
    DBGrid_Unhold_Order = new QTableView(this);
    DBGrid_Unhold_Order->setObjectName(QStringLiteral("DBGrid_Unhold_Order"));
    BitBtn_Delete_Record = button("BitBtn_Delete_Record", QStringLiteral("删除(F7)"));
    BitBtn_Empty_Records = button("BitBtn_Empty_Records", QStringLiteral("删除所有(F8)"));
    Label_Information = label("Label_Information", QStringLiteral("信息"));
    // font() gives a copy, so the bold version has to be set back on the label.
    QFont bold = Label_Information->font();
    bold.setBold(true);
    Label_Information->setFont(bold);
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    BitBtn_OK->setText(QStringLiteral("确定(Enter)"));
    BitBtn_Cancel->setText(QStringLiteral("取消(Esc)"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label1);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // The stretch of 1 gives spare height to the list; the button row below keeps its own.
    left->addWidget(ListBox_Hold_Orders, 1);
    auto* orderButtons = new QHBoxLayout;
    orderButtons->addWidget(BitBtn_Delete_Order);
    orderButtons->addWidget(BitBtn_Empty_Order);
    left->addLayout(orderButtons);
    body->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label2);
    right->addWidget(DBGrid_Unhold_Order, 1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(Label_Information, 1);
    lineButtons->addWidget(BitBtn_Delete_Record);
    lineButtons->addWidget(BitBtn_Empty_Records);
    right->addLayout(lineButtons);
    // With 1 for the order list and 2 for the preview, spare width is shared one third to two
    // thirds.
    body->addLayout(right, 2);
    root->addLayout(body, 1);
    root->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));
    InputHelpers::Install_Input_Colors(this);

    // The available geometry leaves out areas such as a task bar, so the window is sized and
    // centred within the usable part.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QSize size = Held_Order_Window_Size(screen.size());
    resize(size);
    move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

// The steps' order matters, as the last one wins. A 1920 x 1040 screen gives 960 x 640, and 800 x
// 600 gives 780 x 560. On 640 x 480 the first step gives 620 x 440, the minimum raises it to 688 x
// 481, and the bound cuts it back to 640 x 480, so the window never exceeds the screen.
QSize Held_Order_Window_Size(const QSize& screen) {
    // At least the design size; on larger screens room for the preview's names.
    return QSize(qMin(screen.width() - 20, 960), qMin(screen.height() - 40, 640))
        .expandedTo(QSize(688, 481))
        .boundedTo(screen);
}
