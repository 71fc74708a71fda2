/*
 * Builds the member editor page and carries values between its widgets and a MemberRecord. The
 * constructor first gets the form, the centre panel and its grid, then fills the grid through
 * small helpers that make one labelled input each, and at the end adds the photo box and the save
 * row. Opening a member runs setRecord(), saving runs record(), and inputs that are not shown take
 * part in both. The photo is the exception to keeping state in widgets: its bytes and its changed
 * mark live in members that setPhoto() sets together.
 */
#include "members/window/MemberEditorPage.h"

#include "core/windows/EditorParts.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using EditorParts::Set_Help;

// Shared ending of many help texts; it is joined to them with + at run time, while longer texts
// carry their own ending.
const QString Next_Input = QStringLiteral("按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。");

}  // namespace

MemberEditorPage::MemberEditorPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet_TIAN_JIA_HUI_YUAN"));
    // Must come first: addEdit(), addCombo() and addBirthday() take the grid from Panel_Center's
    // layout, and the photo box and save row are made on m_form.
    const EditorParts::Editor_Form form = EditorParts::Make_Form(this);
    m_form = form.form;
    Panel_Center = form.center;
    QGridLayout* grid = form.grid;
    grid->setHorizontalSpacing(6);
    const EditorParts::Mode_Buttons modes =
        EditorParts::Make_Mode_Buttons(m_form, QStringLiteral("添加"), QStringLiteral("编辑"));
    RadioButton_Tian_Jia = modes.add;
    RadioButton_Bian_Ji = modes.edit;

    Edit_KA_HAO = addEdit(
        "Edit_KA_HAO", QStringLiteral("*  卡号："), 0, 0,
        QStringLiteral("在此输入或扫描会员卡面上的会员卡号，若没有会员卡，也可以输入一个自编数字为会员卡号"
                       "，然后用[打印标签]功能打印出来，做为会员卡。按Tab或Enter转到下一个输入框。"));
    Edit_MI_MA = addEdit(
        "Edit_MI_MA", QStringLiteral("密码："), 1, 0,
        QStringLiteral("在此输入会员刷卡消费密码，如果为空，则刷会员卡时不用输入密码。按Tab或Enter转到下"
                       "一个输入框，Shfit+Tab转到上一个输入框。"));
    Edit_XING_MING = addEdit(
        "Edit_XING_MING", QStringLiteral("姓名："), 2, 0,
        QStringLiteral("在此输入会员姓名。按Tab或Enter转到下一个输入框，Shfit+Tab转到上一个输入框。"));
    ComboBox_XING_BIE =
        addCombo("ComboBox_XING_BIE", QStringLiteral("性别："), 3, 0,
                 QStringLiteral("在此选择添加会员性别。按Tab或Enter转到下一个输入框，按Shfit+Tab转到上一个"
                                "输入框。"));
    addBirthday(4);
    ComboBox_LEI_XING =
        addCombo("ComboBox_LEI_XING", QStringLiteral("级别："), 5, 0,
                 QStringLiteral("在此选择添加会员类型(如金牌会员、银牌会员、铁牌会员等)。") + Next_Input);
    Edit_ZHE_KOU_LV =
        addEdit("Edit_ZHE_KOU_LV", QStringLiteral("折扣率(1-100)："), 6, 0,
                QStringLiteral("在此输入对此会员销售时的默认折扣率，若不想对此会员应用折扣，请输入空或0。") +
                    Next_Input);
    Edit_JI_FEN_BI = addEdit(
        "Edit_JI_FEN_BI", QStringLiteral("消费1元积几分："), 7, 0,
        QStringLiteral("在此输入会员消费积分比，即消费1元积几分，此积分比高于系统总积分比和单品积分比"
                       "，如果为0则不启用。按Tab或Enter转到下一个输入框，Shfit+Tab转到上一个输入框。"));
    Edit_JI_FEN = addEdit("Edit_JI_FEN", QStringLiteral("当前积分："), 0, 1,
                          QStringLiteral("在此输入此会员的当前积分。") + Next_Input);
    Edit_DIAN_HUA = addEdit("Edit_DIAN_HUA", QStringLiteral("电话："), 1, 1,
                            QStringLiteral("在此输入会员电话号码。") + Next_Input);
    Edit_YOU_XIANG = addEdit("Edit_YOU_XIANG", QStringLiteral("邮箱："), 2, 1,
                             QStringLiteral("在此输入会员电子邮箱。") + Next_Input);
    Edit_DI_ZHI = addEdit("Edit_DI_ZHI", QStringLiteral("地址："), 3, 1,
                          QStringLiteral("在此输入会员地址。") + Next_Input);
    Edit_BEI_ZHU = addEdit("Edit_BEI_ZHU", QStringLiteral("备注："), 4, 1,
                           QStringLiteral("在此输入会员备注。") + Next_Input);
    // Placed by hand because addEdit() makes line edits only; columns 2 and 3 are what side 1
    // would give.
    DateEdit_KAI_KA_RI_QI = new QDateEdit(QDate::currentDate(), Panel_Center);
    DateEdit_KAI_KA_RI_QI->setObjectName(QStringLiteral("DateEdit_KAI_KA_RI_QI"));
    DateEdit_KAI_KA_RI_QI->setCalendarPopup(true);
    DateEdit_KAI_KA_RI_QI->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Set_Help(DateEdit_KAI_KA_RI_QI,
             QStringLiteral("在此输入选择会员卡开卡日期。按Tab或Enter转到下一个输入框。"));
    grid->addWidget(new QLabel(QStringLiteral("开卡日期："), Panel_Center), 5, 2, Qt::AlignRight);
    grid->addWidget(DateEdit_KAI_KA_RI_QI, 5, 3);

    // Loaded and saved with the member, not shown.
    Edit_JIN_E = hiddenEdit("Edit_JIN_E");
    Edit_CI_SHU = hiddenEdit("Edit_CI_SHU");
    Set_Help(Edit_JIN_E, QStringLiteral("在此输入会员账户金额。") + Next_Input);
    Set_Help(Edit_CI_SHU, QStringLiteral("在此输入会员可用服务次数。") + Next_Input);
    DateEdit_JIE_SHU_RI_QI = new QDateEdit(QDate::currentDate(), Panel_Center);
    DateEdit_JIE_SHU_RI_QI->setObjectName(QStringLiteral("DateEdit_JIE_SHU_RI_QI"));
    DateEdit_JIE_SHU_RI_QI->hide();
    Edit_IM_HAO = hiddenEdit("Edit_IM_HAO");
    Edit_YOU_BIAN = hiddenEdit("Edit_YOU_BIAN");
    ComboBox_CHENG_SHI = hiddenCombo("ComboBox_CHENG_SHI");
    ComboBox_SHENG_FEN = hiddenCombo("ComboBox_SHENG_FEN");
    ComboBox_GUO_JIA = hiddenCombo("ComboBox_GUO_JIA");
    CheckBox_MIAN_SHUI = new QCheckBox(QStringLiteral("免税"), Panel_Center);
    CheckBox_MIAN_SHUI->setObjectName(QStringLiteral("CheckBox_MIAN_SHUI"));
    CheckBox_MIAN_SHUI->hide();
    // Checked from the start, so a member added through the untouched page counts as enabled
    // although nobody sees the box.
    CheckBox_Zhuang_Tai = new QCheckBox(QStringLiteral("启用会员"), Panel_Center);
    CheckBox_Zhuang_Tai->setObjectName(QStringLiteral("CheckBox_Zhuang_Tai"));
    CheckBox_Zhuang_Tai->setChecked(true);
    CheckBox_Zhuang_Tai->hide();

    // The same five inputs that amountInputs() returns; a new number input belongs in both places.
    NumberBoxes::Install(Edit_ZHE_KOU_LV, QStringLiteral("折扣率"));
    NumberBoxes::Install(Edit_JI_FEN_BI, QStringLiteral("积分比例"));
    NumberBoxes::Install(Edit_JI_FEN, QStringLiteral("当前积分"));
    NumberBoxes::Install(Edit_JIN_E, QStringLiteral("金额"));
    NumberBoxes::Install(Edit_CI_SHU, QStringLiteral("次数"));
    // Needs all five amount inputs to exist, the two hidden ones included.
    setAmountsToZero();
    buildPhoto();
    buildButtons();

    auto* body = new QHBoxLayout;
    body->addWidget(Panel_Center, 0, Qt::AlignTop);
    body->addSpacing(12);
    body->addWidget(GroupBox1, 0, Qt::AlignTop);
    auto* formLayout = new QVBoxLayout(m_form);
    formLayout->addLayout(body);
    formLayout->addSpacing(8);
    // buildButtons() keeps no pointer to its panel, so the row is looked up by object name; the
    // buttons must be built before this line.
    formLayout->addWidget(findChild<QWidget*>(QStringLiteral("Panel3")));
    // Chains the inputs pair by pair: the first pass only remembers Edit_KA_HAO, the second links
    // it to Edit_MI_MA, and so on to the opening date.
    QWidget* previous = nullptr;
    for (QWidget* w : inputOrder()) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // previous still holds the opening date here, so the first link joins the last input to the
    // save button.
    for (QWidget* b : {static_cast<QWidget*>(BitBtn_Save), static_cast<QWidget*>(BitBtn_Save_New),
                       static_cast<QWidget*>(BitBtn_Close1), static_cast<QWidget*>(BitBtn_Copy_One)}) {
        setTabOrder(previous, b);
        previous = b;
    }
    m_form->adjustSize();
    InputHelpers::Install_Input_Colors(this);
}

