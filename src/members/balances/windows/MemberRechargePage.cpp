/*
 * Builds the recharge page in code and takes one recharge from the typed texts to the payment
 * window. The checked radio button decides which of two group boxes is enabled and, through
 * amountInput(), which amount is read and focused. The charge button copies the texts into
 * RechargeCheck::Input; a refusal comes back with the box to correct, and a pass yields the
 * request for Pay_Recharge. After a posted payment the list is reopened on the member, while a
 * cancel clears the page first. Changes of either amount also go to the customer display when one
 * is set up.
 */
#include "members/balances/windows/MemberRechargePage.h"

#include "checkout/payment/PaymentWindows.h"
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"
#include "members/balances/logic/MemberCardRows.h"
#include "members/balances/logic/RechargeCheck.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Start text of all four number boxes, the uses included.
const QString Zero = QStringLiteral("0.00");

// Creates an input with its object name and help text; the box becomes its parent and so owns it.
// The name is read as Latin-1.
QLineEdit* input(QGroupBox* box, const char* name, const QString& help) {
    auto* e = new QLineEdit(box);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("help", help);
    return e;
}

// The check for enabled matters on this page: the inputs of the kind not chosen sit in a disabled
// group box and are passed over.
void focusIfPossible(QWidget* w) {
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

MemberRechargePage::MemberRechargePage(AppContext& context, MemberPageLinks links, QWidget* parent)
    : QWidget(parent), m_context(context), m_links(std::move(links)) {
    setObjectName(QStringLiteral("TabSheet_CHONG_ZHI_JIAO_FEI"));
    build();
    connect(Edit_Chong_Zhi_Ka_Hao, &QLineEdit::textChanged, this,
            &MemberRechargePage::Edit_Chong_Zhi_Ka_HaoChange);
    // clicked fires for the user's click but not for setChecked, so choosing a kind from code
    // would not switch the group boxes; TabSheet_CHONG_ZHI_JIAO_FEIShow sets them from the radios
    // instead.
    connect(RadioButton_Chu_Zhi_Ka, &QRadioButton::clicked, this,
            [this] { kindClicked(RadioButton_Chu_Zhi_Ka); });
    connect(RadioButton_Ji_Ci_Ka, &QRadioButton::clicked, this,
            [this] { kindClicked(RadioButton_Ji_Ci_Ka); });
    // textChanged fires for setText as well, so an amount that is put back to 0.00 reaches the
    // display like a typed one.
    connect(Edit_Jiao_Fei_Jin_E, &QLineEdit::textChanged, this, &MemberRechargePage::showOnDisplay);
    connect(Edit_Jiao_Fei_Jin_E1, &QLineEdit::textChanged, this, &MemberRechargePage::showOnDisplay);
    connect(BitBtn_Charge, &QPushButton::clicked, this, &MemberRechargePage::BitBtn_ChargeClick);
    connect(BitBtn_Cancel_Charge, &QPushButton::clicked, this,
            &MemberRechargePage::BitBtn_Cancel_ChargeClick);
    zeroAmounts();
}

void MemberRechargePage::build() {
    Panel_Center1 = new QWidget(this);
    Panel_Center1->setObjectName(QStringLiteral("Panel_Center1"));
    GroupBox_HUI_YUAN_XIN_XI = new QGroupBox(QStringLiteral("会员信息"), Panel_Center1);
    GroupBox_HUI_YUAN_XIN_XI->setObjectName(QStringLiteral("GroupBox_HUI_YUAN_XIN_XI"));
    Edit_Chong_Zhi_Ka_Hao = input(GroupBox_HUI_YUAN_XIN_XI, "Edit_Chong_Zhi_Ka_Hao",
                                  QStringLiteral("在此输入要充值的会员卡号。按Tab或Enter转到下一个输入框。"));
    // Not cut to the column's length: a longer card text finds no member.
    LabelInformation = new QLabel(GroupBox_HUI_YUAN_XIN_XI);
    LabelInformation->setObjectName(QStringLiteral("LabelInformation"));
    LabelInformation->setMinimumHeight(24);
    auto* member = new QGridLayout(GroupBox_HUI_YUAN_XIN_XI);
    member->addWidget(new QLabel(QStringLiteral("会员卡号："), GroupBox_HUI_YUAN_XIN_XI), 0, 0,
                      Qt::AlignRight);
    member->addWidget(Edit_Chong_Zhi_Ka_Hao, 0, 1);
    member->addWidget(LabelInformation, 1, 0, 1, 2);
    member->setColumnStretch(1, 1);

    // Both radio buttons have Panel_Center1 as their parent, which is what makes Qt keep them
    // exclusive. Moved into their group boxes they could both be checked, and each would be
    // disabled along with its box.
    RadioButton_Chu_Zhi_Ka = new QRadioButton(QStringLiteral("储值卡交费"), Panel_Center1);
    RadioButton_Chu_Zhi_Ka->setObjectName(QStringLiteral("RadioButton_Chu_Zhi_Ka"));
    RadioButton_Chu_Zhi_Ka->setChecked(true);
    RadioButton_Chu_Zhi_Ka->setProperty("help", QStringLiteral("点击选中此按钮，进行会员储值卡充值交费。"));
    GroupBox_CHU_ZHI_KA = new QGroupBox(Panel_Center1);
    GroupBox_CHU_ZHI_KA->setObjectName(QStringLiteral("GroupBox_CHU_ZHI_KA"));
    // The amount and note inputs' help lines end with the keys that move between them.
    const QString moves = QStringLiteral("按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。");
    Edit_Jiao_Fei_Jin_E = input(GroupBox_CHU_ZHI_KA, "Edit_Jiao_Fei_Jin_E",
                                QStringLiteral("在此输入储值卡充值交费金额。") + moves);
    Edit_Zeng_Song_Jin_E =
        input(GroupBox_CHU_ZHI_KA, "Edit_Zeng_Song_Jin_E",
              QStringLiteral("在此输入储值卡充值交费赠送金额。若没有赠送金额，请填写0.00。") + moves);
    Edit_Bei_Zhu2 =
        input(GroupBox_CHU_ZHI_KA, "Edit_Bei_Zhu2", QStringLiteral("在此输入充值备注信息。") + moves);
    RadioButton_Ji_Ci_Ka = new QRadioButton(QStringLiteral("计次卡交费"), Panel_Center1);
    RadioButton_Ji_Ci_Ka->setObjectName(QStringLiteral("RadioButton_Ji_Ci_Ka"));
    RadioButton_Ji_Ci_Ka->setProperty("help", QStringLiteral("点击选中此按钮，进行会员计次卡充值交费。"));
    GroupBox_JI_CI_KA = new QGroupBox(Panel_Center1);
    GroupBox_JI_CI_KA->setObjectName(QStringLiteral("GroupBox_JI_CI_KA"));
    Edit_Ke_Yong_Ci_Shu = input(GroupBox_JI_CI_KA, "Edit_Ke_Yong_Ci_Shu",
                                QStringLiteral("在此输入本次充值可用服务次数。") + moves);
    Edit_Jiao_Fei_Jin_E1 =
        input(GroupBox_JI_CI_KA, "Edit_Jiao_Fei_Jin_E1", QStringLiteral("在此输入计次卡充值金额。") + moves);
    Edit_Bei_Zhu1 = input(GroupBox_JI_CI_KA, "Edit_Bei_Zhu1",
                          QStringLiteral("在此输入计次卡充值备注信息。按Tab或Enter转到下一个输入框。"));
    // Lays out one kind's box, a row for each pair: caption on the left, input on the right. r
    // goes up with the second addWidget, so both land in the same row.
    auto fill = [](QGroupBox* box, std::initializer_list<std::pair<QString, QLineEdit*>> rows) {
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const auto& [caption, edit] : rows) {
            grid->addWidget(new QLabel(caption, box), r, 0, Qt::AlignRight);
            grid->addWidget(edit, r++, 1);
        }
    };
    fill(GroupBox_CHU_ZHI_KA, {{QStringLiteral("交费金额："), Edit_Jiao_Fei_Jin_E},
                               {QStringLiteral("赠送金额："), Edit_Zeng_Song_Jin_E},
                               {QStringLiteral("备    注："), Edit_Bei_Zhu2}});
    fill(GroupBox_JI_CI_KA, {{QStringLiteral("使用次数："), Edit_Ke_Yong_Ci_Shu},
                             {QStringLiteral("交费金额："), Edit_Jiao_Fei_Jin_E1},
                             {QStringLiteral("备    注："), Edit_Bei_Zhu1}});
    // The four figures get number box handling; the card and the two notes stay plain text.
    NumberBoxes::Install(Edit_Jiao_Fei_Jin_E, QStringLiteral("交费金额"));
    NumberBoxes::Install(Edit_Zeng_Song_Jin_E, QStringLiteral("赠送金额"));
    NumberBoxes::Install(Edit_Ke_Yong_Ci_Shu, QStringLiteral("使用次数"));
    NumberBoxes::Install(Edit_Jiao_Fei_Jin_E1, QStringLiteral("交费金额"));
    // The card input is not in this list, so eventFilter's selecting does not apply to it.
    for (QLineEdit* e : {Edit_Jiao_Fei_Jin_E, Edit_Zeng_Song_Jin_E, Edit_Bei_Zhu2, Edit_Ke_Yong_Ci_Shu,
                         Edit_Jiao_Fei_Jin_E1, Edit_Bei_Zhu1}) {
        e->installEventFilter(this);
        e->setMinimumWidth(180);
    }

    Panel4 = new QWidget(Panel_Center1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    BitBtn_Charge = new QPushButton(QStringLiteral("会员充值(End)"), Panel4);
    BitBtn_Charge->setObjectName(QStringLiteral("BitBtn_Charge"));
    BitBtn_Charge->setProperty("help", QStringLiteral("点击此按钮，进行会员充值操作。快捷键：End。"));
    BitBtn_Cancel_Charge = new QPushButton(QStringLiteral("取消(Esc)"), Panel4);
    BitBtn_Cancel_Charge->setObjectName(QStringLiteral("BitBtn_Cancel_Charge"));
    BitBtn_Cancel_Charge->setProperty(
        "help", QStringLiteral("点击此按钮，取消会员充值，返回会员资料列表。快捷键：Esc。"));
    auto* buttons = new QHBoxLayout(Panel4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn_Charge, BitBtn_Cancel_Charge}) {
        // Keeps the buttons from taking Enter as auto-default buttons when the page is inside a
        // dialog; pageKey uses Enter to move on.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 32);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* kinds = new QGridLayout;
    kinds->addWidget(RadioButton_Chu_Zhi_Ka, 0, 0);
    kinds->addWidget(GroupBox_CHU_ZHI_KA, 1, 0);
    kinds->addWidget(RadioButton_Ji_Ci_Ka, 0, 1);
    kinds->addWidget(GroupBox_JI_CI_KA, 1, 1);
    auto* layout = new QVBoxLayout(Panel_Center1);
    layout->addWidget(GroupBox_HUI_YUAN_XIN_XI);
    layout->addLayout(kinds);
    layout->addSpacing(8);
    layout->addWidget(Panel4);
    // Each call places its second widget after its first, so the chain is built from top to
    // bottom: card, the stored-value kind with its inputs, the count-card kind with its inputs,
    // then the buttons.
    setTabOrder(Edit_Chong_Zhi_Ka_Hao, RadioButton_Chu_Zhi_Ka);
    setTabOrder(RadioButton_Chu_Zhi_Ka, Edit_Jiao_Fei_Jin_E);
    setTabOrder(Edit_Jiao_Fei_Jin_E, Edit_Zeng_Song_Jin_E);
    setTabOrder(Edit_Zeng_Song_Jin_E, Edit_Bei_Zhu2);
    setTabOrder(Edit_Bei_Zhu2, RadioButton_Ji_Ci_Ka);
    setTabOrder(RadioButton_Ji_Ci_Ka, Edit_Ke_Yong_Ci_Shu);
    setTabOrder(Edit_Ke_Yong_Ci_Shu, Edit_Jiao_Fei_Jin_E1);
    setTabOrder(Edit_Jiao_Fei_Jin_E1, Edit_Bei_Zhu1);
    setTabOrder(Edit_Bei_Zhu1, BitBtn_Charge);
    setTabOrder(BitBtn_Charge, BitBtn_Cancel_Charge);
    // The page has no layout around this panel, so its size is set by hand here and again before
    // each centring.
    Panel_Center1->adjustSize();
    InputHelpers::Install_Input_Colors(this);
}

void MemberRechargePage::zeroAmounts() {
    for (QLineEdit* e :
         {Edit_Jiao_Fei_Jin_E, Edit_Zeng_Song_Jin_E, Edit_Jiao_Fei_Jin_E1, Edit_Ke_Yong_Ci_Shu})
        e->setText(Zero);
}

// The one place that turns the chosen kind into its amount input; the focus moves and the charge
// itself go through it, so they agree on the box.
QLineEdit* MemberRechargePage::amountInput() const {
    return RadioButton_Ji_Ci_Ka->isChecked() ? Edit_Jiao_Fei_Jin_E1 : Edit_Jiao_Fei_Jin_E;
}

void MemberRechargePage::SpeedButton_Member_ChargeClick() {
    // With no current member the card text from the last visit stays. The notes are not reset here
    // either, just the four figures.
    if (const std::optional<QString> card = m_links.currentCard())
        Edit_Chong_Zhi_Ka_Hao->setText(*card);
    zeroAmounts();
    m_links.showPage(this);
    // Comes after showPage because a widget on a hidden page is not focused. A known card lets the
    // user start at the amount of the chosen kind.
    focusIfPossible(Edit_Chong_Zhi_Ka_Hao->text().trimmed().isEmpty() ? Edit_Chong_Zhi_Ka_Hao
                                                                      : amountInput());
}

void MemberRechargePage::TabSheet_CHONG_ZHI_JIAO_FEIShow() {
    // build() leaves both group boxes enabled; this brings them in line with the radio buttons,
    // and the choice of kind survives from one visit to the next.
    GroupBox_CHU_ZHI_KA->setEnabled(RadioButton_Chu_Zhi_Ka->isChecked());
    GroupBox_JI_CI_KA->setEnabled(RadioButton_Ji_Ci_Ka->isChecked());
    zeroAmounts();
    Panel_Center1->adjustSize();
    InputHelpers::Center_In_Parent(Panel_Center1);
}

void MemberRechargePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel does not follow the page's size, so it has to be centred again after every resize.
    Panel_Center1->adjustSize();
    InputHelpers::Center_In_Parent(Panel_Center1);
}

