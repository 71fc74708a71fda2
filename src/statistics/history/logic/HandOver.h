#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

class Database;

// The cashier's shift hand-over: the cash the shift should hand in, the over/short, and the
// row written to JIAO_BAN_BIAO. The station's clock is injected (the shift end it proposes and
// the fallback for a time that does not read).
class HandOver {
public:
    using Clock = std::function<QDateTime()>;
    explicit HandOver(Database& db, Clock localNow = &QDateTime::currentDateTime);

    // What the dialog holds when the hand-over is confirmed.
    struct Inputs {
        QString shop;
        QString cashier;
        QString till;
        QDate workDate;
        QString startTime;
        QString endTime;
        QString expected;  // the amounts as shown
        QString handedIn;
        QString operatorCode;  // the logged-in employee
    };
    // The row, with its amounts and times read.
    struct Record {
        QString shop;
        QString cashier;
        QString till;
        QDate workDate;
        QTime start;
        QTime end;
        Money expected;
        Money handedIn;
        Money overShort;  // handed in - expected
        QString operatorCode;
    };
    struct Checked {
        std::optional<Record> record;
        QString error;  // why nothing can be written
    };

    QDateTime localNow() const { return m_now(); }

    // A time of day as typed ("8:30", "08:30:15"); nothing when it does not read.
    static std::optional<QTime> Read_Time(const QString& text);
    // A point of the shift window: the work date at the time typed, the station's clock now
    // when the text does not read.
    QDateTime Window_Point(const QDate& workDate, const QString& timeText) const;

    // Each payment row from start to end (both included) adds the smaller of its cash and its
    // amount due; NULL counts 0.
    Money Cash_In_Window(const QDateTime& start, const QDateTime& end) const;
    // The receivables of the window: credit sales negative, repayments positive.
    Money Receivables_In_Window(const QDateTime& start, const QDateTime& end) const;
    // Cash plus receivables of the shift window on the work date; every cashier and till counts.
    Money Expected_Hand_In(const QDate& workDate, const QString& startTime, const QString& endTime) const;

    // Handed in - expected, each text read as an amount in the forms shops copy (Read_Number_Text,
    // the handed-in cash to the cent as its box shows it; 0 when it does not read).
    static Money Over_Short(const QString& expected, const QString& handedIn);

    // The shift start: the chosen cashier's last login time when it is recorded, else this
    // station's login time.
    QString Shift_Start(const QString& cashier, const QString& loginTime) const;
    // The distinct values of a column of the sold lines, for the dialog's lists.
    QStringList Sold_Line_Values(const QString& column) const;

    // Reads the inputs into a row, or says which input does not read.
    static Checked Check(const Inputs& inputs);
    // The question before the row is written, its three amounts in the money format.
    static QString Confirmation_Text(const Record& record);
    // Writes the row in one transaction with an id from the table's generator and the
    // server's time; returns the id. Throws DbError.
    qint64 Post(const Record& record) const;

private:
    Database& m_db;
    Clock m_now;
};
