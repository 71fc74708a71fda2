/*
 * Builds the item page's widgets in code and keeps its simple state: the number defaults, the
 * price colours, the picture and the loaded item's marks. The constructor makes the form first,
 * then the shown inputs, the hidden ones, the picture box and the save row, and only then lays
 * them out and connects them. The add and hidden helpers share one path, so a shown input is a
 * hidden one that has been placed in the grid and shown. Values are copied between these widgets
 * and a record by the page's other methods, which rely on the same members and loaded marks.
 */
#include "merchandise/items/ItemEditorPage.h"

#include "core/app/AppContext.h"
#include "core/windows/EditorParts.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Appended to most of the help texts below; the barcode and category inputs carry their own
// wording about moving on.
const QString Next = QStringLiteral("按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。");

using EditorParts::Set_Help;

// Changes only the Text role in a copy of the widget's palette. The normal colour is taken from
// the application palette, since the widget's own may already hold red.
void setTextColour(QWidget* w, bool red) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    w->setPalette(p);
}

}  // namespace

// The order matters: the helpers need Panel_Center and its grid, and the member pointers have no
// value until their widget is made. Anything that walks over the inputs therefore comes after the
// last of them.
ItemEditorPage::ItemEditorPage(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("TabSheet_Add"));
    const EditorParts::Editor_Form form = EditorParts::Make_Form(this);
    m_form = form.form;
    Panel_Center = form.center;
    QGridLayout* grid = form.grid;
    grid->setHorizontalSpacing(6);
    const EditorParts::Mode_Buttons modes =
        EditorParts::Make_Mode_Buttons(m_form, QStringLiteral("添加"), QStringLiteral("编辑"));
    RadioButton_Tian_Jia = modes.add;
    RadioButton_Bian_Ji = modes.edit;

    // Created in entry order, which is the tab order.
    Edit_Tiao_Ma = addEdit("Edit_Tiao_Ma", QStringLiteral("*  条码/货号："), 0, 0);
    BitBtn_Repeat = new QPushButton(QStringLiteral(">>"), Panel_Center);
    BitBtn_Repeat->setObjectName(QStringLiteral("BitBtn_Repeat"));
    BitBtn_Repeat->setToolTip(QStringLiteral("快捷键：F12"));
    BitBtn_Repeat->setAutoDefault(false);
    BitBtn_Repeat->setFixedWidth(40);
    // Without focus the button stays out of the Tab order, so Tab goes from the barcode straight
    // to the name.
    BitBtn_Repeat->setFocusPolicy(Qt::NoFocus);
    BitBtn_Repeat->hide();
    // Column 2 is free for extras: the left side uses columns 0 and 1, and the right side starts
    // at 3.
    grid->addWidget(BitBtn_Repeat, 0, 2);
    Edit_Pin_Ming = addEdit("Edit_Pin_Ming", QStringLiteral("*  品名："), 1, 0);
    Edit_Ling_Shou_Jia =
        addEdit("Edit_Ling_Shou_Jia", QStringLiteral("零售价："), 2, 0, QStringLiteral("零售价"));
    Edit_Hui_Yuan_Jia =
        addEdit("Edit_Hui_Yuan_Jia", QStringLiteral("会员价："), 3, 0, QStringLiteral("会员价"));
    Edit_Pi_Fa_Jia = addEdit("Edit_Pi_Fa_Jia", QStringLiteral("批发价："), 4, 0, QStringLiteral("批发价"));
    Edit_Jin_Jia = addEdit("Edit_Jin_Jia", QStringLiteral("进价："), 5, 0, QStringLiteral("进价"));
    Edit_Ti_Cheng = addEdit("Edit_Ti_Cheng", QStringLiteral("销售提成："), 6, 0, QStringLiteral("销售提成"));
    Edit_Ji_Fen = addEdit("Edit_Ji_Fen", QStringLiteral("消费1元积："), 7, 0, QStringLiteral("积分"));
    grid->addWidget(new QLabel(QStringLiteral("分"), Panel_Center), 7, 2);
    Edit_Shu_Liang =
        addEdit("Edit_Shu_Liang", QStringLiteral("库存数量："), 0, 1, QStringLiteral("库存数量"));
    Edit_Ku_Cun_Xia_Xian =
        addEdit("Edit_Ku_Cun_Xia_Xian", QStringLiteral("库存下限："), 1, 1, QStringLiteral("库存下限"));
    ComboBox_Gong_Ying_Shang = addCombo("ComboBox_Gong_Ying_Shang", QStringLiteral("供应商："), 2, 1);
    ComboBox_Dan_Wei = addCombo("ComboBox_Dan_Wei", QStringLiteral("单位/颜色："), 3, 1);
    Combobox_Gui_Ge = addCombo("Combobox_Gui_Ge", QStringLiteral("规格/尺码："), 4, 1);
    ComboBox_Lei_Bie = addCombo("ComboBox_Lei_Bie", QStringLiteral("类别："), 5, 1);
    CheckBox_Can_Yu_Da_Zhe = new QCheckBox(QStringLiteral("参与打折"), Panel_Center);
    CheckBox_Can_Yu_Da_Zhe->setObjectName(QStringLiteral("CheckBox_Can_Yu_Da_Zhe"));
    CheckBox_Can_Yu_Da_Zhe->setChecked(true);
    // Column 4 is the input column of the right side (1 * 3 + 1), so the box lines up with the
    // lists above it.
    grid->addWidget(CheckBox_Can_Yu_Da_Zhe, 6, 4);
    CheckBox_Chong_Fu_Tiao_Ma = new QCheckBox(QStringLiteral("允许条码重复(一品多款)"), Panel_Center);
    CheckBox_Chong_Fu_Tiao_Ma->setObjectName(QStringLiteral("CheckBox_Chong_Fu_Tiao_Ma"));
    grid->addWidget(CheckBox_Chong_Fu_Tiao_Ma, 7, 4);

    // From here on the inputs are children of Panel_Center but are not placed in its grid. They
    // must exist all the same, because loading and saving a record goes through them.
    Edit_Li_Run_Lv = hiddenEdit("Edit_Li_Run_Lv", QStringLiteral("利润率"));
    ComboBox_SHUI_LV1 = hiddenCombo("ComboBox_SHUI_LV1", false);
    Edit_Yuan_Gong_Jia = hiddenEdit("Edit_Yuan_Gong_Jia", QStringLiteral("员工价"));
    ComboBox_CHAN_DI = hiddenCombo("ComboBox_CHAN_DI", true);
    ComboBox_CHI_MA = hiddenCombo("ComboBox_CHI_MA", true);
    Edit_HUO_HAO = hiddenEdit("Edit_HUO_HAO");
    ComboBox_Yan_Se = hiddenCombo("ComboBox_Yan_Se", true);
    ComboBox_Pin_Pai = hiddenCombo("ComboBox_Pin_Pai", true);
    ComboBox_SHUI_LV2 = hiddenCombo("ComboBox_SHUI_LV2", true);
    ComboBox_CAI_ZHI = hiddenCombo("ComboBox_CAI_ZHI", true);
    const auto hiddenBox = [this](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, Panel_Center);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(true);
        box->hide();
        return box;
    };
    CheckBox_Zhuang_Tai = hiddenBox("CheckBox_Zhuang_Tai", QStringLiteral("启用商品"));
    CheckBox_Can_Yu_Ti_Cheng = hiddenBox("CheckBox_Can_Yu_Ti_Cheng", QStringLiteral("参与提成"));
    CheckBox_Can_Yu_Ji_Fen = hiddenBox("CheckBox_Can_Yu_Ji_Fen", QStringLiteral("参与积分"));
    Edit_Bei_Zhu = hiddenEdit("Edit_Bei_Zhu");
    ComboBox_SHUI_LV3 = hiddenCombo("ComboBox_SHUI_LV3", false);
    // lineEdit() is null for a list that is not editable, so only lists made with pickOnly false
    // may stand here; ComboBox_SHUI_LV2 could not.
    for (QComboBox* c : {Combobox_Gui_Ge, ComboBox_SHUI_LV1, ComboBox_SHUI_LV3})
        c->lineEdit()->setMaxLength(255);

    Set_Help(Edit_Tiao_Ma,
             QStringLiteral(
                 "在此输入或扫描商品条码，没有条码的商品，可以输入一个自己编写的数字做为条码。然后用条码"
                 "打印机或条码打印功能将条码打印出来，贴在商品上。以方便销售时输入或扫描。按Tab或Enter转到"
                 "下一个输入框。"));
    Set_Help(Edit_Pin_Ming,
             QStringLiteral("在此输入商品名称,品名末尾可加入商品颜色、规格、型号、尺码等信息，以实现同种"
                            "商品不同款的区分。") +
                 Next);
    Set_Help(Edit_Ling_Shou_Jia, QStringLiteral("在此输入商品的零售价，") + Next);
    Set_Help(Edit_Hui_Yuan_Jia,
             QStringLiteral("在此输入商品的会员价，若没有会员价，可以不填写或填写为0。") + Next);
    Set_Help(Edit_Jin_Jia, QStringLiteral("在此输入商品的进货价，以方便统计销售成本利润。") + Next);
    Set_Help(Edit_Ti_Cheng, QStringLiteral("在此输入商品的销售提成金额。") + Next);
    Set_Help(Edit_Ji_Fen, QStringLiteral("在此输入商品的消费积分值，为0则默认按系统积分比。") + Next);
    Set_Help(Edit_Shu_Liang, QStringLiteral("在此输入商品当前的库存数量，以方便统计库存和成本。") + Next);
    Set_Help(Edit_Ku_Cun_Xia_Xian, QStringLiteral("在此输入商品的最低库存数字。") + Next);
    Set_Help(Edit_Li_Run_Lv, QStringLiteral("在此输入或显示商品的利润率。") + Next);
    Set_Help(ComboBox_Gong_Ying_Shang, QStringLiteral("在此输入商品供应商，") + Next);
    Set_Help(ComboBox_Dan_Wei, QStringLiteral("在此选择添加商品的单位(如个、只、包、箱)，") + Next);
    Set_Help(Combobox_Gui_Ge, QStringLiteral("在此选择添加商品的单位规格(如100ml、200g)，") + Next);
    Set_Help(ComboBox_Lei_Bie,
             QStringLiteral("在此选择添加商品的分类类别(如食品、服装)，按Shift+Tab转到上一个输入框。"));
    Set_Help(ComboBox_SHUI_LV1, QStringLiteral("在此选择添加商品税率1。"));
    Set_Help(ComboBox_SHUI_LV2, QStringLiteral("在此选择添加商品税率2。"));

    // Both calls must come before the layout below, which uses GroupBox1 and looks up the save
    // row.
    buildPicture();
    buildButtons();
    auto* body = new QHBoxLayout;
    body->addWidget(Panel_Center, 0, Qt::AlignTop);
    body->addSpacing(12);
    body->addWidget(GroupBox1, 0, Qt::AlignTop);
    auto* formLayout = new QVBoxLayout(m_form);
    formLayout->addLayout(body);
    formLayout->addSpacing(8);
    // buildButtons keeps no member for the save row, so it is found by its object name.
    formLayout->addWidget(findChild<QWidget*>(QStringLiteral("Panel3")));
    // The purchase price is compared with all four selling prices, so leaving any one of these
    // inputs recolours them all. editingFinished is not sent by setText, so code that fills the
    // inputs has to call setPriceColours itself.
    for (QLineEdit* e : {Edit_Jin_Jia, Edit_Ling_Shou_Jia, Edit_Hui_Yuan_Jia, Edit_Pi_Fa_Jia,
                         Edit_Yuan_Gong_Jia, Edit_Ti_Cheng})
        connect(e, &QLineEdit::editingFinished, this, &ItemEditorPage::setPriceColours);
    // Needs all ten number inputs, the hidden ones included, to have been created.
    setNumbersToZero();
    installPickLists();
    InputHelpers::Install_Input_Colors(this);
}

