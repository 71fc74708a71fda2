/*
 * Creates the child widgets of the payment window and stores them in its public pointer fields; it
 * must run before other code uses those fields. Small local helpers build each kind of widget,
 * give it an object name and place it by fixed pixel coordinates. Visible rows come first, then
 * the hidden tenders and numbers, the buttons, the hint line and the mode box, and last the tab
 * order. Each widget has the window as its parent, so Qt frees them together with it.
 */
#include "checkout/payment/Tform_payment.h"
#include "core/windows/FigureFont.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Hands back the pointer with its own type, so a widget can be created, named and assigned in one
// expression without a cast.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The size is set in pixels, not points, so the text keeps step with the fixed pixel geometry
// whatever the screen's DPI is.
QFont boldFont(const QWidget* w, int pixels) {
    QFont f = w->font();
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

}  // namespace

// The window as designed: 472 x 360, the amounts large and bold, the buttons in two rows under
// them; the hidden tenders and numbers lie outside the client area.
void Tform_payment::buildLayout() {
    setFixedSize(472, 360);
    // The font has to be set before adjustSize(), because the measured width is used again once
    // the rows are built. The x given here is only provisional: a label 100 pixels wide ends up at
    // x = 148 - 100 = 48, four pixels before the inputs at 152. Only y survives from the call.
    auto label = [this](const char* name, const QString& caption, int x, int y) {
        auto* l = named(new QLabel(caption, this), name);
        l->setFont(boldFont(l, 20));
        l->adjustSize();
        l->move(x, y);
        return l;
    };
    // An amount starts as the text 0.00, so the field holds a readable number before anything is
    // typed or set.
    auto amount = [this](const char* name, int x, int y, int w) {
        auto* e = named(new QLineEdit(QStringLiteral("0.00"), this), name);
        e->setFont(boldFont(e, 27));
        e->setGeometry(x, y, w, 35);
        FigureFont::Install(e);
        return e;
    };
    Label1 = label("Label1", QStringLiteral("应付："), 86, 25);
    Edit_YING_SHOU_JIN_E = amount("Edit_YING_SHOU_JIN_E", 152, 17, 279);
    Label2 = label("Label2", QStringLiteral("现金(F1)："), 42, 73);
    Edit_XIAN_JIN_JIN_E = amount("Edit_XIAN_JIN_JIN_E", 152, 65, 279);
    Label9 = label("Label9", QStringLiteral("会员卡(F2)："), 22, 122);
    Edit_CHU_ZHI_KA_JIN_E = amount("Edit_CHU_ZHI_KA_JIN_E", 152, 112, 278);
    Label3 = label("Label3", QStringLiteral("信用卡(F3)："), 22, 168);
    Edit_XIN_YONG_KA_JIN_E = amount("Edit_XIN_YONG_KA_JIN_E", 152, 160, 279);
    Label7 = label("Label7", QStringLiteral("找零："), 81, 217);
    Edit_ZHAO_LING_JIN_E = amount("Edit_ZHAO_LING_JIN_E", 152, 209, 280);
    // Right-aligned labels end where the inputs begin.
    for (QLabel* l : {Label1, Label2, Label9, Label3, Label7})
        l->move(148 - l->width(), l->y());

    // A hidden input is a real child that code can read and write like the visible ones. hide() is
    // what keeps it from appearing with the window; a hidden widget is also passed over by Tab.
    // The label is made only when a name for it is given, and no field keeps a pointer to it, so
    // it can be reached only by its object name.
    auto hidden = [this](const char* name, const QString& text, const char* labelName = nullptr,
                         const QString& caption = QString()) {
        auto* e = named(new QLineEdit(text, this), name);
        e->setGeometry(-400, -400, 100, 21);
        e->hide();
        if (labelName) {
            auto* l = named(new QLabel(caption, this), labelName);
            l->move(-400, -400);
            l->hide();
        }
        return e;
    };
    Edit_JIE_JI_KA_JIN_E =
        hidden("Edit_JIE_JI_KA_JIN_E", QStringLiteral("0.00"), "Label4", QStringLiteral("借 记 卡："));
    Edit_ZHI_PIAO_JIN_E =
        hidden("Edit_ZHI_PIAO_JIN_E", QStringLiteral("0.00"), "Label5", QStringLiteral("支    票："));
    Edit_LI_PIN_KA_JIN_E =
        hidden("Edit_LI_PIN_KA_JIN_E", QStringLiteral("0.00"), "Label6", QStringLiteral("礼 品 卡："));
    Edit_DIAN_ZI_ZHANG_HU_JIN_E =
        hidden("Edit_DIAN_ZI_ZHANG_HU_JIN_E", QStringLiteral("0.00"), "Label8", QStringLiteral("支 付 宝："));
    Edit_XIN_YONG_KA_HAO = hidden("Edit_XIN_YONG_KA_HAO", QString());
    Edit_JIE_JI_KA_HAO = hidden("Edit_JIE_JI_KA_HAO", QString());
    Edit_ZHI_PIAO_HAO = hidden("Edit_ZHI_PIAO_HAO", QString());
    Edit_LI_PIN_KA_HAO = hidden("Edit_LI_PIN_KA_HAO", QString());
    Edit_CHU_ZHI_KA_HAO = hidden("Edit_CHU_ZHI_KA_HAO", QString());
    Edit_DIAN_ZI_ZHANG_HU_HAO = hidden("Edit_DIAN_ZI_ZHANG_HU_HAO", QString());

    auto button = [this](const char* name, const QString& caption, int x, int y, int w) {
        auto* b = named(new QPushButton(caption, this), name);
        b->setGeometry(x, y, w, 32);
        // Enter belongs to the window's key table, never to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    // The two rows touch without overlapping: the upper buttons start at 264 and are 32 high, so
    // the lower ones start at 296.
    BitBtn_OK = button("BitBtn_OK", QStringLiteral("结账打小票(Enter)"), 190, 264, 129);
    BitBtn_Debt = button("BitBtn_Debt", QStringLiteral("欠账打小票(F8)"), 320, 264, 112);
    BitBtn_Print_Order = button("BitBtn_Print_Order", QStringLiteral("结账打销售单(F12)"), 190, 296, 129);
    BitBtn_Cancel = button("BitBtn_Cancel", QStringLiteral("取消(Esc)"), 320, 296, 112);
    // Never shown, yet still in use: the End key calls click() on it, and click() works on a
    // hidden button as long as it is enabled.
    BitBtn_Payment = button("BitBtn_Payment", QStringLiteral("结账不打小票"), -400, -400, 100);
    BitBtn_Payment->hide();

    Label_Hint = named(
        new QLabel(
            QStringLiteral("提示：要打印小票或销售单，请在 系统设置---硬件设置 中设置，然后点 保存 按钮。"),
            this),
        "Label_Hint");
    Label_Hint->setGeometry(8, 336, 463, 18);
    // Without this a child label paints no background of its own, and the Window colour set below
    // would have no effect.
    Label_Hint->setAutoFillBackground(true);
    QPalette hint = Label_Hint->palette();
    hint.setColor(QPalette::WindowText, Qt::blue);
    hint.setColor(QPalette::Window, hint.color(QPalette::ToolTipBase));
    Label_Hint->setPalette(hint);
    QFont underline = Label_Hint->font();
    underline.setUnderline(true);
    Label_Hint->setFont(underline);
    // Starts hidden; FormShow() decides from the station settings whether it appears.
    Label_Hint->hide();

    // The entry index mirrors the mode: setUpSale() selects 0 and setUpRecharge() selects 1, so
    // the order of the entries matters.
    ComboBox_YE_WU_LEI_XING = named(new QComboBox(this), "ComboBox_YE_WU_LEI_XING");
    ComboBox_YE_WU_LEI_XING->addItems({QStringLiteral("0"), QStringLiteral("1")});
    ComboBox_YE_WU_LEI_XING->setCurrentIndex(0);
    ComboBox_YE_WU_LEI_XING->move(-400, -400);
    ComboBox_YE_WU_LEI_XING->hide();

    // Each call links only one pair, so the calls must run in this order to form a chain. Without
    // them Tab would follow the order of creation. A button that is hidden, such as BitBtn_Debt
    // without the right to sell on credit, is skipped.
    setTabOrder(Edit_YING_SHOU_JIN_E, Edit_XIAN_JIN_JIN_E);
    setTabOrder(Edit_XIAN_JIN_JIN_E, Edit_CHU_ZHI_KA_JIN_E);
    setTabOrder(Edit_CHU_ZHI_KA_JIN_E, Edit_XIN_YONG_KA_JIN_E);
    setTabOrder(Edit_XIN_YONG_KA_JIN_E, Edit_ZHAO_LING_JIN_E);
    setTabOrder(Edit_ZHAO_LING_JIN_E, BitBtn_OK);
    setTabOrder(BitBtn_OK, BitBtn_Debt);
    setTabOrder(BitBtn_Debt, BitBtn_Print_Order);
    setTabOrder(BitBtn_Print_Order, BitBtn_Cancel);
}
