/*
 * Finds items whose barcode or name contains a text and formats them as list entries. A background
 * thread reads the item table over its own connection into an index in memory; until that index is
 * adopted, the database answers each search. The thread hands over its result through m_loaded
 * under m_loadedLock, while m_index, m_gaps and m_seenUpTo have no lock and belong to the thread
 * that runs the searches. Before a search in memory, applyChanges brings the index up to date from
 * the change log. The index yields only ids, and the columns shown are read from the database each
 * time.
 */
#include "sales/engine/ItemSearch.h"

#include "core/base/Formats.h"
#include "core/base/TextHelpers.h"
#include "core/db/DbError.h"

#include <QMutexLocker>
#include <QSet>
#include <QSqlQuery>
#include <QStringMatcher>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

const QString Change_Generator = QStringLiteral("S_SHANG_PIN_BIAN_DONG_BIAO_ID");
// Missed change-log numbers are looked for again this long (an item import is one long
// transaction); after that they count as rolled back.
constexpr int Gap_Seconds = 600;
// More changed items than this at once (an import) are taken by loading the index again.
constexpr int Reload_Above = 1000;

// A step of 0 reads the generator without advancing it. Generators stand outside transactions, so
// the counter can include numbers whose log rows are not committed yet or were rolled back.
qint64 changeCounter(const Database& db) {
    return db
        .scalar(QStringLiteral("SELECT GEN_ID(") + Change_Generator +
                QStringLiteral(", 0) FROM RDB$DATABASE"))
        .toLongLong();
}

// "kg" and "5x2" give "  kg  5x2  ", and two empty texts give just two spaces, so name and figure
// stay apart either way.
QString unitAndSpec(const QString& unit, const QString& spec) {
    QString part;
    for (const QString& s : {unit, spec}) {
        if (!s.isEmpty())
            part += s + QStringLiteral("  ");
    }
    return part.trimmed().isEmpty() ? QStringLiteral("  ")
                                    : QStringLiteral("  ") + part.trimmed() + QStringLiteral("  ");
}

}  // namespace

// Both search paths format through here, so an entry looks the same whether the index or the query
// found it.
QString Item_List_Entry(qint64 id, const QString& barcode, const QString& name, const QString& unit,
                        const QString& spec, Money figure) {
    return Pad_Left(QString::number(id), 4) + QStringLiteral(" < ") + barcode + QStringLiteral("  ") + name +
           unitAndSpec(unit, spec) + figure.toString(2) + QStringLiteral(" >");
}

// ---- the index ----

QString ItemSearchIndex::fold(const QString& text) {
    // Upper-cases one code point at a time, each to exactly one other, unlike QString::toUpper,
    // which can turn one letter into two. Keys and search text both have to pass through this
    // function, or they would not match.
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is joined into one code point before the case change; a lone surrogate
        // is handled as a single unit.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const char32_t upper = QChar::toUpper(c);
        if (QChar::requiresSurrogates(upper)) {
            folded += QChar(QChar::highSurrogate(upper));
            folded += QChar(QChar::lowSurrogate(upper));
        } else {
            folded += QChar(char16_t(upper));
        }
    }
    return folded;
}

// Adds at the end without sorting, so ids have to arrive in ascending order, as the loader's ORDER
// BY ID gives them; put() relies on that order. The separator stops a match from running across
// both parts: barcode "12" with name "3A" is not found by "23".
void ItemSearchIndex::append(qint64 id, const QString& barcode, const QString& name) {
    m_entries.push_back({id, fold(barcode) + QChar(1) + fold(name)});
}

void ItemSearchIndex::put(qint64 id, const QString& barcode, const QString& name, bool present) {
    // Binary search for the first entry whose id is not below the given one: the entry itself if
    // it exists, else the place where inserting keeps the order.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const Entry& e, qint64 v) { return e.id < v; });
    const bool exists = it != m_entries.end() && it->id == id;
    // Removing an id that the index does not hold changes nothing, so an item created and deleted
    // between two searches does no harm.
    if (!present) {
        if (exists)
            m_entries.erase(it);
        return;
    }
    QString key = fold(barcode) + QChar(1) + fold(name);
    if (exists)
        it->key = std::move(key);
    else
        m_entries.insert(it, Entry{id, std::move(key)});
}

// Expects text already folded and returns ids in ascending order. The limit is checked after an id
// is added, so it should be at least 1.
QVector<qint64> ItemSearchIndex::find(const QString& foldedNeedle, int limit) const {
    QVector<qint64> ids;
    if (foldedNeedle.isEmpty())
        return ids;
    const QStringMatcher matcher(foldedNeedle);
    for (const Entry& e : m_entries) {
        if (matcher.indexIn(e.key) >= 0) {
            ids << e.id;
            if (ids.size() >= limit)
                break;
        }
    }
    return ids;
}

