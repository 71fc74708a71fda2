/*
 * Builds the pages of the settings window: company, hardware, receipt, cashier and tax. Small
 * helpers create the controls, give them object names and store their hints in a "help" property;
 * the build functions lay them out and connect the device and receipt buttons to the handlers of
 * Tform_setups. The object names are the link to the rest of the window, which looks controls up
 * with findChild, so a renamed control has to be renamed at its lookups too. No saved settings are
 * loaded here.
 */
#include "administration/windows/SetupsTaxPage.h"
#include "administration/windows/Tform_setups.h"
#include "core/app/AppContext.h"
#include "core/app/KeyboardRules.h"
#include "core/windows/InputHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString Tab_Both = QStringLiteral("按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。");

QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Returns the widget with its own type, so a call can wrap the construction and the result still
// has the methods of W. Without a hint the "help" property is not set at all, and reading it gives
// an invalid QVariant.
template <class W>
W* named(W* w, const char* name, const QString& help = QString()) {
    w->setObjectName(QLatin1String(name));
    if (!help.isEmpty())
        w->setProperty("help", help);
    return w;
}

// A width of 0 leaves the edit free to stretch with its layout; a positive one fixes it.
QLineEdit* edit(QWidget* parent, const char* name, const QString& help, int width = 0) {
    auto* e = named(new QLineEdit(parent), name, help);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// Editable, so a value missing from items can still be typed; code reading the combo has to expect
// free text. The minimum width of 150 is a starting value that callers lower for narrow boxes.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, const QString& help) {
    auto* c = named(new QComboBox(parent), name, help);
    c->setEditable(true);
    c->addItems(items);
    c->setMinimumWidth(150);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, const QString& help) {
    return named(new QCheckBox(caption, parent), name, help);
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, const QString& help) {
    return named(new QRadioButton(caption, parent), name, help);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& help = QString()) {
    auto* b = named(new QPushButton(caption, parent), name, help);
    // Inside a QDialog push buttons are auto-default, and Enter in an edit could then press one.
    // Switching this off keeps a test or print from starting that way.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

QGroupBox* groupBox(const char* name, const QString& caption) {
    return named(new QGroupBox(caption), name);
}

// Passing box to the constructor installs the grid as its layout, so a box can go through here
// only once.
QGridLayout* compactGrid(QGroupBox* box) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(4);
    return grid;
}

// Plain pointers without ownership: the box owns grid and button through Qt's parent links, and
// the box itself goes to the panel it is added to.
struct DeviceBox {
    QGroupBox* box;
    QGridLayout* grid;
    QPushButton* test;
};

// A device's group box: the enable box at the top left, the test button at the top right
// (in `testColumn`).
DeviceBox deviceBox(const char* name, const QString& caption, const char* enable, const QString& device,
                    const char* test, const QString& testCaption, const QString& testHelp, int testColumn) {
    QGroupBox* box = groupBox(name, caption);
    QGridLayout* grid = compactGrid(box);
    // The enable box spans columns 0 and 1 of row 0, so testColumn has to be 2 or more to keep the
    // button beside it.
    grid->addWidget(
        check(box, enable, QStringLiteral("启用") + device,
              QStringLiteral("点击选中此复选框，启用") + device + QStringLiteral("。") + Tab_Both),
        0, 0, 1, 2);
    QPushButton* b = button(box, test, testCaption, testHelp + Tab_Both);
    grid->addWidget(b, 0, testColumn, Qt::AlignRight);
    return {box, grid, b};
}

// Has no parent yet; whoever receives the finished page has to place it in a widget that owns it.
QWidget* centrePanel(const char* name) {
    return named(new QWidget, name);
}

// Gives 20 names, LPT1 to LPT10 and COM1 to COM10. lptFirst decides which kind heads the list, and
// so which port a newly filled combo shows at first.
QStringList ports(bool lptFirst) {
    QStringList lpt;
    QStringList com;
    for (int i = 1; i <= 10; ++i) {
        lpt << QStringLiteral("LPT%1").arg(i);
        com << QStringLiteral("COM%1").arg(i);
    }
    return lptFirst ? lpt + com : com + lpt;
}