// Makes a labelled input in one of two column pairs: side 0 uses columns 0 and 1, side 1 uses 2
// and 3. Edit_DI_ZHI with row 3 and side 1 gets its label at (3, 2) and its input at (3, 3). The
// cast to QGridLayout is unchecked, so Panel_Center must keep the grid that Make_Form gave it.
QLineEdit* MemberEditorPage::addEdit(const char* name, const QString& label, int row, int side,
                                     const QString& help) {
    auto* edit = new QLineEdit(Panel_Center);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(170);
    Set_Help(edit, help);
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    grid->addWidget(new QLabel(label, Panel_Center), row, side * 2, Qt::AlignRight);
    grid->addWidget(edit, row, side * 2 + 1);
    return edit;
}

// Same grid rule as addEdit(). The list is not filled here; the caller only gets an empty box with
// its name, label and help.
QComboBox* MemberEditorPage::addCombo(const char* name, const QString& label, int row, int side,
                                      const QString& help) {
    auto* combo = new QComboBox(Panel_Center);
    combo->setObjectName(QString::fromLatin1(name));
    // Being editable lets setCurrentText() show a text that is not in the list, and record() reads
    // it back with currentText(). NoInsert keeps Enter from adding typed text to the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    Set_Help(combo, help);
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    grid->addWidget(new QLabel(label, Panel_Center), row, side * 2, Qt::AlignRight);
    grid->addWidget(combo, row, side * 2 + 1);
    return combo;
}

