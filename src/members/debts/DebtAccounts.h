#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

class Database;
class TableQuery;
class UserPrompts;

// The customers' accounts of sales on credit (QIAN_ZHANG_BIAO: debts negative, repayments
// positive; a customer is the pair of name and phone as stored): the debtors of a date range
// with their balance within it, the selected customer's debts and repayments, and the
// repayment. Choosing another debtor refreshes the two detail lists.
class DebtAccounts : public QObject {
    Q_OBJECT
public:
    explicit DebtAccounts(Database& db, QObject* parent = nullptr);

    // One row per debtor whose entries within the range sum below zero: KE_HU_XING_MING,
    // LIAN_XI_DIAN_HUA, ZONG_JIN_E (the balance within the range).
    TableQuery& ZQuery_Debt_Group() { return *m_group; }
    // The current debtor's debts and repayments within the range, newest first.
    TableQuery& ZQuery_Debt_Detail() { return *m_debts; }
    TableQuery& ZQuery_Pay_Detail() { return *m_payments; }

    // The range covers whole days: from the start of `first` through the last moment of
    // `last` (no "next day" bound, which would not exist after 9999-12-31).
    static QDateTime Range_Start(const QDate& first);
    static QDateTime Range_End(const QDate& last);

    // Runs the summary over the range; its first row becomes current. Over the range of
    // "所有" the rows come from the kept balances (DebtBalances), the same rows in the same order.
    void search(const QDate& first, const QDate& last);
    // The summary statement of any range; its values are Range_Start and Range_End.
    static const QString& Summary_Sql();

    // The sum of a list's ZONG_JIN_E as shown (NULL adds nothing).
    static Money Amount_Total(const TableQuery& list);

    // The repayment command on the current debtor: asks, reads the amount, checks it against
    // the balance shown, posts it and reports. Nothing happens on an empty or closed summary.
    void Pay_Debts(UserPrompts& prompts, const QString& operatorCode);

    // What a debt (a negative balance) asks to be repaid: its amount to the cent, as amounts are
    // typed; a debt stored with a third decimal (66.665) is repaid whole with 66.67.
    static Money Owed_To_The_Cent(Money balance);

    enum class Repayment { Posted, NoDebt, TooMuch };
    // Writes one repayment row after checking the amount against the customer's balance over
    // all time (to the cent), read inside the posting with the customer's rows locked, so that
    // neither a narrowed range, a stale list nor another till repaying at the same time can put
    // the customer in credit by more than the rounding of the last cent. Refusals write nothing.
    // Throws DbError when the posting fails.
    Repayment Post_Repayment(const QVariant& name, const QVariant& phone, const QVariant& address,
                             Money amount, const QString& operatorCode);

    // The customer's balance over all time.
    Money Balance(const QVariant& name, const QVariant& phone) const;

private:
    void openDetails();
    QString customerCondition(const QVariant& name, QVariantList& values) const;

    Database& m_db;
    TableQuery* m_group;
    TableQuery* m_debts;
    TableQuery* m_payments;
    QDateTime m_start;
    QDateTime m_end;
};
