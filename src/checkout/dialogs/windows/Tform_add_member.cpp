/*
 * Enters a new member or edits a stored one in a single form. startAdd() or startEdit() sets the
 * mode: m_editing holds the stored record during an edit and is empty for an addition, and m_shown
 * holds what the form showed when the edit began. setRecord() and record() carry values between
 * the form and a QuickMemberRecord, and save() checks, stores and then clears the form. m_editing
 * survives the closing of the window, so one of the two start methods has to run before each use.
 */
#include "checkout/dialogs/windows/Tform_add_member.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives "01" to "12" for 12. The leading zero matters, because setRecord() looks up the stored
// month and day by their text.
QStringList twoDigits(int last) {
    QStringList list;
    for (int i = 1; i <= last; ++i)
        list << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}

}  // namespace

Tform_add_member::Tform_add_member(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_add_member"), QStringLiteral("新增会员")) {
    buildLayout();
}

// Creates the controls, lays them out in two columns above the buttons and connects them last.
// Controls come first because the layouts and the tab chain refer to them.
void Tform_add_member::buildLayout() {
    const auto edit = [this](const char* name, int length = 255) { return lineEdit(name, length); };
    const auto fixedList = [this](const char* name, const QStringList& entries) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(entries);
        return c;
    };
    Edit_KA_HAO = edit("Edit_KA_HAO");
    Edit_MI_MA = edit("Edit_MI_MA", 100);
    Edit_XING_MING = edit("Edit_XING_MING");
    ComboBox_XING_BIE = pickList("ComboBox_XING_BIE", QStringLiteral("XING_BIE"));
    ComboBox_YUE = fixedList("ComboBox_YUE", twoDigits(12));
    ComboBox_RI = fixedList("ComboBox_RI", twoDigits(31));
    CheckBox_NONG_LI = new QCheckBox(QStringLiteral("农历"), this);
    CheckBox_NONG_LI->setObjectName(QStringLiteral("CheckBox_NONG_LI"));
    ComboBox_LEI_XING = pickList("ComboBox_LEI_XING", QStringLiteral("LEI_XING"));
    Edit_ZHE_KOU_LV = edit("Edit_ZHE_KOU_LV", 20);
    Edit_JI_FEN = edit("Edit_JI_FEN", 20);
    NumberBoxes::Install(Edit_ZHE_KOU_LV, QStringLiteral("折扣"), NumberBoxes::Leave::AsTyped);
    NumberBoxes::Install(Edit_JI_FEN, QStringLiteral("积分"), NumberBoxes::Leave::AsTyped);
    Edit_YOU_XIANG = edit("Edit_YOU_XIANG");
    Edit_DIAN_HUA = edit("Edit_DIAN_HUA");
    Edit_DI_ZHI = edit("Edit_DI_ZHI");
    Edit_BEI_ZHU = edit("Edit_BEI_ZHU");
    DateEdit_KAI_KA_RI_QI = new QDateEdit(this);
    DateEdit_KAI_KA_RI_QI->setObjectName(QStringLiteral("DateEdit_KAI_KA_RI_QI"));
    DateEdit_KAI_KA_RI_QI->setCalendarPopup(true);
    DateEdit_KAI_KA_RI_QI->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    BitBtn_Save = button("BitBtn_Save", QStringLiteral("保存(End)"));
    BitBtn_Save_New = button("BitBtn_Save_New", QStringLiteral("保存新增(Insert)"));
    BitBtn_Close = button("BitBtn_Close", QStringLiteral("取消(Esc)"));

    auto* birthday = new QHBoxLayout;
    birthday->addWidget(ComboBox_YUE);
    birthday->addWidget(new QLabel(QStringLiteral("月"), this));
    birthday->addWidget(ComboBox_RI);
    birthday->addWidget(new QLabel(QStringLiteral("日"), this));
    birthday->addWidget(CheckBox_NONG_LI);
    birthday->addStretch();
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("*  卡号："), Edit_KA_HAO);
    left->addRow(QStringLiteral("密码："), Edit_MI_MA);
    left->addRow(QStringLiteral("姓名："), Edit_XING_MING);
    left->addRow(QStringLiteral("性别："), ComboBox_XING_BIE);
    left->addRow(QStringLiteral("生日："), birthday);
    left->addRow(QStringLiteral("类型："), ComboBox_LEI_XING);
    left->addRow(QStringLiteral("折扣(%)："), Edit_ZHE_KOU_LV);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("积分："), Edit_JI_FEN);
    right->addRow(QStringLiteral("邮箱："), Edit_YOU_XIANG);
    right->addRow(QStringLiteral("电话："), Edit_DIAN_HUA);
    right->addRow(QStringLiteral("地址："), Edit_DI_ZHI);
    right->addRow(QStringLiteral("备注："), Edit_BEI_ZHU);
    right->addRow(QStringLiteral("开卡日期："), DateEdit_KAI_KA_RI_QI);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_Save);
    buttons->addWidget(BitBtn_Save_New);
    buttons->addWidget(BitBtn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addStretch();
    layout->addLayout(buttons);
    // The chain runs down the left column, then the right one, then over the buttons. Each call
    // links one pair, so a new input has to be linked to both of its neighbours.
    setTabOrder(Edit_KA_HAO, Edit_MI_MA);
    setTabOrder(Edit_MI_MA, Edit_XING_MING);
    setTabOrder(Edit_XING_MING, ComboBox_XING_BIE);
    setTabOrder(ComboBox_XING_BIE, ComboBox_YUE);
    setTabOrder(ComboBox_YUE, ComboBox_RI);
    setTabOrder(ComboBox_RI, CheckBox_NONG_LI);
    setTabOrder(CheckBox_NONG_LI, ComboBox_LEI_XING);
    setTabOrder(ComboBox_LEI_XING, Edit_ZHE_KOU_LV);
    setTabOrder(Edit_ZHE_KOU_LV, Edit_JI_FEN);
    setTabOrder(Edit_JI_FEN, Edit_YOU_XIANG);
    setTabOrder(Edit_YOU_XIANG, Edit_DIAN_HUA);
    setTabOrder(Edit_DIAN_HUA, Edit_DI_ZHI);
    setTabOrder(Edit_DI_ZHI, Edit_BEI_ZHU);
    setTabOrder(Edit_BEI_ZHU, DateEdit_KAI_KA_RI_QI);
    setTabOrder(DateEdit_KAI_KA_RI_QI, BitBtn_Save);
    setTabOrder(BitBtn_Save, BitBtn_Save_New);
    setTabOrder(BitBtn_Save_New, BitBtn_Close);
    // The size hint counts all rows only after the layout is filled, so the size is fixed here;
    // 560 x 300 is the least.
    setFixedSize(sizeHint().expandedTo(QSize(560, 300)));
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_Save, &QPushButton::clicked, this, [this] { save(false); });
    connect(BitBtn_Save_New, &QPushButton::clicked, this, [this] { save(true); });
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // dateChanged also fires when the code sets another date, which is why setRecord() and
    // clearForNext() reset the flag after setDate().
    connect(DateEdit_KAI_KA_RI_QI, &QDateEdit::dateChanged, this, [this] { m_dateTouched = true; });
}

