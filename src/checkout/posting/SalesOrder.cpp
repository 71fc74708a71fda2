/*
 * Builds the memo texts of one sales order as ordered pairs of memo name and text. It only reads
 * the values it is given and keeps no state. Some fields join label and value in one memo, others
 * split them over two, the second name ending in 1.
 */
#include "checkout/posting/SalesOrder.h"

#include "core/base/AmountInCapitals.h"

QList<QPair<QString, QString>> Sales_Order_Memos(const SalesOrderValues& v) {
    // With a member looked up, the name is added only while the card box holds more than blanks;
    // without one, the trimmed card text stands in. A blank card box thus leaves the bare label in
    // either case.
    QString customer = QStringLiteral(" 客户名称：");
    if (v.memberName) {
        if (!v.cardBox.trimmed().isEmpty())
            customer += *v.memberName;
    } else {
        customer += v.cardBox.trimmed();
    }
    auto m = [](const char* name, const QString& text) { return qMakePair(QString::fromLatin1(name), text); };
    // Both total memos start from the same v.total text, so words and figures cannot come from
    // different amounts.
    return {
        m("Memo_TIAO_MA", QStringLiteral("编码")),
        m("Memo_PIN_MING", QStringLiteral("商品全称")),
        m("Memo_DAN_WEI", QStringLiteral("单位")),
        m("Memo_SHOU_JIA", QStringLiteral("单价")),
        m("Memo_SHU_LIANG", QStringLiteral("数量")),
        m("Memo_JIN_E", QStringLiteral("金额")),
        m("Memo_BAI_LIAN", QStringLiteral("白联：财务")),
        m("Memo_HONG_LIAN", QStringLiteral("红联：客户")),
        m("Memo_CHU_HUO_CANG_KU", QStringLiteral(" 出货门店：") + v.companyName),
        m("Memo_DAN_JU_BIAN_HAO", QStringLiteral(" 单据编号：") + QString::number(v.documentNumber)),
        m("Memo_KE_HU_MING_CHENG", customer),
        m("Memo_GONG_HUO_RI_QI", QStringLiteral(" 供货日期：") + v.saleDate),
        m("Memo_GONG_HUO_DAN_WEI", QStringLiteral("供货单位：")),
        m("Memo_GONG_HUO_DAN_WEI1", v.companyName.trimmed()),
        m("Memo_JING_SHOU_REN", QStringLiteral("经手人：")),
        m("Memo_JING_SHOU_REN1", v.cashier.trimmed()),
        m("Memo_DI_ZHI", QStringLiteral("地址：")),
        m("Memo_DI_ZHI1", v.companyAddress.trimmed()),
        m("Memo_DIAN_HUA", QStringLiteral("电话：")),
        m("Memo_DIAN_HUA1", v.companyPhone.trimmed()),
        m("Memo_DA_XIE", QStringLiteral(" 合计(大写)：") + Amount_In_Capitals(v.total)),
        m("Memo_XIAO_XIE", QStringLiteral(" 合计(小写)：") + v.total),
        m("Memo_XIN_XI", v.receiptMessage),
        m("Memo_Title", v.companyName + QStringLiteral("销售单")),
    };
}
