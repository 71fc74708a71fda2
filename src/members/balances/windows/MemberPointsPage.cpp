/*
 * Builds the points exchange page in code and carries one exchange from the card text to the
 * posting. The tool bar entry clears the inputs, fills in the list's current card and shows the
 * page; each change of the card text refreshes the holder line under it. The exchange button hands
 * the input widgets to Exchange_Points, then either reports the refusal on the page or goes back
 * to the list through m_links. Whether the goods and date inputs are visible is decided at each
 * show, and the Enter key's path in pageKey depends on it.
 */
#include "members/balances/windows/MemberPointsPage.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "members/balances/logic/MemberCardRows.h"
#include "members/balances/windows/DetailWindows.h"
#include "members/balances/windows/PointsCommand.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A hidden or disabled widget is skipped and the focus stays where it was, so callers must show a
// page before they focus something on it.
void focusIfPossible(QWidget* w) {
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

MemberPointsPage::MemberPointsPage(AppContext& context, MemberPageLinks links, QWidget* parent)
    : QWidget(parent), m_context(context), m_links(std::move(links)) {
    setObjectName(QStringLiteral("TabSheet_JI_FEN_DUI_HUAN"));
    build();
    // Connected after build(), which creates the widgets. textChanged also fires for setText and
    // clear, so filling in a card from code looks up its holder just as typing does.
    connect(Edit_Dui_Huan_Ka_Hao, &QLineEdit::textChanged, this,
            &MemberPointsPage::Edit_Dui_Huan_Ka_HaoChange);
    connect(BitBtn_Point_Change, &QPushButton::clicked, this, &MemberPointsPage::BitBtn_Point_ChangeClick);
    connect(BitBtn_Point_Change_Cancel, &QPushButton::clicked, this,
            &MemberPointsPage::BitBtn_Point_Change_CancelClick);
    Edit_Dui_Huan_Ji_Fen->setText(QStringLiteral("0.00"));
}

void MemberPointsPage::build() {
    Panel_Center2 = new QWidget(this);
    Panel_Center2->setObjectName(QStringLiteral("Panel_Center2"));
    GroupBox_JI_FEN_DUI_HUAN = new QGroupBox(QStringLiteral("积分兑换"), Panel_Center2);
    QGroupBox* box = GroupBox_JI_FEN_DUI_HUAN;
    box->setObjectName(QStringLiteral("GroupBox_JI_FEN_DUI_HUAN"));
    Edit_Dui_Huan_Ka_Hao = new QLineEdit(box);
    Edit_Dui_Huan_Ka_Hao->setObjectName(QStringLiteral("Edit_Dui_Huan_Ka_Hao"));
    Edit_Dui_Huan_Ka_Hao->setProperty(
        "help", QStringLiteral("在此输入要进行积分兑换的会员卡号。按Tab或Enter转到下一个输入框。"));
    LabelInformation1 = new QLabel(box);
    LabelInformation1->setObjectName(QStringLiteral("LabelInformation1"));
    LabelInformation1->setMinimumHeight(24);
    Edit_Dui_Huan_Ji_Fen = new QLineEdit(box);
    Edit_Dui_Huan_Ji_Fen->setObjectName(QStringLiteral("Edit_Dui_Huan_Ji_Fen"));
    Edit_Dui_Huan_Ji_Fen->setProperty(
        "help", QStringLiteral(
                    "在此输入要兑换的积分金额。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    InputHelpers::Install_Numeric_Key_Filter(Edit_Dui_Huan_Ji_Fen);
    Label22 = new QLabel(QStringLiteral("兑换商品："), box);
    Label22->setObjectName(QStringLiteral("Label22"));
    Edit_Dui_Huan_Nei_Rong = new QLineEdit(box);
    Edit_Dui_Huan_Nei_Rong->setObjectName(QStringLiteral("Edit_Dui_Huan_Nei_Rong"));
    // The length limit covers the card and the goods text; the points input has its own key filter
    // instead.
    for (QLineEdit* e : {Edit_Dui_Huan_Ka_Hao, Edit_Dui_Huan_Nei_Rong})
        e->setMaxLength(255);
    Label24 = new QLabel(QStringLiteral("兑换日期："), box);
    Label24->setObjectName(QStringLiteral("Label24"));
    DateEdit1 = new QDateEdit(QDate::currentDate(), box);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDisplayFormat(Formats::Short_Date);
    DateEdit1->setCalendarPopup(true);
    for (QLineEdit* e : {Edit_Dui_Huan_Ka_Hao, Edit_Dui_Huan_Ji_Fen, Edit_Dui_Huan_Nei_Rong}) {
        e->setMinimumWidth(260);
        e->installEventFilter(this);
    }
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), box), 0, 0, Qt::AlignRight);
    grid->addWidget(Edit_Dui_Huan_Ka_Hao, 0, 1);
    grid->addWidget(LabelInformation1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("兑换积分："), box), 2, 0, Qt::AlignRight);
    grid->addWidget(Edit_Dui_Huan_Ji_Fen, 2, 1);
    grid->addWidget(Label22, 3, 0, Qt::AlignRight);
    grid->addWidget(Edit_Dui_Huan_Nei_Rong, 3, 1);
    grid->addWidget(Label24, 4, 0, Qt::AlignRight);
    grid->addWidget(DateEdit1, 4, 1, Qt::AlignLeft);

    Panel_JI_FEN_DUI_HUAN = new QWidget(Panel_Center2);
    Panel_JI_FEN_DUI_HUAN->setObjectName(QStringLiteral("Panel_JI_FEN_DUI_HUAN"));
    BitBtn_Point_Change = new QPushButton(QStringLiteral("兑换积分(End)"), Panel_JI_FEN_DUI_HUAN);
    BitBtn_Point_Change->setObjectName(QStringLiteral("BitBtn_Point_Change"));
    BitBtn_Point_Change->setProperty("help",
                                     QStringLiteral("点击此按钮，进行会员积分兑换操作。快捷键：End。"));
    BitBtn_Point_Change_Cancel = new QPushButton(QStringLiteral("取消(Esc)"), Panel_JI_FEN_DUI_HUAN);
    BitBtn_Point_Change_Cancel->setObjectName(QStringLiteral("BitBtn_Point_Change_Cancel"));
    BitBtn_Point_Change_Cancel->setProperty(
        "help", QStringLiteral("点击此按钮，取消积分兑换，返回会员资料列表。快捷键：Esc。"));
    auto* buttons = new QHBoxLayout(Panel_JI_FEN_DUI_HUAN);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn_Point_Change, BitBtn_Point_Change_Cancel}) {
        // Without this, a push button inside a dialog becomes auto-default and may take the Enter
        // key, which pageKey uses to move the focus.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 32);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(Panel_Center2);
    layout->addWidget(box);
    layout->addSpacing(8);
    layout->addWidget(Panel_JI_FEN_DUI_HUAN);
    // Each call puts its second widget right after its first, so the calls must run from the top
    // of the page down; a new input has to be linked in at its place in the chain.
    setTabOrder(Edit_Dui_Huan_Ka_Hao, Edit_Dui_Huan_Ji_Fen);
    setTabOrder(Edit_Dui_Huan_Ji_Fen, Edit_Dui_Huan_Nei_Rong);
    setTabOrder(Edit_Dui_Huan_Nei_Rong, DateEdit1);
    setTabOrder(DateEdit1, BitBtn_Point_Change);
    setTabOrder(BitBtn_Point_Change, BitBtn_Point_Change_Cancel);
    // Panel_Center2 is in no layout of the page, so nothing sizes it by itself; the show and
    // resize handlers repeat this call before centring it.
    Panel_Center2->adjustSize();
    InputHelpers::Install_Input_Colors(this);
}

