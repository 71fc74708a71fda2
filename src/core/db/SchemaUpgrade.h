#pragma once

#include "core/db/Database.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SoldLinesFill.h"
#include "core/db/UpgradeLock.h"
#include "core/db/UpgradeProgress.h"

#include <QString>
#include <QStringList>

#include <functional>

class UserPrompts;

// Upgrade_Schema: brings a database that an older version worked with up to date: creates
// missing columns, tables and generators, gives new columns their positions, drops columns
// of older designs and fills new columns. Safe when several tills start at once: a step that
// another till has just done is not an error. Throws DbError when a step cannot be done.
class SchemaUpgrade {
public:
    explicit SchemaUpgrade(Database& db) : m_db(db) {}

    void run();
    // How long another till's upgrade may stand still before this one gives up (UpgradeLock).
    void setLockWait(int ms) { m_lockWaitMs = ms; }
    // How long the upgrading till's beat may stand still before this one gives up (UpgradeLock).
    void setSilenceLimit(int ms) { m_silenceMs = ms; }
    // What the upgrade is doing and how far it has come, or another till's upgrade that it waits
    // for, whenever that changes; called on the upgrade's thread. It may throw DbError to stop
    // the upgrade there: what it committed stays, and the next start goes on from it.
    void setProgress(std::function<void(const UpgradeProgress&)> progress) {
        m_progress = std::move(progress);
    }
    // Called after a new column that existing rows are filled in has been added, before the
    // fill (tests stop the upgrade there).
    void setAfterAdd(std::function<void(const QString& step)> hook) { m_afterAdd = std::move(hook); }
    // Called while a first fill of a kept summary of the sold lines waits for the tills
    // writing lines and once it holds them (tests act as a second till there).
    void setFillHooks(SoldLinesFill::Hooks hooks) { m_fillHooks = std::move(hooks); }
    // The size of the first fills' steps (SoldLinesFill), in lines: of the narrow copy's and the
    // receipt summary's, of the item history's copy, of the day summary's (whole days, a day of
    // more lines a step of its own).
    void setFillSteps(int lines, qint64 historyLines, int dayLines) {
        m_fillStepCopyLines = lines;
        m_fillStepReceiptLines = lines;
        m_fillStepHistoryLines = historyLines;
        m_fillStepDayLines = dayLines;
    }
    // Schema statements this run executed (0 on an up-to-date database).
    int changes() const { return m_changes; }

private:
    bool addColumn(const QString& column, const QString& table, const QString& type);
    void addColumnAt(const QString& column, const QString& table, const QString& type, int position);
    void addColumnAfter(const QString& column, const QString& table, const QString& type,
                        const QString& after);
    void dropColumn(const QString& column, const QString& table);
    void setColumnPosition(const QString& column, const QString& table, int position);
    void moveAfter(const QString& column, const QString& table, const QString& after);
    void moveLast(const QString& column, const QString& table);
    void createGenerator(const QString& generator);
    void createTable(const QString& table, const QString& sql);
    // A column whose existing rows get 0 (or what `fill` writes): added together with a record
    // of the pending fill, placed (`place`) and filled, the record then removed with the fill.
    void addFilledColumn(const QString& column, const QString& table, const QString& type,
                         const std::function<void()>& place, const std::function<void()>& fill = {});
    bool stepPending(const QString& step);
    // A table filled from existing rows: created when missing, committed together with a
    // record of its pending fill; whether the fill is pending (also after a run that stopped
    // before it). fillOnce runs the fill and ends the step's record in one transaction,
    // retried on an update conflict with a till still writing.
    bool createTableToFill(const QString& table, const QString& sql);
    void fillOnce(const QString& step, const std::function<void()>& fill);
    void createTrigger(const QString& trigger, const QString& sql);
    // The member of the payment rows and points exchanges, the moment a member got its card.
    void addMemberOfRows();
    // Whether an object of the schema is there; a step that makes it when it is not.
    enum class Kind { Table, Index, Trigger, Procedure };
    bool exists(Kind kind, const QString& name) const;
    // The kept day summary of the sold lines: table, trigger and indexes, filled once from the
    // lines (a record in the steps table marks the fill pending).
    void addSalesDaySummary();
    void addItemSaleLines();
    void addItemNumberPacks();
    void addItemSaleMonths();
    // The copy of the sold lines in item order (ItemSaleHistory.h): created, then filled once.
    void addItemSaleHistory();
    void keepSoldLinesFill();
    void fillSoldLines(const QString& step, SoldLinesFill::Steps steps);
    // Runs a first fill, its progress reported after each step.
    void runFill(const QString& step, const SoldLinesFill::Steps& steps);
    // Tells the stage and its percentage (UpgradeProgress), and records them for the waiting
    // tills while this till holds the upgrade.
    void report(UpgradeProgress::Stage stage, int percent = -1);
    // After each committed step of a first fill: its progress, then the step hook
    // ("fill:<table>", StepHook.h).
    void stepDone(const QString& table, qsizetype done, qsizetype total);
    // The kept balances of the receivables (DebtBalances): tables and trigger, filled once.
    void keepDebtBalances();
    // Runs a schema statement; when it fails, `done` tells whether another till has just
    // done the same (then it is not an error); otherwise it is tried again a few times, and
    // the first failure is reported (a later try may only meet what the first one left).
    void ddl(const QString& sql, const std::function<bool()>& done);
    // Schema statements committed together; when that fails (unless the disk refused it), each
    // that is still missing as ddl() runs it.
    struct DdlStep {
        QString sql;
        std::function<bool()> done;
    };
    void ddlTogether(const QList<DdlStep>& steps);
    void addMissing(QList<DdlStep>& steps, Kind kind, const QString& name, const QString& sql);
    // The receipt summary (ReceiptSummary.h): its table, created with a record of its pending
    // fill, its other objects where missing, then the fill, which ends the record.
    void addReceiptSummary();
    void addPostingTurns();
    // The stored sales' receipt numbers, each once (PostingMark.h).
    void addSaleNumbers();