// Makes the input with hiddenEdit, then adds its label and shows it. Side 0 uses grid columns 0
// and 1, side 1 uses columns 3 and 4. The cast relies on the layout of Panel_Center being the grid
// that Make_Form returned.
QLineEdit* ItemEditorPage::addEdit(const char* name, const QString& label, int row, int side,
                                   const QString& numberCaption) {
    auto* edit = hiddenEdit(name, numberCaption);
    edit->setMinimumWidth(side == 0 ? 190 : 150);
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    grid->addWidget(new QLabel(label, Panel_Center), row, side * 3, Qt::AlignRight);
    grid->addWidget(edit, row, side * 3 + 1);
    // hiddenEdit hid the widget explicitly, and adding it to a layout does not undo that.
    edit->show();
    return edit;
}

// The counterpart of addEdit for lists; a list made here is editable, so the user may type a value
// that is not among its entries.
QComboBox* ItemEditorPage::addCombo(const char* name, const QString& label, int row, int side) {
    auto* combo = hiddenCombo(name, false);
    combo->setMinimumWidth(150);
    auto* grid = static_cast<QGridLayout*>(Panel_Center->layout());
    grid->addWidget(new QLabel(label, Panel_Center), row, side * 3, Qt::AlignRight);
    grid->addWidget(combo, row, side * 3 + 1);
    combo->show();
    return combo;
}

