#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QObject>
#include <QString>

class Database;
class TableQuery;

// The member payment records window's lists: the member's stored-value top-ups and the sales
// paid from the stored value in a date range (both days included), each with its count, sum
// and balance, and the member's summary line. Only reads.
class MemberPayments : public QObject {
    Q_OBJECT
public:
    explicit MemberPayments(Database& db, QObject* parent = nullptr);

    // Top-ups (ZHI_FU_BIAO rows of business type 1): ID, LIU_SHUI_HAO, HUI_YUAN_KA_HAO,
    // YING_SHOU_JIN_E, SHOU_YIN_YUAN, GONG_SI_MING_CHENG, RI_QI in posting order.
    TableQuery& ZQuery_CHONG_ZHI_JI_LU() { return *m_charges; }
    // Sales with a stored-value part other than 0: the same with CHU_ZHI_KA_JIN_E.
    TableQuery& ZQuery_ZHI_FU_JI_LU() { return *m_payments; }

    struct Totals {
        Money count;    // rows listed, a money figure as the window shows it
        Money sum;      // of the amount column
        Money balance;  // JIN_E of the one member holding the first row's card; 0 otherwise
    };

    // Reads both lists and the member for the card (trimmed, letter case ignored). A date
    // without a value stands for 30 December 1899. Throws DbError.
    void search(const QString& card, const QDate& first, const QDate& last);

    const Totals& chargeTotals() const { return m_chargeTotals; }
    const Totals& paymentTotals() const { return m_paymentTotals; }
    // The member summary line; empty when no member or several have the card.
    const QString& memberLine() const { return m_memberLine; }

private:
    Totals totals(const TableQuery& list, const QString& amountField) const;

    Database& m_db;
    TableQuery* m_charges;
    TableQuery* m_payments;
    Totals m_chargeTotals;
    Totals m_paymentTotals;
    QString m_memberLine;
};
