#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;
class UserPrompts;

// Data initialisation: empties the chosen kinds of data so that a shop can start again, then
// sets the id and number generators back to the largest value still in use (only raised while
// other tills are connected: they may hold the numbers drawn last).
class DataInitialiser {
public:
    // The kinds in the order they are cleared.
    enum Kind {
        Items,
        Members,
        Employees,
        Sales,
        Purchases,
        Suppliers,
        Deliveries,
        Payments,
        Promo_Codes,
        Gift_Cards,
        Properties,
        Movements,
        Tax_Rates,
        Debts,
        Log,
        Handovers,
        Income_Expense,
        Shop_Notes,
        Points_Exchanges,
        Stock_Taking,
        Kind_Count
    };

    struct Step {
        const char* checkBox;  // the dialog's check box
        const char16_t* caption;
        const char* table;
        int tabOrder;
    };
    static const Step& step(Kind kind);

    // The four zeroings that may follow clearing the sales.
    struct Zeroing {
        bool soldQuantity = false;    // SHANG_PIN_BIAO.XIAO_SHOU_SHU_LIANG
        bool memberVisits = false;    // HUI_YUAN_BIAO.XIAO_FEI_CI_SHU
        bool memberQuantity = false;  // HUI_YUAN_BIAO.XIAO_FEI_SHU_LIANG
        bool memberAmount = false;    // HUI_YUAN_BIAO.XIAO_FEI_JIN_E
    };

    enum class Outcome { Nothing_Chosen, Declined, Done, Failed };

    explicit DataInitialiser(Database& db);

    // The range of the rows' time stamps that are deleted; by default 1999-01-01 to
    // 9999-12-31, each at midnight.
    void setRange(const QDate& min, const QDate& max);

    // The dialog's OK: "未选中任何数据。" when nothing is chosen, three confirmations, the
    // zeroing questions when the sales are chosen, then Clear. Messages of a refusal or a
    // failure are shown here; the closing message is the caller's.
    Outcome Initialise(UserPrompts& prompts, const QList<Kind>& kinds);

    // Deletes the rows of the chosen kinds (of tables that exist) and runs the zeroings, all
    // in one transaction; then resets the generators of the kinds cleared. Throws DbError;
    // `committed` tells whether the deletions had been committed when it did.
    void Clear(const QList<Kind>& kinds, const Zeroing& zeroing, bool* committed = nullptr);

    // The generators a kind sets after it was cleared.
    static QStringList Generators(Kind kind);
    // Sets a generator to the largest value in use wherever it is referenced (0 when none), so
    // the next number drawn is one above. While another program is connected (a till selling
    // may hold the numbers drawn last, its sale not stored yet) it is only raised, never
    // lowered. A generator that does not exist is skipped.
    void Reset_Generator(const QString& generator);
    qint64 Largest_In_Use(const QString& generator) const;

private:
    void clearKind(Kind kind, const Zeroing& zeroing);

    Database& m_db;
    QDate m_min;
    QDate m_max;
};
