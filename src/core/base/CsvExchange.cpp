#include "core/base/CsvExchange.h"

#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/base/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

QVector<int> writtenFields(const Dataset& ds, int firstField, bool visibleOnly) {
    QVector<int> fields;
    for (int i = qMax(firstField, 0); i < ds.fieldCount(); ++i) {
        if (!visibleOnly || ds.field(i).visible)
            fields << i;
    }
    return fields;
}

QString quoted(const QString& value) {
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString q = value;
    q.replace(u'"', u"\"\""_qs);
    return u'"' + q + u'"';
}

QString cellText(const Dataset& ds, int row, int field) {
    const FieldDef def = ds.field(field);
    const QVariant v = ds.value(row, field);
    if (def.kind == FieldKind::Float)
        return csvFloatText(v.toDouble());
    return u'\t' + fieldToText(def.kind, v);
}

// A full disk says so; any other failure is the file-in-use message.
QString writeFile(const QString& fileName, const QByteArray& bytes) {
    QString reason;
    if (Write_Whole_File(fileName, bytes, &reason))
        return QString();
    return reason == Disk_Full_Text ? reason : Csv_Messages::Save_Failed;
}

// What a value of the kind must be, for the message that refuses one.
QString kindText(FieldKind kind) {
    switch (kind) {
        case FieldKind::Integer:
            return QStringLiteral("整数");
        case FieldKind::Boolean:
            return QStringLiteral("True或False");
        case FieldKind::DateTime:
            return QStringLiteral("日期时间");
        case FieldKind::Date:
            return QStringLiteral("日期");
        case FieldKind::Time:
            return QStringLiteral("时间");
        default:
            return QStringLiteral("数字");
    }
}

// UTF-16 has a byte order mark, or (plain Latin text) a zero byte beside every other byte.
bool looksLikeUtf16(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == 0)
            ++zeros[i % 2];
    }
    const qsizetype half = bytes.size() / 2;
    return half > 0 && (zeros[0] * 4 >= half * 3 || zeros[1] * 4 >= half * 3);
}

// The bytes at the end that begin a UTF-8 character without finishing it; 0 when none.
int unfinishedUtf8Tail(const QByteArray& bytes) {
    for (int back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uchar c = uchar(bytes.at(bytes.size() - back));
        if ((c & 0xC0) == 0x80)
            continue;
        const int length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        return length > back ? back : 0;
    }
    return 0;
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// Characters no text file holds: a decoding that failed, or control characters.
bool holdsNoText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0xFFFD || (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F)
            return true;
    }
    return false;
}

// A file's text: UTF-8 when it is (a file cut inside its last character too), else the
// legacy code page. Empty `problem` when it is text.
struct FileText {
    QString text;
    QString problem;
    bool cutOff = false;  // it ends inside a character
};

FileText fileText(const QByteArray& bytes, const LegacyCodec& codec) {
    FileText f;
    if (looksLikeUtf16(bytes)) {
        f.problem =
            QStringLiteral("UTF-16（Unicode）编码的文本不能读取，请另存为UTF-8或GB18030（ANSI）编码。");
        return f;
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const int tail = unfinishedUtf8Tail(body);
    if (const std::optional<QString> whole = strictUtf8(body)) {
        f.text = *whole;
    } else if (const std::optional<QString> cut = tail > 0 ? strictUtf8(body.chopped(tail)) : std::nullopt) {
        f.text = *cut;
        f.cutOff = true;
    } else {
        f.text = codec.decodeUserText(bytes);
    }
    if (holdsNoText(f.text))
        f.problem = QStringLiteral("其中有无法识别的字符，不是UTF-8或GB18030编码的文本，不能读取。");
    return f;
}

}  // namespace

QString csvFloatText(double value) {
    QString s = QString::number(value, 'f', 6);
    const qsizetype point = s.indexOf(u'.');
    while (s.size() > point + 3 && s.endsWith(u'0'))
        s.chop(1);
    if (s == u"-0.00")
        s = QStringLiteral("0.00");
    return s;
}

QString Save_Dataset_CSV(const Dataset& dataset, const QString& fileName, int firstField, bool visibleOnly,
                         const LegacyCodec& codec) {
    const QVector<int> fields = writtenFields(dataset, firstField, visibleOnly);
    QStringList header;
    for (int f : fields)
        header << quoted(dataset.field(f).displayLabel());
    QString text = header.join(u',') + u"\r\n";
    for (int r = 0; r < dataset.rowCount(); ++r) {
        QStringList cells;
        for (int f : fields)
            cells << quoted(cellText(dataset, r, f));
        text += cells.join(u',') + u"\r\n";
    }
    // Rows that could not be read are not written as blanks.
    if (const QString error = dataset.readError(); !error.isEmpty())
        return QStringLiteral("导出失败：") + error;
    return writeFile(fileName, codec.encode(text));
}

QString Save_Dataset_Tab_Text(const Dataset& dataset, const QString& fileName, int firstField,
                              bool visibleOnly, const LegacyCodec& codec) {
    // The header names the fields the rows hold, so every title stands over its values.
    const QVector<int> fields = writtenFields(dataset, firstField, visibleOnly);
    QString text;
    for (int f : fields)
        text += dataset.field(f).displayLabel() + u'\t';
    for (int r = 0; r < dataset.rowCount(); ++r) {
        text += u'\r';
        for (int f : fields) {
            const FieldDef def = dataset.field(f);
            const QVariant v = dataset.value(r, f);
            const QString value = def.kind == FieldKind::Float ? Money::fromDouble(v.toDouble()).toString(2)
                                                               : fieldToText(def.kind, v);
            text += u'\'' + value + u'\t';
        }
    }
    text += u"\r\n";
    if (const QString error = dataset.readError(); !error.isEmpty())
        return QStringLiteral("导出失败：") + error;
    return writeFile(fileName, codec.encode(text));
}