// Five command edits in a row; the edit of each number shares its help text with the other way's.
void commandEdits(QWidget* box, QGridLayout* grid, int row, int column, const char* prefix) {
    auto* line = new QHBoxLayout;
    line->setSpacing(2);
    for (int i = 1; i <= 5; ++i) {
        // The prefix "Edit_Cash_Drawer_Command" gives names ending in 1 to 5, the same names
        // drawerCommand puts together for the test. The number also goes into the hint as the
        // position of the byte.
        const QByteArray name = QByteArray(prefix) + QByteArray::number(i);
        QLineEdit* byte =
            edit(box, name.constData(),
                 QStringLiteral("在此输入开钱箱命令的第%1个字节(十进制数字)。").arg(i) + Tab_Both, 42);
        // A byte is typed: a scan is no byte.
        KeyboardRules::keepScansOut(byte);
        line->addWidget(byte);
    }
    // The stretch takes up spare width, so the five edits stay together at the left.
    line->addStretch(1);
    grid->addWidget(label(box, u(u"命令：")), row, column);
    grid->addLayout(line, row, column + 1);
}

// Receipt text may be lined up with spaces, which needs a fixed pitch. The style hint lets Qt look
// for another monospace font where this family is not installed.
QFont receiptFont() {
    QFont f(QStringLiteral("WenQuanYi Micro Hei Mono"));
    f.setStyleHint(QFont::Monospace);
    return f;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, const QString& help) {
    auto* m = named(new QPlainTextEdit(parent), name, help);
    // Tab moves on, as the hints say; a tab typed into a receipt text would not print aligned.
    m->setTabChangesFocus(true);
    // A line too long for the view stays one line here instead of appearing broken.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(receiptFont());
    return m;
}

}  // namespace

QWidget* Tform_setups::buildCompanyPage() {
    QWidget* panel = centrePanel("Panel_Center");
    auto* grid = new QGridLayout(panel);
    const struct {
        const char* name;
        const char16_t* caption;
        const char16_t* help;
    } fields[] = {
        {"Edit_Company_Name", u"店铺名称：", u"在此输入店铺名称，打印在小票抬头。"},
        {"Edit_Company_Address", u"店铺地址：", u"在此输入店铺地址。"},
        {"Edit_Company_City", u"城市：", u"在此输入店铺所在城市。"},
        {"Edit_Company_State", u"省份：", u"在此输入店铺所在省份。"},
        {"Edit_Company_Country", u"国家：", u"在此输入店铺所在国家。"},
        {"Edit_Company_Zip", u"邮编：", u"在此输入店铺的邮政编码。"},
        {"Edit_Company_Phone", u"电话：", u"在此输入店铺电话。"},
        {"Edit_Company_Fax", u"传真：", u"在此输入店铺传真。"},
        {"Edit_Company_Email", u"邮箱：", u"在此输入店铺邮箱。"},
        {"Edit_Company_Website", u"网址：", u"在此输入店铺网址。"},
    };
    int row = 0;
    // The row goes up only in the second addWidget, so caption and edit of a field share it. A new
    // table entry gets its row by itself, and the order of the table is the order on the page.
    for (const auto& f : fields) {
        grid->addWidget(label(panel, u(f.caption)), row, 0, Qt::AlignRight);
        QLineEdit* e = edit(panel, f.name, u(f.help) + Tab_Both);
        e->setMinimumWidth(420);
        grid->addWidget(e, row++, 1);
    }
    return panel;
}

