/*
 * Holds the fixed catalogue of employee rights and the two conversions between a record's birthday
 * parts and the stored text. The catalogue ties a database column to a check box caption, a grid
 * place and the handling of NULL or absent columns; EmployeeStore walks the same list when it
 * loads and saves rights. The birthday methods leave the text format to BirthdayText and decide
 * only which fields of the record change.
 */
#include "core/employees/EmployeeRecord.h"

#include "core/logic/BirthdayText.h"

namespace {

// Wraps the name of a right in the shared help sentence, whose key hints point both forward and
// back.
QString boxHelp(const QString& right) {
    return QStringLiteral("点击选中此复选框，则当前员工具有") + right +
           QStringLiteral("；反之，则没有此权限。按Tab或Enter转到下一个复选框,按Shift+Tab转到上一个复选框。");
}

}  // namespace

const QVector<EmployeeRight>& Employee_Rights() {
    // Built on the first call and kept for the rest of the program, so references to the entries
    // stay valid.
    static const QVector<EmployeeRight> rights = [] {
        QVector<EmployeeRight> r;
        auto add = [&r](const char* column, const char16_t* caption, int row, int side, QString help,
                        bool nullChecked = false, bool optional = false) {
            r.append({QString::fromLatin1(column), QString::fromUtf16(caption), row, side, std::move(help),
                      nullChecked, optional});
        };
        // Has its own help text because the first box has no earlier one to go back to.
        add("Q_XIAO_SHOU_KAI_DAN", u"销售开单", 0, 0,
            QStringLiteral("点击选中此复选框，则当前员工具有零售开单权限；反之，则没有此权限。按Tab或Enter转"
                           "到下一个复选框。"));
        add("Q_TUI_HUO_HUAN_HUO", u"退货换货", 0, 1, boxHelp(QStringLiteral("退货换货权限")));
        add("Q_XIU_GAI_JIA_GE", u"修改价格", 1, 0, boxHelp(QStringLiteral("修改销售商品价格的权限")));
        add("Q_XIU_GAI_ZHE_KOU", u"修改折扣", 1, 1, boxHelp(QStringLiteral("修改销售商品折扣的权限")));
        add("Q_XIU_GAI_SHU_LIANG", u"修改数量", 2, 0, boxHelp(QStringLiteral("修改销售商品数量的权限")));
        add("Q_SHE_WEI_ZENG_PIN", u"设为赠品", 2, 1, boxHelp(QStringLiteral("修改销售商品为赠品的权限")));
        // List order and grid place are independent: rows 5 to 8 are listed before row 3.
        add("Q_SHANG_PIN_GUAN_LI", u"商品管理", 5, 0, boxHelp(QStringLiteral("商品管理权限")));
        add("Q_HUI_YUAN_GUAN_LI", u"会员管理", 5, 1, boxHelp(QStringLiteral("会员管理权限")));
        add("Q_YUAN_GONG_GUAN_LI", u"员工管理", 6, 0, boxHelp(QStringLiteral("员工管理权限")));
        add("Q_JIN_HUO_GUAN_LI", u"进货管理", 6, 1, boxHelp(QStringLiteral("进货管理权限")));
        add("Q_GONG_YING_SHANG_GUAN_LI", u"供应商管理", 7, 0, boxHelp(QStringLiteral("供应商管理权限")));
        add("Q_SHU_XING_GUAN_LI", u"属性管理", 7, 1, boxHelp(QStringLiteral("属性管理权限")));
        add("Q_YOU_HUI_MA_GUAN_LI", u"优惠码管理", 8, 0, QString());
        add("Q_LI_PIN_KA_GUAN_LI", u"礼品卡管理", 8, 1, QString());
        add("Q_MEI_RI_MING_XI", u"每日明细", 3, 0, boxHelp(QStringLiteral("查看每日明细的权限")));
        add("Q_CHONG_JI_CHA_XUN", u"统计查询", 3, 1, boxHelp(QStringLiteral("查看统计查询报表的权限")));
        add("Q_SHU_JU_BEI_FEN", u"数据备份", 10, 0, boxHelp(QStringLiteral("数据备份的权限")));
        add("Q_SHU_JU_HUAN_YUAN", u"数据还原", 10, 1, boxHelp(QStringLiteral("数据还原的权限")));
        add("Q_SHU_JU_CHU_SHI_HUA", u"数据初始化", 11, 0, boxHelp(QStringLiteral("数据初始化的权限")));
        add("Q_XI_TONG_SHE_ZHI", u"系统设置", 11, 1, boxHelp(QStringLiteral("系统设置的权限")));
        // Row -1 only hides the box; the right is still loaded and saved like the others.
        add("Q_RUAN_JIAN_SHENG_JI", u"软件升级", -1, 0,
            QStringLiteral("点击选中此复选框，则当前员工具有查看软件升级的权限；反之，则没有此权限。按Shift+"
                           "Tab转到上一个复选框。"));
        add("Q_XIAO_SHOU_QIAN_ZHANG", u"销售欠账", -1, 1, QString());
        add("Q_KU_CUN_YI_DONG", u"库存异动", -1, 0, QString());
        add("Q_SHUI_LV_GUAN_LI", u"税率管理", -1, 1, QString());
        add("Q_SHANG_PIN_MIAN_SHUI", u"商品免税", -1, 1, QString());
        // The last argument makes a NULL column show checked. With the entries below, 26 boxes
        // fill rows 0 to 12 on both sides and 7 stay hidden.
        add("Q_SHOU_YIN_JIAO_BAN", u"收银交班", 9, 0, QString(), true);
        // The final true marks the column as optional, so saving first asks whether the database
        // has it.
        add("Q_SHOU_ZHI_JI_LU", u"收支记录", -1, 0, QString(), false, true);
        add("Q_DIAN_PU_RI_JI", u"店铺日记", -1, 0, QString(), false, true);
        add("Q_QIAN_ZHANG_XIAO_SHOU", u"欠账销售", 4, 0, QString(), true);
        add("Q_YING_SHOU_GUAN_LI", u"应收管理", 4, 1, QString(), true);
        add("Q_JIAO_BAN_GUAN_LI", u"交班管理", 9, 1, QString(), true);
        add("Q_XIU_GAI_ZONG_JI", u"修改合计", 12, 0, boxHelp(QStringLiteral("修改总计权限")), true);
        add("Q_KU_CUN_PAN_DIAN", u"库存盘点", 12, 1, QString(), true);
        return r;
    }();
    return rights;
}

std::optional<QString> EmployeeRecord::birthdayText() const {
    return BirthdayText::Compose_Birthday(birthMonth, birthDay, lunarBirthday);
}

void EmployeeRecord::setBirthdayFrom(const QString& stored) {
    const BirthdayText::Birthday b = BirthdayText::Parse_Birthday(stored);
    birthMonth = b.month;
    birthDay = b.day;
    // A blank stored text says nothing about the calendar, so the flag already in the record
    // stays, while month and day are replaced regardless.
    if (!stored.trimmed().isEmpty())
        lunarBirthday = b.lunar;
}
