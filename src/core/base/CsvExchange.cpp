#include "core/base/CsvExchange.h"

#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/base/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

CsvLoadResult Load_Dataset_CSV(Dataset& dataset, const QString& fileName,
                               const std::function<qint64()>& nextId, bool visibleOnly,
                               const LegacyCodec& codec) {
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
    const QString text = codec.decodeUserText(f.readAll());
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
                result.message = QStringLiteral("第%1行“%2”的值“%3”无效，导入停止。")
                                     .arg(lines[r])
                                     .arg(def.displayLabel(), cell);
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