QWidget* Tform_setups::buildHardwarePage() {
    QWidget* panel = centrePanel("Panel_Center1");
    // Two by two, compact enough for a screen 800 wide.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // Adding a box to this grid also makes it a child of panel, as the layout already belongs to
    // it. The findChild calls below rely on that; before this point they would find nothing.
    grid->addWidget(buildPrinterBox(), 0, 0);
    grid->addWidget(buildDrawerBox(), 0, 1);
    grid->addWidget(buildDisplayBox(), 1, 0);
    grid->addWidget(buildScaleBox(), 1, 1);
    for (const char* name : {"CheckBox_Enable_Printer", "CheckBox_Enable_Cash_Drawer",
                             "CheckBox_Enable_Customer_Display", "CheckBox_Enable_Barcode_Scale"}) {
        // clicked comes from user action, not from setChecked, so code that fills the page has to
        // call Apply_Device_Enables itself if it wants the same effect.
        connect(panel->findChild<QCheckBox*>(QLatin1String(name)), &QCheckBox::clicked, this,
                &Tform_setups::Apply_Device_Enables);
    }
    return panel;
}

QGroupBox* Tform_setups::buildPrinterBox() {
    const auto [box, grid, test] = deviceBox(
        "GroupBox_Printer_Setup", u(u" 小票打印机设置： "), "CheckBox_Enable_Printer", u(u"小票打印机"),
        "BitBtn_Test_Printer", u(u"测试打印机"), u(u"点击此按钮，以当前设置打印测试文本。"), 2);
    // Both print radio buttons have box as their parent, which is enough for Qt to make them
    // exclusive, so the printer test finds at most one way checked.
    grid->addWidget(radio(box, "RadioButton_Print_By_Driver", u(u"使用Windows驱动打印"),
                          u(u"点击选中此按钮，通过打印机驱动打印小票。") + Tab_Both),
                    1, 0, 1, 3);
    grid->addWidget(
        check(box, "CheckBox_Raw_Mode", u(u"字体平滑(小票打印机请选此项)"),
              u(u"点击选中此复选框，以Raw模式打印，此模式打印时打印机类型必须为POS小票打印机。") + Tab_Both),
        2, 1, 1, 2);
    grid->addWidget(label(box, u(u"打印机：")), 3, 0);
    grid->addWidget(combo(box, "ComboBox_Printer_Name", {}, u(u"在此选择打印小票的打印机。") + Tab_Both), 3,
                    1, 1, 2);
    grid->addWidget(
        radio(box, "RadioButton_Print_By_Port", u(u"使用端口打印："),
              u(u"点击选中此按钮，以端口打印方式打印小票。注意：此打印方式也需要首先安装打印机驱动。") +
                  Tab_Both),
        4, 0);
    grid->addWidget(
        combo(box, "ComboBox_Printer_Port", ports(true), u(u"在此选择打印小票的端口。") + Tab_Both), 4, 1, 1,
        2);
    grid->addWidget(label(box, u(u"打印测试文本：")), 5, 0);
    grid->addWidget(edit(box, "Edit_Print_Test_Text", u(u"在此输入测试打印的文本。") + Tab_Both), 5, 1, 1, 2);
    QCheckBox* print = check(box, "CheckBox_Print_Receipt", u(u"结账时打印小票和销售单"),
                             u(u"点击选中此复选框，结账时打印小票和销售单。") + Tab_Both);
    QFont bold = print->font();
    bold.setBold(true);
    print->setFont(bold);
    grid->addWidget(print, 6, 0, 1, 3);
    // Column 1 takes the spare width, so the combos and the text edit grow and the captions do
    // not.
    grid->setColumnStretch(1, 1);
    connect(test, &QPushButton::clicked, this, &Tform_setups::BitBtn_Test_PrinterClick);
    // Picking a receipt printer picks the same position for the drawer, which fits only while both
    // combos hold the same printers in the same order. The drawer combo is built later, so it is
    // looked up when the signal comes. activated is not sent for setCurrentIndex, so filling the
    // combo from code copies nothing.
    connect(box->findChild<QComboBox*>(QStringLiteral("ComboBox_Printer_Name")), &QComboBox::activated, this,
            [this](int index) {
                auto* drawer = findChild<QComboBox*>(QStringLiteral("ComboBox_Cash_Drawer_Printer_Name"));
                // Typed text confirmed with Enter may be appended to the printer combo and get an
                // index the drawer's list does not reach; with 3 drawer entries an index of 3 is
                // ignored.
                if (index >= 0 && drawer->count() > index)
                    drawer->setCurrentIndex(index);
            });
    return box;
}

