/*
 * Turns the texts of the window's controls and the fields of dataset rows into finished texts:
 * statements, a member message, status lines and the memo lists of the printouts. Control texts
 * are fetched by component name through the callback the caller passes, and row fields go through
 * one shared formatter, so the status lines show a value alike. Nothing is printed or stored here;
 * a printout is returned as a report file name with the memo texts to set in it.
 */
#include "statistics/daily/logic/DailyTexts.h"

#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace DailyTexts {

namespace {

const QString Crlf = u"\r\n"_s;

// A caption and its text joined, as the statement and the printouts show a total.
QString pair(const Shown& shown, const QString& label, const QString& edit) {
    return shown(label) + shown(edit);
}

// Lines 1 to 25 of the day statement.
QStringList statementLines(const Shown& shown) {
    // Builds both component names from one stem: "Orders_Count" reads Label_Orders_Count and
    // Edit_Orders_Count. The sales tax below is spelled out because its label is named with a
    // small "tax" and its edit with a capital "Tax", which one stem can't give.
    auto total = [&](const char* name) {
        const QString n = QString::fromLatin1(name);
        return pair(shown, u"Label_"_s + n, u"Edit_"_s + n);
    };
    return {u"销售明细 "_s,
            Separator,
            shown(u"Label_Date"_s) + shown(u"DateEdit_Min"_s) + u'-' + shown(u"DateEdit_Max"_s),
            Separator,
            u"店铺名称: "_s + shown(u"ComboBox_Company_Name"_s),
            u"收 银 台: "_s + shown(u"ComboBox_Cashier_ID"_s),
            u"收 银 员: "_s + shown(u"ComboBox_Cashier"_s),
            u"销 售 员: "_s + shown(u"ComboBox_Salesman"_s),
            Separator,
            total("Orders_Count"),
            total("Sales_Quantity"),
            Separator,
            total("Sales_Amount"),
            pair(shown, u"Label_Sales_tax"_s, u"Edit_Sales_Tax"_s),
            total("Sales_Shipping"),
            Separator,
            total("Total_Amount"),
            total("XIN_YONG_KA_JIN_E"),
            total("CHU_ZHI_KA_JIN_E"),
            total("XIAN_JIN_JIN_E"),
            total("CHONG_ZHI_JIN_E"),
            total("Cash_Amount"),
            Separator,
            QString(),
            u"签字："_s};
}

QString fieldText(const Dataset& rows, int row, const QString& field) {
    return Plain_Text(rows, row, field);
}

// A column the dataset lacks counts as zero. The row is not checked here, unlike in Plain_Text, so
// the caller must pass one that exists.
Money amountOf(const Dataset& rows, int row, const QString& field) {
    const int f = rows.fieldIndex(field);
    return f < 0 ? Money() : toMoney(rows.value(row, f));
}

// The suffix picks the set of totals controls: "2" for all lines, "1" for one receipt's lines,
// empty for the receipts list. With "1" the count is read from Label_Orders_Count1 and
// Edit_Orders_Count1. The dates have no suffix, as the lists share them. Texts in square brackets
// are passed on literally; nothing here fills them in.
QVector<Memo> listMemos(const Shown& shown, const QString& suffix) {
    auto total = [&](const char* memo, const char* name) {
        const QString n = QString::fromLatin1(name) + suffix;
        return Memo{QString::fromLatin1(memo), pair(shown, u"Label_"_s + n, u"Edit_"_s + n)};
    };
    return {{u"Memo_RI_QI_FAN_WEI"_s,
             u"销售日期："_s + shown(u"DateEdit_Min"_s) + u" - "_s + shown(u"DateEdit_Max"_s)},
            total("Memo_XIAO_SHOU_DAN_SHU", "Orders_Count"),
            total("Memo_XIAO_SHOU_SHU_LIANG", "Sales_Quantity"),
            total("Memo_XIAO_SHOU_JIN_E", "Sales_Amount"),
            total("Memo_YUN_FEI_JIN_E", "Sales_Shipping"),
            total("Memo_HE_JI_JIN_E", "Total_Amount"),
            {u"MemoPage"_s, u"第 [Page#] 页  共 [TOTALPAGES] 页"_s},
            {u"MemoDateTime"_s, u"时间: [Date] [Time]"_s}};
}

QVector<Memo> lineHeadings() {
    return {{u"Memo_TIAO_MA"_s, u"条码"_s},  {u"Memo_PIN_MING"_s, u"品名"_s},  {u"Memo_LEI_BIE"_s, u"类别"_s},
            {u"Memo_SHOU_JIA"_s, u"售价"_s}, {u"Memo_SHU_LIANG"_s, u"数量"_s}, {u"Memo_JIN_E"_s, u"金额"_s},
            {u"Memo_RI_QI"_s, u"日期"_s}};
}

const QStringList Line_Value_Memos{u"Memo_SHU_LIANG_VALUE"_s, u"Memo_JIN_E_VALUE"_s,
                                   u"Memo_SHOU_JIA_VALUE"_s};

}  // namespace