// Emptying m_editing makes save() add a member instead of changing one.
void Tform_add_member::startAdd() {
    m_editing.reset();
    m_shown.reset();
    clearForNext();
}

// Only the ID is taken from the given row; the other values are read from the database. m_shown is
// read back from the form, not copied from the record, so that save() compares two records that
// both went through the boxes and their two-decimal texts. m_editing has to be set before record()
// runs, which takes the id and the opening date rule from it.
void Tform_add_member::startEdit(const QVariantMap& memberRow) {
    const qint64 id = memberRow.value(QStringLiteral("ID")).toLongLong();
    guarded(QStringLiteral("读取会员失败。"),
            [&] { m_editing = QuickMember::Read_Member(m_context.db(), id); });
    if (m_editing) {
        setRecord(*m_editing);
        m_shown = record();
    }
}

void Tform_add_member::setRecord(const QuickMemberRecord& r) {
    Edit_KA_HAO->setText(r.KA_HAO);
    Edit_MI_MA->setText(r.MI_MA);
    Edit_XING_MING->setText(r.XING_MING);
    ComboBox_XING_BIE->setEditText(r.XING_BIE);
    // A month or day that is not in the list gives -1, which leaves the box without a selection,
    // and record() then returns an empty text for it.
    ComboBox_YUE->setCurrentIndex(ComboBox_YUE->findText(r.birthMonth));
    ComboBox_RI->setCurrentIndex(ComboBox_RI->findText(r.birthDay));
    CheckBox_NONG_LI->setChecked(r.lunarBirthday);
    ComboBox_LEI_XING->setEditText(r.LEI_XING);
    Edit_ZHE_KOU_LV->setText(r.ZHE_KOU_LV.toString(2));
    Edit_JI_FEN->setText(r.JI_FEN.toString(2));
    Edit_YOU_XIANG->setText(r.YOU_XIANG);
    Edit_DIAN_HUA->setText(r.DIAN_HUA);
    Edit_DI_ZHI->setText(r.DI_ZHI);
    Edit_BEI_ZHU->setText(r.BEI_ZHU);
    // A member without an opening date sees today's date here, but only as a display: record()
    // leaves the date empty until the cashier changes it.
    DateEdit_KAI_KA_RI_QI->setDate(r.KAI_KA_RI_QI.value_or(QDate::currentDate()));
    m_dateTouched = false;
}

