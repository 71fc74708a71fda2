#include "core/base/CsvExchange.h"

#include "core/base/CsvReader.h"
#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/base/TextHelpers.h"
#include "core/base/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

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
    CsvParser parser;
    parser.feed(text, true);
    CsvRows out;
    for (CsvParser::Row& r : parser.rows()) {
        out.rows << std::move(r.cells);
        out.lines << r.line;
    }
    out.openQuoteLine = parser.openQuoteLine();
    return out;
}

namespace {

// Converts one data row into the dataset's values; what is wrong, naming the line and the
// column, when a value does not fit.
QString rowValues(const Dataset& dataset, const QVector<int>& targets, const CsvParser::Row& row,
                  QVector<QVariant>* values) {
    values->fill(QVariant(), dataset.fieldCount());
    for (qsizetype c = 0; c < row.cells.size(); ++c) {
        const FieldDef def = dataset.field(targets[c]);
        if (def.name.toLower() == u"tu_pian")
            continue;
        const QString cell = row.cells[c].trimmed();
        QVariant v;
        if (!fieldFromText(def.kind, cell, &v))
            // The value is not quoted: read in the wrong code page it would be garbled.
            return QStringLiteral("第%1行“%2”不是%3")
                .arg(row.line)
                .arg(def.displayLabel(), kindText(def.kind));
        if (def.length > 0 && cell.size() > def.length)
            return QStringLiteral("第%1行“%2”的值超过%3个字")
                .arg(row.line)
                .arg(def.displayLabel())
                .arg(def.length);
        (*values)[targets[c]] = v;
    }
    return QString();
}

QString stoppedText(const QString& refused) {
    return refused + QStringLiteral("，导入停止。");
}

QString cutText(int line) {
    return QStringLiteral("不完整，第%1行在中途中断，导入停止。").arg(line);
}

// Reports progress when the percentage moves on; false when the user stopped the import.
class ProgressSteps {
public:
    explicit ProgressSteps(const std::function<bool(int)>& report) : m_report(report) {}
    bool at(int percent) {
        if (!m_report || percent == m_last)
            return true;
        m_last = percent;
        return m_report(percent);
    }

private:
    const std::function<bool(int)>& m_report;
    int m_last = -1;
};

CsvLoadResult loadRows(Dataset& dataset, const QString& fileName, const std::function<qint64()>& nextId,
                       bool visibleOnly, const LegacyCodec& codec, const CsvLoadOptions& options) {
    CsvLoadResult result;
    if (!QFileInfo::exists(fileName)) {
        result.message = Csv_Messages::Import_Missing;
        return result;
    }
    CsvFileReader reader(fileName, codec);
    if (!reader.open()) {
        result.message = Csv_Messages::Import_Unreadable;
        return result;
    }
    QVector<int> targets;
    for (int i = 1; i < dataset.fieldCount(); ++i) {
        if (!visibleOnly || dataset.field(i).visible)
            targets << i;
    }
    ProgressSteps progress(options.progress);
    const auto stop = [&](int line, const QString& message) {
        result.line = line;
        result.message = message;
        result.stopped = true;
        return result;
    };
    const auto cancel = [&] {
        result.message = Csv_Messages::Import_Cancelled;
        result.stopped = true;
        return result;
    };
    // First every line is read and checked, so that a bad line anywhere (a cut-off last line
    // above all) stops the import before anything is written. Only the count is kept.
    CsvParser::Row row;
    QVector<QVariant> values;
    QSet<int> unreadLines;  // left out (skipUnreadLines)
    QStringList unread;
    qsizetype headerFields = 0;
    qsizetype previousFields = 0;
    int lastLine = 0;
    int dataRows = 0;
    bool header = true;
    bool headerCut = false;  // the header line has no line end: the file broke off inside it
    while (reader.next(&row)) {
        if (!progress.at(int(reader.bytesRead() * 50 / qMax<qint64>(1, reader.size()))))
            return cancel();
        // A quote that never closes swallows the rest of the file into one value: that, not
        // the value, is what is wrong.
        if (reader.openQuoteLine() > 0)
            break;
        if (header) {
            header = false;
            headerFields = previousFields = row.cells.size();
            headerCut = !row.ended;
            continue;
        }
        // A file that breaks off inside its last line (no line end, fewer values than the line
        // before) was cut short.
        if (!row.ended && row.cells.size() < previousFields)
            return stop(row.line, cutText(row.line));
        previousFields = row.cells.size();
        lastLine = row.line;
        if (row.cells.size() > targets.size())
            return stop(row.line, QStringLiteral("第%1行的列数多于表格的列数，导入停止。").arg(row.line));
        if (row.cells.size() < headerFields)
            return stop(row.line,
                        QStringLiteral("第%1行只有%2列，少于标题行的%3列（文件可能不完整），导入停止。")
                            .arg(row.line)
                            .arg(row.cells.size())
                            .arg(headerFields));
        if (const QString refused = rowValues(dataset, targets, row, &values); !refused.isEmpty()) {
            if (!options.skipUnreadLines)
                return stop(row.line, stoppedText(refused));
            unreadLines.insert(row.line);
            unread << refused;
            continue;
        }
        ++dataRows;
    }
    if (!reader.problem().isEmpty()) {
        result.message = reader.problem();
        return result;
    }
    if (reader.readFailed()) {
        result.message = Csv_Messages::Import_Unreadable;
        return result;
    }
    if (reader.openQuoteLine() > 0)
        return stop(reader.openQuoteLine(),
                    QStringLiteral("第%1行的引号没有结束，导入停止。").arg(reader.openQuoteLine()));
    // A file that breaks off inside a character, or inside its header line, was cut short too
    // (every file written here ends its lines).
    if (dataRows == 0 && headerCut)
        return stop(1, cutText(1));
    if (reader.cutOff())
        return stop(lastLine, cutText(lastLine));
    const QString unreadText = Listed_Text(QStringLiteral("以下各行的数据不能读取，没有导入："), unread);
    if (dataRows == 0) {
        result.message = unread.isEmpty() ? Csv_Messages::Import_Empty : unreadText;
        return result;
    }
    if (options.maxRows > 0 && dataRows > options.maxRows) {
        result.message = options.tooManyRows.arg(dataRows).arg(options.maxRows);
        return result;
    }
    dataset.reserveRows(dataRows);
    // Then the rows are appended, reading the file once more.
    if (!reader.rewind()) {
        result.message = Csv_Messages::Import_Unreadable;
        return result;
    }
    header = true;
    while (reader.next(&row)) {
        if (header) {
            header = false;
            continue;
        }
        if (unreadLines.contains(row.line))
            continue;
        QCoreApplication::processEvents();
        if (!progress.at(50 + int(qint64(result.rowsAdded) * 50 / dataRows)))
            return cancel();
        // The file was checked: a line that reads differently now was changed meanwhile.
        if (const QString refused = rowValues(dataset, targets, row, &values); !refused.isEmpty())
            return stop(row.line, stoppedText(refused));
        if (nextId && dataset.fieldCount() > 0)
            values[0] = nextId();
        const QString refused = dataset.appendRow(values);
        if (!refused.isEmpty())
            return stop(row.line, QStringLiteral("第%1行导入失败：").arg(row.line) + refused);
        ++result.rowsAdded;
    }
    if (reader.readFailed()) {
        result.message = Csv_Messages::Import_Unreadable;
        result.stopped = true;
        return result;
    }
    progress.at(100);
    if (!unread.isEmpty())
        result.message = unreadText;
    return result;
}

}  // namespace

CsvLoadResult Load_Dataset_CSV(Dataset& dataset, const QString& fileName,
                               const std::function<qint64()>& nextId, bool visibleOnly,
                               const LegacyCodec& codec, const CsvLoadOptions& options) {
    CsvLoadResult result = loadRows(dataset, fileName, nextId, visibleOnly, codec, options);
    // Every refusal names the file.
    if (!result.message.isEmpty() && result.message != Csv_Messages::Import_Cancelled)
        result.message = QStringLiteral("文件“%1”：").arg(QFileInfo(fileName).fileName()) + result.message;
    return result;
}