QGroupBox* Tform_setups::buildDrawerBox() {
    const auto [box, grid, test] =
        deviceBox("GroupBox_Cash_Drawer_Setup", u(u" 钱箱设置： "), "CheckBox_Enable_Cash_Drawer", u(u"钱箱"),
                  "BitBtn_Test_Cash_Drawer", u(u"测试钱箱"), u(u"点击此按钮，以当前设置打开钱箱。"), 3);
    grid->addWidget(
        radio(box, "RadioButton_Open_Cash_Drawer_By_Driver", u(u"使用打印机驱动打开(适用于USB打印机)"),
              u(u"点击选中此按钮，通过打印机驱动打开钱箱。") + Tab_Both),
        1, 0, 1, 4);
    grid->addWidget(label(box, u(u"打印机：")), 2, 0);
    grid->addWidget(
        combo(box, "ComboBox_Cash_Drawer_Printer_Name", {}, u(u"在此选择连接钱箱的打印机。") + Tab_Both), 2,
        1);
    commandEdits(box, grid, 2, 2, "Edit_Cash_Drawer_Command");
    // At this point the box holds just the printer combo, since the port combo is made further
    // down and gets its 110 there. The narrower width leaves room for the five edits in the same
    // row.
    for (QComboBox* c : box->findChildren<QComboBox*>())
        c->setMinimumWidth(110);
    grid->addWidget(
        radio(box, "RadioButton_Open_Cash_Drawer_By_Port", u(u"使用端口打开(适用于并口打印机)"),
              u(u"点击选中此按钮，以端口方式开钱箱。请首先安装使用此端口的打印机驱动。") + Tab_Both),
        3, 0, 1, 4);
    grid->addWidget(label(box, u(u"端 口：")), 4, 0);
    grid->addWidget(
        combo(box, "ComboBox_Cash_Drawer_Port", ports(true), u(u"在此选择连接钱箱的端口。") + Tab_Both), 4,
        1);
    commandEdits(box, grid, 4, 2, "Edit_Cash_Drawer_Port_Command");
    box->findChild<QComboBox*>(QStringLiteral("ComboBox_Cash_Drawer_Port"))->setMinimumWidth(110);
    grid->addWidget(
        radio(box, "RadioButton_Open_Cash_Drawer_By_Card", u(u"使用钱箱卡打开(适用于无打印机的情况)"),
              u(u"点击选中此按钮，运行钱箱卡的程序打开钱箱。") + Tab_Both),
        5, 0, 1, 4);
    auto* card = new QHBoxLayout;
    card->addWidget(edit(box, "Edit_Card_File", u(u"在此输入钱箱卡打开钱箱的程序。") + Tab_Both), 1);
    QPushButton* pick = button(box, "BitBtn_Select_Card_File", QStringLiteral("..."));
    pick->setFixedWidth(32);
    card->addWidget(pick);
    grid->addLayout(card, 6, 0, 1, 4);
    QCheckBox* open = check(box, "CheckBox_Open_Cash_Drawer", u(u"结账时开钱箱"),
                            u(u"点击选中此复选框，结账时打开钱箱。") + Tab_Both);
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    grid->addWidget(open, 7, 0, 1, 4);
    connect(test, &QPushButton::clicked, this, &Tform_setups::BitBtn_Test_Cash_DrawerClick);
    connect(pick, &QPushButton::clicked, this, &Tform_setups::BitBtn_Select_Card_FileClick);
    return box;
}