// The member of the typed card; a blank card leaves the line as it is.
void MemberRechargePage::Edit_Chong_Zhi_Ka_HaoChange() {
    if (Edit_Chong_Zhi_Ka_Hao->text().trimmed().isEmpty())
        return;
    LabelInformation->setText(MemberCardRows::Holder_Line(m_context.db(), Edit_Chong_Zhi_Ka_Hao->text(),
                                                          MemberCardRows::Recharge_Line));
}

// Switches the boxes to the clicked kind and zeroes that kind's two figures. A click on the count
// card enables GroupBox_JI_CI_KA, disables GroupBox_CHU_ZHI_KA and sets uses and amount to 0.00,
// while the stored-value figures keep their text. Clicking the kind already chosen zeroes its
// figures again.
void MemberRechargePage::kindClicked(QRadioButton* radio) {
    const bool storedValue = radio == RadioButton_Chu_Zhi_Ka;
    QGroupBox* box = storedValue ? GroupBox_CHU_ZHI_KA : GroupBox_JI_CI_KA;
    box->setEnabled(radio->isChecked());
    (storedValue ? GroupBox_JI_CI_KA : GroupBox_CHU_ZHI_KA)->setEnabled(!radio->isChecked());
    QLineEdit* amount = storedValue ? Edit_Jiao_Fei_Jin_E : Edit_Jiao_Fei_Jin_E1;
    amount->setText(Zero);
    (storedValue ? Edit_Zeng_Song_Jin_E : Edit_Ke_Yong_Ci_Shu)->setText(Zero);
    if (radio->isChecked()) {
        // Works because the box was enabled above; a disabled input does not take the focus.
        amount->setFocus();
        amount->selectAll();
    }
}

