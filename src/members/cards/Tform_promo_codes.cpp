/*
 * Describes the promo code register as data for RegisterWindow and adds one piece of live
 * behaviour. Spec names the table, columns, inputs, printouts and texts, and its label callback
 * passes the current row to PromoCodeRules. The constructor first lets the base build the window
 * from that description, then links the amount and rate inputs so that a number in one resets the
 * other. That link finds the inputs by the names given in Spec, so the names in both places have
 * to agree.
 */
#include "members/cards/Tform_promo_codes.h"

#include "core/lists/RegisterEditorPage.h"
#include "core/lists/TableQuery.h"
#include "members/cards/PromoCodeRules.h"

#include <QLineEdit>

// Static because its result is an argument to the base constructor, when no window object is ready
// yet.
RegisterSpec Tform_promo_codes::Spec() {
    RegisterSpec s;
    s.formName = QStringLiteral("form_promo_codes");
    s.table = QStringLiteral("YOU_HUI_MA_BIAO");
    // MING_CHENG is both the code's name and its key, and Edit_MING_CHENG among the inputs below
    // is bound to the same column.
    s.keyColumn = QStringLiteral("MING_CHENG");
    s.keyInput = QStringLiteral("Edit_MING_CHENG");
    s.listCaption = QStringLiteral("优惠码列表");
    s.addCaption = QStringLiteral("添加优惠码");
    s.editCaption = QStringLiteral("编辑优惠码");
    s.emptyKeyMessage = QStringLiteral("优惠码名称不能为空。");
    s.duplicateMessage = QStringLiteral("优惠码已存在，请重新输入。");
    // The fractions add up to 0.9666, which leaves little room to raise one without lowering
    // another.
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("MING_CHENG"), QStringLiteral("优惠码名称"), 0.3666},
        {QStringLiteral("TIAO_JIAN"), QStringLiteral("条件>="), 0.15, Qt::AlignCenter},
        {QStringLiteral("JIN_E"), QStringLiteral("优惠金额"), 0.15, Qt::AlignCenter},
        {QStringLiteral("ZHE_KOU_LV"), QStringLiteral("优惠折扣率%"), 0.15, Qt::AlignCenter},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.1},
    };
    using F = RegisterStatusField;
    // The rate is marked as a percentage and the condition and amount as amounts; the entries
    // without a mark keep the default kind.
    s.statusFields = {
        {QStringLiteral("优惠码名称："), QStringLiteral("MING_CHENG")},
        {QStringLiteral("优惠条件："), QStringLiteral("TIAO_JIAN"), F::Amount},
        {QStringLiteral("优惠金额："), QStringLiteral("JIN_E"), F::Amount},
        {QStringLiteral("优惠折扣："), QStringLiteral("ZHE_KOU_LV"), F::Percent},
        {QStringLiteral("创建时间："), QStringLiteral("SHI_JIAN")},
    };
    s.locatePrompt = QStringLiteral("请输入查找的优惠码名称或金额：");
    s.locateColumns = {QStringLiteral("MING_CHENG"), QStringLiteral("JIN_E")};
    s.exportFirstField = 1;
    s.report.file = QStringLiteral("promo_code.lrf");
    // These memos carry the headings and page texts; the number memos are separate ones, listed in
    // amountMemos with the ending _VALUE.
    s.report.memos = {
        {QStringLiteral("Memo_MING_CHENG"), QStringLiteral("名称")},
        {QStringLiteral("Memo_TIAO_JIAN"), QStringLiteral("条件")},
        {QStringLiteral("Memo_JIN_E"), QStringLiteral("金额")},
        {QStringLiteral("Memo_ZHE_KOU_LV"), QStringLiteral("折扣率")},
        {QStringLiteral("Memo_BEI_ZHU"), QStringLiteral("备注")},
        {QStringLiteral("Memo_SHI_JIAN"), QStringLiteral("时间")},
        {QStringLiteral("MemoTitle"), QStringLiteral("优惠码表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    s.report.amountMemos = {QStringLiteral("Memo_TIAO_JIAN_VALUE"), QStringLiteral("Memo_JIN_E_VALUE"),
                            QStringLiteral("Memo_ZHE_KOU_LV_VALUE")};
    s.labels.file = QStringLiteral("promo_code_label.lrf");
    s.labels.prompt = QStringLiteral("请输入要打印的优惠码标签数量：");
    s.labels.emptyMessage = QStringLiteral("请添加要打印的优惠码。");
    // Condition, amount and rate are passed on as raw variants, not as Money, so that Label_Rows
    // can still tell a null from a 0.
    s.labels.rows = [](const TableQuery& list, int count) {
        return PromoCodeRules::Label_Rows(list.currentValue(QStringLiteral("MING_CHENG")).toString(),
                                          list.currentValue(QStringLiteral("TIAO_JIAN")),
                                          list.currentValue(QStringLiteral("JIN_E")),
                                          list.currentValue(QStringLiteral("ZHE_KOU_LV")), count);
    };
    // Each hint names its shortcut key in plain text, so the wording has to follow when a key
    // changes.
    s.toolButtons = {
        {QStringLiteral("SpeedButton_List"), QStringLiteral("点击此按钮，显示优惠码列表。快捷键：Alt+L。")},
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("点击此按钮，添加新优惠码。快捷键：Alt+A。")},
        {QStringLiteral("SpeedButton_Edit"),
         QStringLiteral("点击此按钮，编辑当前选择的优惠码资料。快捷键：Alt+E。")},
        {QStringLiteral("SpeedButton_Delete"),
         QStringLiteral("点击此按钮，删除当前选择的优惠码资料。快捷键：Alt+D。")},
        {QStringLiteral("SpeedButton_Print_Label"),
         QStringLiteral("点击此按钮，打印当前选择的优惠码条码标签，以方便在销售时扫描使用。快捷键：Alt+I。")},
        {QStringLiteral("SpeedButton_Locate"),
         QStringLiteral("点击此按钮，在当前优惠码列表中根据优惠码名称查找定位优惠码。快捷键：Alt+C。")},
        {QStringLiteral("SpeedButton_Search"),
         QStringLiteral("点击此按钮，在所有优惠码资料中查询搜索优惠码资料。快捷键：Alt+S。")},
        {QStringLiteral("SpeedButton_Sort"),
         QStringLiteral("点击此按钮，对当前优惠码资料列表进行排序。快捷键：Alt+O。")},
        {QStringLiteral("SpeedButton_Print"),
         QStringLiteral("点击此按钮，打印当前优惠码资料列表。快捷键：Alt+R。")},
        {QStringLiteral("SpeedButton_Export"),
         QStringLiteral("点击此按钮，导出当前优惠码资料列表。快捷键：Alt+T。")},
        {QStringLiteral("SpeedButton_All"),
         QStringLiteral("点击此按钮，显示全部优惠码资料。快捷键：Alt+X。")},
    };
    s.groupBox = QStringLiteral("GroupBox_promo_codes");
    s.groupBoxTitle = QStringLiteral("优惠码：");
    // An emptied amount input leaves its column as stored.
    const auto amount = RegisterInput::Amount;
    // Since a blank input is skipped on saving, removing a stored value takes a typed 0. This is
    // also why the linked input is set to "0.00" and not emptied: if it were blank, the old rate
    // would stay stored beside a new amount.
    const auto notBlank = RegisterInput::WhenNotBlank;
    // No input here is marked Posted, unlike the gift card amount. The hints follow the order of
    // the entries, with no way back from the first and no way forward from the last.
    s.inputs = {
        {QStringLiteral("Edit_MING_CHENG"), QStringLiteral("优惠码名称："), QStringLiteral("MING_CHENG"),
         RegisterInput::Text, true,
         QStringLiteral("在此处输入或扫描优惠码名称。按Tab或Enter键转到下一个输入框。")},
        {QStringLiteral("Edit_TIAO_JIAN"), QStringLiteral("优惠条件>=："), QStringLiteral("TIAO_JIAN"),
         amount, true,
         QStringLiteral(
             "在此输入优惠条件，如果要满100元进行优惠，就输入100。如果不管购买多少都进行优惠，就输入0。"
             "按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"),
         notBlank},
        {QStringLiteral("Edit_JIN_E"), QStringLiteral("优惠金额："), QStringLiteral("JIN_E"), amount, true,
         QStringLiteral("在此输入优惠金额。输入后，优惠折扣将自动设为0，不再起作用。"
                        "按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"),
         notBlank},
        {QStringLiteral("Edit_ZHE_KOU_LV"), QStringLiteral("折扣率%："), QStringLiteral("ZHE_KOU_LV"), amount,
         true,
         QStringLiteral(
             "在此输入优惠折扣。输入后，优惠金额将自动设为0，不再起作用。按Shift+Tab转到上一个输入框。"),
         notBlank},
        {QStringLiteral("Edit_BEI_ZHU"), QStringLiteral("备注："), QStringLiteral("BEI_ZHU"),
         RegisterInput::Text, false, QStringLiteral("在此输入优惠码备注信息。按Shift+Tab转到上一个输入框。")},
    };
    s.buttonHints = {
        {QStringLiteral("BitBtn_Save"),
         QStringLiteral("点击此按钮，保存当前优惠码信息，并返回优惠码列表。快捷键：End。")},
        {QStringLiteral("BitBtn_Save_New"),
         QStringLiteral("点击此按钮，保存当前优惠码信息，并新增下一个优惠码。快捷键：Insert。")},
        {QStringLiteral("BitBtn_Cancel"),
         QStringLiteral("点击此按钮，取消保存当前优惠码信息，并返回优惠码列表。快捷键：Esc。")},
    };
    return s;
}

