#include "pos_devices/receipt/ReceiptLineRules.h"

#include "core/base/Money.h"
#include "core/base/TextHelpers.h"

#include <QVector>

namespace {

enum class Kind { Text, Number };
enum class Section { Text, Shipping };

// One removal rule: the value of an English key and its Chinese twin, and the
// placeholders a line must hold to be removed when that value is empty or zero.
struct Rule {
    Section section;
    const char16_t* key;
    const char16_t* twin;
    Kind kind;
    const char16_t* form;
    const char16_t* chineseForm;
};

constexpr Kind T = Kind::Text;
constexpr Kind N = Kind::Number;
constexpr Section Txt = Section::Text;
constexpr Section Shp = Section::Shipping;

// Pass A; the first six rules (member) end the pass when they remove a line.
const Rule PassA[] = {
    {Txt, u"Member Card Id", u"会员卡号", T, u"[Member Card Id]", u"[会员卡号]"},
    {Txt, u"Member Name", u"会员姓名", T, u"[Member Name]", u"[会员姓名]"},
    {Txt, u"Current Points", u"本次积分", N, u"[Current Points]", u"[本次积分]"},
    {Txt, u"Total Points", u"总积分", N, u"[Total Points]", u"[总积分]"},
    {Txt, u"Card Balance", u"卡余额", N, u"[Card Balance]", u"[卡余额]"},
    {Txt, u"Available Times", u"可用次数", N, u"[Available Times]", u"[可用次数]"},
    {Txt, u"Tax1", u"消费税1", N, u"[Tax1]", u"[消费税1]"},
    {Txt, u"Tax2", u"消费税2", N, u"[Tax2]", u"[消费税2]"},
    {Txt, u"Tax3", u"消费税3", N, u"[Tax3]", u"[消费税3]"},
    {Txt, u"Credit Card", u"信用卡", N, u"[Credit Card]", u"[信用卡]"},
    {Txt, u"Debit Card", u"借记卡", N, u"[Debit Card]", u"[借记卡]"},
    {Txt, u"Balance", u"会员卡", N, u"[Balance]", u"[会员卡]"},
    {Txt, u"Gift Card", u"礼品卡", N, u"[Gift Card]", u"[礼品卡]"},
    {Txt, u"Check", u"支票", N, u"[Check]", u"[支票]"},
    {Txt, u"Balance", u"余额", N, u"[Balance]", u"[余额]"},
    {Txt, u"Paypal", u"支付宝", N, u"[Paypal]", u"[支付宝]"},
    {Txt, u"TotalDiscount", u"总折扣", N, u"[TotalDiscount]", u"[总折扣]"},
    {Txt, u"TotalDiscountRate", u"总折扣率", N, u"[TotalDiscountRate]", u"[总折扣率]"},
    {Txt, u"Debt", u"欠款", N, u"[Debt]", u"[欠款]"},
    {Txt, u"Debt", u"欠账", N, u"[Debt]", u"[欠账]"},
    {Shp, u"Name", u"收货人", T, u"[Consignee]", u"[收货人]"},
    {Shp, u"Country", u"国家", T, u"[Country]", u"[国家]"},
    {Shp, u"State", u"省份", T, u"[State]", u"[省份]"},
    {Shp, u"City", u"城市", T, u"[City]", u"[城市]"},
    {Shp, u"Address", u"地址", T, u"[Address]", u"[地址]"},
    {Shp, u"Zip", u"邮编", T, u"[Zip]", u"[邮编]"},
    {Shp, u"Phone", u"电话", T, u"[Phone]", u"[电话]"},
    {Shp, u"Email", u"邮箱", T, u"[Email]", u"[邮箱]"},
    {Shp, u"IM", u"网号", T, u"[IM]", u"[网号]"},
    {Shp, u"SendCompany", u"运送公司", T, u"[SendCompany]", u"[运送公司]"},
    {Shp, u"SendPo", u"运送单号", T, u"[SendPo]", u"[运送单号]"},
    {Shp, u"SendDate", u"运送日期", T, u"[SendDate]", u"[运送日期]"},
    {Txt, u"Shipping", u"运费", N, u"[Shipping]", u"[运费]"},
};
constexpr int MemberRulesOfPassA = 6;

// Passes B1 to B17, each removing at most the lowest line with its placeholder.
const Rule PassB[] = {
    {Txt, u"Salesman", u"销售员", T, u"[Salesman]", u"[销售员]"},
    {Txt, u"ReceiptNote", u"小票备注", T, u"[ReceiptNote]", u"[小票备注]"},
    {Txt, u"Member Card Id", u"会员卡号", T, u"[Member Card Id]", u"[会员卡号]"},
    {Txt, u"Member Card Id", u"会员卡号", T, u"[Current Points]", u"[本次积分]"},
    {Txt, u"Member Card Id", u"会员卡号", T, u"[Total Points]", u"[总积分]"},
    {Txt, u"Member Card Id", u"会员卡号", T, u"[Card Balance]", u"[卡余额]"},
    {Txt, u"Member Card Id", u"会员卡号", T, u"[Available Times]", u"[可用次数]"},
    {Txt, u"Debt", u"欠款", N, u"[Debt]", u"[欠款]"},
    {Txt, u"Shipping", u"运费", N, u"[Shipping]", u"[运费]"},
    {Txt, u"TotalDiscount", u"总折扣", N, u"[TotalDiscount]", u"[总折扣]"},
    {Txt, u"TotalDiscountRate", u"总折扣率", N, u"[TotalDiscountRate]", u"[总折扣率]"},
    {Txt, u"TotalDiscountRate", u"总折扣率", N, u"[TotalDiscountRate]", u"[总折扣率]"},
    {Txt, u"Credit Card", u"信用卡", N, u"[Credit Card]", u"[信用卡]"},
    {Txt, u"Debit Card", u"借记卡", N, u"[Debit Card]", u"[借记卡]"},
    {Txt, u"Balance", u"会员卡", N, u"[Balance]", u"[会员卡]"},
    {Txt, u"Gift Card", u"礼品卡", N, u"[Gift Card]", u"[礼品卡]"},
    {Txt, u"Check", u"支票", N, u"[Check]", u"[支票]"},
};

// The totals a receipt adds up with: subtotal less discount plus tax and shipping is the
// total. A line that prints one of them with a value other than zero stays whatever else it
// holds, so a zero rate beside a discount, or a zero discount beside the subtotal, never takes
// an amount off the face of the receipt.
struct Total {
    const char16_t* key;
    const char16_t* forms[3];
};
const Total Totals[] = {
    {u"SubTotal", {u"[Subtotal]", u"[小计]", nullptr}},
    {u"TotalDiscount", {u"[TotalDiscount]", u"[总折扣]", nullptr}},
    {u"Tax", {u"[Tax]", u"[消费税]", nullptr}},
    {u"Shipping", {u"[Shipping]", u"[运费]", nullptr}},
    {u"Total", {u"[Total]", u"[合计]", u"[总计]"}},
};

QString str(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The forms of the totals whose value is not zero.
QStringList totalsWithValue(const IniFile& text) {
    QStringList forms;
    for (const Total& t : Totals) {
        if (Money::parseOrZero(text.readString(QStringLiteral("text"), str(t.key))).isZero())
            continue;
        for (const char16_t* form : t.forms) {
            if (form)
                forms << str(form);
        }
    }
    return forms;
}

bool printsAnAmount(const QString& line, const QStringList& totals) {
    for (const QString& form : totals) {
        if (line.contains(form))
            return true;
    }
    return false;
}

// True when the rule's value is empty (text) or zero (number).
bool valueMissing(const Rule& rule, const IniFile& text, const IniFile& shipping) {
    const IniFile& file = rule.section == Section::Text ? text : shipping;
    const QString section =
        rule.section == Section::Text ? QStringLiteral("text") : QStringLiteral("Shipping");
    const QString a = file.readString(section, str(rule.key));
    const QString b = file.readString(section, str(rule.twin));
    if (rule.kind == Kind::Text)
        return a.isEmpty() && b.isEmpty();
    return (Money::parseOrZero(a) + Money::parseOrZero(b)).isZero();
}

bool holds(const QString& line, const Rule& rule) {
    return line.contains(str(rule.form)) || line.contains(str(rule.chineseForm));
}

bool isSeparator(const QString& line) {
    return line.contains(u'-');
}

void passA(QStringList& lines, const QVector<bool>& missing, const QStringList& totals) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (printsAnAmount(lines[i], totals))
            continue;
        for (int r = 0; r < int(std::size(PassA)); ++r) {
            if (!missing[r] || !holds(lines[i], PassA[r]))
                continue;
            lines.removeAt(i);
            if (r < MemberRulesOfPassA)
                return;
            break;
        }
    }
}

// Removes the lowest separator line whose line above is a separator line too.
void separatorPair(QStringList& lines) {
    for (qsizetype i = lines.size() - 1; i >= 1; --i) {
        if (isSeparator(lines[i]) && isSeparator(lines[i - 1])) {
            lines.removeAt(i);
            return;
        }
    }
}

}  // namespace

void Apply_Receipt_Line_Rules(QStringList& lines, const IniFile& text, const IniFile& shipping) {
    QVector<bool> missing;
    for (const Rule& rule : PassA)
        missing << valueMissing(rule, text, shipping);
    const QStringList totals = totalsWithValue(text);
    passA(lines, missing, totals);

    for (const Rule& rule : PassB) {
        if (!valueMissing(rule, text, shipping))
            continue;
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (holds(lines[i], rule) && !printsAnAmount(lines[i], totals)) {
                lines.removeAt(i);
                break;
            }
        }
    }

    for (int pass = 0; pass < 4; ++pass)
        separatorPair(lines);
    if (!lines.isEmpty() && isSeparator(lines.last()))
        lines.removeLast();
    else
        separatorPair(lines);
}