    Database& m_db;
    int m_changes = 0;
    int m_lockWaitMs = UpgradeLock::Default_Wait_Ms;
    int m_silenceMs = UpgradeLock::Silent_Ms;
    int m_fillStepCopyLines = SoldLinesFill::Step_Lines;
    int m_fillStepReceiptLines = SoldLinesFill::Step_Lines;
    qint64 m_fillStepHistoryLines = SoldLinesFill::Step_Lines;
    int m_fillStepDayLines = SoldLinesFill::Step_Lines;
    std::function<void(const UpgradeProgress&)> m_progress;
    bool m_shared = false;  // the waiting tills read the progress
    UpgradeProgress m_reported;
    std::function<void(const QString&)> m_afterAdd;
    SoldLinesFill::Hooks m_fillHooks;
};

// The upgrade as the main window runs it at start (Upgrade_Schema): on a connection of its own
// like `db`, in a thread of its own, while this thread's events are handled (the window
// repaints; user input waits until the upgrade ends). What the upgrade is doing and how far it
// has come, or the other till's upgrade it waits for, is shown through `prompts` once it waits
// or fills, or has taken Show_After_Ms. `stopAsked` is asked meanwhile: true stops the upgrade at
// its next step (what it committed stays). Throws DbError as SchemaUpgrade::run does.
void Upgrade_Schema(const Database& db, UserPrompts& prompts, const std::function<bool()>& stopAsked = {});
namespace UpgradeShown {
inline const QString Caption = QStringLiteral("升级数据库");
inline constexpr int Show_After_Ms = 3000;
inline const QString Stopped_Text = QStringLiteral("升级数据库已中止，下次启动时继续。");
}  // namespace UpgradeShown

// Creates the indexes that lookups, joins and reports filter on, where missing.
void Ensure_Indexes(Database& db);

// Runs schema statements in a transaction of their own and commits them together (inside a
// caller's transaction: in that one), making what a commit each would make. With forced writes
// every commit writes its pages through to the disk one by one, so a commit for each of hundreds
// of statements takes seconds. When one fails, what its commit holds is rolled back and its
// error is thrown. A statement may name an object an earlier one of the same call made, but not
// write rows to a table made in it: the engine knows such a table only after the commit. (A
// table changed more than once in one commit gets one new record format, not one for each.)
void Run_Schema_Statements(Database& db, const QStringList& statements);