// The caption decides the kind: with one, NumberBoxes is installed on the input; with an empty one
// it stays a plain text input.
QLineEdit* ItemEditorPage::hiddenEdit(const char* name, const QString& numberCaption) {
    auto* edit = new QLineEdit(Panel_Center);
    edit->setObjectName(QString::fromLatin1(name));
    edit->hide();
    if (!numberCaption.isEmpty())
        NumberBoxes::Install(edit, numberCaption);
    return edit;
}

// pickOnly has effects beyond typing: clearing the page, showing a value and refilling a list all
// branch on isEditable().
QComboBox* ItemEditorPage::hiddenCombo(const char* name, bool pickOnly) {
    auto* combo = new QComboBox(Panel_Center);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(!pickOnly);
    // Typed text stays in the input but does not become a list entry when Enter is pressed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->hide();
    return combo;
}

void ItemEditorPage::buildPicture() {
    const EditorParts::Photo_Box box =
        EditorParts::Make_Picture_Box(m_form, QStringLiteral("商品图片"), QSize(150, 150));
    GroupBox1 = box.group;
    Image1 = box.image;
    SpeedButton_Tian_Jia_Tu_Pian = box.load;
    SpeedButton_Tian_Jia_Tu_Pian1 = box.clear;
    // Neither button takes the focus or acts as a dialog's default button, so keyboard entry stays
    // in the inputs.
    for (QPushButton* b : {SpeedButton_Tian_Jia_Tu_Pian, SpeedButton_Tian_Jia_Tu_Pian1}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

// Creates the four buttons and centres them in the save row. The key names in the captions are
// only text here: this function binds no shortcut and connects no click.
void ItemEditorPage::buildButtons() {
    QWidget* panel = EditorParts::Make_Save_Row(m_form);
    auto button = [panel](const char* name, const QString& caption, const QString& help) {
        QPushButton* b = EditorParts::Button(panel, name, caption, help);
        b->setMinimumHeight(30);
        return b;
    };
    BitBtn_Save = button("BitBtn_Save", QStringLiteral("保存(End)"),
                         QStringLiteral("点击此按钮，保存当前商品资料，返回商品资料列表。快捷键：End。"));
    BitBtn_Save_New =
        button("BitBtn_Save_New", QStringLiteral("保存新增(Insert)"),
               QStringLiteral("点击此按钮，保存当前商品资料,并新增下一个商品资料。快捷键：Insert。"));
    BitBtn_Copy_One = button(
        "BitBtn_Copy_One", QStringLiteral("复制新增(Home)"),
        QStringLiteral("点击此按钮，保存当前商品资料，并以它为样本新增下一个商品资料。快捷键：Home。"));
    BitBtn_Close1 = button("BitBtn_Close1", QStringLiteral("取消(Esc)"),
                           QStringLiteral("点击此按钮，取消保存当前商品资料，返回商品列表。快捷键：Esc。"));
    EditorParts::Center_Buttons(panel, {BitBtn_Save, BitBtn_Save_New, BitBtn_Copy_One, BitBtn_Close1}, true);
}

// setNumbersToZero goes through this list too, so a new number input has to be added here to get
// its starting value. The two hidden inputs come last.
QList<QLineEdit*> ItemEditorPage::numberInputs() const {
    // In the order of entry, so that the save names the first wrong one the user meets.
    return {Edit_Ling_Shou_Jia, Edit_Hui_Yuan_Jia, Edit_Pi_Fa_Jia,       Edit_Jin_Jia,   Edit_Ti_Cheng,
            Edit_Ji_Fen,        Edit_Shu_Liang,    Edit_Ku_Cun_Xia_Xian, Edit_Li_Run_Lv, Edit_Yuan_Gong_Jia};
}

void ItemEditorPage::setNumbersToZero() {
    for (QLineEdit* e : numberInputs())
        e->setText(Money().toString(2));
}

// Brings the page to the state for a new item. The number inputs are not set to "0.00" here; that
// is the separate step setNumbersToZero.
void ItemEditorPage::clearInputs() {
    setPicture(QImage());
    InputHelpers::Clear_Inputs(Panel_Center);
    // Pick-only lists show no entry.
    for (QComboBox* c : Panel_Center->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
        // Index -1 makes currentText() empty, so record() then reads no value from the list.
        if (!c->isEditable())
            c->setCurrentIndex(-1);
    }
    // These three describe the same loaded item and must be dropped together. If the id stayed,
    // the next record() would carry the old item's ID.
    m_loadedId = 0;
    m_loadedStock.reset();
    m_loaded.reset();
}

// The purchase price is not in the list because it is the measure for the others and
// setPriceColours does not colour it.
void ItemEditorPage::resetPriceColours() {
    for (QLineEdit* e : {Edit_Ling_Shou_Jia, Edit_Hui_Yuan_Jia, Edit_Yuan_Gong_Jia, Edit_Pi_Fa_Jia})
        setTextColour(e, false);
}

// A blank purchase price counts as 0, and then no price above 0 turns red. With a purchase price
// of 5.00, a retail price of 5.00 is red, while 5.01 and 0.00 keep the default colour.
void ItemEditorPage::setPriceColours() {
    const Money purchase = NumberBoxes::Value_Or_Zero(Edit_Jin_Jia);
    for (QLineEdit* e : {Edit_Ling_Shou_Jia, Edit_Yuan_Gong_Jia, Edit_Hui_Yuan_Jia, Edit_Pi_Fa_Jia})
        setTextColour(e, ItemRecords::Price_Is_Red(NumberBoxes::Value_Or_Zero(e), purchase));
}

// The form is not stretched with the page, so it has to be centred again after each change of
// size.
void ItemEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EditorParts::Center_Form(m_form);
}

// m_picture is the copy that record() encodes; the label only displays it. A null image means the
// item has no picture.
void ItemEditorPage::setPicture(const QImage& picture) {
    m_picture = picture;
    EditorParts::Show_Photo(Image1, picture);
}