// Each typed amount on the customer display: cleared, then shown with the total's lamp.
void MemberRechargePage::showOnDisplay(const QString& text) {
    const StationSettings& s = m_context.settings();
    const DeviceHooks& devices = m_context.devices();
    // The hook is tested before use because a station may have none set; a blank text sends
    // nothing, so the display keeps what it showed.
    if (text.trimmed().isEmpty() || !s.Display_Enabled || !devices.Send_To_Customer_Display)
        return;
    // The clearing goes out first, or it would wipe the amount just sent. A bit rate that is no
    // number is passed as 0.
    devices.Send_To_Customer_Display(s.Display_Port, QStringLiteral("fff"), -1, s.Display_Bit_Rate.toInt());
    devices.Send_To_Customer_Display(s.Display_Port, text, 2, s.Display_Bit_Rate.toInt());
}

void MemberRechargePage::BitBtn_ChargeClick() {
    RechargeCheck::Input in;
    in.card = Edit_Chong_Zhi_Ka_Hao->text();
    const bool countCard = RadioButton_Ji_Ci_Ka->isChecked();
    // The amount paid that reads as none is refused by the check below ("请输入充值金额。").
    in.kind = countCard ? RechargeRequest::Kind::CountCard : RechargeRequest::Kind::StoredValue;
    in.amount = amountInput()->text();
    // Bonus and uses are both handed over whatever the kind; in.kind tells the check which one
    // belongs to the recharge.
    in.bonus = Edit_Zeng_Song_Jin_E->text();
    in.uses = Edit_Ke_Yong_Ci_Shu->text();
    RechargeCheck::Checked checked;
    // A failed database read ends the click here with the page unchanged, before the payment
    // window is opened.
    try {
        checked = RechargeCheck::Check(m_context.db(), in);
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("读取会员资料失败：") + e.message(),
                                    QStringLiteral("错误"));
        return;
    }
    if (!checked.refusal.isEmpty()) {
        if (checked.refusal == RechargeCheck::Card_Unknown) {
            // Cleared by hand because the change handler returns early on a blank card and would
            // leave the old member line standing.
            LabelInformation->clear();
            Edit_Chong_Zhi_Ka_Hao->clear();
        }
        m_context.prompts().message(checked.refusal);
        // A refusal that names neither card, bonus nor uses goes to the amount of the chosen kind.
        QLineEdit* box = checked.field == RechargeCheck::Field::Card    ? Edit_Chong_Zhi_Ka_Hao
                         : checked.field == RechargeCheck::Field::Bonus ? Edit_Zeng_Song_Jin_E
                         : checked.field == RechargeCheck::Field::Uses  ? Edit_Ke_Yong_Ci_Shu
                                                                        : amountInput();
        focusIfPossible(box);
        // A figure is selected so that typing replaces it; the card input is focused without a
        // selection.
        if (box != Edit_Chong_Zhi_Ka_Hao)
            box->selectAll();
        return;
    }
    // A cancelled or refused payment leaves the page as it is, amounts included.
    const RechargeResult result = Pay_Recharge(m_context, *checked.request, window());
    if (!result.posted)
        return;
    // The list is moved to the member before it is shown, and it keeps its column layout, unlike
    // after a cancel.
    m_links.reopenOn(checked.request->memberId);
    m_links.showList(false);
}

