/*
 * Asks for a member card number and passes it to the sale's member look-up. OK and Cancel can be
 * clicked or reached through buttonKeys(), and BitBtn_OKClick trims and checks the text before it
 * closes the window.
 */
#include "checkout/dialogs/windows/Tform_select_member_card.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_select_member_card::Tform_select_member_card(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_select_member_card"), QStringLiteral("会员刷卡")) {
    auto* prompt = new QLabel(QStringLiteral("请输入会员卡号："), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    Edit_Card_Id = new QLineEdit(this);
    Edit_Card_Id->setObjectName(QStringLiteral("Edit_Card_Id"));
    // Not cut to the column's length: a longer card text finds no member.
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    BitBtn_OK->setText(QStringLiteral("确定"));
    BitBtn_Cancel->setText(QStringLiteral("取消"));
    QHBoxLayout* buttons = InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(Edit_Card_Id);
    layout->addLayout(buttons);
    // The width is fixed, while the height follows the layout's own hint, which depends on the
    // font.
    setFixedSize(320, sizeHint().height());
    InputHelpers::Install_Input_Colors(this);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_select_member_card::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit_Card_Id->setFocus();
}

bool Tform_select_member_card::previewKey(QKeyEvent* event) {
    return buttonKeys(event, BitBtn_OK, BitBtn_Cancel);
}

void Tform_select_member_card::BitBtn_OKClick() {
    // Blanks around the number are dropped, and a text of blanks alone counts as empty and keeps
    // the window open.
    const QString card = Edit_Card_Id->text().trimmed();
    if (card.isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入会员卡号。"));
        Edit_Card_Id->setFocus();
        return;
    }
    // The window closes before the look-up starts. Without a sale it just closes.
    accept();
    if (m_sale)
        m_sale->sale().findMember(card);
}
