#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>

class QThread;

// One entry of the incremental item list: the id padded to 4, " < ", barcode, two spaces,
// name, the unit-and-size part, the figure (the retail price in the sales window) in
// Money_Format, " >".
QString Item_List_Entry(qint64 id, const QString& barcode, const QString& name, const QString& unit,
                        const QString& spec, Money figure);

// The barcodes and names of every item, folded for CONTAINING (each character upper-cased
// one to one), in id order. Finding the first ids whose barcode or name contains a text is a
// scan of memory instead of the table.
class ItemSearchIndex {
public:
    // Folds a text as the database's CONTAINING compares it.
    static QString fold(const QString& text);

    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }
    // Inserts, replaces or (when `present` is false) removes one item.
    void put(qint64 id, const QString& barcode, const QString& name, bool present = true);
    void reserve(int n) { m_entries.reserve(n); }
    // Appends an item whose id is above every id held (a load in id order).
    void append(qint64 id, const QString& barcode, const QString& name);
    // The first `limit` ids, ascending, whose barcode or name contains the folded needle.
    QVector<qint64> find(const QString& foldedNeedle, int limit) const;

private:
    struct Entry {
        qint64 id;
        QString key;  // folded barcode, U+0001, folded name
    };
    std::vector<Entry> m_entries;
};

// The incremental item list of the sales window: up to 50 items whose barcode or name
// contains the typed text, in id order, disabled items included - the rows of
//   select First 50 ... from SHANG_PIN_BIAO WHERE (TIAO_MA containing :S) or
//   (PIN_MING containing :S) order by id
// That query scans every item when the text is rare, so the rows are found in an index held
// in memory. It is loaded in the background on its own connection; every search first applies
// the changes other tills and windows made (the item change log that the schema keeps with a
// trigger), so the list shows the same rows as the query. Until the index is ready, or
// without the change log, the query itself runs.
class ItemSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int Limit = 50;

    explicit ItemSearch(const Database& db, QObject* parent = nullptr);
    ~ItemSearch() override;

    // The figure that closes each entry: the retail price (LING_SHOU_JIA) unless another
    // money column of the item is named (the purchase price, the stock).
    void setValueColumn(const QString& column) { m_valueColumn = column; }

    // Loads the index in the background (the window's show); again only when the last load is
    // older than half an hour (the change log keeps it current meanwhile).
    void startLoading();
    bool indexReady() const;
    // Waits for a load under way (tests and benchmarks).
    void waitForIndex();

    // The list's entries for a text (trimmed by the caller, not empty).
    QStringList entries(const QString& text);
    // The same rows by the query, without the index.
    QStringList entriesByQuery(const QString& text) const;

private:
    struct Loaded;
    void adoptLoaded();
    void applyChanges();
    QStringList entriesForIds(const QVector<qint64>& ids) const;

    QString listColumns() const;

    const Database& m_db;
    QString m_valueColumn = QStringLiteral("LING_SHOU_JIA");
    bool m_logAvailable = false;
    ItemSearchIndex m_index;
    bool m_ready = false;
    QDateTime m_loadStarted;
    qint64 m_seenUpTo = 0;  // change log rows up to here are applied
    // Log numbers drawn but not yet seen (their transaction may still commit), with the time
    // they were first missed; they are looked for again for a while.
    QHash<qint64, QDateTime> m_gaps;

    QThread* m_loader = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    mutable QMutex m_loadedLock;
    std::unique_ptr<Loaded> m_loaded;
};
