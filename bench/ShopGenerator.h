#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QCommandLineParser>
#include <QRandomGenerator>
#include <QString>

// The size of the shop every benchmark shares. The default is a large supermarket: 300,000
// items, 50,000 members and two years of sales with about 3 million sold lines.
struct ShopSize {
    int items = 300000;
    int weighedItems = 500;  // items sold by a barcode scale: 5-digit codes 10001...
    int members = 50000;
    int giftCards = 2000;
    int days = 730;  // of sales, up to yesterday
    int soldLines = 3000000;
    int tills = 4;
    quint32 seed = 20240101;  // the same size and seed give the same shop
    // Added to a shop already made, without making it again (ShopAdditions).
    int salesmen = 6;            // s01...: the salesman lines are shared out among them
    int returnEvery = 100;       // one sold line in this many is a return (negative)
    int purchaseLines = 150000;  // purchase and return documents of 10 to 40 lines
    int debtors = 5000;          // customers buying on credit (name and phone)
    int debtRows = 50000;        // their credit sales and repayments
    bool handovers = true;       // one hand-over per till and day
    // Whether the kept summaries are checked against a fill from the sold lines
    // (`ShopGenerator::checkSummaries`) even when the shop is not made or added to now, and
    // when it holds more than `Always_Checked_Lines` lines: a shop up to that size is checked
    // whenever it is made or its lines added to; the check of the full shop costs 7 minutes of
    // processor time, as much as a third of making it.
    bool checkSummaries = false;
    static constexpr int Always_Checked_Lines = 1000000;

    // The marker text of a folder holding a shop of this size (the additions not included).
    QString signature() const;
    // The command-line options of the benchmarks: --shop DIR (the folder) and, for quick runs
    // on a smaller shop, --items, --members, --days, --lines; the defaults above otherwise;
    // --check-summaries.
    static void addOptions(QCommandLineParser& parser);
    static QString folderFromOptions(const QCommandLineParser& parser);
    static ShopSize fromOptions(const QCommandLineParser& parser);
};

// The made-up catalogue of the shop: Chinese item names from brand, flavour, product and
// package, EAN-13 barcodes, member names and cards. Pure functions of an index, so any
// benchmark can name an item or member without reading the database.
namespace ShopData {
// A valid EAN-13 barcode, "69" and ten digits unique for every index below 10^10.
QString ean13(qint64 index);
QString weighedCode(int index);  // "10001" ...
struct ItemText {
    QString name, brand, category, unit, spec, supplier;
    double retail = 0;  // two decimals
};
// Item `index` of `count` (names are unique while count stays below 720,000).
ItemText item(int index, int count);
QString memberCard(int index);  // "80000001" ...
QString memberName(int index);
QString memberPhone(int index);
}  // namespace ShopData

// Makes the shop in a station folder once: data.db with the schema and every table filled,
// and shop.ini with the size; a folder that holds a complete shop of the same size is reused.
class ShopGenerator {
public:
    // POS_BENCH_SHOP when set, else ~/.cache/shoppos/bench-shop.
    static QString defaultFolder();
    // Creates the shop when the folder holds none of this size; the database file path in
    // `file`. False with a message in `error` when it cannot.
    static bool ensure(const QString& folder, const ShopSize& size, QString* file, QString* error);

    ShopGenerator(Database& db, const ShopSize& size);
    // Fails (DbError) when a kept summary differs from what the schema upgrade's fill makes of
    // the lines (on a copy of the shop, which is left as it is).
    static void checkSummaries(Database& shop);
    void run();

private:
    void settings();
    void employees();
    void items();
    void members();
    void giftCardsAndCodes();
    void sales();
    void totals();
    void setGenerators();
    void progress(const char* what, qint64 done, qint64 all);

    Database& m_db;
    ShopSize m_size;
    QRandomGenerator m_rng;
    qint64 m_receipts = 0;
    QVector<double> m_sold;                    // quantity sold per item
    QVector<QPair<int, double>> m_memberBuys;  // purchases and amount per member
};
