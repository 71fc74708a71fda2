#include "administration/settings/ScaleBarcodeTest.h"

namespace ScaleBarcodeTest {

namespace {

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
    return int(identification.size()) + itemDigits + valueDigits + randomDigits;
}

QString Layout_Problem(const Layout& layout) {
    if (layout.identification.isEmpty())
        return QStringLiteral("请输入标识码。");
    if (layout.valueDigits <= 0)
        return QStringLiteral("重量码/金额码位数必须大于0。");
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
    label = label.trimmed();
    if (label.isEmpty())
        return {};
    const int length = layout.labelLength();
    if (label.size() < length)
        return {Answer::Kind::Problem,
                QStringLiteral("条码位数至少为：") + QString::number(length) + QStringLiteral("位。")};
    if (!label.startsWith(layout.identification, Qt::CaseSensitive))
        return {Answer::Kind::Problem,
                QStringLiteral("条码必须以") + layout.identification + QStringLiteral("开头。")};
    const std::optional<LabelParts> parts = Split_Label(layout, label.left(length));
    if (!parts)
        return {Answer::Kind::Problem,
                QStringLiteral("电子条码称测试暂不可用：销售开单的条码称拆分尚未安装。")};
    return {Answer::Kind::Parts, QStringList{QStringLiteral("标识码：") + parts->identification,
                                             QStringLiteral("商品条形码：") + parts->itemCode,
                                             QStringLiteral("金额/重量码：") + parts->value,
                                             QStringLiteral("整数位：") + parts->integerPart,
                                             QStringLiteral("小数位：") + parts->decimalPart,
                                             QStringLiteral("随机位：") + parts->random}
                                     .join(QStringLiteral("\r\n"))};
}

// SEAM: the split belongs to the sale engine's weighed-barcode layout (src/sales/engine), so
// that the test shows exactly what a scan at the till reads. Until that layout is built into
// the program there is nothing to split with, and the test says so.
std::optional<LabelParts> Split_Label(const Layout&, const QString&) {
    return std::nullopt;
}

}  // namespace ScaleBarcodeTest