QGroupBox* Tform_setups::buildDisplayBox() {
    const auto [box, grid, test] =
        deviceBox("GroupBox_Customer_Display_Setup", u(u" 顾客显示屏设置： "),
                  "CheckBox_Enable_Customer_Display", u(u"顾客显示屏"), "BitBtn_Test_Customer_Display",
                  u(u"测试顾显"), u(u"点击此按钮，在顾客显示屏上显示测试文本。"), 3);
    grid->addWidget(label(box, u(u"端口：")), 1, 0);
    // COM names come first here, and the empty entry at the end offers a choice without a port,
    // which the display test answers with a request to choose one.
    QComboBox* port = combo(box, "ComboBox_Customer_Display_Port", ports(false) << QString(),
                            u(u"在此选择顾客显示屏与电脑连接的端口号，默认COM1。") + Tab_Both);
    port->setMinimumWidth(90);
    grid->addWidget(port, 1, 1);
    grid->addWidget(label(box, u(u"波特率：")), 1, 2);
    QComboBox* rate = combo(box, "ComboBox_Customer_Display_Bit_Rate",
                            {QStringLiteral("2400"), QStringLiteral("3600"), QStringLiteral("4800"),
                             QStringLiteral("9600"), QStringLiteral("19200")},
                            u(u"在此选择顾客显示屏的波特率，默认值2400。") + Tab_Both);
    rate->setMinimumWidth(80);
    // A rate is chosen or typed: a scan is no rate.
    KeyboardRules::keepScansOut(rate);
    grid->addWidget(rate, 1, 3);
    grid->addWidget(label(box, u(u"测试文本：")), 2, 0);
    QLineEdit* text =
        edit(box, "Edit_Customer_Display_Test_Text", u(u"在此输入顾客显示屏的测试文本。") + Tab_Both);
    InputHelpers::Install_Numeric_Key_Filter(text);
    grid->addWidget(text, 2, 1, 1, 3);
    grid->setRowStretch(3, 1);
    connect(test, &QPushButton::clicked, this, &Tform_setups::BitBtn_Test_Customer_DisplayClick);
    // These notices follow a pick by the user; activated is not sent for values set in code, so
    // filling the combos that way stays quiet.
    connect(port, &QComboBox::activated, this,
            [this] { m_context.prompts().message(QStringLiteral("请重启软件后生效。")); });
    connect(rate, &QComboBox::activated, this, [this] {
        m_context.prompts().message(QStringLiteral("更改此设置后,请先保存，然后重启软件生效。"));
    });
    return box;
}

