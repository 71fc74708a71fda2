/*
 * Works out from the raw database file which tables and indexes the engine's page writes went to.
 * Write_Counts() is called before and after the measured work; writesByOwner() subtracts the two
 * readings and opens the file again to see what each written page is. readNames() has to run
 * before that, or owners appear by number instead of by name. The file is read directly, so only
 * what the engine has already written to it is seen.
 */
#include "bench/PageCensus.h"

#include "core/db/Database.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace {

// The page header: type (byte 0), write count (4..7); the page size in the header page (16..17).
// A data page names its table at 20; an index page its table at 28, its index at 32 and its
// level at 33; an index root page its table at 16.
constexpr int Header_Bytes = 34;

// Copied rather than cast, since a header field need not be aligned; the bytes are taken in the
// machine's own order.
quint16 u16(const uchar* p) {
    quint16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

quint32 u32(const uchar* p) {
    quint32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Returns 0 when the file is too short to hold a header.
int pageSize(QFile& f) {
    uchar header[Header_Bytes] = {};
    if (!f.seek(0) || f.read(reinterpret_cast<char*>(header), Header_Bytes) != Header_Bytes)
        return 0;
    return u16(header + 16);
}

}  // namespace

QVector<quint32> PageCensus::Write_Counts(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    const int size = pageSize(f);
    if (size < 1024) {
        *error = QStringLiteral("%1: no page size in its header").arg(file);
        return {};
    }
    // Only the counts are read, one small read a page: the file may be gigabytes.
    const qint64 pages = f.size() / size;
    // A trailing part of a page is left out by the division above.
    QVector<quint32> counts(pages);
    for (qint64 page = 0; page < pages; ++page) {
        uchar count[4];
        // pread() goes round QFile's buffer, so four bytes are asked for and no more. With pages
        // of 8192 bytes, the count of page 3 is at 3 * 8192 + 4 = 24580.
        if (::pread(f.handle(), count, sizeof count, off_t(page * size + 4)) != ssize_t(sizeof count)) {
            *error = QStringLiteral("%1: cannot read page %2").arg(file).arg(page);
            return {};
        }
        counts[page] = u32(count);
    }
    return counts;
}

void PageCensus::readNames(const Database& db) {
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT RDB$RELATION_ID, TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS")))
        m_tables.insert(r.at(0).toInt(), r.at(1).toString());
    // The catalogue numbers a table's indexes from 1 and the page headers from 0, hence the - 1.
    // Index 3 of relation 130 gets the key 130 * 256 + 2 = 33282, the same that ownerOf() builds
    // from an index page.
    for (const QVariantList& r : db.rows(QStringLiteral(
             "SELECT r.RDB$RELATION_ID, i.RDB$INDEX_ID, TRIM(i.RDB$INDEX_NAME) FROM RDB$INDICES i "
             "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = i.RDB$RELATION_NAME")))
        m_indexes.insert(qint64(r.at(0).toInt()) << 8 | (r.at(1).toInt() - 1), r.at(2).toString());
}

// Needs Header_Bytes readable bytes. The type in byte 0 decides where the relation id lies, so an
// offset is valid for its own case only.
QString PageCensus::ownerOf(const uchar* h) const {
    const auto table = [this](int id) { return m_tables.value(id, QStringLiteral("table %1").arg(id)); };
    switch (h[0]) {
        case 1:
            return QStringLiteral("header page");
        case 2:
            return QStringLiteral("page inventory");
        case 3:
            return QStringLiteral("transaction inventory");
        case 4:
            return table(u16(h + 26)) + QStringLiteral(": pointer page");
        case 5:
            return table(u16(h + 20)) + QStringLiteral(": rows");
        case 6:
            return table(u16(h + 16)) + QStringLiteral(": index root");
        case 7: {
            const qint64 key = qint64(u16(h + 28)) << 8 | h[32];
            const QString index = m_indexes.value(key, QStringLiteral("index %1").arg(h[32]));
            return table(u16(h + 28)) + QStringLiteral(": ") + index +
                   (h[33] == 0 ? QStringLiteral(" (leaf)") : QStringLiteral(" (upper level)"));
        }
        case 8:
            return QStringLiteral("blob page");
        case 9:
            return QStringLiteral("generators");
        case 10:
            return QStringLiteral("SCN inventory");
        default:
            return QStringLiteral("page of kind %1").arg(h[0]);
    }
}

QVector<PageCensus::Owner> PageCensus::writesByOwner(const QString& file, const QVector<quint32>& before,
                                                     const QVector<quint32>& after, QString* error) const {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    const int size = pageSize(f);
    QHash<QString, qint64> byOwner;
    for (qsizetype page = 0; page < after.size(); ++page) {
        // A page added meanwhile, or freed (a dropped index) and given out again, which starts
        // its count anew, is counted by its writes since.
        const bool counted = page < before.size() && after.at(page) >= before.at(page);
        // A count going from 12 to 15 gives 3 writes; one going from 40 to 2 was started anew and
        // gives 2.
        const qint64 writes = counted ? qint64(after.at(page) - before.at(page)) : qint64(after.at(page));
        if (writes <= 0)
            continue;
        uchar header[Header_Bytes] = {};
        if (!f.seek(qint64(page) * size) ||
            f.read(reinterpret_cast<char*>(header), Header_Bytes) != Header_Bytes) {
            *error = f.errorString();
            return {};
        }
        // The header is read now, so all of a page's writes go to the owner it has at this moment.
        byOwner[ownerOf(header)] += writes;
    }
    QVector<Owner> owners;
    for (auto it = byOwner.cbegin(); it != byOwner.cend(); ++it)
        owners << Owner{it.key(), it.value()};
    // Equal counts are ordered by name, because the hash gives its entries in no fixed order.
    std::sort(owners.begin(), owners.end(), [](const Owner& a, const Owner& b) {
        return a.writes != b.writes ? a.writes > b.writes : a.name < b.name;
    });
    return owners;
}
