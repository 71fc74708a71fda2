#pragma once

#include <QDate>
#include <QString>

class Database;

// The receivables' balance per customer, kept in a table of its own so that the list of every
// debtor of all time is read without grouping every debt row. One row per customer, the pair
// of name and phone as the accounts group them (NULLs included, texts compared as the engine
// compares them), holding the sum of the amounts written from the first through the last day
// below. A trigger on QIAN_ZHANG_BIAO keeps it current on every insert, update and delete, so
// every writer (every till, every version of the program) is covered; the schema upgrade
// creates it and fills it from the existing rows once.
namespace DebtBalances {

inline const QString Table = QStringLiteral("QIAN_ZHANG_HUI_ZONG_BIAO");
// A one-row table that serialises making a customer's first balance row (see Trigger_Sql).
inline const QString Lock_Table = QStringLiteral("QIAN_ZHANG_HUI_ZONG_SUO");
inline const QString Trigger = QStringLiteral("QIAN_ZHANG_HUI_ZONG");

// The whole days the balances cover: the range of the receivables' "所有".
QDate First_Day();
QDate Last_Day();

// Whether the table is there and filled (not while the upgrade's fill is still pending).
bool Ready(const Database& db);

// The schema: the two tables (the texts typed as QIAN_ZHANG_BIAO's), the trigger, and the
// statement that fills the empty table from the debt rows as they stand.
QString Table_Sql(const Database& db);
QString Lock_Table_Sql();
QString Trigger_Sql();
QString Fill_Sql();

}  // namespace DebtBalances