// Adds three empty lines and the "." to the 25 lines, which makes 29. Joining puts a break only
// between lines, so the last one gets its own at the end.
QString Day_Statement(const Shown& shown) {
    QStringList lines = statementLines(shown);
    lines << QString() << QString() << QString() << u"."_s;
    return lines.join(Crlf) + Crlf;
}

QString Print_All_Summary(const Shown& shown) {
    // The statement's lines without the empty one before the signature, after two empty lines.
    QStringList lines = statementLines(shown);
    // The two removals take off the signature and then the empty line before it; the signature is
    // put back next. This relies on those two being the last entries of statementLines, so a line
    // added after them there would break it.
    lines.removeLast();
    lines.removeLast();
    lines << u"签字："_s << QString() << QString() << u"."_s;
    // Its lines are parted by a lone carriage return, which the printers take as a line end.
    return Crlf + Crlf + lines.join(u'\r');
}

QString Plain_Text(const Dataset& rows, int row, const QString& field) {
    const int f = rows.fieldIndex(field);
    // A missing column, a row out of range and a NULL value all give an empty text, so callers can
    // ask for a field without testing for it first.
    if (f < 0 || row < 0 || row >= rows.rowCount())
        return QString();
    const QVariant v = rows.value(row, f);
    if (!v.isValid() || v.isNull())
        return QString();
    // The kind of the field, not the type of the stored value, decides the format. Kinds without a
    // case of their own go to the general conversion.
    switch (rows.field(f).kind) {
        case FieldKind::Currency:
            return toMoney(v).toPlainString();
        case FieldKind::Date:
            return v.toDate().toString(Formats::Short_Date);
        case FieldKind::DateTime:
            return v.toDateTime().toString(Formats::Date_Time);
        default:
            return fieldToText(rows.field(f).kind, v);
    }
}

QString Member_Information(const Dataset& m, int row) {
    auto text = [&](const char* field) { return fieldText(m, row, QString::fromLatin1(field)); };
    // Counts such as the number of visits go through the money type too and show two decimals: 3
    // reads 3.00. The texts above stay empty when NULL, while these show a zero.
    auto amount = [&](const char* field) { return amountOf(m, row, QString::fromLatin1(field)).toString(2); };
    const QStringList lines{u"姓名: "_s + text("XING_MING"),
                            u"性别: "_s + text("XING_BIE"),
                            u"电话: "_s + text("DIAN_HUA"),
                            u"等级: "_s + text("LEI_XING"),
                            u"生日: "_s + text("SHENG_RI"),
                            u"次数: "_s + amount("XIAO_FEI_CI_SHU"),
                            u"数量: "_s + amount("XIAO_FEI_SHU_LIANG"),
                            u"金额: "_s + amount("XIAO_FEI_JIN_E"),
                            u"积分: "_s + amount("JI_FEN"),
                            u"账户余额: "_s + amount("JIN_E"),
                            u"可用次数: "_s + amount("CI_SHU")};
    // Two line ends between entries leave an empty line after each but the last.
    return lines.join(Crlf + Crlf);
}