// The input is a child of Panel_Center but gets no grid cell, so it takes no room and leaves no
// gap in the form.
QLineEdit* MemberEditorPage::hiddenEdit(const char* name) {
    auto* edit = new QLineEdit(Panel_Center);
    edit->setObjectName(QString::fromLatin1(name));
    edit->hide();
    return edit;
}

QComboBox* MemberEditorPage::hiddenCombo(const char* name) {
    auto* combo = new QComboBox(Panel_Center);
    combo->setObjectName(QString::fromLatin1(name));
    // Needed even though nobody types here: on a box that is not editable, setCurrentText()
    // selects an existing entry and ignores other texts. This page adds no entries, so a loaded
    // city or country would be lost and the next record() would return it blank.
    combo->setEditable(true);
    combo->hide();
    return combo;
}

// Month and day are picked from fixed lists (only digits may be typed), the lunar box beside.
void MemberEditorPage::addBirthday(int row) {
    // The month, the day and the lunar box share one grid cell through this panel, so the birthday
    // takes a single row like the other inputs.
    auto* box = new QWidget(Panel_Center);
    box->setObjectName(QStringLiteral("Panel_SHENG_RI"));
    ComboBox_YUE = new QComboBox(box);
    ComboBox_YUE->setObjectName(QStringLiteral("ComboBox_YUE"));
    ComboBox_RI = new QComboBox(box);
    ComboBox_RI->setObjectName(QStringLiteral("ComboBox_RI"));
    EditorParts::Fill_Birthday_Lists(ComboBox_YUE, ComboBox_RI);
    CheckBox_NONG_LI = new QCheckBox(QStringLiteral("农历"), box);
    CheckBox_NONG_LI->setObjectName(QStringLiteral("CheckBox_NONG_LI"));
    Set_Help(ComboBox_YUE, QStringLiteral("在此选择会员出生月份。") + Next_Input);
    Set_Help(ComboBox_RI, QStringLiteral("在此选择会员出生日。") + Next_Input);
    Set_Help(CheckBox_NONG_LI,
             QStringLiteral("若会员生日是农历，请选中此复选框，若不是，请保持此复选框为空。按Tab或Enter转"
                            "到下一个输入框，按Shift+Tab转到下一个输入框。"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ComboBox_YUE);
    layout->addWidget(new QLabel(QStringLiteral("月"), box));
    layout->addWidget(ComboBox_RI);
    layout->addWidget(new QLabel(QStringLiteral("日"), box));
    layout->addWidget(CheckBox_NONG_LI);
    layout->addStretch();
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    // Columns 0 and 1, the same place addEdit() gives side 0.
    grid->addWidget(new QLabel(QStringLiteral("生日："), Panel_Center), row, 0, Qt::AlignRight);
    grid->addWidget(box, row, 1);
}

void MemberEditorPage::buildPhoto() {
    const EditorParts::Photo_Box box =
        EditorParts::Make_Photo_Box(m_form, "SpeedButton_Tian_Jia_Tu_Pian", QStringLiteral("添加照片..."),
                                    "SpeedButton_Tian_Jia_Tu_Pian1", QStringLiteral("删除照片"));
    GroupBox1 = box.group;
    Image1 = box.image;
    SpeedButton_Tian_Jia_Tu_Pian = box.load;
    SpeedButton_Tian_Jia_Tu_Pian1 = box.clear;
    // A click on a photo button leaves the focus in the input being filled, and Tab does not stop
    // at these buttons.
    for (QPushButton* b : {SpeedButton_Tian_Jia_Tu_Pian, SpeedButton_Tian_Jia_Tu_Pian1})
        b->setFocusPolicy(Qt::NoFocus);
}

// Makes the row on m_form; the constructor puts it into the form's layout afterwards and links the
// buttons into the tab order.
void MemberEditorPage::buildButtons() {
    QWidget* panel = EditorParts::Make_Save_Row(m_form);
    BitBtn_Save =
        EditorParts::Button(panel, "BitBtn_Save", QStringLiteral("保存(End)"),
                            QStringLiteral("点击此按钮，保存当前会员资料，返回会员资料列表。快捷键：End。"));
    BitBtn_Save_New = EditorParts::Button(
        panel, "BitBtn_Save_New", QStringLiteral("保存新增(Insert)"),
        QStringLiteral("点击此按钮，保存当前会员资料,并新增下一个会员资料。快捷键：Insert。"));
    BitBtn_Close1 =
        EditorParts::Button(panel, "BitBtn_Close1", QStringLiteral("取消(Esc)"),
                            QStringLiteral("点击此按钮，取消当前会员资料，返回会员列表。快捷键：Esc。"));
    // The object name matters: BitBtn_SaveClick() takes a pressed button whose name contains
    // "Copy" as the request to keep the inputs for a next member.
    BitBtn_Copy_One =
        EditorParts::Button(panel, "BitBtn_Copy_One", QStringLiteral("复制新增(Home)"), QString());
    EditorParts::Center_Buttons(panel, {BitBtn_Save, BitBtn_Save_New, BitBtn_Close1, BitBtn_Copy_One}, true);
}

// The shown inputs, down the left columns and then down the right ones, with the three birthday
// controls between sex and level. The constructor builds the tab order from this list, so a new
// input must be added here as well as to the grid. The opening date has to stay last, because
// editorKey() leads from it to the save button.
QList<QWidget*> MemberEditorPage::inputOrder() const {
    return {Edit_KA_HAO,     Edit_MI_MA,     Edit_XING_MING,   ComboBox_XING_BIE,
            ComboBox_YUE,    ComboBox_RI,    CheckBox_NONG_LI, ComboBox_LEI_XING,
            Edit_ZHE_KOU_LV, Edit_JI_FEN_BI, Edit_JI_FEN,      Edit_DIAN_HUA,
            Edit_YOU_XIANG,  Edit_DI_ZHI,    Edit_BEI_ZHU,     DateEdit_KAI_KA_RI_QI};
}

// loadPhoto() passes this width and height on when it turns a picture file into JPEG, so the
// label's current size decides how large a new photo is stored.
QSize MemberEditorPage::photoSize() const {
    return Image1->size();
}

void MemberEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EditorParts::Center_Form(m_form);
}