CsvRows parseCsvText(const QString& text) {
    CsvRows out;
    QStringList row;
    QString cell;
    bool inQuotes = false;
    bool cellStarted = false;
    int line = 1;       // the file line being read
    int rowLine = 1;    // the line the current row began on
    int quoteLine = 0;  // the line the open quote began on
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || (c == u'\r' && (i + 1 >= n || text.at(i + 1) != u'\n')))
            ++line;
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"' && !cellStarted && cell.isEmpty()) {
            inQuotes = true;
            cellStarted = true;
            quoteLine = line;
        } else if (c == u',') {
            row << cell;
            cell.clear();
            cellStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
                ++line;
            }
            row << cell;
            out.rows << row;
            out.lines << rowLine;
            rowLine = line;
            row.clear();
            cell.clear();
            cellStarted = false;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (inQuotes)
        out.openQuoteLine = quoteLine;
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        out.rows << row;
        out.lines << rowLine;
    }
    return out;
}

namespace {

CsvLoadResult loadRows(Dataset& dataset, const QString& fileName, const std::function<qint64()>& nextId,
                       bool visibleOnly, const LegacyCodec& codec) {
    CsvLoadResult result;
    if (!QFileInfo::exists(fileName)) {
        result.message = Csv_Messages::Import_Missing;
        return result;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        result.message = Csv_Messages::Import_Unreadable;
        return result;
    }
    const FileText file = fileText(f.readAll(), codec);
    if (!file.problem.isEmpty()) {
        result.message = file.problem;
        return result;
    }
    const QString& text = file.text;
    CsvRows parsed = parseCsvText(text);
    if (parsed.openQuoteLine > 0) {
        result.line = parsed.openQuoteLine;
        result.message = QStringLiteral("第%1行的引号没有结束，导入停止。").arg(result.line);
        return result;
    }
    // Blank lines carry no row.
    QVector<QStringList> rows;
    QVector<int> lines;
    for (qsizetype r = 0; r < parsed.rows.size(); ++r) {
        const QStringList& cells = parsed.rows.at(r);
        if (cells.size() == 1 && cells.first().trimmed().isEmpty())
            continue;
        rows << cells;
        lines << parsed.lines.at(r);
    }
    if (rows.size() < 2 || text.trimmed().isEmpty()) {
        result.message = Csv_Messages::Import_Empty;
        return result;
    }
    // A file that breaks off inside a character, or inside its last line (no line end, fewer
    // values than the line before), was cut short: none of it is taken.
    const bool endsInLine = !text.endsWith(u'\n') && !text.endsWith(u'\r');
    if (file.cutOff || (endsInLine && rows.last().size() < rows.at(rows.size() - 2).size())) {
        result.line = lines.last();
        result.message = QStringLiteral("不完整，第%1行在中途中断，导入停止。").arg(result.line);
        return result;
    }
    QVector<int> targets;
    for (int i = 1; i < dataset.fieldCount(); ++i) {
        if (!visibleOnly || dataset.field(i).visible)
            targets << i;
    }
    // Every line is checked before the first row is written, so a bad last line stops the
    // import before anything is written.
    QVector<QVector<QVariant>> records;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows[r];
        if (cells.size() > targets.size()) {
            result.line = lines[r];
            result.message = QStringLiteral("第%1行的列数多于表格的列数，导入停止。").arg(result.line);
            return result;
        }
        QVector<QVariant> values(dataset.fieldCount());
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const int fieldIndex = targets[c];
            const FieldDef def = dataset.field(fieldIndex);
            if (def.name.toLower() == u"tu_pian")
                continue;
            const QString cell = cells[c].trimmed();
            QVariant v;
            if (!fieldFromText(def.kind, cell, &v)) {
                result.line = lines[r];
                // The value is not quoted: read in the wrong code page it would be garbled.
                result.message = QStringLiteral("第%1行“%2”不是%3，导入停止。")
                                     .arg(lines[r])
                                     .arg(def.displayLabel(), kindText(def.kind));
                return result;
            }
            if (def.length > 0 && cell.size() > def.length) {
                result.line = lines[r];
                result.message = QStringLiteral("第%1行“%2”的值超过%3个字，导入停止。")
                                     .arg(lines[r])
                                     .arg(def.displayLabel())
                                     .arg(def.length);
                return result;
            }
            values[fieldIndex] = v;
        }
        records << values;
    }
    for (qsizetype r = 0; r < records.size(); ++r) {
        QCoreApplication::processEvents();
        QVector<QVariant>& values = records[r];
        const int line = lines[r + 1];
        if (nextId && dataset.fieldCount() > 0)
            values[0] = nextId();
        const QString refused = dataset.appendRow(values);
        if (!refused.isEmpty()) {
            result.line = line;
            result.message = QStringLiteral("第%1行导入失败：").arg(line) + refused;
            return result;
        }
        ++result.rowsAdded;
    }
    return result;
}

}  // namespace

CsvLoadResult Load_Dataset_CSV(Dataset& dataset, const QString& fileName,
                               const std::function<qint64()>& nextId, bool visibleOnly,
                               const LegacyCodec& codec) {
    CsvLoadResult result = loadRows(dataset, fileName, nextId, visibleOnly, codec);
    // Every refusal names the file.
    if (!result.message.isEmpty())
        result.message = QStringLiteral("文件“%1”：").arg(QFileInfo(fileName).fileName()) + result.message;
    return result;
}
