/*
 * Describes how members are shown: the grid's columns, the status line's fields and the rows
 * behind card labels. Nothing here reads the database; the caller says whether the opening date
 * exists. Column widths and alignment depend on position, so the order of the field table matters
 * as much as its content.
 */
#include "members/store/MemberList.h"

namespace MemberList {

// Builds the list from the table first, then sets widths and alignment by index. A column inserted
// in the middle shifts the rules of those after it, so the index tests below must move with it.
QVector<RegisterColumn> Member_Columns(bool withOpeningDate) {
    static const std::pair<const char*, const char*> fields[] = {
        {"ID", "序号"},
        {"KA_HAO", "会员卡号"},
        {"XING_MING", "会员姓名"},
        {"XING_BIE", "性别"},
        {"SHENG_RI", "生日"},
        {"LEI_XING", "级别"},
        {"MI_MA", "密码"},
        {"JI_FEN_BI", "积分比"},
        {"ZHE_KOU_LV", "折扣%"},
        {"XIAO_FEI_CI_SHU", "消费次数"},
        {"XIAO_FEI_SHU_LIANG", "消费数量"},
        {"XIAO_FEI_JIN_E", "消费金额"},
        {"JI_FEN", "当前积分"},
        {"JIN_E", "账户余额"},
        {"CI_SHU", "可用次数"},
        {"XIAO_FEI_RI_QI", "上次消费"},
        {"DIAN_HUA", "电话"},
        {"YOU_XIANG", "邮箱"},
        {"DI_ZHI", "地址"},
        {"BEI_ZHU", "备注"},
        {"SHI_JIAN", "创建时间"},
        {"KAI_KA_RI_QI", "开卡日期"},
    };
    QVector<RegisterColumn> columns;
    for (const auto& [field, title] : fields) {
        // Compares the characters; == on two const char pointers would compare addresses.
        if (!withOpeningDate && qstrcmp(field, "KAI_KA_RI_QI") == 0)
            continue;
        columns.push_back({QString::fromLatin1(field), QString::fromUtf8(title)});
    }
    const int count = int(columns.size());
    for (int i = 0; i < count; ++i) {
        RegisterColumn& c = columns[i];
        if (i == 0)
            c.widthShare = 0.05;
        else if (i == 1 || i == 3 || i == 4 || i == 15)
            c.widthShare = 0.08;
        else if (i == 2)
            c.widthShare = 0.085;
        else if (i <= 14)
            c.widthShare = 0.06;
        else if (i <= 18)
            c.widthShare = 0.1;
        // Counted from the end, so it overrides the width set above. With the opening date there
        // are 22 columns and index 19, the note, gets 0.2; without it there are 21 and index 18,
        // the address, gets 0.2 in place of 0.1.
        if (i == count - 3)
            c.widthShare = 0.2;
        if (i == count - 1)
            c.widthShare = 0.15;
        // Indexes 7 to 14 run from JI_FEN_BI to CI_SHU, the numeric columns.
        if (i == 0)
            c.alignment = Qt::AlignCenter;
        else if (i >= 7 && i <= 14)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    return columns;
}

QVector<RegisterStatusField> Status_Fields() {
    using F = RegisterStatusField;
    return {
        {QStringLiteral("卡号："), QStringLiteral("KA_HAO")},
        {QStringLiteral("姓名："), QStringLiteral("XING_MING")},
        {QStringLiteral("总次数："), QStringLiteral("XIAO_FEI_CI_SHU"), F::Amount},
        {QStringLiteral("总数量："), QStringLiteral("XIAO_FEI_SHU_LIANG"), F::Amount},
        {QStringLiteral("总金额："), QStringLiteral("XIAO_FEI_JIN_E"), F::Amount},
        {QStringLiteral("总积分："), QStringLiteral("JI_FEN"), F::Amount},
        {QStringLiteral("卡内余额："), QStringLiteral("JIN_E"), F::Amount},
        {QStringLiteral("可用次数："), QStringLiteral("CI_SHU"), F::Amount},
        {QStringLiteral("上次消费："), QStringLiteral("XIAO_FEI_RI_QI")},
        {QStringLiteral("备注："), QStringLiteral("BEI_ZHU")},
    };
}

// Values follow the field order given to Text_Fields, name before card. A count of 0 or less gives
// a dataset that has the fields but no rows.
MemDataset Label_Rows(const QString& name, const QString& card, int count) {
    MemDataset rows(Text_Fields({QStringLiteral("XING_MING"), QStringLiteral("KA_HAO")}));
    for (int i = 0; i < count; ++i)
        rows.appendRow({name, card});
    return rows;
}

}  // namespace MemberList
