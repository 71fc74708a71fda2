/*
 * Lets the user spend a member's points: card, points, goods and date go to Exchange_Points, and
 * its result decides whether the dialog closes. Each change of the card text refreshes the member
 * line, while the exchange button hands over the input widgets themselves. Keys take another path:
 * an event filter on the application passes them through m_keyPreview to FormKeyDown, which steers
 * Enter and the arrows between inputs. Whether the database has the exchange table, tested once in
 * the constructor, settles which inputs are shown and so where Enter goes next.
 */
#include "members/balances/windows/Tform_point_change.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/windows/InputHelpers.h"
#include "members/balances/logic/MemberCardRows.h"
#include "members/balances/windows/PointsCommand.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name is decoded as Latin-1, so it must stay plain ASCII-like text; Chinese belongs in the
// caption. The parent owns the label.
QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Selecting the whole text lets the next keystroke replace it.
void focusAndSelect(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

Tform_point_change::Tform_point_change(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(context) {
    setObjectName(QStringLiteral("form_point_change"));
    setWindowTitle(QStringLiteral("积分兑换"));
    GroupBox_JI_FEN_DUI_HUAN = new QGroupBox(QStringLiteral("积分兑换"), this);
    GroupBox_JI_FEN_DUI_HUAN->setObjectName(QStringLiteral("GroupBox_JI_FEN_DUI_HUAN"));
    QGroupBox* box = GroupBox_JI_FEN_DUI_HUAN;
    Edit_Dui_Huan_Ka_Hao = new QLineEdit(box);
    Edit_Dui_Huan_Ka_Hao->setObjectName(QStringLiteral("Edit_Dui_Huan_Ka_Hao"));
    Edit_Dui_Huan_Ji_Fen = new QLineEdit(box);
    Edit_Dui_Huan_Ji_Fen->setObjectName(QStringLiteral("Edit_Dui_Huan_Ji_Fen"));
    InputHelpers::Install_Numeric_Key_Filter(Edit_Dui_Huan_Ji_Fen);
    Edit_Dui_Huan_Nei_Rong = new QLineEdit(box);
    Edit_Dui_Huan_Nei_Rong->setObjectName(QStringLiteral("Edit_Dui_Huan_Nei_Rong"));
    // The card is not cut to its column's length: a longer card text finds no member.
    Edit_Dui_Huan_Nei_Rong->setMaxLength(255);
    DateEdit1 = new QDateEdit(QDate::currentDate(), box);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDisplayFormat(Formats::Short_Date);
    DateEdit1->setCalendarPopup(true);
    LabelInformation1 = label(box, "LabelInformation1", QStringLiteral(" "));
    LabelInformation1->setAlignment(Qt::AlignCenter);
    LabelInformation1->setMinimumWidth(300);
    QLabel* goodsLabel = label(box, "Label22", QStringLiteral("兑换商品："));
    QLabel* dateLabel = label(box, "Label24", QStringLiteral("兑换日期："));

    auto* grid = new QGridLayout(box);
    grid->addWidget(label(box, "Label39", QStringLiteral("会员卡号：")), 0, 0, Qt::AlignRight);
    grid->addWidget(Edit_Dui_Huan_Ka_Hao, 0, 1);
    grid->addWidget(label(box, "Label40", QStringLiteral("兑换积分：")), 1, 0, Qt::AlignRight);
    grid->addWidget(Edit_Dui_Huan_Ji_Fen, 1, 1);
    grid->addWidget(goodsLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(Edit_Dui_Huan_Nei_Rong, 2, 1);
    grid->addWidget(dateLabel, 3, 0, Qt::AlignRight);
    grid->addWidget(DateEdit1, 3, 1);
    grid->addWidget(LabelInformation1, 4, 0, 1, 2);

    BitBtn_Point_Change = new QPushButton(QStringLiteral("兑换积分(Enter)"), this);
    BitBtn_Point_Change->setObjectName(QStringLiteral("BitBtn_Point_Change"));
    // QDialog clicks its default button on an Enter that nothing has consumed, so an input whose
    // Enter is not taken by the key handling would start the exchange at once.
    BitBtn_Point_Change->setDefault(true);
    BitBtn_Point_Change_Cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    BitBtn_Point_Change_Cancel->setObjectName(QStringLiteral("BitBtn_Point_Change_Cancel"));
    BitBtn_Point_Change_Cancel->setAutoDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_Point_Change, BitBtn_Point_Change_Cancel));
    // The chain runs card, points, goods, date, exchange, cancel. Qt passes over hidden widgets,
    // so without the exchange table Tab goes from the points straight to the exchange button.
    setTabOrder(Edit_Dui_Huan_Ka_Hao, Edit_Dui_Huan_Ji_Fen);
    setTabOrder(Edit_Dui_Huan_Ji_Fen, Edit_Dui_Huan_Nei_Rong);
    setTabOrder(Edit_Dui_Huan_Nei_Rong, DateEdit1);
    setTabOrder(DateEdit1, BitBtn_Point_Change);
    setTabOrder(BitBtn_Point_Change, BitBtn_Point_Change_Cancel);

    // Without the exchange table the dialog only lowers the points.
    if (!context.db().Table_Exists(QStringLiteral("JI_FEN_DUI_HUAN_BIAO"))) {
        // The hidden inputs keep their values, empty goods and today's date, and are still passed
        // to Exchange_Points.
        for (QWidget* w :
             std::initializer_list<QWidget*>{goodsLabel, dateLabel, Edit_Dui_Huan_Nei_Rong, DateEdit1})
            w->hide();
    }
    // textChanged also fires for setText, so a card filled in by code is looked up just like a
    // typed one.
    connect(Edit_Dui_Huan_Ka_Hao, &QLineEdit::textChanged, this,
            &Tform_point_change::Edit_Dui_Huan_Ka_HaoChange);
    connect(BitBtn_Point_Change, &QPushButton::clicked, this, &Tform_point_change::BitBtn_Point_ChangeClick);
    connect(BitBtn_Point_Change_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    InputHelpers::Install_Input_Colors(this);
    // Installed on the application object, the filter sees events of every widget, including the
    // date edit's inner ones, and not just those sent to the dialog.
    qApp->installEventFilter(this);
}

Tform_point_change::~Tform_point_change() {
    // Takes the filter off the application before m_keyPreview and the child widgets, which
    // eventFilter uses, are destroyed.
    qApp->removeEventFilter(this);
}

void Tform_point_change::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    InputHelpers::Center_On_Screen(this);
    // Focus goes to the first of card and points still to be filled; blanks count as empty. With a
    // card already entered and no points, the cursor starts in the points. With both filled, Qt's
    // own choice of focus stands.
    if (Edit_Dui_Huan_Ka_Hao->text().trimmed().isEmpty())
        Edit_Dui_Huan_Ka_Hao->setFocus();
    else if (Edit_Dui_Huan_Ji_Fen->text().trimmed().isEmpty())
        Edit_Dui_Huan_Ji_Fen->setFocus();
}

// The member's name and points, as read when the card text last changed.
void Tform_point_change::Edit_Dui_Huan_Ka_HaoChange() {
    // Runs on each keystroke: typing a six-character card calls Holder_Line six times, mostly with
    // a partial number.
    LabelInformation1->setText(MemberCardRows::Holder_Line(m_context.db(), Edit_Dui_Huan_Ka_Hao->text(),
                                                           MemberCardRows::Points_Line));
}

void Tform_point_change::BitBtn_Point_ChangeClick() {
    // There are three outcomes. No result leaves the dialog open with no message from here, an
    // empty refusal means success and closes it, and a refusal text is shown while the dialog
    // stays open for correction.
    const std::optional<PointsExchange::Checked> result =
        Exchange_Points(m_context, PointsExchange::Dialog_Rules(), Edit_Dui_Huan_Ka_Hao, Edit_Dui_Huan_Ji_Fen,
                        Edit_Dui_Huan_Nei_Rong, DateEdit1);
    if (!result)
        return;
    if (result->refusal.isEmpty()) {
        accept();
        return;
    }
    m_context.prompts().message(result->refusal);
    // The focus is set after the message so that the user returns to the refused input. Any field
    // other than Card leads to the points input.
    focusAndSelect(result->field == PointsExchange::Field::Card ? Edit_Dui_Huan_Ka_Hao
                                                                : Edit_Dui_Huan_Ji_Fen);
}

bool Tform_point_change::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return m_keyPreview.filterDialog(this, watched, event, [this](QKeyEvent* key, QWidget* control) {
            return FormKeyDown(key->key(), control);
        });
    // A click selects the whole card or points text, so typing replaces it. The event is not
    // consumed, and the edit still handles the release itself.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == Edit_Dui_Huan_Ka_Hao || watched == Edit_Dui_Huan_Ji_Fen))
        static_cast<QLineEdit*>(watched)->selectAll();
    return false;
}

// Enter moves through the inputs to the exchange button, which Enter then presses.
bool Tform_point_change::FormKeyDown(int key, QWidget* control) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Up and Down move the focus from the card and goods inputs; in the points input only Enter is
    // handled here. The key counts as handled only if the helper reports so.
    if (control == Edit_Dui_Huan_Ka_Hao || control == Edit_Dui_Huan_Nei_Rong)
        return (enter || key == Qt::Key_Up || key == Qt::Key_Down) &&
               InputHelpers::Move_Focus_By_Key(this, key, true);
    if (control == Edit_Dui_Huan_Ji_Fen && enter) {
        // A hidden date edit means there is no exchange table, so the goods and date are skipped
        // and the points are the last input.
        if (!DateEdit1->isVisible()) {
            BitBtn_Point_Change->setFocus();
            return true;
        }
        return InputHelpers::Move_Focus_By_Key(this, key, true);
    }
    // The focus can sit in a child of the date edit, such as its inner line edit, so descendants
    // count as the date input too.
    if ((control == DateEdit1 || DateEdit1->isAncestorOf(control)) && enter) {
        BitBtn_Point_Change->setFocus();
        return true;
    }
    return false;
}