// ---- the search with its background load ----

struct ItemSearch::Loaded {
    ItemSearchIndex index;
    // The change counter as it stood before the items were read.
    qint64 seenUpTo = 0;
    bool ok = false;
};

ItemSearch::ItemSearch(const Database& db, QObject* parent) : QObject(parent), m_db(db) {
    // Decided once, at construction. Without the change log an index could not be kept current, so
    // none is loaded and each search goes to the database.
    m_logAvailable = m_db.isOpen() && m_db.Generator_Exists(Change_Generator);
}

ItemSearch::~ItemSearch() {
    // The thread writes to members of this object, so it has to end before they go. It looks at
    // the flag only between rows, and the wait lasts until it gets there or finishes.
    if (m_loader) {
        *m_cancel = true;
        m_loader->wait();
        delete m_loader;
    }
}

void ItemSearch::startLoading() {
    if (!m_logAvailable || (m_loader && m_loader->isRunning()))
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A ready index is not loaded again within 1800 seconds of the last start. While m_ready is
    // false this does not apply, so a failed load can be retried at once.
    if (m_ready && m_loadStarted.isValid() && m_loadStarted.secsTo(now) < 1800)
        return;
    m_loadStarted = now;
    // No thread is running at this point, so the finished one can be deleted; on the first call
    // the pointer is null.
    delete m_loader;
    // Each load gets its own flag, and the thread shares ownership of it.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    auto cancel = m_cancel;
    // Where the connection goes is taken here: the window's connection may be opened again
    // (after it was lost) while the load runs.
    const Database::Target target = m_db.target();
    m_loader = QThread::create([this, cancel, target] {
        auto loaded = std::make_unique<Loaded>();
        {
            // Qt allows a connection to be used only in the thread that created it, so the loader
            // opens its own, under a unique name.
            Database worker(QStringLiteral("item-search-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (!worker.openAt(target))
                return;
            try {
                // Changes counted before the read are applied again afterwards: nothing is lost.
                loaded->seenUpTo = changeCounter(worker);
                QSqlQuery q = worker.query();
                // Rows are read once from front to back, so the query need not keep those already
                // passed.
                q.setForwardOnly(true);
                if (!q.exec(QStringLiteral("SELECT ID, TIAO_MA, PIN_MING FROM SHANG_PIN_BIAO ORDER BY ID")))
                    return;
                while (q.next()) {
                    if (*cancel)
                        return;
                    loaded->index.append(q.value(0).toLongLong(), q.value(1).toString(),
                                         q.value(2).toString());
                }
                q.clear();
                loaded->ok = true;
            } catch (const DbError&) {
                return;
            }
            worker.close();
        }
        // The result is published only after a complete read. A load that failed or was cancelled
        // has returned before this and leaves m_loaded as it was.
        const QMutexLocker lock(&m_loadedLock);
        m_loaded = std::move(loaded);
    });
    m_loader->start(QThread::LowPriority);
}

void ItemSearch::waitForIndex() {
    // Blocks until the thread ends. If the load failed, the index is still not ready afterwards.
    if (m_loader)
        m_loader->wait();
    adoptLoaded();
}

bool ItemSearch::indexReady() const {
    const QMutexLocker lock(&m_loadedLock);
    // A finished load counts as ready even before adoptLoaded has moved it into place.
    return m_ready || (m_loaded && m_loaded->ok);
}

void ItemSearch::adoptLoaded() {
    std::unique_ptr<Loaded> loaded;
    {
        const QMutexLocker lock(&m_loadedLock);
        // The move empties m_loaded, so a load is adopted only once, and the lock is held just for
        // the exchange of the pointer.
        loaded = std::move(m_loaded);
    }
    if (!loaded || !loaded->ok)
        return;
    m_index = std::move(loaded->index);
    // The log is read on from the count taken before the load, so rows numbered after it are
    // applied at the next search.
    m_seenUpTo = loaded->seenUpTo;
    m_gaps.clear();
    m_ready = true;
}

// Applies the item change log: new log rows since the last look, and rows whose numbers were
// drawn but not yet visible then. Each logged item is read again (gone: removed).
void ItemSearch::applyChanges() {
    const qint64 counter = changeCounter(m_db);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = m_gaps.begin(); it != m_gaps.end();)
        it = it.value().secsTo(now) > Gap_Seconds ? m_gaps.erase(it) : std::next(it);
    // With no new numbers and no open gaps, a search costs only the counter query here.
    if (counter <= m_seenUpTo && m_gaps.isEmpty())
        return;
    // Starts at the oldest open gap. With 100 seen, a gap at 97 and the counter at 103, the range
    // is 97 to 103.
    qint64 from = m_seenUpTo + 1;
    for (auto it = m_gaps.cbegin(); it != m_gaps.cend(); ++it)
        from = qMin(from, it.key());
    const auto rows = m_db.rows(
        QStringLiteral("SELECT ID, SHANG_PIN_ID FROM SHANG_PIN_BIAN_DONG_BIAO WHERE ID BETWEEN ? AND ?"),
        {from, counter}, 2);
    QSet<qint64> seen;
    QSet<qint64> items;
    for (const QVariantList& r : rows) {
        const qint64 n = r[0].toLongLong();
        // In that example 98 to 100 were dealt with earlier and are skipped, while 97 is taken
        // because it is still a gap.
        if (n <= m_seenUpTo && !m_gaps.contains(n))
            continue;
        seen.insert(n);
        m_gaps.remove(n);
        // A set, so an item logged several times is read again only once.
        items.insert(r[1].toLongLong());
    }
    // New numbers without a visible row become gaps, stamped with the present time from which
    // Gap_Seconds runs.
    for (qint64 n = m_seenUpTo + 1; n <= counter; ++n) {
        if (!seen.contains(n))
            m_gaps.insert(n, now);
    }
    m_seenUpTo = qMax(m_seenUpTo, counter);
    if (items.size() > Reload_Above) {
        // Cleared before startLoading, whose time limit would otherwise hold back the reload.
        // Searches go by query until the new index is adopted.
        m_ready = false;
        startLoading();
        return;
    }
    for (const qint64 id : std::as_const(items)) {
        const auto item =
            m_db.rows(QStringLiteral("SELECT TIAO_MA, PIN_MING FROM SHANG_PIN_BIAO WHERE ID=?"), {id}, 2);
        if (item.isEmpty())
            m_index.put(id, {}, {}, false);
        else
            m_index.put(id, item[0][0].toString(), item[0][1].toString());
    }
}

// Six columns, which both readers take by position; the last is the figure shown at the end of an
// entry. The column name becomes part of the SQL text, as a name cannot be bound.
QString ItemSearch::listColumns() const {
    return QStringLiteral("ID,TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,") + m_valueColumn;
}

QStringList ItemSearch::entriesForIds(const QVector<qint64>& ids) const {
    // An empty list would give "IN ()", which is not valid SQL.
    if (ids.isEmpty())
        return {};
    QString marks;
    QVariantList values;
    for (const qint64 id : ids) {
        // Three ids give "?,?,?", with the values bound in the same order.
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        values << id;
    }
    QStringList entries;
    const auto rows = m_db.rows(QStringLiteral("SELECT ") + listColumns() +
                                    QStringLiteral(" FROM SHANG_PIN_BIAO WHERE ID IN (") + marks +
                                    QStringLiteral(") ORDER BY ID"),
                                values, 6);
    for (const QVariantList& r : rows)
        entries << Item_List_Entry(r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(),
                                   r[4].toString(), toMoney(r[5]));
    return entries;
}

QStringList ItemSearch::entries(const QString& text) {
    if (!m_ready) {
        adoptLoaded();
        // A load that failed (the server away for a moment) is tried again; the query serves
        // meanwhile.
        if (!m_ready)
            startLoading();
    }
    // A text with the index's own separator cannot be matched in memory.
    if (!m_ready || text.contains(QChar(1)))
        return entriesByQuery(text);
    applyChanges();
    // applyChanges may just have given up the index in favour of a reload, so readiness is checked
    // again.
    if (!m_ready)
        return entriesByQuery(text);
    return entriesForIds(m_index.find(ItemSearchIndex::fold(text), Limit));
}

// CONTAINING ignores case and has no wildcards, so a % in the text is matched as itself. The text
// is bound twice, once for the barcode and once for the name.
QStringList ItemSearch::entriesByQuery(const QString& text) const {
    QStringList entries;
    const auto rows = m_db.rows(QStringLiteral("SELECT FIRST 50 ") + listColumns() +
                                    QStringLiteral(" FROM SHANG_PIN_BIAO WHERE (TIAO_MA CONTAINING ?) OR "
                                                   "(PIN_MING CONTAINING ?) ORDER BY ID"),
                                {text, text}, 6);
    for (const QVariantList& r : rows)
        entries << Item_List_Entry(r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(),
                                   r[4].toString(), toMoney(r[5]));
    return entries;
}
