/*
 * Turns the digit counts typed in the settings window into a Layout, checks them, and shows how a
 * typed label would be split. Layout::fromTexts comes first, then Layout_Problem, then
 * Label_Prompt, and Read_Label takes the answer. The splitting itself is left to
 * Split_Scale_Label, fed through scaleLayout().
 */
#include "administration/settings/ScaleBarcodeTest.h"

#include <QStringList>

namespace ScaleBarcodeTest {

namespace {

// Blank, non-numeric or overflowing text gives 0, but "-3" passes as -3, so callers cannot rely on
// a count of zero or more.
int count(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

}  // namespace

Layout Layout::fromTexts(const QString& identification, const QString& item, const QString& value,
                         const QString& integer, const QString& decimal, const QString& random) {
    return Layout{identification.trimmed(), count(item),    count(value),
                  count(integer),           count(decimal), count(random)};
}

int Layout::labelLength() const {
    return scaleLayout().labelLength();
}

ScaleLayout Layout::scaleLayout() const {
    ScaleLayout l;
    l.enabled = true;
    l.flag = identification;
    l.codeDigits = itemDigits;
    l.valueDigits = valueDigits;
    l.integerDigits = integerDigits;
    l.decimalDigits = decimalDigits;
    l.randomDigits = randomDigits;
    return l;
}

QString Layout_Problem(const Layout& layout) {
    if (layout.identification.isEmpty())
        return QStringLiteral("请输入标识码。");
    if (layout.valueDigits <= 0)
        return QStringLiteral("重量码/金额码位数必须大于0。");
    // Value 5 with integer 3 and decimal 2 passes; 3 and 1 is refused. Item and random counts are
    // not tested here, so Read_Label still has to look at isLabel.
    if (layout.integerDigits + layout.decimalDigits != layout.valueDigits)
        return QStringLiteral("整数位+小数位必须等于重量码/金额码位数。");
    return QString();
}

QString Label_Prompt(const Layout& layout) {
    return QStringLiteral("请输入") + QString::number(layout.labelLength()) + QStringLiteral("位以\"") +
           layout.identification + QStringLiteral("\"开头的条码：");
}

Answer Read_Label(const Layout& layout, const QString& typed) {
    QString label = typed;
    label.remove(u' ');
    // Removing u' ' takes plain spaces out anywhere; trimming then takes tabs and line ends off
    // both ends.
    label = label.trimmed();
    if (label.isEmpty())
        return {};
    const int length = layout.labelLength();
    // Length is tested before the flag, so a short label with a wrong start gets the length
    // message.
    if (label.size() < length)
        return {Answer::Kind::Problem,
                QStringLiteral("条码位数至少为：") + QString::number(length) + QStringLiteral("位。")};
    if (!label.startsWith(layout.identification, Qt::CaseSensitive))
        return {Answer::Kind::Problem,
                QStringLiteral("条码必须以") + layout.identification + QStringLiteral("开头。")};
    const ScaleLabel parts = Split_Scale_Label(layout.scaleLayout(), label.left(length));
    // Only negative item or random digit counts can leave no label to split.
    if (!parts.isLabel)
        return {Answer::Kind::Problem, QStringLiteral("条码称各部分的位数设置不正确。")};
    return {
        Answer::Kind::Parts,
        QStringList{QStringLiteral("标识码：") + parts.flag, QStringLiteral("商品条形码：") + parts.itemCode,
                    QStringLiteral("金额/重量码：") + parts.valueCode,
                    QStringLiteral("整数位：") + parts.integerPart,
                    QStringLiteral("小数位：") + parts.decimalPart, QStringLiteral("随机位：") + parts.random}
            .join(QStringLiteral("\r\n"))};
}

}  // namespace ScaleBarcodeTest
