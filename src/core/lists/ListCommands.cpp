/*
 * Runs the commands list windows share: writing a list to CSV, reading CSV rows into its table,
 * deleting the current row and reading the list again. Both imports go through loadInOnePosting,
 * which opens the list if needed, loads within one transaction and reopens the list only if rows
 * were added. User prompts stay in the outer commands, while the loading functions report through
 * the CsvLoadResult they return.
 */
#include "core/lists/ListCommands.h"

#include "core/base/UserPrompts.h"
#include "core/db/Transaction.h"
#include "core/lists/TableQuery.h"

namespace {

// Carries a refused line out of the posting so that its transaction rolls back.
struct ImportStopped {
    // The loader's own result, kept so that its message outlives the rollback.
    CsvLoadResult result;
};

// Reads the file into `target` as one transaction, so a bad line leaves the table as it was.
CsvLoadResult loadInOnePosting(Database& db, TableQuery& list, Dataset& target, const QString& fileName,
                               const std::function<qint64()>& nextId, const LegacyCodec& codec,
                               const CsvLoadOptions& options) {
    // Stands outside the try block, so a DbError from opening goes to the caller instead of
    // becoming a result message.
    if (!list.isOpen())
        list.open();
    CsvLoadResult result;
    try {
        result = runPosting(db, [&] {
            const CsvLoadResult r = Load_Dataset_CSV(target, fileName, nextId, true, codec, options);
            if (r.stopped)
                throw ImportStopped{r};
            return r;
        });
    } catch (const ImportStopped& stopped) {
        result = stopped.result;
        result.message += QStringLiteral("没有导入任何记录。");
        // Rows counted before the stop were rolled back with the transaction. The count has to be
        // 0, because the reopening below and Import_CSV's return value both depend on it.
        result.rowsAdded = 0;
    } catch (const DbError& e) {
        result.message = e.message() + QStringLiteral("\n没有导入任何记录。");
        result.rowsAdded = 0;
    }
    if (result.rowsAdded > 0)
        ListCommands::Reopen_Query(list);
    return result;
}

}  // namespace

namespace ListCommands {

bool Export_CSV(UserPrompts& prompts, const TableQuery& list, int firstField) {
    if (!list.isOpen())
        return false;
    // The cast picks the Dataset overload; without it this function would call itself without end.
    return Export_CSV(prompts, static_cast<const Dataset&>(list), firstField);
}

bool Export_CSV(UserPrompts& prompts, const Dataset& list, int firstField) {
    const auto file =
        prompts.saveFileName(QStringLiteral("导出"), QStringLiteral("CSV文件(*.csv)"), QStringLiteral("csv"));
    if (!file)
        return false;
    const QString message = Save_Dataset_CSV(list, *file, firstField, true);
    if (!message.isEmpty()) {
        prompts.message(message);
        return false;
    }
    return true;
}

CsvLoadResult Load_Table_CSV(Database& db, TableQuery& list, const QString& fileName, const QString& table,
                             const LegacyCodec& codec, const CsvLoadOptions& options) {
    CsvLoadOptions bounded = options;
    // A limit of 0 means the caller set none; then the limit of 300000 and its message are set
    // together. A caller's own limit keeps its own message.
    if (bounded.maxRows == 0) {
        bounded.maxRows = Max_Import_Rows;
        bounded.tooManyRows = Too_Many_Rows_Text;
    }
    bounded.skipUnreadLines = true;
    // The list is passed twice, because here it is also the dataset that takes the rows.
    return loadInOnePosting(
        db, list, list, fileName, [&] { return db.Next_Generator_Id(table); }, codec, bounded);
}

CsvLoadResult Load_CSV_Through(Database& db, TableQuery& list, Dataset& target, const QString& fileName,
                               const LegacyCodec& codec) {
    CsvLoadOptions options;
    options.skipUnreadLines = true;
    // The id source is left empty, since the target's store gives each row its id.
    return loadInOnePosting(db, list, target, fileName, {}, codec, options);
}

bool Import_CSV(UserPrompts& prompts, Database& db, TableQuery& list, const QString& table) {
    if (!list.isOpen())
        return false;
    const auto file = prompts.openFileName(
        QStringLiteral("导入"), QStringLiteral("OpenOffice数据表格文件(*.csv)"), QStringLiteral("ods"));
    if (!file)
        return false;
    CsvLoadOptions options;
    options.progress = prompts.progress(QStringLiteral("导入"), QStringLiteral("正在导入…"));
    const CsvLoadResult result = Load_Table_CSV(db, list, *file, table, LegacyCodec(), options);
    // Lets go of the progress callback before the message is shown; otherwise it would live until
    // this function returns.
    options.progress = {};
    // A message does not mean failure: lines left out are named even when other rows went in, and
    // the result is then still true.
    if (!result.message.isEmpty())
        prompts.message(result.message);
    return result.rowsAdded > 0;
}

bool Delete_With_Confirm(UserPrompts& prompts, TableQuery& list) {
    if (!list.isOpen())
        list.open();
    if (list.isEmpty() || list.currentRow() < 0)
        return false;
    if (!prompts.question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        return false;
    list.deleteCurrent();
    return true;
}

void Reopen_Query(TableQuery& list) {
    // Looks for the word anywhere in the statement and in any letter case, so a select that starts
    // with other words is reopened too.
    if (!list.sql().toLower().contains(u"select"))
        return;
    if (!list.isOpen()) {
        list.open();
        return;
    }
    const bool hasId = list.fieldIndex(QStringLiteral("ID")) >= 0;
    // Id and position are read before the list is opened again, while it still stands on the old
    // row.
    const QVariant id = list.currentValue(QStringLiteral("ID"));
    // A list without ids (a grouped statement) goes back to the same position, when it has it.
    const int row = list.filtered() ? -1 : list.currentRow();
    list.clearFilter();
    list.open();
    if (hasId) {
        if (id.isValid())
            list.locate(QStringLiteral("ID"), id);
    } else if (row > 0 && row < list.rowCount()) {
        // Position 7 is taken up again if the list still has more than 7 rows; with 5 rows it
        // stays where opening left it.
        list.setCurrentRow(row);
    }
}

void Show_All(TableQuery& list) {
    QVariant id;
    if (list.isOpen() && !list.isEmpty())
        id = list.currentValue(QStringLiteral("ID"));
    // Closed first: clearing the filter of an open list read under it would read it again.
    list.close();
    list.clearFilter();
    list.setSql(list.defaultSql());
    list.open();
    if (id.isValid())
        list.locate(QStringLiteral("ID"), id);
}

}  // namespace ListCommands