// The base constructor has to finish first, since the inputs looked up here come from the editor
// it sets up.
Tform_promo_codes::Tform_promo_codes(AppContext& context, QWidget* parent)
    : RegisterWindow(context, Spec(), nullptr, parent) {
    // An amount off and a rate off exclude each other: typing one drops the other to 0.00.
    QLineEdit* amount = editor()->edit(QStringLiteral("Edit_JIN_E"));
    QLineEdit* rate = editor()->edit(QStringLiteral("Edit_ZHE_KOU_LV"));
    // Runs twice, once for each direction, so both inputs follow the same rule. Typing "0.5" over
    // an empty amount leaves the rate alone at "0" and resets it once the text reads 0.5.
    for (auto [typed, other] : {std::pair{amount, rate}, std::pair{rate, amount}}) {
        // The other input is the connection's context object, so the connection ends when that
        // input is destroyed and the captured pointer is not used after that. The signal
        // textChanged also fires for setText, so each reset comes back through the opposite
        // connection.
        connect(typed, &QLineEdit::textChanged, other, [other](const QString& text) {
            // With a rate of 10, typing 5 as the amount sets the rate to "0.00". That change calls
            // the opposite handler, which sees 0, returns the amount's own text "5" and so ends
            // the exchange.
            const QString after = PromoCodeRules::Other_Input_After_Change(text, other->text());
            // On that return call the other input is the one being typed in. Skipping an equal
            // text matters there, because setText would move the cursor to the end and clear the
            // undo history.
            if (after != other->text())
                other->setText(after);
        });
    }
}
