/*
 * Reads, extends, replaces and refills lists that are stored as multi-line texts, one column per
 * list. The Lists table drives it: a caller's column name is looked up there, and the table's own
 * spelling goes into the SQL. Readers answer an unknown column with an empty result, while the two
 * writers throw before they start a transaction. Entries_Of cleans a text for choosing from,
 * whereas Lines_Of and Editor_Text keep blank lines for the editor.
 */
#include "core/logic/ReferenceLists.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/logic/TextLists.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

// Each list: its column, the editor's caption and the table whose values in use refill it
// (empty: the stored list itself).
struct ListDef {
    const char* column;
    const char16_t* caption;
    const char* source;
};

// The order here is the order List_Columns returns. Where a source is named, Refill_Entries
// selects the same column name from that table, so the column must exist there as well as in
// SHU_XING_BIAO.
const ListDef Lists[] = {
    {"DAN_WEI", u"单位管理", "SHANG_PIN_BIAO"},
    {"GUI_GE", u"规格管理", "SHANG_PIN_BIAO"},
    {"LEI_BIE", u"类别管理", "SHANG_PIN_BIAO"},
    {"PIN_PAI", u"品牌管理", "SHANG_PIN_BIAO"},
    {"YAN_SE", u"颜色管理", "SHANG_PIN_BIAO"},
    {"CHI_MA", u"尺码管理", "SHANG_PIN_BIAO"},
    {"CHAN_DI", u"产地管理", "SHANG_PIN_BIAO"},
    {"CAI_ZHI", u"材质管理", "SHANG_PIN_BIAO"},
    {"LEI_XING", u"级别管理", "HUI_YUAN_BIAO"},
    {"ZHI_WU", u"职务管理", "YUAN_GONG_BIAO"},
    {"XING_BIE", u"性别管理", ""},
    {"GUO_JIA", u"国家管理", ""},
    {"SHENG_FEN", u"省份管理", ""},
    {"CHENG_SHI", u"城市管理", ""},
    {"GONG_SI_MING_CHENG", u"店铺名称管理", "XIAO_SHOU_BIAO"},
    {"SHOU_YIN_TAI", u"收银台管理", "XIAO_SHOU_BIAO"},
};

const ListDef* listDef(const QString& column) {
    const QString upper = column.trimmed().toUpper();
    for (const ListDef& l : Lists) {
        if (upper == QLatin1StringView(l.column))
            return &l;
    }
    return nullptr;
}

// Returns the name from Lists, not the caller's text: " dan_wei " becomes "DAN_WEI". This keeps
// foreign text out of the SQL that is joined together below.
QString listColumn(const QString& column) {
    const ListDef* l = listDef(column);
    return l ? QString::fromLatin1(l->column) : QString();
}

QString requireListColumn(const QString& column) {
    const QString name = listColumn(column);
    if (name.isEmpty())
        throw std::invalid_argument("not a reference list column");
    return name;
}

QStringList splitLines(const QString& text) {
    // CR LF must come first among the alternatives; otherwise "a\r\nb" would be split twice and
    // gain an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// Writes the column's text; a table without its row gets one.
void writeText(Database& db, const QString& name, const QString& text, bool rowExists) {
    // The update has no WHERE because the table is used as a single row. The insert names just
    // this one column.
    if (rowExists)
        db.exec(QStringLiteral("UPDATE SHU_XING_BIAO SET ") + name + QStringLiteral("=?"), {text});
    else
        db.exec(QStringLiteral("INSERT INTO SHU_XING_BIAO (") + name + QStringLiteral(") VALUES (?)"),
                {text});
}

}  // namespace

namespace ReferenceLists {

bool Is_List_Column(const QString& column) {
    return listDef(column) != nullptr;
}

QStringList List_Columns() {
    QStringList columns;
    for (const ListDef& l : Lists)
        columns << QString::fromLatin1(l.column);
    return columns;
}

QStringList Entries_Of(const QString& text) {
    QStringList entries;
    const QStringList lines = splitLines(text);
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            entries << line.trimmed();
    }
    return entries;
}

QStringList Lines_Of(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList lines = splitLines(text);
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped. Just one piece goes,
    // so a blank last line that was really stored ("a\r\n\r\n") survives as "a" and "".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The counterpart of Lines_Of: the break after the last line is what lets a blank last line be
// read back. No lines give an empty text, which Lines_Of turns into no lines again.
QString Editor_Text(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString Read_Text(const Database& db, const QString& column) {
    const QString name = listColumn(column);
    if (name.isEmpty())
        return {};
    return db.scalar(QStringLiteral("SELECT FIRST 1 ") + name + QStringLiteral(" FROM SHU_XING_BIAO"))
        .toString();
}

QStringList Read_List(const Database& db, const QString& column) {
    return Entries_Of(Read_Text(db, column));
}

void Extend_List(Database& db, const QString& column, const QStringList& values) {
    const QString name = requireListColumn(column);
    runPosting(db, [&] {
        // Whole rows are read instead of a scalar to tell a missing row, which needs an insert,
        // from a row whose column is NULL, which needs an update.
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT FIRST 1 ") + name + QStringLiteral(" FROM SHU_XING_BIAO"));
        QStringList entries = rows.isEmpty() ? QStringList() : Entries_Of(rows.first().value(0).toString());
        bool added = false;
        for (const QString& value : values) {
            // The test runs against the growing list, so a value repeated within `values` is added
            // once: "Box" followed by "box" leaves only "Box".
            if (value.trimmed().isEmpty() || TextLists::List_Contains(value, entries))
                continue;
            entries << value.trimmed();
            added = true;
        }
        // The text is rebuilt from the cleaned entries, so a write also drops blank lines and
        // outer blanks from the older ones. With nothing added the stored text stays untouched.
        if (added)
            writeText(db, name, entries.join(QStringLiteral("\r\n")), !rows.isEmpty());
    });
}

void Save_List(Database& db, const QString& column, const QStringList& lines) {
    const QString name = requireListColumn(column);
    runPosting(db, [&] {
        const bool rowExists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHU_XING_BIAO")).toInt() > 0;
        writeText(db, name, Editor_Text(lines), rowExists);
    });
}

QString List_Caption(const QString& column) {
    const ListDef* l = listDef(column);
    return l ? QString::fromUtf16(l->caption) : QString();
}

QString Entry_Prompt(const QString& column) {
    QString name = List_Caption(column);
    // "店铺名称管理" loses its last two characters and already ends in 名称, giving "请输入店铺名称：". An unknown
    // column has an empty caption and gives "请输入名称：".
    if (name.endsWith(QStringLiteral("管理")))
        name.chop(2);
    if (!name.endsWith(QStringLiteral("名称")))
        name += QStringLiteral("名称");
    return QStringLiteral("请输入") + name + QStringLiteral("：");
}

QStringList Refill_Entries(const Database& db, const QString& column) {
    const ListDef* l = listDef(column);
    if (!l)
        return {};
    const QString name = QString::fromLatin1(l->column);
    const QString source = QString::fromLatin1(l->source);
    if (source.isEmpty())
        return Lines_Of(Read_Text(db, name).trimmed());
    QStringList entries;
    const QVariantList values =
        db.column(QStringLiteral("SELECT DISTINCT ") + name + QStringLiteral(" FROM ") + source);
    for (const QVariant& v : values) {
        if (!v.toString().trimmed().isEmpty())
            entries << v.toString();
    }
    return entries;
}

}  // namespace ReferenceLists
