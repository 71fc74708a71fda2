/*
 * Builds the page on which an employee is entered or changed, and moves an EmployeeRecord between
 * its widgets and the caller. The constructor creates the inputs, rights boxes, photo box and
 * buttons first and lays them out afterwards, since the layout uses the members they set.
 * setRecord fills the widgets and record() reads them back; fields that have no place on the
 * screen travel through hidden widgets, so an edit can carry them along. Two things live beside
 * the plain inputs: the photo in m_photo and the rights boxes in m_rightBoxes, keyed by column.
 */
#include "core/employees/EmployeeEditorPage.h"

#include "core/windows/EditorParts.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace {

// An unset rate shows as a default Money with two decimals, the same text setRatesToZero writes,
// so the two look alike on the page.
QString money(const std::optional<Money>& m) {
    return m.value_or(Money()).toString(2);
}

using EditorParts::Set_Help;

}  // namespace

EmployeeEditorPage::EmployeeEditorPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet_Add"));
    // The form and its center panel must exist before the first addEdit or addCombo, which put
    // their widgets into Panel_Center and its grid.
    const EditorParts::Editor_Form form = EditorParts::Make_Form(this);
    m_form = form.form;
    Panel_Center = form.center;
    const EditorParts::Mode_Buttons modes = EditorParts::Make_Mode_Buttons(m_form, QString(), QString());
    RadioButton_Tian_Jia = modes.add;
    RadioButton_Bian_Ji = modes.edit;

    Edit_DAI_MA = addEdit(QStringLiteral("Edit_DAI_MA"), QStringLiteral("*  员工编号："), 0);
    Edit_MI_MA = addEdit(QStringLiteral("Edit_MI_MA"), QStringLiteral("登陆密码："), 1);
    Edit_XING_MING = addEdit(QStringLiteral("Edit_XING_MING"), QStringLiteral("姓名："), 2);
    ComboBox_XING_BIE = addCombo(QStringLiteral("ComboBox_XING_BIE"), QStringLiteral("性别："), 3);
    ComboBox_ZHI_WU = addCombo(QStringLiteral("ComboBox_ZHI_WU"), QStringLiteral("职务："), 4);
    Edit_YONG_JIN_LV = addEdit(QStringLiteral("Edit_YONG_JIN_LV"), QStringLiteral("销售提成%："), 5);
    Edit_ZHE_KOU_LV = addEdit(QStringLiteral("Edit_ZHE_KOU_LV"), QStringLiteral("最高折扣率%："), 6);
    Edit_DIAN_HUA = addEdit(QStringLiteral("Edit_DIAN_HUA"), QStringLiteral("电话："), 7);
    Edit_YOU_XIANG = addEdit(QStringLiteral("Edit_YOU_XIANG"), QStringLiteral("邮箱："), 8);
    Edit_DI_ZHI = addEdit(QStringLiteral("Edit_DI_ZHI"), QStringLiteral("地址："), 9);
    // Kept in the record but not shown in this window.
    ComboBox_SHENG_RI_NIAN = addCombo(QStringLiteral("ComboBox_SHENG_RI_NIAN"), QString(), 10, false);
    // For inputs that are not shown, the label and the row 10 go unused, as addEdit and addCombo
    // look at them only when `shown` is true.
    ComboBox_YUE = addCombo(QStringLiteral("ComboBox_YUE"), QString(), 10, false);
    ComboBox_RI = addCombo(QStringLiteral("ComboBox_RI"), QString(), 10, false);
    // addCombo makes each list editable; month and day are turned back so that they take only
    // entries of their lists. setRecord and clearInputs therefore choose them by index.
    ComboBox_YUE->setEditable(false);
    ComboBox_RI->setEditable(false);
    EditorParts::Fill_Birthday_Lists(ComboBox_YUE, ComboBox_RI);
    CheckBox_NONG_LI = new QCheckBox(QStringLiteral("农历"), Panel_Center);
    CheckBox_NONG_LI->setObjectName(QStringLiteral("CheckBox_NONG_LI"));
    CheckBox_NONG_LI->hide();
    ComboBox_SHENG_FEN = addCombo(QStringLiteral("ComboBox_SHENG_FEN"), QString(), 10, false);
    ComboBox_CHENG_SHI = addCombo(QStringLiteral("ComboBox_CHENG_SHI"), QString(), 10, false);
    ComboBox_GUO_JIA = addCombo(QStringLiteral("ComboBox_GUO_JIA"), QString(), 10, false);
    Edit_YOU_BIAN = addEdit(QStringLiteral("Edit_YOU_BIAN"), QString(), 10, false);
    Edit_IM_HAO = addEdit(QStringLiteral("Edit_IM_HAO"), QString(), 10, false);
    Edit_BEI_ZHU = addEdit(QStringLiteral("Edit_BEI_ZHU"), QString(), 10, false);
    CheckBox_Zhuang_Tai = new QCheckBox(QStringLiteral("启用员工"), Panel_Center);
    CheckBox_Zhuang_Tai->setObjectName(QStringLiteral("CheckBox_Zhuang_Tai"));
    // A new employee starts as active. The box stays hidden, but record() still reads it, so a
    // state loaded by setRecord is handed back.
    CheckBox_Zhuang_Tai->setChecked(true);
    CheckBox_Zhuang_Tai->hide();

    Set_Help(
        Edit_DAI_MA,
        QStringLiteral(
            "在此输入或扫描员工编号，员工登陆时，以此编号做为用户名登陆。按Tab或Enter转到下一个输入框。"));
    Set_Help(
        Edit_MI_MA,
        QStringLiteral("在此输入员工登陆密码，员工登陆时，输入此密码才能登陆系统。为了安全性，建议每个员工都"
                       "设置一个登陆密码。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(Edit_XING_MING,
             QStringLiteral("在此输入员工姓名。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(
        ComboBox_XING_BIE,
        QStringLiteral("在此选择添加员工性别。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(ComboBox_ZHI_WU,
             QStringLiteral("在此选择添加员工职务(如经理、课长、组长、收银员、销售员、营业员)"
                            "。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(Edit_YONG_JIN_LV,
             QStringLiteral("在此输入当前员工的销售提成率。如果当前员工没有销售提成，请填写为0."
                            "00。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(Edit_ZHE_KOU_LV,
             QStringLiteral("在此输入当前员工在销售开单时的最高商品价格打折权限率(如10,20等)"
                            "。如果当前员工没有打折权限，请填写为0."
                            "00。请按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(Edit_DIAN_HUA,
             QStringLiteral(
                 "在此输入当前员工的联系电话。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(Edit_YOU_XIANG,
             QStringLiteral(
                 "在输入当前员工的电子邮箱。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    Set_Help(Edit_DI_ZHI, QStringLiteral("在此输入当前员工的联系地址。按Shift+Tab转到上一个输入框。"));

    // The two rates are the inputs record() reads through NumberBoxes::Value rather than as plain
    // text.
    NumberBoxes::Install(Edit_YONG_JIN_LV, QStringLiteral("销售提成"));
    NumberBoxes::Install(Edit_ZHE_KOU_LV, QStringLiteral("最高折扣率"));
    setRatesToZero();

    // These three set GroupBox_Quan_Xian, GroupBox1 and the button row, which the layout below
    // needs; they have to run before it.
    buildRights();
    buildPhoto();
    buildButtons();
    // Inputs, photo and rights side by side, so that the page fits a screen of 800 x 600.
    auto* body = new QHBoxLayout;
    body->addWidget(Panel_Center, 0, Qt::AlignTop);
    body->addWidget(GroupBox1, 0, Qt::AlignTop);
    body->addWidget(GroupBox_Quan_Xian, 0, Qt::AlignTop);
    auto* formLayout = new QVBoxLayout(m_form);
    formLayout->addLayout(body);
    // The button row is looked up by its object name and must by now be a descendant of the page;
    // findChild gives null if the name differs.
    formLayout->addWidget(findChild<QWidget*>(QStringLiteral("Panel3")));
    // Sizes the form to its finished layout, so this has to follow the last widget added to it.
    m_form->adjustSize();
    InputHelpers::Install_Input_Colors(this);
}

// Makes an input owned by Panel_Center and returns it for the caller to keep in a member. A shown
// input takes grid row `row`, with its label in column 0 and the edit in column 1.
QLineEdit* EmployeeEditorPage::addEdit(const QString& name, const QString& label, int row, bool shown) {
    auto* edit = new QLineEdit(Panel_Center);
    edit->setObjectName(name);
    edit->setMinimumWidth(200);
    // The cast is unchecked: Panel_Center must carry a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    if (shown) {
        grid->addWidget(new QLabel(label, Panel_Center), row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
    } else {
        // A child in no layout would otherwise appear in the panel's top left corner once the page
        // is shown.
        edit->hide();
    }
    return edit;
}

// Works like addEdit, for a list that also accepts typed text.
QComboBox* EmployeeEditorPage::addCombo(const QString& name, const QString& label, int row, bool shown) {
    auto* combo = new QComboBox(Panel_Center);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text counts as the value but is not added to the list when Enter is pressed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    if (shown) {
        grid->addWidget(new QLabel(label, Panel_Center), row, 0, Qt::AlignRight);
        grid->addWidget(combo, row, 1);
    } else {
        combo->hide();
    }
    return combo;
}

// Makes one box for each entry of Employee_Rights, so a right added there gets its box, its help
// and its place in the record without a change here. A right with a negative row gets a hidden box
// that still takes part in setRecord, record and setAllRights.
void EmployeeEditorPage::buildRights() {
    GroupBox_Quan_Xian = new QGroupBox(QStringLiteral("权限设置："), m_form);
    GroupBox_Quan_Xian->setObjectName(QStringLiteral("GroupBox_Quan_Xian"));
    auto* grid = new QGridLayout(GroupBox_Quan_Xian);
    for (const EmployeeRight& right : Employee_Rights()) {
        auto* box = new QCheckBox(right.caption, GroupBox_Quan_Xian);
        box->setObjectName(QStringLiteral("CheckBox_") + right.column);
        // A new employee starts with every right, those of the hidden boxes included.
        box->setChecked(true);
        Set_Help(box, right.help);
        // The column is the key under which record() and setRecord find the box again.
        m_rightBoxes.insert(right.column, box);
        if (right.row >= 0)
            grid->addWidget(box, right.row, right.side);
        else
            box->hide();
    }
    // Tab and Enter visit the boxes as they stand on the screen, row by row, left then right.
    QWidget* previous = nullptr;
    // Counts through the cells row by row: with two columns, i = 5 is row 2, column 1. Empty cells
    // are skipped, and the hidden boxes are not in the grid, so they do not enter this order.
    for (int i = 0; i < grid->rowCount() * grid->columnCount(); ++i) {
        QLayoutItem* item = grid->itemAtPosition(i / grid->columnCount(), i % grid->columnCount());
        if (!item || !item->widget())
            continue;
        if (previous)
            QWidget::setTabOrder(previous, item->widget());
        previous = item->widget();
    }
    GroupBox_Quan_Xian->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu_Select_CheckBox"));
    popup->addAction(QStringLiteral("全部选中"), this, [this] { setAllRights(true); })
        ->setObjectName(QStringLiteral("MenuItem_Select_All"));
    popup->addAction(QStringLiteral("取消全选"), this, [this] { setAllRights(false); })
        ->setObjectName(QStringLiteral("MenuItem_Select_None"));
    // The entries take over the group's state each time the menu opens, because setRightsEnabled
    // may have changed it since. The position comes in the group's coordinates, while popup()
    // wants those of the screen.
    connect(GroupBox_Quan_Xian, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& pos) {
        for (QAction* a : popup->actions())
            a->setEnabled(GroupBox_Quan_Xian->isEnabled());
        popup->popup(GroupBox_Quan_Xian->mapToGlobal(pos));
    });
}

void EmployeeEditorPage::buildPhoto() {
    const EditorParts::Photo_Box box =
        EditorParts::Make_Photo_Box(m_form, "Button_Load_Photo", QStringLiteral("选择照片"),
                                    "Button_Clear_Photo", QStringLiteral("清除照片"));
    GroupBox1 = box.group;
    Image1 = box.image;
    Button_Load_Photo = box.load;
    Button_Clear_Photo = box.clear;
    // Clearing goes through setPhoto, so the kept image and the displayed one vanish together.
    connect(Button_Clear_Photo, &QPushButton::clicked, this, [this] { setPhoto(QImage()); });
}

// Creates the buttons and keeps them in members; their clicks are not connected here.
void EmployeeEditorPage::buildButtons() {
    QWidget* panel = EditorParts::Make_Save_Row(m_form);
    BitBtn_Save =
        EditorParts::Button(panel, "BitBtn_Save", QStringLiteral("保存(End)"),
                            QStringLiteral("点击此按钮，保存当前员工资料，返回员工列表。快捷键：End。"));
    BitBtn_Save_New = EditorParts::Button(
        panel, "BitBtn_Save_New", QStringLiteral("保存新增(Insert)"),
        QStringLiteral("点击此按钮，保存当前员工资料，新增下一个员工资料。快捷键：Insert。"));
    BitBtn_Copy_One = EditorParts::Button(
        panel, "BitBtn_Copy_One", QStringLiteral("复制新增(Home)"),
        QStringLiteral("点击此按钮，保存保留当前商品资料,并新增下一个商品资料。快捷键：PageDown。"));
    BitBtn_Cancel =
        EditorParts::Button(panel, "BitBtn_Cancel", QStringLiteral("取消(Esc)"),
                            QStringLiteral("点击此按钮，取消当前员工资料，返回员工列表。快捷键：Esc。"));
    EditorParts::Center_Buttons(panel, {BitBtn_Save, BitBtn_Save_New, BitBtn_Copy_One, BitBtn_Cancel}, false);
}

// The form keeps its own size, so it is centered anew whenever the page changes size.
void EmployeeEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EditorParts::Center_Form(m_form);
}

// Collects the present state of the widgets into a new record and changes nothing on the page.
// Values are taken as they stand, without a check for a missing number or name; that is left to
// the caller.
EmployeeRecord EmployeeEditorPage::record() const {
    EmployeeRecord r;
    r.DAI_MA = Edit_DAI_MA->text();
    r.MI_MA = Edit_MI_MA->text();
    r.XING_MING = Edit_XING_MING->text();
    r.XING_BIE = ComboBox_XING_BIE->currentText();
    r.ZHI_WU = ComboBox_ZHI_WU->currentText();
    r.YONG_JIN_LV = NumberBoxes::Value(Edit_YONG_JIN_LV);
    r.ZHE_KOU_LV = NumberBoxes::Value(Edit_ZHE_KOU_LV);
    r.DIAN_HUA = Edit_DIAN_HUA->text();
    r.YOU_XIANG = Edit_YOU_XIANG->text();
    r.DI_ZHI = Edit_DI_ZHI->text();
    r.SHENG_RI_NIAN = ComboBox_SHENG_RI_NIAN->currentText();
    r.birthMonth = ComboBox_YUE->currentText();
    r.birthDay = ComboBox_RI->currentText();
    // The lunar box is not shown in this window, so the month-day is stored plain.
    r.lunarBirthday = CheckBox_NONG_LI->isChecked() && CheckBox_NONG_LI->isVisible();
    r.SHENG_FEN = ComboBox_SHENG_FEN->currentText();
    r.CHENG_SHI = ComboBox_CHENG_SHI->currentText();
    r.GUO_JIA = ComboBox_GUO_JIA->currentText();
    r.YOU_BIAN = Edit_YOU_BIAN->text();
    r.IM_HAO = Edit_IM_HAO->text();
    r.BEI_ZHU = Edit_BEI_ZHU->text();
    r.ZHUANG_TAI = CheckBox_Zhuang_Tai->isChecked();
    // Hidden and disabled boxes are read too, so the record names every right and not just those
    // the user could change.
    for (auto it = m_rightBoxes.cbegin(); it != m_rightBoxes.cend(); ++it)
        r.rights.insert(it.key(), it.value()->isChecked());
    // Without a photo r.photo stays empty, which setRecord takes as no photo. Otherwise the buffer
    // writes the JPEG, at quality 80, straight into r.photo.
    if (!m_photo.isNull()) {
        QBuffer buffer(&r.photo);
        buffer.open(QIODevice::WriteOnly);
        m_photo.save(&buffer, "JPG", 80);
    }
    return r;
}

// The counterpart of record(): it overwrites each input, hidden ones included, so nothing of the
// employee shown before remains.
void EmployeeEditorPage::setRecord(const EmployeeRecord& r) {
    Edit_DAI_MA->setText(r.DAI_MA);
    Edit_MI_MA->setText(r.MI_MA);
    Edit_XING_MING->setText(r.XING_MING);
    ComboBox_XING_BIE->setCurrentText(r.XING_BIE);
    ComboBox_ZHI_WU->setCurrentText(r.ZHI_WU);
    Edit_YONG_JIN_LV->setText(money(r.YONG_JIN_LV));
    Edit_ZHE_KOU_LV->setText(money(r.ZHE_KOU_LV));
    Edit_DIAN_HUA->setText(r.DIAN_HUA);
    Edit_YOU_XIANG->setText(r.YOU_XIANG);
    Edit_DI_ZHI->setText(r.DI_ZHI);
    ComboBox_SHENG_RI_NIAN->setCurrentText(r.SHENG_RI_NIAN);
    // These lists are not editable, so setCurrentText would leave the old choice standing when the
    // text is not in the list. findText gives -1 in that case, which clears the choice.
    ComboBox_YUE->setCurrentIndex(ComboBox_YUE->findText(r.birthMonth));
    ComboBox_RI->setCurrentIndex(ComboBox_RI->findText(r.birthDay));
    CheckBox_NONG_LI->setChecked(r.lunarBirthday);
    ComboBox_SHENG_FEN->setCurrentText(r.SHENG_FEN);
    ComboBox_CHENG_SHI->setCurrentText(r.CHENG_SHI);
    ComboBox_GUO_JIA->setCurrentText(r.GUO_JIA);
    Edit_YOU_BIAN->setText(r.YOU_BIAN);
    Edit_IM_HAO->setText(r.IM_HAO);
    Edit_BEI_ZHU->setText(r.BEI_ZHU);
    CheckBox_Zhuang_Tai->setChecked(r.ZHUANG_TAI);
    for (auto it = m_rightBoxes.cbegin(); it != m_rightBoxes.cend(); ++it)
        it.value()->setChecked(r.right(it.key()));
    // Bytes that cannot be decoded give a null image, just as empty ones do.
    setPhoto(r.photo.isEmpty() ? QImage() : QImage::fromData(r.photo, "JPG"));
}

// Empties the photo and the inputs of Panel_Center. The rights boxes lie outside that panel and
// are set through setAllRights; the rates get their starting value from setRatesToZero.
void EmployeeEditorPage::clearInputs() {
    setPhoto(QImage());
    InputHelpers::Clear_Inputs(Panel_Center);
    // Index -1 chooses no entry, and record() then reads an empty month and day.
    ComboBox_YUE->setCurrentIndex(-1);
    ComboBox_RI->setCurrentIndex(-1);
}

void EmployeeEditorPage::setRatesToZero() {
    Edit_YONG_JIN_LV->setText(Money().toString(2));
    Edit_ZHE_KOU_LV->setText(Money().toString(2));
}

// Reaches the hidden boxes as well, so the menu's select all and select none also change rights
// that have no visible box. as_const keeps the loop from detaching the shared container.
void EmployeeEditorPage::setAllRights(bool checked) {
    for (QCheckBox* box : std::as_const(m_rightBoxes))
        box->setChecked(checked);
}

// Disabling the group blocks the user only: the boxes keep their ticks, and setRecord and
// setAllRights can still change them.
void EmployeeEditorPage::setRightsEnabled(bool enabled) {
    GroupBox_Quan_Xian->setEnabled(enabled);
}

// isEnabled is also false while a parent of the group is disabled, so this can differ from the
// last value given to setRightsEnabled.
bool EmployeeEditorPage::rightsEnabled() const {
    return GroupBox_Quan_Xian->isEnabled();
}

// The one place that changes the photo. m_photo is what record() saves and Image1 merely displays
// it, so both must be set together; a null image means no photo.
void EmployeeEditorPage::setPhoto(const QImage& photo) {
    m_photo = photo;
    EditorParts::Show_Photo(Image1, photo);
}