// The id is set only for an edit. The opening date is taken from the box for a new member, for a
// changed date, and for an edit whose member already has one; an untouched box then still holds
// the stored date. In the remaining case, an edit without a stored date and without a change, it
// stays empty.
QuickMemberRecord Tform_add_member::record() const {
    QuickMemberRecord r;
    if (m_editing)
        r.id = m_editing->id;
    r.KA_HAO = Edit_KA_HAO->text();
    r.MI_MA = Edit_MI_MA->text();
    r.XING_MING = Edit_XING_MING->text();
    r.XING_BIE = ComboBox_XING_BIE->currentText();
    r.LEI_XING = ComboBox_LEI_XING->currentText();
    r.birthMonth = ComboBox_YUE->currentText();
    r.birthDay = ComboBox_RI->currentText();
    r.lunarBirthday = CheckBox_NONG_LI->isChecked();
    // A rate left blank gives no discount: the column's default would offer one.
    r.ZHE_KOU_LV = NumberBoxes::Value(Edit_ZHE_KOU_LV).value_or(m_context.settings().Neutral_Discount_Rate());
    r.JI_FEN = NumberBoxes::Value_Or_Zero(Edit_JI_FEN);
    r.YOU_XIANG = Edit_YOU_XIANG->text();
    r.DIAN_HUA = Edit_DIAN_HUA->text();
    r.DI_ZHI = Edit_DI_ZHI->text();
    r.BEI_ZHU = Edit_BEI_ZHU->text();
    // An edit keeps a stored opening date that the cashier did not change, and an empty one.
    if (!m_editing || m_dateTouched || m_editing->KAI_KA_RI_QI)
        r.KAI_KA_RI_QI = DateEdit_KAI_KA_RI_QI->date();
    return r;
}

