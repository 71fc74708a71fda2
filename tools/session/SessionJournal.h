#pragma once

#include "core/base/Money.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// A line of a receipt as the till wrote it (receipts/items_list.txt).
struct ToldLine {
    QString barcode;
    Money quantity;
    Money price;
    Money amount;
};

// The receipt values the till wrote for a paid sale (receipts/receipt_text.ini).
struct ToldReceipt {
    qint64 number = 0;
    Money payable;
    Money cash;
    Money creditCard;
    Money storedValue;
    Money change;
    QString memberCard;
    Money points;
    Money totalPoints;
    Money cardBalance;
    QList<ToldLine> lines;
};

// How the cashier paid: which tenders were used and what was typed.
enum class Tenders {
    CashOver,           // cash typed above any amount due
    Card,               // the credit card takes the whole amount
    CashAndCard,        // 1.00 cash, the card the rest
    CashStoredAndCard,  // 1.00 cash, the stored value what it holds, the card the rest
    ThreeTenders,       // 1.00 cash, 1.00 stored value, the card the rest
    RefundCash,         // a refund, the cash takes it as the window fills it in
    RefundCard,         // a refund, or an exchange, settled on the card
};
QString Tenders_Text(Tenders t);

// What the driver keyed for one sale.
struct SaleIntent {
    QMap<QString, Money> quantities;  // by barcode; negative for returned goods
    QString member;                   // the card typed, empty without a member
    bool memberDiscount = false;      // the member's discount was accepted
    Tenders tenders = Tenders::CashOver;
    Money cashTyped;
    qint64 returnOf = 0;    // the receipt returned on this sale, all its lines
    bool exchange = false;  // a new item sold with the return
    bool held = false;      // held and recalled before it was paid
    int memberSeq = 0;      // when the member's card was keyed (or the returned receipt read)
    QString steps;          // the keys in words, for the report
};

struct PaidSale {
    QString till;
    int seq = 0;       // order of the session's events: when the receipt was seen
    int enterSeq = 0;  // when Enter was pressed in the payment window
    QDateTime seen;
    SaleIntent intent;
    ToldReceipt told;
};

// A sale whose outcome the till could not tell (killed while it stored, a message instead of
// the receipt): stored whole or not at all.
struct UncertainSale {
    QString till;
    int seq = 0;
    QDateTime seen;
    SaleIntent intent;
    QString why;
};

struct BackupMade {
    QString file;  // the kept copy
    QString name;
    int startSeq = 0;
    int endSeq = 0;
    QDateTime started;
    QDateTime ended;
    QString message;
};

struct Finding {
    QString till;
    QDateTime when;
    QString what;
    QString screenshot;
};

// What happened in the session, shared by the tills' drivers.
class SessionJournal {
public:
    int nextSeq();
    void paid(const PaidSale& sale);
    void uncertain(const UncertainSale& sale);
    void backup(const BackupMade& backup);
    void finding(const Finding& finding);
    void note(const QString& till, const QString& text);

    // A receipt of another till (or this one) to return: paid with goods, not returned yet.
    // It is taken: no other till returns it.
    std::optional<PaidSale> takeReceiptToReturn(const QString& till, int pick);

    QList<PaidSale> paidSales() const;
    QList<UncertainSale> uncertainSales() const;
    QList<BackupMade> backups() const;
    QList<Finding> findings() const;
    QStringList notes() const;

private:
    mutable std::mutex m_mutex;
    int m_seq = 0;
    QList<PaidSale> m_paid;
    QList<UncertainSale> m_uncertain;
    QList<BackupMade> m_backups;
    QList<Finding> m_findings;
    QStringList m_notes;
    QList<qint64> m_returnTaken;
};
