/*
 * Builds the card change page in its constructor; after that it only empties the inputs and keeps
 * the panel centred. The inputs sit in a group box and the buttons in a panel below it, and both
 * hang on Panel_Center3, which the page places by hand because no layout of the page manages it.
 * No signal is connected here: the window's commands reach the inputs and buttons through the
 * public pointers.
 */
#include "members/window/MemberCardPage.h"

#include "core/windows/InputHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MemberCardPage::MemberCardPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet_HUI_YUAN_HUAN_KA"));
    Panel_Center3 = new QWidget(this);
    Panel_Center3->setObjectName(QStringLiteral("Panel_Center3"));
    GroupBox_HUI_YUAN_HUAN_KA = new QGroupBox(QStringLiteral("会员换卡："), Panel_Center3);
    GroupBox_HUI_YUAN_HUAN_KA->setObjectName(QStringLiteral("GroupBox_HUI_YUAN_HUAN_KA"));
    Edit_YUAN_KA_HAO = new QLineEdit(GroupBox_HUI_YUAN_HUAN_KA);
    Edit_YUAN_KA_HAO->setObjectName(QStringLiteral("Edit_YUAN_KA_HAO"));
    Edit_YUAN_KA_HAO->setMinimumWidth(260);
    Edit_YUAN_KA_HAO->setProperty(
        "help", QStringLiteral("在此输入要换卡的会员原会员卡号。按Tab或Enter转到下一个输入框。"));
    LabelInformation2 = new QLabel(GroupBox_HUI_YUAN_HUAN_KA);
    LabelInformation2->setObjectName(QStringLiteral("LabelInformation2"));
    Edit_XIN_KA_HAO = new QLineEdit(GroupBox_HUI_YUAN_HUAN_KA);
    Edit_XIN_KA_HAO->setObjectName(QStringLiteral("Edit_XIN_KA_HAO"));
    for (QLineEdit* e : {Edit_YUAN_KA_HAO, Edit_XIN_KA_HAO})
        InputHelpers::Select_All_On_Click(e);
    auto* grid = new QGridLayout(GroupBox_HUI_YUAN_HUAN_KA);
    grid->addWidget(new QLabel(QStringLiteral("原 卡 号："), GroupBox_HUI_YUAN_HUAN_KA), 0, 0,
                    Qt::AlignRight);
    grid->addWidget(Edit_YUAN_KA_HAO, 0, 1);
    grid->addWidget(LabelInformation2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("新 卡 号："), GroupBox_HUI_YUAN_HUAN_KA), 2, 0,
                    Qt::AlignRight);
    grid->addWidget(Edit_XIN_KA_HAO, 2, 1);

    Panel_HUI_YUAN_HUAN_KA = new QWidget(Panel_Center3);
    Panel_HUI_YUAN_HUAN_KA->setObjectName(QStringLiteral("Panel_HUI_YUAN_HUAN_KA"));
    BitBtn_Change_Card = new QPushButton(QStringLiteral("会员换卡(End)"), Panel_HUI_YUAN_HUAN_KA);
    BitBtn_Change_Card->setObjectName(QStringLiteral("BitBtn_Change_Card"));
    BitBtn_Change_Card->setProperty("help", QStringLiteral("点击此按钮，进行会员换卡操作。快捷键：End。"));
    BitBtn_Cancel_Change_Card = new QPushButton(QStringLiteral("取消(Esc)"), Panel_HUI_YUAN_HUAN_KA);
    BitBtn_Cancel_Change_Card->setObjectName(QStringLiteral("BitBtn_Cancel_Change_Card"));
    // Enter must move the focus on this page, see Tform_members::pageKey; an auto-default button
    // inside a dialog would be pressed by it instead.
    for (QPushButton* b : {BitBtn_Change_Card, BitBtn_Cancel_Change_Card})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(Panel_HUI_YUAN_HUAN_KA);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(BitBtn_Change_Card);
    buttons->addWidget(BitBtn_Cancel_Change_Card);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(Panel_Center3);
    layout->addWidget(GroupBox_HUI_YUAN_HUAN_KA);
    layout->addWidget(Panel_HUI_YUAN_HUAN_KA);
    // Each call puts its second widget right after its first, so the pairs are chained from the
    // old card to the cancel button.
    setTabOrder(Edit_YUAN_KA_HAO, Edit_XIN_KA_HAO);
    setTabOrder(Edit_XIN_KA_HAO, BitBtn_Change_Card);
    setTabOrder(BitBtn_Change_Card, BitBtn_Cancel_Change_Card);
    // No layout sizes this panel, so it takes the size its own layout asks for.
    Panel_Center3->adjustSize();
    InputHelpers::Install_Input_Colors(this);
}

void MemberCardPage::clearInputs() {
    InputHelpers::Clear_Inputs(GroupBox_HUI_YUAN_HUAN_KA);
}

void MemberCardPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Sized before it is centred, since the position depends on the panel's size.
    Panel_Center3->adjustSize();
    InputHelpers::Center_In_Parent(Panel_Center3);
}
