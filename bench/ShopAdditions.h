#pragma once

#include "bench/ShopGenerator.h"

#include <QRandomGenerator>

#include <functional>

class IniFile;

// Data that later benchmarks need, added to a shop that is already made: making the whole
// shop again takes half an hour, an addition a minute or less. Each addition records its own
// signature in shop.ini ([Additions]) and is made again, its earlier rows replaced, when the
// signature changes; a shop made anew gets all of them.
class ShopAdditions {
public:
    ShopAdditions(Database& db, const ShopSize& size);

    // Whether the marker lacks an addition of this size (or records another signature).
    static bool Missing(const IniFile& marker, const ShopSize& size);
    // Makes every addition whose recorded signature differs from this size's and records it.
    // Whether one of them changed sold lines (whose kept summaries are then checked again).
    // `madeNow`: the shop was just made, and the additions that mend what earlier generators
    // left are recorded without running.
    bool ensure(IniFile& marker, bool madeNow);

private:
    struct Addition {
        const char* key;
        QString signature;
        void (ShopAdditions::*make)();
        bool changesLines = true;
        bool mendsOlderShops = false;  // nothing to do in a shop made by today's generator
    };
    static QVector<Addition> additions(const ShopSize& size);
    void changeLines(const std::function<void()>& change);
    // Salesmen s01...: the sale lines that have a salesman are shared out among them (by the
    // generator already in a shop made now).
    void salesmen();
    // Returns: every returnEvery-th sold line turned into the return of its item (written so
    // by the generator already in a shop made now).
    void returns();
    // Purchase and return documents from the items' suppliers, day by day.
    void purchases();
    // Credit sales and repayments of the debtors (QIAN_ZHANG_BIAO), day by day.
    void debts();
    // One hand-over per till and day, handing in the cash of its payments.
    void handovers();
    // Item and member rows split over two pages (by totals written in one go, as earlier
    // generators did) rewritten whole, as `ShopBatches::updateInPasses` writes them now.
    void wholeRows();
    void setGenerator(const QString& name, qint64 value);
    QDate firstDay() const;

    Database& m_db;
    ShopSize m_size;
    QRandomGenerator m_rng;
    bool m_madeNow = false;
};