QString Receipt_Status(const Dataset& rows, int row) {
    auto t = [&](const char* f) { return fieldText(rows, row, QString::fromLatin1(f)); };
    return u"小票流水号："_s + t("LIU_SHUI_HAO") + u"  会员卡号："_s + t("HUI_YUAN_KA_HAO") + u"  数量："_s +
           t("SHU_LIANG") + u"  金额："_s + t("SHI_SHOU_JIN_E") + u"  日期："_s + t("RI_QI");
}

// The row picks the record in the dataset, while the position is just the number shown as 序号.
// Nothing ties the two together here, so the caller must pass values that belong to the same line.
QString Line_Status(const Dataset& rows, int row, qint64 position) {
    auto t = [&](const char* f) { return fieldText(rows, row, QString::fromLatin1(f)); };
    return u"  序号："_s + QString::number(position) + u"    条码："_s + t("TIAO_MA") + u"  品名："_s +
           t("PIN_MING") + u"  售价："_s + t("SHOU_JIA") + u"  数量："_s + t("SHU_LIANG") + u"  金额："_s +
           t("SHI_SHOU_JIN_E") + u"  收银台："_s + t("SHOU_YIN_TAI") + u"  收银员："_s + t("SHOU_YIN_YUAN") +
           u"  销售员："_s + t("XIAO_SHOU_YUAN") + u"  日期："_s + t("RI_QI");
}

Printout All_Lines_Report(const Shown& shown, bool profitShown) {
    Printout p{u"day_sales_detial1.lrf"_s, u"。"_s, lineHeadings() + listMemos(shown, u"2"_s),
               Line_Value_Memos};
    // With the profit hidden, the caption still prints but six asterisks take the place of the
    // figure, and the edit is not read at all. The cost amount is masked along with profit and
    // rate, since cost and sales amount together would give the profit away.
    auto profit = [&](const char* memo, const char* name) {
        const QString n = QString::fromLatin1(name);
        return Memo{QString::fromLatin1(memo),
                    shown(u"Label_"_s + n) + (profitShown ? shown(u"Edit_"_s + n) : u"******"_s)};
    };
    p.memos << profit("Memo_Cost_Amount", "Cost_Amount2") << profit("Memo_Profit_Amount", "Profit_Amount2")
            << profit("Memo_Profit_Rate", "Profit_Rate2") << Memo{u"Memo_Title"_s, u"销售单详情表"_s};
    return p;
}

// The totals come from the controls with suffix "1", so they must show the same receipt as the
// number passed for the title.
Printout Receipt_Lines_Report(const Shown& shown, const QString& receipt) {
    Printout p{u"day_sales_detial.lrf"_s, u"。"_s, lineHeadings() + listMemos(shown, u"1"_s),
               Line_Value_Memos};
    p.memos << Memo{u"Memo_Title"_s, u"每日销售单详情表 (单号："_s + receipt + u')'};
    return p;
}

Printout Receipts_Report(const Shown& shown) {
    // Differs from the line reports in two ways: the text after the file name is set to empty
    // instead of "。", and the money format goes to the points column rather than to a unit price.
    Printout p{u"day_sales_group.lrf"_s,
               QString(),
               {},
               {u"Memo_SHU_LIANG_VALUE"_s, u"Memo_JIN_E_VALUE"_s, u"Memo_JI_FEN_VALUE"_s}};
    p.memos = {{u"Memo_LIU_SHUI_HAO"_s, u"流水号"_s},   {u"Memo_HUI_YUAN_KA_HAO"_s, u"会员卡号"_s},
               {u"Memo_SHU_LIANG"_s, u"数量"_s},        {u"Memo_JIN_E"_s, u"金额"_s},
               {u"Memo_JI_FEN"_s, u"积分"_s},           {u"Memo_SHOU_YIN_YUAN"_s, u"收银员"_s},
               {u"Memo_XIAO_SHOU_YUAN"_s, u"销售员"_s}, {u"Memo_RI_QI"_s, u"日期"_s}};
    p.memos += listMemos(shown, QString());
    p.memos << Memo{u"Memo_Title"_s, u"每日销售单汇总表 ( "_s + shown(u"DateEdit_Min"_s) + u'-' +
                                         shown(u"DateEdit_Max"_s) + u" ) "_s};
    return p;
}

