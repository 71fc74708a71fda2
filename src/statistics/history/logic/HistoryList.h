#pragma once

#include "core/base/Money.h"
#include "core/lists/TableQuery.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

class Database;
class Dataset;

// The dated history lists (item sales, supplier supplies, employee sales, hand-overs): one
// list frame shows them all; each list is described here as data: its filter inputs, its
// statement, columns, totals, status line and report memos.
namespace HistoryList {

// One input of the filter strip.
struct Filter {
    enum class Kind { Edit, HiddenEdit, Combo };
    QString name{};   // component name: Edit_Barcode, ComboBox_Supplier
    QString label{};  // caption before it ("供应商：")
    Kind kind = Kind::Combo;
    QString allEntry{};  // entry 0 of a combo, the entry meaning no filter ("所有供应商")
    QString listSql{};   // the combo's further entries: one per row
    // Reads those rows instead of running listSql, giving the same rows in the same order.
    std::function<QList<QVariantList>(const Database&)> listRows{};
    // Rows are (id, barcode, name), shown as item entries; such a list (a whole catalogue) is
    // read in the background while the window shows its first search.
    bool itemEntries = false;
    QString help{};
    int width = 120;
};

inline constexpr Qt::Alignment Right_Aligned = Qt::AlignRight | Qt::AlignVCenter;

struct Column {
    QString field{};
    QString title{};
    double widthShare = 0;  // of the list's width; 0 keeps the grid's default width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// One totals box under the list: the sum of a field, the row count when `field` is empty, or
// the sum of `field` over the sum of `divisor`; all are shown as amounts ("3.00").
struct Total {
    QString edit{};   // Edit_Sales_Quantity
    QString label{};  // "总销售数量："
    QString field{};
    QString help{};
    QString divisor{};
    bool bold = false;
    bool visible = true;
};

// What the filter inputs hold when a search or a report runs.
struct FilterInput {
    QString text;    // as typed or chosen, not trimmed
    int index = -1;  // the list entry the text equals exactly, -1 for none
};
struct FilterState {
    QDate min;
    QDate max;
    QString minText;  // the dates as the inputs show them
    QString maxText;
    QHash<QString, FilterInput> inputs;

    QString text(const QString& name) const { return inputs.value(name).text; }
    QString trimmed(const QString& name) const { return text(name).trimmed(); }
    int index(const QString& name) const { return inputs.value(name, FilterInput{QString(), -1}).index; }
};

struct Statement {
    QString sql;
    QVariantList values;
};

struct Memo {
    QString name;
    QString text;
};

// The totals of a list: the row count and each summed field, by totals box name.
using TotalTexts = QHash<QString, QString>;

struct Spec {
    QString objectName;  // form_item_records
    QString caption;     // 商品销售记录
    QString table;       // the table the list reads
    QString queryName;   // ZQuery_Item_Records
    QString gridName;    // DBGrid_Item_Records
    QString popupName;   // PopupMenu_DBGrid_Item_Records
    QString topPanelName = QStringLiteral("Panel_Top");
    QString bottomPanelName = QStringLiteral("Panel1");
    QString exportMenuName = QStringLiteral("MenuItem_Export_Data");
    QString printMenuName = QStringLiteral("MenuItem_Print_Data");
    QVector<Filter> filters;
    QVector<Column> columns;  // the shown fields; every other field stays hidden
    QString rowNumberField;   // the column showing the row's position, empty for none
    QVector<Total> totals;
    int exportFirstField = 0;
    QString countUnit = QStringLiteral("条");  // "共 3 条"
    // Help lines of the buttons and the date inputs.
    QString searchHelp = QStringLiteral("点击此按钮开始查询。快捷键：F1。");
    QString closeHelp = QStringLiteral("点击此按钮关闭本窗口。快捷键：ESC。");
    QString dateHelp = QStringLiteral("在此选择要查询的日期范围。按Tab转到下一个输入框。");
    QString minHelp =
        QStringLiteral("在此选择要查询的开始日期。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。");
    QString maxHelp =
        QStringLiteral("在此选择要查询的结束日期。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。");
    QString reportFile;
    QStringList valueMemos;  // report memos printed with the money format
    std::function<Statement(const FilterState&)> statement;
    // Reads the statement's rows by another way (the same rows in the same order), given its
    // text and values; empty: the statement runs as it stands.
    TableQuery::RowReader rows;
    // The current row's status line; empty function: the status bar keeps the help texts.
    std::function<QString(const Dataset&, int row)> rowText;
    std::function<QVector<Memo>(const FilterState&, const TotalTexts&)> memos;
};

// The four lists.
const Spec& Item_Records();
const Spec& Supplier_Records();
const Spec& Employee_Records();
const Spec& Handovers();

// An item entry of the item filters: id " < " barcode " " name " >", the bare id when the
// barcode and name are both empty.
QString Item_Entry(const QVariant& id, const QVariant& barcode, const QVariant& name);
// The key an item filter searches for: the trimmed text, or the trimmed part before "<".
QString Item_Key(const QString& text);
// The clause of an item filter over ID1, PIN_MING and TIAO_MA; a key that is a whole number
// is compared with the item id as a number, other keys only with the name and barcode.
QString Item_Clause(const QString& key, QVariantList& values);

// Whole days from `min` to `max` as time stamps: from the start of the first day to before the
// start of the day after the last.
std::pair<QDateTime, QDateTime> Whole_Days(const QDate& min, const QDate& max);

// The totals of the rows: each box's sum as currency (NULL counts 0), or the row count, as
// texts in the money format.
TotalTexts Total_Texts(const Dataset& rows, const QVector<Total>& totals);
// Net amount over net quantity, rounded to 1/10000; 0 when the quantity is 0.
Money Average_Price(Money amount, Money quantity);

// "共 3 条" (or " 项").
QString Count_Text(int rows, const QString& unit);
// A field of a row as the status lines show it: money with two decimals, dates and times as
// the list shows them.
QString Field_Text(const Dataset& rows, int row, const QString& field);

}  // namespace HistoryList
