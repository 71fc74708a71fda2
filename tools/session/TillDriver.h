#pragma once

#include "PromptLog.h"
#include "SessionJournal.h"
#include "SessionShop.h"

#include <QDateTime>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>
#include <random>

class XSession;

// Where a session keeps its files.
struct SessionFolders {
    QString program;  // the built program
    QString shots;    // screenshots
    QString logs;     // the programs' output
    QString kept;     // copies of the backups as they were made
    QString exitCopy;
};

// What one till does besides selling, and when.
struct TillPlan {
    QString till;  // the till number ("01")
    QString home;  // the station folder
    QSize screen;
    bool host = false;
    QList<QDateTime> backups;      // the host's backups from the backup window
    QList<QDateTime> cuts;         // its connection to the server cut while it is idle
    QList<QDateTime> killsOpen;    // killed with a sale in the payment window
    QList<QDateTime> killsPaying;  // killed right after Enter in the payment window
};

// One till: the built program on a display of its own, worked with keys only, as a cashier
// (and on the host, the owner making backups) works it.
class TillDriver {
public:
    TillDriver(TillPlan plan, const SessionShop& shop, SessionJournal& journal, SessionFolders folders,
               quint32 seed);
    ~TillDriver();

    // Starts the display and the program and logs in; false when the till cannot sell.
    bool start();
    // Sells until `until`, doing the plan's other steps when they are due.
    void sell(const QDateTime& until);
    // Closes the sales window and ends the program with the main window's question; false when
    // it did not end by itself.
    bool exit();

    int sales() const { return m_sales; }
    const TillPlan& plan() const { return m_plan; }
    // The plan's times are set once every till sells, before it sells.
    TillPlan& plan() { return m_plan; }

private:
    // Keys and windows.
    bool keys(const QStringList& names);
    bool typeText(const QString& text, int holdMs = 60);
    bool scan(const QString& barcode);
    bool waitTitle(const QString& pattern, int timeoutMs = 30000);
    bool waitMain(int timeoutMs = 30000);
    void shot(const QString& kind);
    QString shotPath(const QString& kind) const;

    // The program's prompts: questions the step expects are answered, anything else is a
    // finding.
    bool answerQuestions(const SaleIntent* intent);
    void unexpected(const QString& what);
    void recover();

    bool launch();
    bool login();
    bool openSales();
    void restart(const QString& why);

    // Sales.
    bool ringUp(SaleIntent& intent, Money& bound, bool member);
    bool attachMember(SaleIntent& intent);
    bool pay(SaleIntent& intent, Money bound);
    std::optional<ToldReceipt> waitReceipt(qint64 before, int timeoutMs);
    qint64 lastReceiptId() const;
    ToldReceipt readReceipt() const;
    Tenders chooseTenders(const SaleIntent& intent, bool refund);

    bool plainSale(bool member);
    bool holdAndRecall();
    bool returnByReceipt();
    bool backup();
    bool autoBackupSettings();
    void cutConnection();
    void killMidSale(bool paying);

    // The sale being worked: the questions about it are answered as it means to.
    struct Current {
        Current(const SaleIntent*& slot, const SaleIntent* sale) : m_slot(slot), m_before(slot) {
            slot = sale;
        }
        ~Current() { m_slot = m_before; }
        const SaleIntent*& m_slot;
        const SaleIntent* m_before;
    };

    // A prompt the step expects (by a part of its text), for the step's time.
    struct Expected {
        Expected(QStringList& list, const QString& text) : m_list(list) { list << text; }
        ~Expected() { m_list.removeLast(); }
        QStringList& m_list;
    };

    int pick(int n);
    bool chance(int percent);

    TillPlan m_plan;
    const SessionShop& m_shop;
    SessionJournal& m_journal;
    SessionFolders m_folders;
    std::mt19937 m_random;
    std::unique_ptr<XSession> m_x;
    PromptLog m_prompts;
    QString m_main;
    const SaleIntent* m_current = nullptr;
    QStringList m_expected;
    int m_starts = 0;
    int m_sales = 0;
    int m_holds = 0;
    bool m_autoBackupSet = false;
    QDateTime m_lastRecovery;
    bool m_down = false;  // the program did not start again
    QSet<QString> m_shots;
    QString m_size;
};
