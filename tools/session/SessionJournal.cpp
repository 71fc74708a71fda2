/*
 * Keeps the common record of a session in lists that are added to as sales, backups and findings
 * happen. Each journal method holds the one mutex until it returns, so several threads can share a
 * journal. The getters return copies, which later entries do not change. nextSeq() puts events
 * into a single order, by which the checks tell what came before what.
 */
#include "SessionJournal.h"

#include <QTextStream>

QString Tenders_Text(Tenders t) {
    switch (t) {
        case Tenders::CashOver:
            return QStringLiteral("cash");
        case Tenders::Card:
            return QStringLiteral("card");
        case Tenders::CashAndCard:
            return QStringLiteral("cash+card");
        case Tenders::CashStoredAndCard:
            return QStringLiteral("cash+stored value+card");
        case Tenders::ThreeTenders:
            return QStringLiteral("cash 1+stored value 1+card");
        case Tenders::RefundCash:
            return QStringLiteral("refund in cash");
        case Tenders::RefundCard:
            return QStringLiteral("settled on the card");
    }
    // Reached only for a value outside the enum. Without a default case, the compiler can warn
    // when a new tender is not handled.
    return {};
}

// Counting and reading happen under one lock, so no two callers get the same number.
int SessionJournal::nextSeq() {
    const std::lock_guard lock(m_mutex);
    return ++m_seq;
}

void SessionJournal::paid(const PaidSale& sale) {
    const std::lock_guard lock(m_mutex);
    m_paid << sale;
}

void SessionJournal::uncertain(const UncertainSale& sale) {
    const std::lock_guard lock(m_mutex);
    m_uncertain << sale;
}

void SessionJournal::backup(const BackupMade& backup) {
    const std::lock_guard lock(m_mutex);
    m_backups << backup;
}

void SessionJournal::finding(const Finding& finding) {
    const std::lock_guard lock(m_mutex);
    m_findings << finding;
    // Printed while the lock is held, so lines from different threads do not mix; endl flushes
    // each one at once.
    QTextStream(stdout) << finding.when.toString(QStringLiteral("HH:mm:ss")) << " till " << finding.till
                        << ": " << finding.what << Qt::endl;
}

void SessionJournal::note(const QString& till, const QString& text) {
    const std::lock_guard lock(m_mutex);
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) +
                         QStringLiteral(" till ") + till + QStringLiteral(": ") + text;
    m_notes << line;
    QTextStream(stdout) << line << Qt::endl;
}

// Hands out each receipt number once, or nothing when none is left. `pick` must not be negative:
// it is wrapped to the number of candidates, so 5 with three candidates takes index 2.
std::optional<PaidSale> SessionJournal::takeReceiptToReturn(const QString& till, int pick) {
    const std::lock_guard lock(m_mutex);
    QList<const PaidSale*> open;
    for (const PaidSale& s : m_paid) {
        // Returns, exchanges with a return behind them, negative totals and receipts without lines
        // cannot be returned again.
        const bool goodsOnly =
            s.intent.returnOf == 0 && !s.told.payable.isNegative() && !s.told.lines.isEmpty();
        if (goodsOnly && !m_returnTaken.contains(s.told.number))
            open << &s;
    }
    if (open.isEmpty())
        return std::nullopt;
    // Rather another till's receipt: a return where the goods were not sold.
    QList<const PaidSale*> others;
    for (const PaidSale* s : open) {
        if (s->till != till)
            others << s;
    }
    const QList<const PaidSale*>& from = others.isEmpty() ? open : others;
    const PaidSale* chosen = from.at(pick % from.size());
    // Marked under the same lock as the choice, so a second till cannot be given this receipt too.
    m_returnTaken << chosen->told.number;
    return *chosen;
}

QList<PaidSale> SessionJournal::paidSales() const {
    const std::lock_guard lock(m_mutex);
    return m_paid;
}

QList<UncertainSale> SessionJournal::uncertainSales() const {
    const std::lock_guard lock(m_mutex);
    return m_uncertain;
}

QList<BackupMade> SessionJournal::backups() const {
    const std::lock_guard lock(m_mutex);
    return m_backups;
}

QList<Finding> SessionJournal::findings() const {
    const std::lock_guard lock(m_mutex);
    return m_findings;
}

QStringList SessionJournal::notes() const {
    const std::lock_guard lock(m_mutex);
    return m_notes;
}