// A save passes these to NumberBoxes::Check and stops if the check fails, so the two hidden inputs
// must hold a valid number too.
QList<QLineEdit*> MemberEditorPage::amountInputs() const {
    return {Edit_ZHE_KOU_LV, Edit_JI_FEN_BI, Edit_JI_FEN, Edit_JIN_E, Edit_CI_SHU};
}

// Writes a default Money with two decimals, the same form setRecord() uses for loaded amounts.
void MemberEditorPage::setAmountsToZero() {
    for (QLineEdit* amount : amountInputs())
        amount->setText(Money().toString(2));
}

// The order matters: Clear_Inputs() works on the whole panel, so the amounts, the birthday lists
// and the date get their starting values after it. The photo is emptied with changed set to false,
// so an emptied page does not look like a deleted photo. The check boxes are left to
// setNewMemberFlags(), which the add command calls next.
void MemberEditorPage::clearInputs() {
    setPhoto(QByteArray(), false);
    InputHelpers::Clear_Inputs(Panel_Center);
    setAmountsToZero();
    ComboBox_YUE->setCurrentIndex(0);
    ComboBox_RI->setCurrentIndex(0);
    DateEdit_KAI_KA_RI_QI->setDate(QDate::currentDate());
}

// TabSheet_AddShow() sets the tax and enabled boxes once more when the page is shown outside edit
// mode; the lunar box is set here alone for a new member.
void MemberEditorPage::setNewMemberFlags() {
    CheckBox_NONG_LI->setChecked(false);
    CheckBox_MIAN_SHUI->setChecked(false);
    CheckBox_Zhuang_Tai->setChecked(true);
}

