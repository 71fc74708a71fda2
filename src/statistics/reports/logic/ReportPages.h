#pragma once

#include "core/base/Money.h"
#include "core/lists/TableQuery.h"
#include "statistics/query/SearchClauses.h"
#include "statistics/reports/logic/NarrowGrouping.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

class Database;
class Dataset;

// The seven pages of the statistics window as data: each page's filter inputs, search,
// columns, totals, status line and printout. One page class shows any of them.
namespace ReportPages {

enum Index { Top_Sale_Items, Top_Return_Items, Top_Members, Top_Employees, Profits, Incomes, Inventorys };

// One input of a page's filter strip.
struct Input {
    enum class Kind {
        DateRange,  // the 17 date presets
        MinDate,
        MaxDate,
        PropertyList,   // the all-values entry, then the lines of a SHU_XING_BIAO column
        EmployeeCodes,  // the all-values entry, then every non-blank employee code
        Items,          // a fixed list
        Count,          // the 15 record counts, editable
    };
    QString name{};
    QString label{};
    Kind kind = Kind::Items;
    int row = 0;  // the strip's first or second row
    bool visible = true;
    QString allEntry{};
    QString column{};  // SHU_XING_BIAO column of a property list
    QStringList items{};
    QString help{};
};

// An optional clause of the WHERE template and the input whose all-values entry drops it.
struct Clause {
    QString text;
    QString parameter;
    QString input;
};

struct Column {
    QString field;
    QString label;
    double share;
    bool right;
};

// A total under the grid: the sum of its fields over the rows, shown with two decimals.
struct Total {
    QString edit{};
    QString caption{};
    QStringList fields{};
    bool bold = false;
    bool visible = true;
    QString help{};
    QString memo{};  // the report memo that prints caption and sum; empty for none
};

struct StatusItem {
    QString label;
    QString field;
};

struct Memo {
    QString name;
    QString text;
};

struct Page {
    int index = 0;
    QString tabSheet, caption;
    QString button, buttonCaption, buttonHelp;
    QString query, table, grid, popupMenu;
    QString searchButton, printButton, exportButton;
    QString searchHelp, printHelp, exportHelp;
    QVector<Input> inputs;

    // The search: one WHERE template, or one per entry of the kind input.
    QStringList whereTemplates;
    QString kindInput;
    bool upperCaseTemplate = false;
    QVector<Clause> clauses;
    QVector<std::pair<QString, QString>> cleanUps;
    QString selectList, tail;
    QString sortInput;     // its entry picks the key appended to the tail; empty for none
    QStringList sortKeys;  // "JIN_E DESC"
    QString countInput, minInput, maxInput;
    // Rows grouped on text columns, read through the narrow grouping: the grouping's table,
    // keys and sums are those of the select list.
    std::optional<NarrowGrouping::Grouping> grouping;
    // The grouping's rows are read from the narrow copy of the sold lines (ItemSaleRows) where
    // the database has it.
    bool itemSaleLines = false;
    // Rows of the sold lines grouped by this key (RI_QI or XIAO_SHOU_YUAN), read from the kept
    // day summary of the lines; empty for none. `summaryList` is the select list over the
    // summary's groups (SalesDaySummary::Grouped_Sums), giving the statement's columns.
    QString summaryKey;
    QString summaryList;
    // Without a record count the list holds a window of the statement's rows, read a portion at
    // a time in its order, and the totals are summed by the database (PagePortions); with one
    // the statement is read whole.
    bool windowed = false;
    // A failed search is shown (the members page); the others fail silently.
    bool showsErrors = false;

    QVector<Column> columns;  // the shown fields in field order; the others are hidden
    QString percentField;     // shown followed by "%"
    QVector<Total> totals;
    QVector<StatusItem> status;
    bool statusEndsWithBlanks = false;

    QString reportFile, reportTitle;
    QVector<Memo> headings;
    QString rangeMemoPrefix;  // "日期："; empty when the printout has no date line
    QString rangeSeparator;   // between the two dates
    QStringList valueMemos;
    QString pageMemo;

    // The caption of the window and of its menu entry while the page is shown.
    QString windowCaption() const { return caption.trimmed(); }
};

const QVector<Page>& Pages();

// The 15 entries of the record-count inputs.
const QStringList& Count_Items();

// What the filter inputs hold when the search runs.
struct FilterValues {
    QHash<QString, QString> texts;  // by input name, as shown
    QHash<QString, int> indexes;    // chosen entry by input name, -1 for none
    QDate min, max;                 // invalid when the input holds no date
};

// The page's statement with its bound values, or the reason it must not run.
SearchClauses::Statement Page_Statement(const Page& page, const FilterValues& values);
// The sort key the statement ends with ("JIN_E DESC"); empty for a page without a sort input
// or with no entry chosen.
QString Sort_Key(const Page& page, const FilterValues& values);
// How the page's list reads the statement's rows: the narrow grouping, the day summary, a
// window read `portion` rows at a time (PagePortions), or nothing (the list runs the statement
// itself).
TableQuery::RowReader Row_Reader(const Page& page, const SearchClauses::Statement& statement,
                                 const QString& sortKey, int portion);
// Every row of the statement as the page's list reads them (a windowed list's rows one portion
// after the other, each with its ID last). Throws DbError.
TableQuery::ReadRows Page_Rows(Database& db, const Page& page, const SearchClauses::Statement& statement,
                               const QString& sortKey, int portion = 1000);

// The statement with its rows narrowed to an id range: "ID>=? AND ID<=?" (bound before the
// statement's own values) added to a WHERE that is one bracketed condition, or a WHERE added.
// Empty when the statement does not read `table` straight or its WHERE is of another shape.
QString Id_Range_Statement(const QString& sql, const QString& table);

// The sum of each total's fields over the rows (NULL counts 0).
QVector<Money> Page_Totals(const Page& page, const Dataset& rows);
// Panel 1 of the status bar for a row: each item's label and value, joined by two blanks.
QString Status_Text(const Page& page, const Dataset& rows, int row);
// The named memos of the page's printout: headings, title, time, page numbers, the date
// range (from the inputs' texts) and each total's caption with its shown text.
QVector<Memo> Report_Memos(const Page& page, const QStringList& totalTexts, const QString& minText,
                           const QString& maxText);

}  // namespace ReportPages