void MemberRechargePage::BitBtn_Cancel_ChargeClick() {
    // The radio buttons lie outside these three boxes, so the chosen kind is not among what is
    // cleared.
    for (QWidget* box : {GroupBox_HUI_YUAN_XIN_XI, GroupBox_CHU_ZHI_KA, GroupBox_JI_CI_KA})
        InputHelpers::Clear_Inputs(box);
    // Must follow the clearing, so that the figures end at 0.00 and not blank.
    zeroAmounts();
    m_links.showList(true);
}

bool MemberRechargePage::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return QWidget::eventFilter(watched, event);
    // The notes are not figures: reaching one by keyboard does not select its text, so typing
    // there does not replace a note already written.
    const bool figure = edit != Edit_Bei_Zhu1 && edit != Edit_Bei_Zhu2;
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // Selecting is put off until the input has handled the release itself, since the
            // filter sees the event first. A click selects in the notes too, provided there is
            // text.
            if (!edit->text().trimmed().isEmpty())
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            break;
        case QEvent::FocusIn:
            if (figure)
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MemberRechargePage::pageKey(int key) {
    QWidget* focus = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!focus || !isAncestorOf(focus))
        return false;
    // Enter in either note means the kind's inputs are done. The tab order would lead from
    // Edit_Bei_Zhu2 to the count-card radio button, so the jump to the charge button is made here.
    if ((focus == Edit_Bei_Zhu1 || focus == Edit_Bei_Zhu2) && enter) {
        focusIfPossible(BitBtn_Charge);
        return true;
    }
    if (focus == BitBtn_Charge && key == Qt::Key_Up) {
        // Up returns to the amount of the chosen kind, not to the previous widget in the tab
        // order, which may be in the disabled box.
        focusIfPossible(amountInput());
        return true;
    }
    if (focus == BitBtn_Cancel_Charge && key == Qt::Key_Down) {
        focusIfPossible(Edit_Chong_Zhi_Ka_Hao);
        return true;
    }
    // Other Enter, Up and Down presses follow the shared focus helper, whose answer tells the
    // caller whether the key was used.
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return InputHelpers::Move_Focus_By_Key(this, key, true);
    return false;
}
