/*
 * Turns a template into the finished receipt text. Build_Receipt_Text first lets the line rules
 * work on the template lines, then gathers the receipt-wide replacements into one ordered list of
 * steps, each with its value already read. It runs that list over each line twice, once to see
 * whether the line belongs to the item block and once to fill it. The filled lines, the block's
 * bounds and the sold lines then go to Expand_Receipt_Item_Block, whose result is joined with CR
 * LF.
 */
#include "pos_devices/receipt/ReceiptFormatter.h"

#include "core/base/AmountInCapitals.h"
#include "core/base/IniFile.h"
#include "core/base/Money.h"
#include "core/base/StationFile.h"
#include "core/base/TextHelpers.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptItemBlock.h"
#include "pos_devices/receipt/ReceiptLineRules.h"

#include <QLocale>
#include <QVector>

namespace {

struct Step {
    QStringList forms;
    QString value;
};

// Receipt-wide placeholders of section Text, in the order they are replaced after the
// receipt number and before the amount in capitals (steps 2 to 16), and after it
// (steps 18 to 43). Each entry: the key, then its placeholders.
struct KeyStep {
    const char16_t* key;
    std::initializer_list<const char16_t*> forms;
};

// The closing bracket is part of each form, so [Tax] cannot match inside [Tax1]. Order counts
// because the steps run on the same line in turn: a ReceiptMemo value holding "[Total]" is itself
// filled by the later Total step.
const KeyStep TextStepsBeforeCapitals[] = {
    {u"Cashier_ID", {u"[Cashier_ID]", u"[收银台编号]"}},
    {u"Cashier", {u"[Cashier]", u"[收银员]"}},
    {u"Date", {u"[Date]", u"[日期]"}},
    {u"Time", {u"[Time]", u"[时间]"}},
    {u"Subtotal", {u"[Subtotal]", u"[小计]"}},
    {u"Quantity", {u"[Quantity]", u"[件数]"}},
    {u"Tax", {u"[Tax]", u"[消费税]"}},
    {u"Tax1", {u"[Tax1]", u"[消费税1]"}},
    {u"Tax2", {u"[Tax2]", u"[消费税2]"}},
    {u"Tax3", {u"[Tax3]", u"[消费税3]"}},
    {u"Shipping", {u"[Shipping]", u"[运费]"}},
    {u"ReceiptMemo", {u"[ReceiptMemo]"}},
    {u"ReceiptNote", {u"[ReceiptNote]", u"[小票备注]"}},
    {u"Total", {u"[Total]", u"[合计]", u"[总计]"}},
    {u"Payable", {u"[应收]", u"[应付]"}},
};

const KeyStep TextStepsAfterCapitals[] = {
    {u"Cash", {u"[Cash]", u"[现金]"}},
    {u"Credit Card", {u"[Credit Card]", u"[信用卡]"}},
    {u"Debit Card", {u"[Debit Card]", u"[借记卡]"}},
    {u"Gift Card", {u"[Gift Card]", u"[礼品卡]"}},
    {u"Check", {u"[Check]", u"[支票]"}},
    {u"Balance", {u"[Balance]", u"[余额]", u"[会员卡]", u"[储值卡]"}},
    {u"Paypal", {u"[Paypal]", u"[支付宝]"}},
    {u"Change", {u"[Change]", u"[找零]"}},
    {u"Debt", {u"[Debt]", u"[欠款]", u"[欠账]"}},
    {u"PayAmount", {u"[PayAmount]", u"[实付]", u"[实收]"}},
    {u"TotalDiscount", {u"[TotalDiscount]", u"[总折扣]"}},
    {u"TotalDiscountRate", {u"[TotalDiscountRate]", u"[总折扣率]"}},
    {u"Salesman", {u"[Salesman]", u"[销售员]"}},
    {u"Member Card Id", {u"[Member Card Id]", u"[会员卡号]"}},
    {u"Member Name", {u"[Member Name]", u"[会员姓名]"}},
    {u"Member Phone", {u"[Member Phone]", u"[会员电话]"}},
    {u"Member Email", {u"[Member Email]", u"[会员邮箱]"}},
    {u"Member City", {u"[Member City]", u"[会员城市]"}},
    {u"Member State", {u"[Member State]", u"[会员省份]"}},
    {u"Member Country", {u"[Member Country]", u"[会员国家]"}},
    {u"Member Zip", {u"[Member Zip]", u"[会员邮编]"}},
    {u"Member Address", {u"[Member Address]", u"[会员地址]"}},
    {u"Current Points", {u"[Current Points]", u"[本次积分]"}},
    {u"Total Points", {u"[Total Points]", u"[总积分]"}},
    {u"Card Balance", {u"[Card Balance]", u"[卡余额]"}},
    {u"Available Times", {u"[Available Times]", u"[可用次数]"}},
};

// Delivery placeholders (section Shipping), steps 44 to 56.
const KeyStep ShippingSteps[] = {
    {u"Zip", {u"[Zip]", u"[邮编]", u"[邮政编码]"}},
    {u"Name", {u"[Consignee]", u"[收货人]"}},
    {u"Country", {u"[Country]", u"[国家]"}},
    {u"State", {u"[State]", u"[省份]"}},
    {u"City", {u"[City]", u"[城市]"}},
    {u"Address1", {u"[Address1]", u"[地址1]"}},
    {u"Address", {u"[Address]", u"[地址]"}},
    {u"Phone", {u"[Phone]", u"[电话]"}},
    {u"Email", {u"[Email]", u"[邮箱]"}},
    {u"IM", {u"[IM]", u"[网号]"}},
    {u"SendCompany", {u"[SendCompany]", u"[运送公司]"}},
    {u"SendPo", {u"[SendPo]", u"[运送单号]"}},
    {u"SendDate", {u"[SendDate]", u"[运送日期]"}},
};

// Copies the literals into strings, so a Step does not hold on to the caller's temporary list.
QStringList forms(std::initializer_list<const char16_t*> list) {
    QStringList result;
    for (const char16_t* f : list)
        result << QString::fromUtf16(f);
    return result;
}

void addKeySteps(QVector<Step>& steps, const IniFile& ini, const QString& section, const KeyStep* begin,
                 const KeyStep* end) {
    // The value is read here, once per step, and not again at each replacement.
    for (const KeyStep* s = begin; s != end; ++s)
        steps.append({forms(s->forms), ini.readString(section, QString::fromUtf16(s->key))});
}

// The total in capitals: the key read as a number (0 when it is none), in its shortest form.
QString capitalsOfTotal(const IniFile& text) {
    const Money total = Money::parseOrZero(text.readString(QStringLiteral("text"), QStringLiteral("Total")));
    return Amount_In_Capitals(total.toPlainString());
}

QString titleWithShopName(QString title, const QString& shopName) {
    // Only the title passes through here. These forms are not among the steps, so no step fills
    // them in the template or the footer.
    for (const QString& form : forms({u"[Company Name]", u"[Store Name]", u"[公司名称]", u"[店铺名称]"}))
        title.replace(form, shopName);
    return title;
}

QStringList readItemLines(const QString& path) {
    QByteArray data = Read_Station_File(path, Station_Files::Receipt).bytes;
    // A byte-order mark would otherwise become part of the first item's first field.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return Split_Text_Lines(QString::fromUtf8(data));
}

}  // namespace