void MemberPointsPage::clearInputs() {
    InputHelpers::Clear_Inputs(GroupBox_JI_FEN_DUI_HUAN);
    // Written after the clearing, so that the points input ends at 0.00 and not blank.
    Edit_Dui_Huan_Ji_Fen->setText(QStringLiteral("0.00"));
}

void MemberPointsPage::SpeedButton_Point_ChargeClick() {
    // Asked before anything is touched: if the user keeps a window open, the inputs and the page
    // shown stay as they were.
    if (!Close_Detail_Windows(m_context, QStringLiteral("兑换积分")))
        return;
    clearInputs();
    // With no current member the card stays blank from clearInputs, and the focus goes to it
    // below.
    if (const std::optional<QString> card = m_links.currentCard())
        Edit_Dui_Huan_Ka_Hao->setText(*card);
    m_links.showPage(this);
    if (Edit_Dui_Huan_Ka_Hao->text().trimmed().isEmpty())
        focusIfPossible(Edit_Dui_Huan_Ka_Hao);
}

void MemberPointsPage::TabSheet_JI_FEN_DUI_HUANShow() {
    // The page object is kept between visits, so the date would otherwise still be that of an
    // earlier one.
    DateEdit1->setDate(QDate::currentDate());
    // Without the exchange table only the points are lowered: no goods, no date.
    bool withTable = true;
    // A failed query leaves withTable true, so the goods and date inputs are shown and the error
    // does not stop the page from opening.
    try {
        withTable = m_context.db().Table_Exists(QStringLiteral("JI_FEN_DUI_HUAN_BIAO"));
    } catch (const DbError&) {
        // Shown as they are; the exchange asks again.
    }
    // The list's type is spelled out because labels, a line edit and a date edit share no pointer
    // type the compiler could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Label22, Edit_Dui_Huan_Nei_Rong, Label24, DateEdit1})
        w->setVisible(withTable);
    // Hidden rows change the panel's size, so it is measured again before it is centred.
    Panel_Center2->adjustSize();
    InputHelpers::Center_In_Parent(Panel_Center2);
}

void MemberPointsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel_Center2->adjustSize();
    InputHelpers::Center_In_Parent(Panel_Center2);
}

void MemberPointsPage::Edit_Dui_Huan_Ka_HaoChange() {
    // A blank card is passed on too, so the line is rewritten for every change of the text.
    LabelInformation1->setText(MemberCardRows::Holder_Line(m_context.db(), Edit_Dui_Huan_Ka_Hao->text(),
                                                           MemberCardRows::Points_Line));
}

void MemberPointsPage::BitBtn_Point_ChangeClick() {
    // Asked again because one of these windows may have been opened since the page was shown.
    if (!Close_Detail_Windows(m_context, QStringLiteral("兑换积分")))
        return;
    const std::optional<PointsExchange::Checked> result =
        Exchange_Points(m_context, PointsExchange::Page_Rules(), Edit_Dui_Huan_Ka_Hao, Edit_Dui_Huan_Ji_Fen,
                        Edit_Dui_Huan_Nei_Rong, DateEdit1);
    // No result ends the click with the inputs kept and no message from here.
    if (!result)
        return;
    if (!result->refusal.isEmpty()) {
        // Clearing the unknown card fires textChanged, which refreshes the holder line before the
        // message appears.
        if (result->refusal == PointsExchange::Card_Unknown)
            Edit_Dui_Huan_Ka_Hao->clear();
        m_context.prompts().message(result->refusal);
        // Every refusal that does not name the card, whatever its field, sends the user to the
        // points input.
        focusIfPossible(result->field == PointsExchange::Field::Card ? Edit_Dui_Huan_Ka_Hao
                                                                     : Edit_Dui_Huan_Ji_Fen);
        return;
    }
    // The list is placed on the member before it is shown. The card and points stay in the hidden
    // page until clearInputs runs at the next entry.
    m_links.reopenOn(result->memberId);
    DateEdit1->setDate(QDate::currentDate());
    m_links.showList(false);
}

void MemberPointsPage::BitBtn_Point_Change_CancelClick() {
    clearInputs();
    m_links.showList(true);
}

// A click into the card or points input selects its text.
bool MemberPointsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched != Edit_Dui_Huan_Nei_Rong) {
        // The filter runs before the input handles the mouse release itself; the zero timer delays
        // the selection until that is done, and it is dropped if the input is destroyed first.
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

// Handles the exceptions to the normal order first and leaves the rest to Move_Focus_By_Key. Keys
// other than Enter, Up and Down return false, so End and Esc, named on the buttons, are not
// handled here.
bool MemberPointsPage::pageKey(int key) {
    QWidget* focus = focusWidget();
    if (!focus || !isAncestorOf(focus))
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The focus may be on a child of the date box, so its descendants count as the date too.
    const bool inDate = focus == DateEdit1 || DateEdit1->isAncestorOf(focus);
    // Enter in the last input goes to the exchange button. With the table the order is points,
    // goods, date, button; without it the goods and date are hidden and Enter on the points goes
    // straight to the button.
    if ((focus == Edit_Dui_Huan_Ji_Fen && enter && !DateEdit1->isVisible()) || (inDate && enter)) {
        focusIfPossible(BitBtn_Point_Change);
        return true;
    }
    if (focus == BitBtn_Point_Change && key == Qt::Key_Up) {
        focusIfPossible(Edit_Dui_Huan_Ji_Fen);
        return true;
    }
    // Down on the last button wraps round to the card at the top.
    if (focus == BitBtn_Point_Change_Cancel && key == Qt::Key_Down) {
        focusIfPossible(Edit_Dui_Huan_Ka_Hao);
        return true;
    }
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return InputHelpers::Move_Focus_By_Key(this, key, true);
    return false;
}
