/*
 * Spells the amount out digit by digit and then repairs the wording by text replacement.
 * Amount_In_Capitals parses the text, settles sign and zero, and splits the plain decimal text at
 * the point. integerWords and fractionWords write the numerals with their units, then merge zeros
 * and drop repeated units, so the order of their replacements matters. The two parts are joined at
 * the end.
 */
#include "core/base/AmountInCapitals.h"

#include "core/base/Money.h"

#include <QStringList>

namespace {

const QString kDigits[] = {u"零"_qs, u"壹"_qs, u"贰"_qs, u"叁"_qs, u"肆"_qs,
                           u"伍"_qs, u"陆"_qs, u"柒"_qs, u"捌"_qs, u"玖"_qs};
// Indexed by the distance from the last integer digit: 0 is 元, 12 is 万亿.
const QString kPlaces[] = {u"元"_qs,   u"拾"_qs, u"佰"_qs,   u"仟"_qs,   u"万"_qs,   u"拾万"_qs, u"佰万"_qs,
                           u"仟万"_qs, u"亿"_qs, u"拾亿"_qs, u"佰亿"_qs, u"仟亿"_qs, u"万亿"_qs};
const QString kFractionUnits[] = {u"角"_qs, u"分"_qs, u"厘"_qs};

void replaceAll(QString& s, const QString& from, const QString& to) {
    s.replace(from, to);
}

QString integerWords(const QString& digits) {
    QString words;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = digits.at(i);
        if (c >= u'0' && c <= u'9')
            words += kDigits[c.unicode() - u'0'];
        words += kPlaces[n - 1 - i];
    }
    // A zero keeps no unit: 1005 starts as 壹仟零佰零拾伍元, becomes 壹仟零零零零伍元 here, and the loop below
    // shrinks the run to give 壹仟零伍元.
    replaceAll(words, u"零拾"_qs, u"零零"_qs);
    replaceAll(words, u"零佰"_qs, u"零零"_qs);
    replaceAll(words, u"零仟"_qs, u"零零"_qs);
    replaceAll(words, u"零万"_qs, u"零零"_qs);
    for (int run = 8; run >= 2; --run)
        replaceAll(words, QString(run, QChar(0x96F6)), u"零"_qs);
    replaceAll(words, u"零元"_qs, u"元"_qs);
    // Each place above 万 brought a 万 of its own: 120000 stands as 壹拾万贰万元 by now. The lowest one is
    // kept, giving 壹拾贰万元. When the 万 digit itself is zero, the tests after this loop look for the
    // next higher place that carries it.
    for (int d = 1; d <= 9; ++d) {
        if (words.contains(kDigits[d] + u"万")) {
            replaceAll(words, u"拾万"_qs, u"拾"_qs);
            replaceAll(words, u"佰万"_qs, u"佰"_qs);
            replaceAll(words, u"仟万"_qs, u"仟"_qs);
        }
    }
    if (words.contains(u"拾万"_qs)) {
        replaceAll(words, u"佰万"_qs, u"佰"_qs);
        replaceAll(words, u"仟万"_qs, u"仟"_qs);
    }
    if (words.contains(u"佰万"_qs))
        replaceAll(words, u"仟万"_qs, u"仟"_qs);
    // The same for 亿: 壹拾亿贰亿元 becomes 壹拾贰亿元.
    for (int d = 1; d <= 9; ++d) {
        if (words.contains(kDigits[d] + u"亿")) {
            replaceAll(words, u"拾亿"_qs, u"拾"_qs);
            replaceAll(words, u"佰亿"_qs, u"佰"_qs);
            replaceAll(words, u"仟亿"_qs, u"仟"_qs);
            replaceAll(words, u"万亿"_qs, u"万"_qs);
        }
    }
    if (words.contains(u"拾亿"_qs)) {
        replaceAll(words, u"佰亿"_qs, u"佰"_qs);
        replaceAll(words, u"仟亿"_qs, u"仟"_qs);
        replaceAll(words, u"万亿"_qs, u"万"_qs);
    }
    if (words.contains(u"佰亿"_qs)) {
        replaceAll(words, u"仟亿"_qs, u"仟"_qs);
        replaceAll(words, u"万亿"_qs, u"万"_qs);
    }
    if (words.contains(u"仟亿"_qs))
        replaceAll(words, u"万亿"_qs, u"万"_qs);
    return words;
}

