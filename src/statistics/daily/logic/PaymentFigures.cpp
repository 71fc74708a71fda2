/*
 * Reads the takings figures with a single aggregate select over ZHI_FU_BIAO. figuresSelect puts
 * each sum at the position of its Figure value and Read takes it back from there, so the enum's
 * order ties the two together. Edits is a separate table that names its figure in each entry.
 */
#include "statistics/daily/logic/PaymentFigures.h"

#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace PaymentFigures {

// Built on the first call and kept for the program's life, so the reference stays valid.
const QVector<Edit>& Edits() {
    static const QVector<Edit> edits{
        {Cash_Received, "Edit_Cash_Amount", u"总收现金：", true,
         u"此外显示当前收现总金额，包含销售商品和会员充值，不包含会员储值卡消费。"},
        {Cash_Sales, "Edit_XIAN_JIN_JIN_E", u"现金金额：", true, u"此外显示当前商品销售中现金收入金额。"},
        {Credit_Card, "Edit_XIN_YONG_KA_JIN_E", u"信用卡金额：", true,
         u"此外显示当前商品销售中信用卡收入金额。"},
        {Debit_Card, "Edit_JIE_JI_KA_JIN_E", u"借记卡金额：", false,
         u"此外显示当前商品销售中借记卡收入金额。"},
        {Gift_Card, "Edit_LI_PIN_KA_JIN_E", u"礼品卡金额：", false,
         u"此外显示当前商品销售中礼品卡收入金额。"},
        {Cheque, "Edit_ZHI_PIAO_JIN_E", u"支票金额：", false, u"此外显示当前商品销售中支票收入金额。"},
        {Electronic_Account, "Edit_DIAN_ZI_ZHANG_HU_JIN_E", u"电子账户金额：", false,
         u"此外显示当前商品销售中电子账户收入金额。"},
        {Recharge_Cash, "Edit_CHONG_ZHI_JIN_E", u"充值收现：", true,
         u"此外显示当前会员充值中的现金收入金额。"},
        {Stored_Value, "Edit_CHU_ZHI_KA_JIN_E", u"会员卡金额：", true,
         u"此外显示当前商品销售中会员储值卡收入金额。"},
    };
    return edits;
}

namespace {

// Each figure's own statement taken as one column of a single pass: its sum over the rows
// its condition takes (a condition that is not true leaves the row out, as its WHERE did).
QString sumOf(const QString& condition, const QString& value) {
    // Without an ELSE a row left out yields NULL, which SUM ignores; with no row taken the sum
    // itself is NULL.
    return u"SUM(CASE WHEN "_s + condition + u" THEN "_s + value + u" END)"_s;
}

QString figuresSelect() {
    const QString cash = u"XIAN_JIN_JIN_E<>0"_s;
    auto sale = [](const QString& condition) -> QString { return condition + u" AND YE_WU_LEI_XING=0"_s; };
    QStringList columns(Figure_Count);
    // No test of YE_WU_LEI_XING here, so sales and recharges both count: cash 100 with change 20
    // and cash 50 with change 0 give 150 - 20 = 130.
    columns[Cash_Received] = sumOf(cash, u"XIAN_JIN_JIN_E"_s) + u"-"_s + sumOf(cash, u"ZHAO_LING_JIN_E"_s);
    columns[Cash_Sales] = sumOf(sale(cash), u"XIAN_JIN_JIN_E-ZHAO_LING_JIN_E"_s);
    columns[Credit_Card] = sumOf(sale(u"XIN_YONG_KA_JIN_E<>0"_s), u"XIN_YONG_KA_JIN_E"_s);
    columns[Debit_Card] = sumOf(sale(u"JIE_JI_KA_JIN_E<>0"_s), u"JIE_JI_KA_JIN_E"_s);
    columns[Gift_Card] = sumOf(sale(u"LI_PIN_KA_JIN_E<>0"_s), u"LI_PIN_KA_JIN_E"_s);
    columns[Cheque] = sumOf(sale(u"ZHI_PIAO_JIN_E<>0"_s), u"ZHI_PIAO_JIN_E"_s);
    columns[Electronic_Account] = sumOf(sale(u"DIAN_ZI_ZHANG_HU_JIN_E<>0"_s), u"DIAN_ZI_ZHANG_HU_JIN_E"_s);
    columns[Recharge_Cash] = sumOf(cash + u" AND YE_WU_LEI_XING=1"_s, u"YING_SHOU_JIN_E"_s);
    // The change comes off row by row: stored value 80 with change 5 adds 75.
    columns[Stored_Value] = sumOf(sale(u"CHU_ZHI_KA_JIN_E<>0"_s), u"CHU_ZHI_KA_JIN_E-ZHAO_LING_JIN_E"_s);
    return u"select "_s + columns.join(u',') + u" from ZHI_FU_BIAO"_s;
}

}  // namespace

Figures Read(const Database& db, const SearchClauses::Statement& where) {
    Figures f;
    // The WHERE text is appended as it stands, so it must bring its own leading blank. An
    // aggregate without GROUP BY gives one row even when nothing matches.
    const QVariantList row = db.rows(figuresSelect() + where.where, where.values, Figure_Count).value(0);
    for (int i = 0; i < Figure_Count; ++i)
        f.values[i] = toMoney(row.value(i));
    return f;
}

}  // namespace PaymentFigures