// Takes a single total from the controls, the amount of the receipt's lines; receipt number and
// date come from the caller as ready text.
Printout Sales_List(const Shown& shown, const QString& receipt, const QString& date) {
    Printout p{u"sales1.lrf"_s, u"。"_s, {}, Line_Value_Memos};
    p.memos = {{u"Memo_PIN_MING"_s, u"品名"_s},
               {u"Memo_DAN_WEI"_s, u"单位"_s},
               {u"Memo_GUI_GE"_s, u"规格"_s},
               {u"Memo_SHOU_JIA"_s, u"单价"_s},
               {u"Memo_SHU_LIANG"_s, u"数量"_s},
               {u"Memo_JIN_E"_s, u"金额"_s},
               {u"Memo_ZONG_JI_JIN_E"_s, u"合计金额："_s + shown(u"Edit_Sales_Amount1"_s)},
               {u"Memo_Title"_s, u"销售清单"_s},
               {u"Memo_DAN_HAO"_s, u"销售单号："_s + receipt},
               {u"Memo_RI_QI"_s, u"日期："_s + date},
               {u"MemoPage"_s, u"第 [Page#] 页  共 [TOTALPAGES] 页"_s}};
    return p;
}

Printout Delivery_Note(const Dataset& d, int row) {
    Printout p{u"shipping.lrf"_s, u"。"_s, {{u"Memo_Title"_s, u"送货单"_s}}, {}};
    // Each entry pairs the stem of a memo name with a column of the delivery row. "City" with
    // CHENG_SHI fills Memo_City with the caption and Memo_City_Value with the column's text.
    const std::pair<const char16_t*, const char*> values[] = {{u"Consignee", "XING_MING"},
                                                              {u"Address", "DI_ZHI"},
                                                              {u"Country", "GUO_JIA"},
                                                              {u"State", "SHENG_FEN"},
                                                              {u"City", "CHENG_SHI"},
                                                              {u"Zip", "YOU_BIAN"},
                                                              {u"Phone", "DIAN_HUA"},
                                                              {u"Email", "YOU_XIANG"},
                                                              {u"IM", "IM_HAO"},
                                                              {u"Send_Company", "WU_LIU_GONG_SI"},
                                                              {u"Send_Po", "WU_LIU_DAN_HAO"},
                                                              {u"Send_Date", "YUN_SONG_RI_QI"}};
    // Matched to the table above by position alone. Both hold twelve entries in the same order, so
    // an entry added, moved or removed in one needs the same change in the other, or captions land
    // on the wrong values.
    const QStringList captions{u"收货人："_s, u"地址："_s,     u"国家："_s,     u"省份："_s,
                               u"城市："_s,   u"邮编："_s,     u"电话："_s,     u"邮箱："_s,
                               u"QQ号："_s,   u"运送公司："_s, u"运送单号："_s, u"运送日期："_s};
    int i = 0;
    for (const auto& [memo, column] : values) {
        const QString name = u"Memo_"_s + QString::fromUtf16(memo);
        const int f = d.fieldIndex(QString::fromLatin1(column));
        // A missing column yields an invalid QVariant, which also counts as null, so its value
        // memo is set to an empty text just as for a NULL field.
        const QVariant v = f < 0 ? QVariant() : d.value(row, f);
        p.memos << Memo{name, captions.at(i++)}
                << Memo{name + u"_Value"_s, v.isNull() ? QString() : v.toString()};
    }
    // The shipping fee stands apart from the table because it is an amount: it shows two decimals,
    // and a NULL fee prints as zero where the fields above would stay empty.
    p.memos << Memo{u"Memo_Send_Amount"_s, u"运    费："_s}
            << Memo{u"Memo_Send_Amount_Value"_s, amountOf(d, row, u"YUN_FEI"_s).toString(2)}
            << Memo{u"Memo_Print_Date"_s, u"打印时间: [Date] [Time]"_s};
    return p;
}

}  // namespace DailyTexts