QString fractionWords(const QString& digits) {
    QString words;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c >= u'0' && c <= u'9')
            words += kDigits[c.unicode() - u'0'];
        if (i < 3)
            words += kFractionUnits[i];
    }
    replaceAll(words, u"零角零分零厘"_qs, QString());
    // Trailing zeros go: 500 is 伍角零分零厘 and leaves 伍角.
    if (words.contains(u"零厘"_qs)) {
        replaceAll(words, u"零分"_qs, QString());
        replaceAll(words, u"零厘"_qs, QString());
    }
    if (words.contains(u"零分"_qs) && !words.contains(u"厘"_qs)) {
        replaceAll(words, u"零分"_qs, QString());
        replaceAll(words, u"零角"_qs, QString());
    } else {
        // A zero before a later digit stays without its unit: 05 gives 零伍分.
        replaceAll(words, u"零角"_qs, u"零"_qs);
    }
    replaceAll(words, u"零分"_qs, u"零"_qs);
    // 005 has become 零零伍厘 and shrinks to 零伍厘.
    replaceAll(words, u"零零"_qs, u"零"_qs);
    return words;
}

bool isBlankOrControl(const QString& s) {
    for (QChar c : s) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

}  // namespace

QString Amount_In_Capitals(const QString& amount) {
    if (isBlankOrControl(amount))
        return amount;
    const auto value = Money::parse(amount);
    if (!value)
        return amount;
    // Recurses once without the sign. If the positive text comes back unchanged it could not be
    // written, and the original is returned rather than 负 before plain digits.
    if (value->isNegative()) {
        const QString positive = Amount_In_Capitals((-*value).toPlainString());
        return positive == (-*value).toPlainString() ? amount : u"负"_qs + positive;
    }
    const QString text = value->toPlainString();
    // Zero would lose its 元 further down and come out as 整 alone.
    if (text == u"0")
        return u"零"_qs;
    const qsizetype point = text.indexOf(u'.');
    const QString intDigits = point < 0 ? text : text.left(point);
    const QString fracDigits = point < 0 ? QString() : text.mid(point + 1);
    // A fourteenth digit would make integerWords index past the end of kPlaces.
    if (intDigits.trimmed().size() > 13)
        return amount;
    QString intWords = integerWords(intDigits);
    QString fracWords = fractionWords(fracDigits);
    // With no integer part 元 is not read: 0.5 gives 伍角.
    if (intDigits == u"0") {
        replaceAll(intWords, u"元零"_qs, QString());
        replaceAll(intWords, u"元"_qs, QString());
        // 0.05 arrives here as 零伍分 and drops the zero, as nothing stands before it; 1.05 keeps it
        // and reads 壹元零伍分.
        if (fracWords.size() == 3 && fracWords.at(0) == QChar(0x96F6) &&
            (fracWords.at(2) == QChar(0x5206) || fracWords.at(2) == QChar(0x5398))) {
            bool digit = false;
            for (int d = 1; d <= 9; ++d)
                digit = digit || fracWords.at(1) == kDigits[d].at(0);
            if (digit)
                fracWords.remove(0, 1);
        }
    }
    QString result = intWords + fracWords;
    // No fraction unit is left, so the amount is closed off: 100 gives 壹佰元整.
    if (!fracWords.contains(u"角"_qs) && !fracWords.contains(u"分"_qs) && !fracWords.contains(u"厘"_qs))
        result += u"整"_qs;
    return result;
}
