/*
 * Produces the text a memo shows, in two passes. The first fills in the print time, line number
 * and field values for one row, sending each field value through the memo's format, and leaves
 * page references in place. The second replaces those and has to run later, because the total is
 * known only when the pages are laid out.
 */
#include "core/report/ReportText.h"

#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"
#include "core/report/ReportDataSource.h"

namespace {

// An empty format is no mask, and a single other character rules it out, so "yyyy-MM-dd" is left
// to the date branch.
bool isNumberMask(const QString& format) {
    if (format.isEmpty())
        return false;
    for (QChar c : format) {
        if (c != u'0' && c != u'#' && c != u',' && c != u'.')
            return false;
    }
    return true;
}

std::optional<double> numberOf(const QVariant& value) {
    // Money is a custom type whose id is only known at run time, so it cannot be a case label
    // below.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDouble();
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return value.toDouble();
        case QMetaType::QString:
            if (const auto m = Money::parse(value.toString()))
                return m->toDouble();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

QString plainText(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlainString();
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
        case QMetaType::QDate:
            return value.toDate().toString(Formats::Short_Date);
        case QMetaType::QTime:
            return value.toTime().toString(Formats::Long_Time);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(Formats::Date_Time);
        default:
            return value.toString();
    }
}

}  // namespace

QString formatReportValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return QString();
    // A mask that does not suit the value falls through to the plain text, as with "0.00" on a
    // date.
    if (isNumberMask(format)) {
        if (const auto n = numberOf(value))
            return Safe_Format_Float(format, *n);
    } else if (!format.isEmpty()) {
        switch (value.metaType().id()) {
            case QMetaType::QDate:
                return value.toDate().toString(format);
            case QMetaType::QTime:
                return value.toTime().toString(format);
            case QMetaType::QDateTime:
                return value.toDateTime().toString(format);
            default:
                break;
        }
    }
    return plainText(value);
}

QString expandReportText(const QString& text, const QString& format, const ReportTextContext& context) {
    if (!text.contains(u'[')) {
        if (isNumberMask(format) && Money::parse(text))
            return formatReportValue(text, format);
        return text;
    }
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        // Without a further complete pair the rest is copied as it stands, an unclosed bracket
        // included.
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        const QString whole = text.mid(open, close - open + 1);
        // Date, Time and LINE# are tried before the data, so they hide fields of the same name.
        if (name.compare(u"Date", Qt::CaseInsensitive) == 0) {
            out += context.printTime.date().toString(Formats::Short_Date);
        } else if (name.compare(u"Time", Qt::CaseInsensitive) == 0) {
            out += context.printTime.time().toString(Formats::Long_Time);
        } else if (name.compare(u"LINE#", Qt::CaseInsensitive) == 0) {
            out += context.row >= 0 ? QString::number(context.row + 1) : QStringLiteral("0");
        } else if (const int field = context.data ? context.data->fieldIndex(name) : -1; field >= 0) {
            // A known field without a valid row prints nothing, not its reference.
            if (context.row >= 0 && context.row < context.data->rowCount())
                out += formatReportValue(context.data->value(context.row, field), format);
        } else {
            out += whole;  // [Page#], [TOTALPAGES] and unknown names
        }
        // Continues after the bracket in the source text, so inserted values are not expanded
        // again in this loop.
        pos = close + 1;
    }
    return out;
}

// The match is literal apart from case, so blanks inside the brackets leave a reference unfilled.
QString expandPageNumbers(const QString& text, int page, int totalPages) {
    if (!text.contains(u'['))
        return text;
    QString out = text;
    out.replace(QStringLiteral("[Page#]"), QString::number(page), Qt::CaseInsensitive);
    out.replace(QStringLiteral("[TOTALPAGES]"), QString::number(totalPages), Qt::CaseInsensitive);
    return out;
}
