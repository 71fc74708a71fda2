#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QObject>
#include <QString>

class Database;
class Dataset;
class TableQuery;

// The member records window's lists: the member's sales lines and points exchanges in a date
// range (both days included), their totals and the member's summary line. Only reads.
class MemberRecords : public QObject {
    Q_OBJECT
public:
    // `withExchanges`: the table JI_FEN_DUI_HUAN_BIAO exists (the window asks once).
    MemberRecords(Database& db, bool withExchanges, QObject* parent = nullptr);

    // TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, SHU_LIANG, JIN_E, JI_FEN, CHENG_BEN, LI_RUN, RI_QI
    // in the server's order; cost and profit are not shown.
    TableQuery& ZQuery_Member_Records() { return *m_sales; }
    // Every column of JI_FEN_DUI_HUAN_BIAO, newest first; the ID column shows row numbers.
    TableQuery& ZQuery_JI_FEN_DUI_HUAN() { return *m_exchanges; }
    bool withExchanges() const { return m_withExchanges; }

    struct SalesTotals {
        Money quantity, amount, cost, profit, points;
    };
    struct ExchangeTotals {
        Money count;      // the number of exchanges, a money figure as the window shows it
        Money points;     // spent
        Money available;  // the member's points now; 0 unless exactly one member has the card
    };

    // Reads both lists and the member for the card (trimmed, letter case ignored). A date
    // without a value stands for 30 December 1899. Throws DbError.
    void search(const QString& card, const QDate& first, const QDate& last);

    const SalesTotals& salesTotals() const { return m_salesTotals; }
    const ExchangeTotals& exchangeTotals() const { return m_exchangeTotals; }
    // The member summary line; empty when no member or several have the card.
    const QString& memberLine() const { return m_memberLine; }

private:
    Database& m_db;
    bool m_withExchanges;
    TableQuery* m_sales;
    TableQuery* m_exchanges;
    SalesTotals m_salesTotals;
    ExchangeTotals m_exchangeTotals;
    QString m_memberLine;
};

// The sum of a money field over the rows (NULL adds nothing).
Money Field_Total(const Dataset& rows, const QString& field);