// Keeps the JPEG bytes as given and decodes them just for display, so storing a photo again does
// not encode it anew. Empty bytes with changed true mean the photo was deleted, empty bytes with
// false that there is none to write. Bytes that cannot be decoded show no picture but are still
// kept.
void MemberEditorPage::setPhoto(const QByteArray& jpeg, bool changed) {
    m_photo = jpeg;
    m_photoChanged = changed;
    EditorParts::Show_Photo(Image1, jpeg.isEmpty() ? QImage() : QImage::fromData(jpeg, "JPG"));
}

// Reads the page as it stands, with texts not trimmed and nothing checked. The id is not on the
// page; BitBtn_SaveClick() sets it afterwards, to 0 for a new member.
MemberRecord MemberEditorPage::record() const {
    MemberRecord r;
    r.KA_HAO = Edit_KA_HAO->text();
    r.MI_MA = Edit_MI_MA->text();
    r.XING_MING = Edit_XING_MING->text();
    r.XING_BIE = ComboBox_XING_BIE->currentText();
    r.LEI_XING = ComboBox_LEI_XING->currentText();
    r.birthMonth = ComboBox_YUE->currentText();
    r.birthDay = ComboBox_RI->currentText();
    r.lunarBirthday = CheckBox_NONG_LI->isChecked();
    // The discount rate is optional in the record, so it is read without the fallback to zero that
    // the four amounts below use.
    r.ZHE_KOU_LV = NumberBoxes::Value(Edit_ZHE_KOU_LV);
    r.JI_FEN_BI = NumberBoxes::Value_Or_Zero(Edit_JI_FEN_BI);
    r.JI_FEN = NumberBoxes::Value_Or_Zero(Edit_JI_FEN);
    r.JIN_E = NumberBoxes::Value_Or_Zero(Edit_JIN_E);
    r.CI_SHU = NumberBoxes::Value_Or_Zero(Edit_CI_SHU);
    r.DIAN_HUA = Edit_DIAN_HUA->text();
    r.DI_ZHI = Edit_DI_ZHI->text();
    r.IM_HAO = Edit_IM_HAO->text();
    r.YOU_XIANG = Edit_YOU_XIANG->text();
    r.YOU_BIAN = Edit_YOU_BIAN->text();
    r.CHENG_SHI = ComboBox_CHENG_SHI->currentText();
    r.SHENG_FEN = ComboBox_SHENG_FEN->currentText();
    r.GUO_JIA = ComboBox_GUO_JIA->currentText();
    r.MIAN_SHUI = CheckBox_MIAN_SHUI->isChecked();
    r.BEI_ZHU = Edit_BEI_ZHU->text();
    r.KAI_KA_RI_QI = DateEdit_KAI_KA_RI_QI->date();
    r.ZHUANG_TAI = CheckBox_Zhuang_Tai->isChecked();
    r.photo = m_photo;
    return r;
}