QString Receipt_Weekday_Name(const QDate& date) {
    const QLocale system = QLocale::system();
    // A Chinese system locale is kept with its own script and region; other systems fall back to
    // mainland Chinese. QDate and QLocale both count Monday as 1, so day 3 gives 星期三.
    const QLocale locale =
        system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
    return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
}

QString Build_Receipt_Text(const QString& receiptTemplate, const QString& title, const QString& footer,
                           const ReceiptStation& station) {
    if (Trim_Blanks(receiptTemplate).isEmpty())
        return QString();
    const ReceiptFiles files(station.paths);
    const IniFile text(files.textPath());
    const IniFile shipping(files.shippingPath());
    const QString textSection = QStringLiteral("text");

    QStringList lines = Split_Text_Lines(receiptTemplate);
    // Must run before filling: a placeholder with an empty value would by then be gone, and its
    // line could not be told from plain text. It also precedes the block search, so removed lines
    // cannot shift the bounds.
    Apply_Receipt_Line_Rules(lines, text, shipping);

    QVector<Step> steps;
    steps.append({forms({u"[Numberic]", u"[单号]"}),
                  text.readString(QStringLiteral("Text"), QStringLiteral("Numberic"))});
    addKeySteps(steps, text, textSection, std::begin(TextStepsBeforeCapitals),
                std::end(TextStepsBeforeCapitals));
    steps.append({forms({u"[大写金额]", u"[金额大写]"}), capitalsOfTotal(text)});
    addKeySteps(steps, text, textSection, std::begin(TextStepsAfterCapitals),
                std::end(TextStepsAfterCapitals));
    addKeySteps(steps, shipping, QStringLiteral("Shipping"), std::begin(ShippingSteps),
                std::end(ShippingSteps));
    steps.append({forms({u"[Receipt Title]", u"[小票标题]"}),
                  titleWithShopName(title, station.settings.Company_Name)});
    // This comes near the end of the list, so a [Week] inside the footer is still filled, but a
    // [Total] typed there is not, as its step has already run.
    steps.append(
        {forms({u"[Additional Message]", u"[附加文本]", u"[附加消息]", u"[底部文本]", u"[底部消息]"}),
         footer});
    steps.append({forms({u"[Week]", u"[WeekDay]", u"[星期]", u"[周几]", u"[星期几]"}),
                  Receipt_Weekday_Name(station.today)});

    // The item block is the stretch of template lines that still hold a "[" once the
    // receipt-wide placeholders are gone. It is found on the template, so that a value holding
    // a "[" (a member named 张三[VIP]) never moves it. Values are filled line by line; an
    // inserted value may carry line breaks of any kind, and the receipt has CR LF throughout.
    auto fill = [&steps](QString line, bool withValues) {
        for (const Step& step : steps) {
            for (const QString& form : step.forms)
                line.replace(form, withValues ? step.value : QString());
        }
        return line;
    };
    // Both are indexes into body, not into the template, and stay -1 when no line keeps a "[".
    qsizetype first = -1;
    qsizetype last = -1;
    QStringList body;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Whatever the steps do not know leaves its "[" behind, so a misspelled receipt-wide
        // placeholder also makes its line a block line.
        const bool inBlock = fill(lines[i], false).contains(u'[');
        if (inBlock && first < 0)
            first = body.size();
        // The added line end keeps empty template lines: splitting an empty text gives no line,
        // while a lone CR LF gives one empty line. A value with one line break inside makes two
        // entries.
        body << Split_Text_Lines(fill(lines[i], true) + QStringLiteral("\r\n"));
        if (inBlock)
            last = body.size() - 1;
    }
    const QStringList filled = Expand_Receipt_Item_Block(body, first, last, readItemLines(files.itemsPath()));
    QString result;
    for (const QString& line : filled)
        result += line + QStringLiteral("\r\n");
    return result;
}
