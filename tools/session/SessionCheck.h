#pragma once

#include "SessionJournal.h"
#include "SessionShop.h"

#include <QMap>
#include <QString>
#include <QStringList>

class Database;

// The sales a database holds: payment rows and sold lines by receipt number.
struct StoredSale {
    qint64 number = 0;
    qint64 rowId = 0;  // the payment row's id: the order in which the sales were stored
    QString till;
    QString memberCard;
    Money due, cash, creditCard, storedValue, otherTenders, change;
    QList<ToldLine> lines;
    Money linePoints;
    int paymentRows = 0;
};

struct StoredShop {
    QMap<qint64, StoredSale> sales;
    QStringList problems;                  // rows that belong to no sale, doubled receipt numbers
    QMap<QString, Money> stock, itemSold;  // by barcode, as the items hold them
    QMap<QString, Money> sold;             // by barcode, the sold lines' quantities
    struct Member {
        Money balance, points, spent, visits;
    };
    QMap<QString, Member> members;  // by card

    // Reads a database; an error of the database is a problem of its own.
    static StoredShop read(Database& db);
};

// Checks of what a session stored; each returns the problems found, one line each.
namespace SessionCheck {

// The database agrees with itself: stock and sold quantities are the shop's starting stock less
// the sold lines, the members' stored value, points and spending follow their sales, each
// sale's tenders pay its amount and its lines add up to it.
QStringList Consistent(const StoredShop& stored, const SessionShop& shop, const QString& which);

// Every sale a till said was paid is stored once, as its receipt says and as it was keyed;
// every stored sale is one a till said was paid or one whose outcome was not known.
// `notes` gets what became of the sales whose outcome was not known.
QStringList Matches_Journal(const StoredShop& stored, const SessionJournal& journal, const SessionShop& shop,
                            QStringList* notes);

// A backup holds every sale the tills had said was paid before it began, each as it is stored
// in the end, none that was paid after it ended, and nothing the end does not hold.
QStringList Backup_Holds(const StoredShop& backup, const StoredShop& final, const SessionJournal& journal,
                         int startSeq, int endSeq, const QString& which);

// A copy taken after the last sale holds exactly what the database holds.
QStringList Same_Sales(const StoredShop& copy, const StoredShop& final, const QString& which);

// Opens a database file on this computer (a copy of it, so the file stays as it was).
bool Read_Copy(const QString& file, const QString& scratch, StoredShop* out, QString* error);

}  // namespace SessionCheck