// Fills the page from a stored member. SpeedButton_EditClick() calls record() straight afterwards
// and keeps the result as the loaded state, so a later save compares two records that both went
// through these widgets and their formatting.
void MemberEditorPage::setRecord(const MemberRecord& r) {
    Edit_KA_HAO->setText(r.KA_HAO);
    Edit_MI_MA->setText(r.MI_MA);
    Edit_XING_MING->setText(r.XING_MING);
    ComboBox_XING_BIE->setCurrentText(r.XING_BIE);
    ComboBox_LEI_XING->setCurrentText(r.LEI_XING);
    // Selects by exact text: with an entry "01", a stored "1" is not found, findText() gives -1
    // and the box shows no month. The day below works the same way.
    ComboBox_YUE->setCurrentIndex(ComboBox_YUE->findText(r.birthMonth));
    ComboBox_RI->setCurrentIndex(ComboBox_RI->findText(r.birthDay));
    CheckBox_NONG_LI->setChecked(r.lunarBirthday);
    // A member without a rate is shown as zero with two decimals, like the amounts below.
    Edit_ZHE_KOU_LV->setText(r.ZHE_KOU_LV.value_or(Money()).toString(2));
    Edit_JI_FEN_BI->setText(r.JI_FEN_BI.toString(2));
    Edit_JI_FEN->setText(r.JI_FEN.toString(2));
    Edit_JIN_E->setText(r.JIN_E.toString(2));
    Edit_CI_SHU->setText(r.CI_SHU.toString(2));
    Edit_DIAN_HUA->setText(r.DIAN_HUA);
    Edit_DI_ZHI->setText(r.DI_ZHI);
    Edit_IM_HAO->setText(r.IM_HAO);
    Edit_YOU_XIANG->setText(r.YOU_XIANG);
    Edit_YOU_BIAN->setText(r.YOU_BIAN);
    ComboBox_CHENG_SHI->setCurrentText(r.CHENG_SHI);
    ComboBox_SHENG_FEN->setCurrentText(r.SHENG_FEN);
    ComboBox_GUO_JIA->setCurrentText(r.GUO_JIA);
    CheckBox_MIAN_SHUI->setChecked(r.MIAN_SHUI);
    Edit_BEI_ZHU->setText(r.BEI_ZHU);
    // A member without an opening date shows today, and record() then returns today as the date.
    DateEdit_KAI_KA_RI_QI->setDate(r.KAI_KA_RI_QI.value_or(QDate::currentDate()));
    if (r.JIE_SHU_RI_QI)
        DateEdit_JIE_SHU_RI_QI->setDate(*r.JIE_SHU_RI_QI);
    CheckBox_Zhuang_Tai->setChecked(r.ZHUANG_TAI);
    // Loading is not a change, so the mark goes back to false and drops what an earlier photo
    // choice left behind.
    setPhoto(r.photo, false);
}