QGroupBox* Tform_setups::buildScaleBox() {
    const auto [box, grid, test] =
        deviceBox("GroupBox_Barcode_Scale_Setup", u(u" 电子条码称设置： "), "CheckBox_Enable_Barcode_Scale",
                  u(u"电子条码称"), "BitBtn_Test_Barcode_Scale", u(u"测试条码称"),
                  u(u"点击此按钮，测试电子条码称，请首先选中[启用条码称]才能进行测试。"), 3);
    grid->addWidget(radio(box, "RadioButton_Money_Code_Mode", u(u"使用金额码模式"),
                          u(u"在此选中此按钮，将条码称打印条码中销售数字读取为销售金额。") + Tab_Both),
                    1, 0, 1, 2);
    grid->addWidget(radio(box, "RadioButton_Weight_Code_Mode", u(u"使用重量码模式"),
                          u(u"在此选中此按钮，将条码称打印条码中销售数字读取为销售数量。") + Tab_Both),
                    1, 2, 1, 2);
    const struct {
        const char* name;
        const char16_t* caption;
        const char16_t* help;
    } fields[] = {
        {"Edit_Identification_Code", u"标识码：", u"在此输入条码称前几位的标识码，默认值为88。"},
        {"Edit_Barcode_Digits", u"商品条码位数：",
         u"在此输入条码称中的商品条码位数，默认值为5。此位数条码商品条码值必须在商品管理中录入，否则会找不到"
         u"商品。"},
        {"Edit_Money_Weight_Digits", u"金额/重量码位数：",
         u"在此输入条码称中金额或重量码的位数，默认值为5。"},
        {"Edit_Integer_Digits", u"整数位数：", u"在此输入金额或重量码中整数部分的位数，默认值为3。"},
        {"Edit_Decimal_Digits", u"小数位数：", u"在此输入金额或重量码中小数部分的位数，默认值为2。"},
        {"Edit_Random_Code_Digits", u"随机码位数：", u"在此输入条码称中末尾的随机数位数，默认值为1。"},
    };
    // The bound 6, the last index 5 and index 0 for the identification code are all tied to the
    // order and length of fields; an added or moved entry needs them changed as well.
    for (int i = 0; i < 6; ++i) {
        const auto& f = fields[i];
        // The last edit has no next one in this box, so its hint speaks of going back only.
        const QString tab = i == 5 ? QStringLiteral("按Shift+Tab转到上一个输入框。") : Tab_Both;
        QLineEdit* e = edit(box, f.name, u(f.help) + tab, 60);
        // The identification code takes any key a person types (no filter), but no scan.
        if (i > 0)
            InputHelpers::Install_Digits_Only(e);
        else
            KeyboardRules::keepScansOut(e);
        // Two fields share a row: i = 3 gives row 2 + 1 = 3 with the caption in column 2 and the
        // edit in column 3. Rows 0 and 1 are taken by the enable box and the mode buttons.
        grid->addWidget(label(box, u(f.caption)), 2 + i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(e, 2 + i / 2, (i % 2) * 2 + 1);
    }
    connect(test, &QPushButton::clicked, this, &Tform_setups::BitBtn_Test_Barcode_ScaleClick);
    return box;
}

QWidget* Tform_setups::buildReceiptPage() {
    QWidget* panel = centrePanel("Panel_Center2");
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    QGroupBox* templ = groupBox("GroupBox1", u(u"小票模板(建议用英文标点符号)："));
    auto* t = new QGridLayout(templ);
    t->addWidget(
        memo(templ, "Memo_Receipt_template",
             u(u"在此输入编辑小票模板，删除或移动里面的文本块，点[小票预览]即可查看新小票样式。") + Tab_Both),
        0, 0, 1, 2);
    // The & in the caption makes Alt+V press the button, and the hint names the same key; the two
    // have to change together.
    QPushButton* preview = button(templ, "BitBtn_Receipt_Preview", u(u"小票预览(&V)"),
                                  u(u"点击此按钮，以当前小票模板设置预览小票。快捷键：Alt+V。"));
    QPushButton* byDefault = button(
        templ, "BitBtn_Default_Template", u(u"默认模板(&D)"),
        u(u"点击此按钮，加载恢复系统默认的小票模板，用于小票模板格式调整错乱后的恢复。快捷键：Alt+D。"));
    t->addWidget(preview, 1, 0);
    t->addWidget(byDefault, 1, 1);

    QGroupBox* info = groupBox("GroupBox3", u(u"小票信息(建议用英文标点符号)："));
    auto* i = new QVBoxLayout(info);
    i->addWidget(label(info, u(u"小票标题(可加空格使标题居中)：")));
    // Stretch 1 here against 2 for the footer memo gives the footer about twice the spare height
    // of the title.
    i->addWidget(memo(info, "Memo_Receipt_Title", u(u"在此输入小票标题。") + Tab_Both), 1);
    i->addWidget(label(info, u(u"小票底部文本(可加公司地址电话等)：")));
    i->addWidget(memo(info, "Memo_Receipt_Message", u(u"在此输入小票底部文本。") + Tab_Both), 2);

    QGroupBox* shown = groupBox("GroupBox2", u(u"打印预览："));
    auto* p = new QVBoxLayout(shown);
    QPlainTextEdit* printPreview = memo(shown, "Memo_Print_Preview", u(u"此处显示小票预览。") + Tab_Both);
    printPreview->setReadOnly(true);
    p->addWidget(printPreview, 1);
    QPushButton* print = button(shown, "BitBtn_Receipt_Print_Test", u(u"打印预览(&P)"),
                                u(u"点击此按钮，打印小票预览内容。快捷键：Alt+P。"));
    p->addWidget(print);

    // Equal stretch shares the width evenly. Three minimums of 250 already take 750, so larger
    // ones would soon pass a screen 800 wide.
    for (QGroupBox* b : {templ, info, shown}) {
        b->setMinimumSize(250, 300);
        layout->addWidget(b, 1);
    }
    connect(preview, &QPushButton::clicked, this, &Tform_setups::BitBtn_Receipt_PreviewClick);
    connect(byDefault, &QPushButton::clicked, this, &Tform_setups::BitBtn_Default_TemplateClick);
    connect(print, &QPushButton::clicked, this, &Tform_setups::BitBtn_Receipt_Print_TestClick);
    return panel;
}

QWidget* Tform_setups::buildCashierPage() {
    QWidget* panel = centrePanel("Panel_Center3");
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    QGroupBox* till = groupBox("GroupBox6", u(u"收银台："));
    auto* t = new QGridLayout(till);
    t->addWidget(label(till, u(u"收银台编号：")), 0, 0);
    QLineEdit* tillId =
        edit(till, "Edit_Cashier_ID",
             u(u"在此输入收银台编号(如001，002或A、B、C、D)等，每个收银台编号唯一，服务器端可设置为0。"
               u"按Tab转到下一个输入框。"));
    // A till's number is typed: a scan is none.
    KeyboardRules::keepScansOut(tillId);
    t->addWidget(tillId, 0, 1);
    t->addWidget(label(till, u(u"消费折扣类型：")), 1, 0);
    QComboBox* discount = combo(till, "ComboBox_Discount_Type",
                                {u(u"模式一：售价=原价－原价*折扣率"), u(u"模式二：售价=原价*折扣率")},
                                u(u"在此选择消费折扣的计算方式。") + Tab_Both);
    discount->setEditable(false);
    t->addWidget(discount, 1, 1);

    QGroupBox* member = groupBox("GroupBox_Member_Price", u(u"会员价格类型： "));
    auto* m = new QGridLayout(member);
    m->addWidget(radio(member, "RadioButton_SalesPriceAndDiscount", u(u"零售价*会员折扣"),
                       u(u"点击选中此按钮，对会员销售时，价格以零售价+会员折扣为准。") + Tab_Both),
                 0, 0, 1, 3);
    m->addWidget(radio(member, "RadioButton_MemberPrice", u(u"会员价"),
                       u(u"点击选中此按钮，对会员销售时，价格以会员价为准。") + Tab_Both),
                 1, 0, 1, 3);
    QLineEdit* money = edit(member, "Edit_Money",
                            u(u"在此输入会员消费积分比，比如输入1，每消费1元积1分；输入2，每消费2元积1分，当"
                              u"然也可以输入小数，如1.5，2.5"
                              u"等，请根据需要设置。") +
                                Tab_Both,
                            80);
    InputHelpers::Install_Numeric_Key_Filter(money);
    m->addWidget(label(member, u(u"每消费")), 2, 0);
    m->addWidget(money, 2, 1);
    m->addWidget(label(member, u(u"元可兑换1积分")), 2, 2);

    QGroupBox* sales = groupBox("GroupBox5", u(u"销售设置： "));
    auto* s = new QGridLayout(sales);
    const struct {
        const char* name;
        const char16_t* caption;
        const char16_t* help;
    } options[] = {
        {"CheckBox_Accumulate", u"同一商品累积数量",
         u"点击选中此复选框，销售、进货、退货时同一商品合只显示一条记录并累加数量；反之，不累加数量，同一商品"
         u"每次都新增一条"
         u"记录。按Shift+Tab转到上一个输入框。"},
        {"CheckBox_ShowSalesList", u"结账后保留销售列表",
         u"点击选中此复选框，结账后销售列表仍然显示已结账的商品。"},
        {"CheckBox_ShowKeys", u"显示销售快捷键列表", u"点击选中此复选框，销售开单窗口显示快捷键列表。"},
        {"CheckBox_Fu_Shu_Xiao_Shou", u"允许负库存商品销售", u"点击选中此复选框，库存不足时仍可销售。"},
        {"CheckBox_Xian_Jin_Deng_Ying_Fu", u"结账时现金等于应付",
         u"点击选中此复选框，结账时现金金额自动等于应付金额。"},
        {"CheckBox_Zhi_Neng_Ti_Shi", u"自动智能提示列表",
         u"点击选中此复选框，输入商品时自动显示智能提示列表。"},
        {"CheckBox_DI_YU_JIN_JIA", u"允许商品低于进价销售", u"点击选中此复选框，允许售价低于进价。"},
        {"CheckBox_XIU_GAI_RI_QI", u"不允许修改销售日期", u"点击选中此复选框，销售开单时不能修改销售日期。"},
        {"CheckBox_HUI_YUAN_TOU_ZHI", u"允许会员透支卡内余额",
         u"点击选中此复选框，会员卡余额不足时允许透支。"},
        {"CheckBox_Open_CashBox_By_Password", u"开钱箱时输入员工密码",
         u"点击选中此复选框，开钱箱前需输入员工密码。"},
    };
    int n = 0;
    for (const auto& o : options) {
        // The first entry has its own closing hint for going back, so it gets no Tab_Both. That
        // ties it to the first place in the table.
        const QString help = n == 0 ? u(o.help) : u(o.help) + Tab_Both;
        // Fills two columns row by row: n = 3 lands in row 1, column 1.
        s->addWidget(check(sales, o.name, u(o.caption), help), n / 2, n % 2);
        ++n;
    }

    QGroupBox* rounding = groupBox("GroupBox_MO_LING_LEI_XING", u(u" 折扣取整模式： "));
    auto* r = new QGridLayout(rounding);
    const char16_t* modes[] = {u"四舍五入到分", u"四分五入到角", u"四舍五入到元",
                               u"抹零取整到分", u"抹零取整到角", u"抹零取整到元"};
    for (int k = 0; k < 6; ++k) {
        // The number at the end of the name is the index in modes. Reordering modes would change
        // the meaning of RadioButton_MO_LING0 to 5 for whatever reads them.
        const QByteArray name = "RadioButton_MO_LING" + QByteArray::number(k);
        // Fills column by column, three rows each: k = 4 lands in row 1, column 1, so each row
        // holds the two ways of rounding to the same unit.
        r->addWidget(radio(rounding, name.constData(), u(modes[k]),
                           u(u"点击选中此按钮，选择折扣金额的取整方式。") + Tab_Both),
                     k % 3, k / 3);
    }

    layout->addWidget(till, 0, 0);
    layout->addWidget(member, 1, 0);
    // Spans two rows to stand beside both till and member; rounding takes the full width below.
    layout->addWidget(sales, 0, 1, 2, 1);
    layout->addWidget(rounding, 2, 0, 1, 2);
    return panel;
}

// The tax page: the tax mode with its own save and close buttons. The tax list above it
// comes with the tax store.
// The tax list, and under it the tax mode with the page's own save and close buttons.
QWidget* Tform_setups::buildTaxPage() {
    // SetupsTaxPage has to bring its own layout: the panel is appended to layout() below, which
    // would be null otherwise.
    m_taxPage = new SetupsTaxPage(m_context);
    auto* Panel4 = named(new QWidget(m_taxPage), "Panel4");
    auto* p = new QHBoxLayout(Panel4);
    p->setContentsMargins(4, 2, 4, 2);
    // The two names differ in the case of mode0 and Mode1, and findChild compares exactly, so
    // lookups have to copy each as written.
    p->addWidget(radio(Panel4, "RadioButton_Tax_mode0", QStringLiteral("accumulation mode"), QString()));
    p->addWidget(radio(Panel4, "RadioButton_Tax_Mode1", QStringLiteral("accumulate mode"), QString()));
    p->addStretch(1);
    p->addWidget(button(Panel4, "BitBtn_OK1", u(u"保存")));
    p->addWidget(button(Panel4, "BitBtn_Cancel1", u(u"取消")));
    m_taxPage->layout()->addWidget(Panel4);
    return m_taxPage;
}
