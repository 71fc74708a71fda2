/*
 * Describes the gift card register as data and hands that description to RegisterWindow, which
 * this class extends without adding behaviour of its own. Spec fills one RegisterSpec with the
 * table, list columns, editor inputs, printouts and texts. The parts refer to each other by column
 * and input name, so a renamed column or input has to be changed everywhere it appears here. Label
 * printing is the one part given as code, and it passes the list's current row to GiftCardRules.
 */
#include "members/cards/Tform_gift_cards.h"

#include "core/db/Database.h"
#include "core/lists/TableQuery.h"
#include "members/cards/GiftCardRules.h"

// Static and free of any instance state, because the constructor calls it before the base class
// exists.
RegisterSpec Tform_gift_cards::Spec() {
    RegisterSpec s;
    s.formName = QStringLiteral("form_gift_cards");
    s.table = QStringLiteral("LI_PIN_KA_BIAO");
    // The key column and key input belong together: Edit_KA_HAO has to be among the inputs below
    // and be bound to KA_HAO.
    s.keyColumn = QStringLiteral("KA_HAO");
    s.keyInput = QStringLiteral("Edit_KA_HAO");
    s.listCaption = QStringLiteral("礼品卡列表");
    s.addCaption = QStringLiteral("添加礼品卡");
    s.editCaption = QStringLiteral("编辑礼品卡");
    s.emptyKeyMessage = QStringLiteral("礼品卡卡号不能为空。");
    s.duplicateMessage = QStringLiteral("礼品卡已存在，请重新输入。");
    // The fractions add up to 0.965, so raising one by more than 0.035 takes the sum past 1.
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("KA_HAO"), QStringLiteral("礼品卡号"), 0.455},
        {QStringLiteral("JIN_E"), QStringLiteral("金额"), 0.36, Qt::AlignCenter},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.1},
    };
    s.statusFields = {
        {QStringLiteral("礼品卡号："), QStringLiteral("KA_HAO")},
        {QStringLiteral("金额："), QStringLiteral("JIN_E"), RegisterStatusField::Amount},
        {QStringLiteral("创建时间："), QStringLiteral("SHI_JIAN")},
    };
    // Goes with the Posted mark on Edit_JIN_E below. If a card is opened at 100, a till spends 30
    // and the user types 150, the change of 50 is added to the 70 now stored, giving 120 and
    // keeping the till's sale.
    s.postedColumns = {QStringLiteral("JIN_E")};
    s.locatePrompt = QStringLiteral("请输入查找的礼品卡名称或金额：");
    s.locateColumns = {QStringLiteral("KA_HAO"), QStringLiteral("JIN_E")};
    s.exportFirstField = 0;
    s.report.file = QStringLiteral("gift_card.lrf");
    // Pairs of memo name and text. The bracketed parts such as [Page#] are passed on as they
    // stand, not filled in here.
    s.report.memos = {
        {QStringLiteral("Memo_KA_HAO"), QStringLiteral("卡号")},
        {QStringLiteral("Memo_JIN_E"), QStringLiteral("金额")},
        {QStringLiteral("Memo_BEI_ZHU"), QStringLiteral("备注")},
        {QStringLiteral("Memo_SHI_JIAN"), QStringLiteral("时间")},
        {QStringLiteral("MemoTitle"), QStringLiteral("礼品卡资料表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    s.report.amountMemos = {QStringLiteral("Memo_JIN_E_VALUE")};
    s.labels.file = QStringLiteral("Gift_Card_Label.lrf");
    s.labels.prompt = QStringLiteral("请输入要打印的礼品卡标签数量：");
    s.labels.emptyMessage = QStringLiteral("请添加要打印的礼品卡。");
    // Captures nothing and reads the list's current row when called, so the labels follow the
    // selection at that moment.
    s.labels.rows = [](const TableQuery& list, int count) {
        return GiftCardRules::Label_Rows(list.currentValue(QStringLiteral("KA_HAO")).toString(),
                                         toMoney(list.currentValue(QStringLiteral("JIN_E"))), count);
    };
    // The shortcut keys are spelled out inside these hints, so a changed key needs its text
    // changed too.
    s.toolButtons = {
        {QStringLiteral("SpeedButton_List"), QStringLiteral("点击此按钮，显示礼品卡列表。快捷键：Alt+L。")},
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("点击此按钮，添加新礼品卡信息。快捷键：Alt+A。")},
        {QStringLiteral("SpeedButton_Edit"),
         QStringLiteral("点击此按钮，编辑当前选择的礼品卡资料。快捷键：Alt+E。")},
        {QStringLiteral("SpeedButton_Delete"),
         QStringLiteral("点击此按钮，删除当前选择的礼品卡资料。快捷键：Alt+D。")},
        {QStringLiteral("SpeedButton_Print_Label"),
         QStringLiteral("点击此按钮，打印当前礼品卡标签，可在销售时用扫描枪扫描使用。快捷键：Alt+I。")},
        {QStringLiteral("SpeedButton_Locate"),
         QStringLiteral("点击此按钮了，在当前礼品卡列表中以礼品卡号查找定位指定礼品卡。快捷键：Alt+C。")},
        {QStringLiteral("SpeedButton_Search"),
         QStringLiteral("点击此按钮，在所有礼品卡资料中查询搜索礼品卡资料。快捷键：Alt+S。")},
        {QStringLiteral("SpeedButton_Sort"),
         QStringLiteral("点击此按钮，对当前礼品卡资料列表进行排序。快捷键：Alt+O。")},
        {QStringLiteral("SpeedButton_Print"),
         QStringLiteral("点击此按钮，打印当前礼品卡资料列表。快捷键：Alt+R。")},
        {QStringLiteral("SpeedButton_Export"),
         QStringLiteral("点击此按钮，导出当前礼品卡资料列表。快捷键：Alt+T。")},
        {QStringLiteral("SpeedButton_All"),
         QStringLiteral("点击此按钮，显示所有礼品卡资料。快捷键：Alt+X。")},
    };
    // The hints of the inputs below follow their order: the first offers no way back and the last
    // no way forward. Reordering the inputs means rewriting those sentences.
    s.groupBox = QStringLiteral("GroupBox_gift_cards");
    s.groupBoxTitle = QStringLiteral("礼品卡：");
    // Tills spend from the card meanwhile: an edit adds the change typed to the amount now.
    s.inputs = {
        {QStringLiteral("Edit_KA_HAO"), QStringLiteral("卡号："), QStringLiteral("KA_HAO"),
         RegisterInput::Text, true,
         QStringLiteral("在此输入或扫描礼品卡卡号。按Tab或Enter转到下一个输入框。")},
        {QStringLiteral("Edit_JIN_E"), QStringLiteral("金额："), QStringLiteral("JIN_E"),
         RegisterInput::Amount, true,
         QStringLiteral(
             "在此输入礼品卡卡内可用金额。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"),
         RegisterInput::Posted},
        {QStringLiteral("Edit_BEI_ZHU"), QStringLiteral("备注："), QStringLiteral("BEI_ZHU"),
         RegisterInput::Text, false, QStringLiteral("在此输入礼品卡备注。按Shift+Tab转到上一个输入框。")},
    };
    s.buttonHints = {
        {QStringLiteral("BitBtn_Save"),
         QStringLiteral("点此按钮，保存当前礼品卡信息，并返回礼品卡列表。快捷键：End。")},
        {QStringLiteral("BitBtn_Save_New"),
         QStringLiteral("点此按钮，保存当前礼品卡信息，并新增下一个礼品卡。快捷键：Insert。")},
        {QStringLiteral("BitBtn_Cancel"),
         QStringLiteral("点击此按钮，取消保存当前礼品卡信息，返回礼品卡列表。快捷键：Esc。")},
    };
    return s;
}

// The window adds no widgets or connections of its own; a change to this register normally belongs
// in Spec.
Tform_gift_cards::Tform_gift_cards(AppContext& context, QWidget* parent)
    : RegisterWindow(context, Spec(), nullptr, parent) {}
