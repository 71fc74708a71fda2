#include "core/report/XmlErrorText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

constexpr const char16_t* Cut_Short = u"文件在此处提前结束，内容不完整（文件可能只保存了一部分）";
constexpr const char16_t* Invalid_Character = u"含有 XML 不允许的字符";

// Every text the reader gives (Qt's QXmlStream texts), %1 and %2 standing for what it quotes
// from the file, and ours with the same places.
struct Reason {
    const char* source;
    const char16_t* text;
};

constexpr const char* Encoding_Error = "Encountered incorrectly encoded content.";

constexpr Reason Reasons[] = {
    {"Premature end of document.", Cut_Short},
    {"Opening and ending tag mismatch.", u"结束标记与开始标记不一致"},
    {"Extra content at end of document.", u"报表结束后还有多余的内容"},
    {"Start tag expected.", u"此处应为元素的开始标记"},
    {"Invalid XML character.", Invalid_Character},
    {"Invalid XML name.", u"元素或属性的名称无效"},
    {Encoding_Error, u"文字的编码不正确（模板应保存为 UTF-8 编码）"},
    {"Attribute '%1' redefined.", u"属性“%1”重复出现"},
    {"Expected %1, but got '%2'.", u"此处应为%1，却是%2"},
    {"Unexpected '%1'.", u"此处不应出现%1"},
    {"Expected character data.", u"此处应为文字，不能含有元素"},
    {"Entity '%1' not declared.", u"实体“%1”没有定义（文字中的 & 应写作 &amp;）"},
    {"Invalid character reference.", u"字符引用无效"},
    {"Invalid entity value.", u"实体的值无效"},
    {"Self-referencing entity detected.", u"实体引用了它自己"},
    {"Entity expands to more characters than the entity expansion limit.",
     u"实体展开后的文字超过了允许的长度"},
    {"Reference to unparsed entity '%1'.", u"引用了不能解析的实体“%1”"},
    {"Reference to external entity '%1' in attribute value.", u"属性值中引用了外部实体“%1”"},
    {"NDATA in parameter entity declaration.", u"参数实体的声明中不能有 NDATA"},
    {"Invalid document.", u"不是有效的 XML 文件"},
    {"Invalid XML version string.", u"XML 版本号无效"},
    {"Unsupported XML version.", u"不支持此 XML 版本"},
    {"XML declaration not at start of document.", u"XML 声明不在文件的开头"},
    {"Invalid attribute in XML declaration.", u"XML 声明中有无效的属性"},
    {"The standalone pseudo attribute must appear after the encoding.",
     u"XML 声明中 standalone 应写在 encoding 之后"},
    {"Standalone accepts only yes or no.", u"XML 声明中 standalone 只能是 yes 或 no"},
    {"Encoding %1 is unsupported", u"不支持编码“%1”"},
    {"%1 is an invalid encoding name.", u"“%1”不是有效的编码名称"},
    {"Namespace prefix '%1' not declared", u"命名空间前缀“%1”没有声明"},
    {"Illegal namespace declaration.", u"命名空间的声明无效"},
    {"Unexpected character '%1' in public id literal.", u"公共标识符中不能有字符“%1”"},
    {"%1 is an invalid PUBLIC identifier.", u"“%1”不是有效的公共标识符"},
    {"%1 is an invalid processing instruction name.", u"“%1”不是有效的处理指令名称"},
    {"Invalid processing instruction name.", u"处理指令的名称无效"},
    {"Sequence ']]>' not allowed in content.", u"内容中不能出现“]]>”"},
};

// The reader's text as a pattern whose groups take what %1 and %2 stand for.
QRegularExpression patternOf(const QString& message) {
    QString p = QRegularExpression::escape(message);
    p.replace(QStringLiteral("\\%1"), QStringLiteral("(.*)"))
        .replace(QStringLiteral("\\%2"), QStringLiteral("(.*)"));
    return QRegularExpression(u'^' + p + u'$', QRegularExpression::DotMatchesEverythingOption);
}

// A token as the reader spells it, in words where it names a kind of character.
QString token(const QString& spelled) {
    if (spelled == u"[a-zA-Z]")
        return QStringLiteral("字母");
    if (spelled == u"[0-9]")
        return QStringLiteral("数字");
    if (spelled == u"end of file")
        return QStringLiteral("文件结尾");
    return u'“' + spelled + u'”';
}

// The tokens the reader expected, each quoted (a quote itself among them) and joined by ", ",
// " or " or ", or " (or quoted and joined as Qt's Chinese catalogue has them), as a list.
QString expectedList(const QString& list) {
    static const QRegularExpression quoted(u"'(.+?)'(?=(?:, or | or |, )'|$)|“(.+?)”"_s);
    QStringList tokens;
    for (QRegularExpressionMatchIterator it = quoted.globalMatch(list); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        tokens << token(m.captured(m.lastCapturedIndex()));
    }
    if (tokens.isEmpty())
        return list;
    const QString last = tokens.takeLast();
    return tokens.isEmpty() ? last : tokens.join(u'、') + u'或' + last;
}

// The text of the reader's kind of error, for a text not in the table (a later Qt's).
QString kindText(QXmlStreamReader::Error error) {
    switch (error) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return QString::fromUtf16(Cut_Short);
        case QXmlStreamReader::UnexpectedElementError:
            return QStringLiteral("此处不应有元素");
        default:
            return QStringLiteral("不是格式正确的 XML 文件");
    }
}

}  // namespace

QString Xml_Error_Text(const QXmlStreamReader& reader) {
    const QString said = reader.errorString();
    for (const Reason& r : Reasons) {
        const QString source = QString::fromLatin1(r.source);
        // The reader's text is in English, or in the words of a Qt catalogue loaded.
        for (const QString& form : {source, QCoreApplication::translate("QXmlStream", r.source)}) {
            const QRegularExpressionMatch m = patternOf(form).match(said);
            if (!m.hasMatch())
                continue;
            // The texts that quote the file's tokens: the last one found, and before it what
            // was expected instead.
            const bool tokens = source.contains(u"'%2'") || source.startsWith(u"Unexpected '");
            // A character the reader cannot show (a control character) is quoted as nothing.
            if (tokens && m.captured(m.lastCapturedIndex()).isEmpty())
                return QString::fromUtf16(Invalid_Character);
            QString text = QString::fromUtf16(r.text);
            for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
                const QString quoted = m.captured(i);
                if (!tokens)
                    text = text.arg(quoted);
                else
                    text = text.arg(i < m.lastCapturedIndex() ? expectedList(quoted) : token(quoted));
            }
            return text;
        }
    }
    return kindText(reader.error());
}

qint64 Xml_Error_Line(const QXmlStreamReader& reader, const QByteArray& document) {
    const QString said = reader.errorString();
    const QString source = QString::fromLatin1(Encoding_Error);
    if (said != source && said != QCoreApplication::translate("QXmlStream", Encoding_Error))
        return reader.lineNumber();
    const QByteArray declared = reader.documentEncoding().toLatin1();
    QStringDecoder decoder(declared.isEmpty() ? "UTF-8" : declared.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    // No character of UTF-8 or of the legacy code pages holds the byte of a line break.
    qint64 line = 1;
    for (qsizetype from = 0; from < document.size(); ++line) {
        qsizetype end = document.indexOf('\n', from);
        end = end < 0 ? document.size() : end + 1;
        const QString lineText = decoder.decode(QByteArrayView(document).sliced(from, end - from));
        Q_UNUSED(lineText)
        if (decoder.hasError())
            return line;
        from = end;
    }
    return reader.lineNumber();
}