// There are two ways to fail: a database error, which guarded() has already shown, and a refusal
// text returned by QuickMember. Both leave the window open with the inputs kept, apart from the
// box the refusal concerns. Success refreshes the open lists and clears the form.
void Tform_add_member::save(bool next) {
    if (!NumberBoxes::Check(m_context.prompts(), {Edit_ZHE_KOU_LV, Edit_JI_FEN}))
        return;
    const QuickMemberRecord r = record();
    QString refusal;
    const bool stored = guarded(QStringLiteral("保存会员失败。"), [&] {
        Database& db = m_context.db();
        // m_shown is set in every edit, since startEdit() fills it together with m_editing. An
        // addition is given the database server's time, not the station's.
        refusal = m_editing ? QuickMember::Edit_Member(db, r, *m_shown)
                            : QuickMember::Add_Member(db, r, db.Server_Now());
    });
    if (!stored)
        return;
    if (!refusal.isEmpty()) {
        m_context.prompts().message(refusal);
        // Refusals are told apart by their text. During an edit, one that is neither of the two
        // card texts is taken to be about the points, so a new refusal in QuickMember would land
        // here too.
        if (m_editing && refusal != QuickMember::Card_Blank && refusal != QuickMember::Card_Taken) {
            // The points refused: shown as they are now, the next save changes them from there.
            guarded(QStringLiteral("读取会员失败。"), [&] {
                // If the form showed 100.00 and the stored points are now 90, both m_shown and the
                // box become 90.00. The other inputs keep what the cashier typed.
                if (const auto now = QuickMember::Read_Member(m_context.db(), m_editing->id)) {
                    m_shown->JI_FEN = now->JI_FEN;
                    Edit_JI_FEN->setText(now->JI_FEN.toString(2));
                }
            });
            Edit_JI_FEN->setFocus();
            Edit_JI_FEN->selectAll();
            return;
        }
        // A taken number is cleared for a new one; the other refusals leave the box as it is and
        // only move the focus there.
        if (refusal == QuickMember::Card_Taken)
            Edit_KA_HAO->clear();
        Edit_KA_HAO->setFocus();
        return;
    }
    Refresh_Open_Lists(m_context);
    // The form is cleared before the window closes. An edit closes even when next is true, as
    // there is no following member to enter.
    clearForNext();
    if (!next || m_editing)
        accept();
}

// The defaults are set after Clear_Inputs(), which would otherwise wipe them. Index 0 puts month
// and day on "01". The focus is set only when the card box is on screen, as startAdd() may run
// before the dialog is shown.
void Tform_add_member::clearForNext() {
    InputHelpers::Clear_Inputs(this);
    Edit_ZHE_KOU_LV->setText(QStringLiteral("0.00"));
    Edit_JI_FEN->setText(QStringLiteral("0.00"));
    ComboBox_YUE->setCurrentIndex(0);
    ComboBox_RI->setCurrentIndex(0);
    DateEdit_KAI_KA_RI_QI->setDate(QDate::currentDate());
    m_dateTouched = false;
    if (Edit_KA_HAO->isVisible() && Edit_KA_HAO->isEnabled())
        Edit_KA_HAO->setFocus();
}

bool Tform_add_member::previewKey(QKeyEvent* event) {
    // Returns true even when the button is hidden or disabled, so the key is used up: Esc then
    // does not reach QDialog, which would close the window by itself.
    const auto clickIfUsable = [](QPushButton* b) {
        if (b->isVisible() && b->isEnabled())
            b->click();
        return true;
    };
    switch (event->key()) {
        case Qt::Key_End:
            return clickIfUsable(BitBtn_Save);
        case Qt::Key_Insert:
            return clickIfUsable(BitBtn_Save_New);
        case Qt::Key_Escape:
            return clickIfUsable(BitBtn_Close);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses a focused button; elsewhere it moves to the next input.
            if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
                return clickIfUsable(b);
            // From the date, the last input, Enter goes to the save button without pressing it, so
            // a second Enter saves.
            if (focusWidget() == DateEdit_KAI_KA_RI_QI) {
                BitBtn_Save->setFocus();
                return true;
            }
            InputHelpers::Move_Focus_By_Key(this, event->key(), true);
            return true;
        default:
            return moveFocusKeys(event);
    }
}
