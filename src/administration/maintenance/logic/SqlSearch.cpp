#include "administration/maintenance/logic/SqlSearch.h"

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"
#include "core/maintenance/FirebirdStatus.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTime>

#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void fail(const ISC_STATUS* status) {
    throw DbError(Firebird_Status_Text(status));
}

// The attachment of the connection, shared with Qt's driver, so the statement sees the same
// database however it was opened (embedded or through a server).
isc_db_handle attachmentOf(const Database& db) {
    const QVariant h = db.handle().driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw DbError(QStringLiteral("数据库没有连接。"));
    isc_db_handle handle = 0;
    std::memcpy(&handle, h.constData(), sizeof handle);
    if (!handle)
        throw DbError(QStringLiteral("数据库没有连接。"));
    return handle;
}

// A read-only, read-committed transaction that is always rolled back.
class ReadOnlyTransaction {
public:
    explicit ReadOnlyTransaction(isc_db_handle* db) {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_nowait};
        ISC_STATUS_ARRAY status{};
        if (isc_start_transaction(status, &m_handle, 1, db, short(sizeof tpb), tpb))
            fail(status);
    }
    ~ReadOnlyTransaction() {
        ISC_STATUS_ARRAY status{};
        if (m_handle)
            isc_rollback_transaction(status, &m_handle);
    }
    ReadOnlyTransaction(const ReadOnlyTransaction&) = delete;
    ReadOnlyTransaction& operator=(const ReadOnlyTransaction&) = delete;
    isc_tr_handle* handle() { return &m_handle; }

private:
    isc_tr_handle m_handle = 0;
};

class Statement {
public:
    explicit Statement(isc_db_handle* db) {
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_allocate_statement(status, db, &m_handle))
            fail(status);
    }
    ~Statement() {
        ISC_STATUS_ARRAY status{};
        if (m_handle)
            isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    isc_stmt_handle* handle() { return &m_handle; }

private:
    isc_stmt_handle m_handle = 0;
};

struct SqldaDeleter {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

Sqlda makeSqlda(int columns) {
    const int n = std::max(columns, 1);
    Sqlda d(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n))));
    d->version = SQLDA_VERSION1;
    d->sqln = short(n);
    return d;
}

int statementType(isc_stmt_handle* stmt) {
    const char item = isc_info_sql_stmt_type;
    char buffer[16] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, stmt, 1, &item, sizeof buffer, buffer))
        fail(status);
    if (buffer[0] != isc_info_sql_stmt_type)
        return 0;
    const short length = short(isc_vax_integer(buffer + 1, 2));
    return int(isc_vax_integer(buffer + 3, length));
}

qint64 powerOfTen(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

FieldKind kindOf(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (v.sqlscale == 0)
                return FieldKind::Integer;
            return v.sqlscale >= -4 ? FieldKind::Currency : FieldKind::Float;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldKind::Float;
        case SQL_TIMESTAMP:
            return FieldKind::DateTime;
        case SQL_TYPE_DATE:
            return FieldKind::Date;
        case SQL_TYPE_TIME:
            return FieldKind::Time;
        case SQL_BOOLEAN:
            return FieldKind::Boolean;
        case SQL_BLOB:
            return v.sqlsubtype == 1 ? FieldKind::Text : FieldKind::Blob;
        case SQL_TEXT:
        case SQL_VARYING:
            return (v.sqlsubtype & 0xFF) == 1 ? FieldKind::Blob : FieldKind::Text;  // OCTETS
        default:
            return FieldKind::Text;
    }
}

QDate fromIscDate(ISC_DATE days) {
    return QDate(1858, 11, 17).addDays(days);
}

QTime fromIscTime(ISC_TIME tenThousandths) {
    return QTime::fromMSecsSinceStartOfDay(int(tenThousandths / 10));
}

QByteArray readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr))
        fail(status);
    QByteArray bytes;
    char segment[8192];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        if (r == 0 || r == isc_segment) {
            bytes.append(segment, got);
            continue;
        }
        if (r == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored{};
        isc_close_blob(ignored, &blob);
        fail(status);
    }
    isc_close_blob(status, &blob);
    return bytes;
}

QString textOf(const QByteArray& bytes, bool padded) {
    QString s = QString::fromUtf8(bytes);
    if (padded) {
        while (s.endsWith(u' '))
            s.chop(1);
    }
    return s;
}

QVariant valueOf(const XSQLVAR& v, FieldKind kind, isc_db_handle* db, isc_tr_handle* tr) {
    if ((v.sqltype & 1) && *v.sqlind == -1)
        return QVariant();
    const char* data = v.sqldata;
    switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            const QByteArray bytes(data, v.sqllen);
            return kind == FieldKind::Blob ? QVariant(bytes) : QVariant(textOf(bytes, true));
        }
        case SQL_VARYING: {
            short length = 0;
            std::memcpy(&length, data, sizeof length);
            const QByteArray bytes(data + sizeof length, length);
            return kind == FieldKind::Blob ? QVariant(bytes) : QVariant(textOf(bytes, false));
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 raw = 0;
            if ((v.sqltype & ~1) == SQL_SHORT) {
                short s = 0;
                std::memcpy(&s, data, sizeof s);
                raw = s;
            } else if ((v.sqltype & ~1) == SQL_LONG) {
                ISC_LONG l = 0;
                std::memcpy(&l, data, sizeof l);
                raw = l;
            } else {
                std::memcpy(&raw, data, sizeof raw);
            }
            if (kind == FieldKind::Integer)
                return raw;
            if (kind == FieldKind::Currency)
                return QVariant::fromValue(Money::fromRaw(raw * powerOfTen(4 + v.sqlscale)));
            return double(raw) / double(powerOfTen(-v.sqlscale));
        }
        case SQL_FLOAT: {
            float f = 0;
            std::memcpy(&f, data, sizeof f);
            return double(f);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double d = 0;
            std::memcpy(&d, data, sizeof d);
            return d;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts{};
            std::memcpy(&ts, data, sizeof ts);
            return QDateTime(fromIscDate(ts.timestamp_date), fromIscTime(ts.timestamp_time));
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d = 0;
            std::memcpy(&d, data, sizeof d);
            return fromIscDate(d);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t = 0;
            std::memcpy(&t, data, sizeof t);
            return fromIscTime(t);
        }
        case SQL_BOOLEAN:
            return *reinterpret_cast<const unsigned char*>(data) != 0;
        case SQL_BLOB: {
            ISC_QUAD id{};
            std::memcpy(&id, data, sizeof id);
            const QByteArray bytes = readBlob(db, tr, id);
            return kind == FieldKind::Text ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
        }
        case SQL_NULL:
            return QVariant();
        default:
            return QStringLiteral("(?)");
    }
}

// Text, comments and quoted names replaced by blanks, so that only the statement's own words
// are looked at.
QString wordsOnly(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == u'-' && next == u'-') {
            while (i < sql.size() && sql.at(i) != u'\n')
                ++i;
            out += u' ';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            out += u' ';
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays inside.
            ++i;
            while (i < sql.size()) {
                if (sql.at(i) == c) {
                    if (i + 1 < sql.size() && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

namespace SqlSearch {

QString Statement_Text(const QString& typed) {
    QString s = typed.trimmed();
    if (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    return s;
}

bool Reads_Only(const QString& statement) {
    static const QRegularExpression start(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression generator(QStringLiteral("\\bGEN_ID\\b|\\bNEXT\\s+VALUE\\s+FOR\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString words = wordsOnly(statement);
    return start.match(words).hasMatch() && !generator.match(words).hasMatch() && !words.contains(u';');
}

Result Run(Database& db, const QString& statement, int rowLimit) {
    isc_db_handle attachment = attachmentOf(db);
    ReadOnlyTransaction tr(&attachment);
    Statement stmt(&attachment);
    const QByteArray sql = statement.toUtf8();
    ISC_STATUS_ARRAY status{};
    Sqlda out = makeSqlda(1);
    if (isc_dsql_prepare(status, tr.handle(), stmt.handle(), 0, sql.constData(), SQL_DIALECT_V6, out.get()))
        fail(status);
    if (statementType(stmt.handle()) != isc_info_sql_stmt_select)
        throw DbError(Statement_Error);
    if (out->sqld > out->sqln) {
        out = makeSqlda(out->sqld);
        if (isc_dsql_describe(status, stmt.handle(), SQLDA_VERSION1, out.get()))
            fail(status);
    }

    Result result;
    const int columns = out->sqld;
    std::vector<std::vector<ISC_INT64>> buffers(columns);  // 8-byte aligned
    std::vector<short> indicators(columns, 0);
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        const qsizetype bytes = v.sqllen + ((v.sqltype & ~1) == SQL_VARYING ? qsizetype(sizeof(short)) : 0);
        buffers[i].resize(std::size_t(bytes / 8 + 1));
        v.sqldata = reinterpret_cast<char*>(buffers[i].data());
        v.sqlind = &indicators[i];
        FieldDef def;
        def.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        def.kind = kindOf(v);
        result.fields << def;
    }
    if (isc_dsql_execute(status, tr.handle(), stmt.handle(), SQLDA_VERSION1, nullptr))
        fail(status);
    for (;;) {
        const ISC_STATUS r = isc_dsql_fetch(status, stmt.handle(), SQLDA_VERSION1, out.get());
        if (r == 100)
            break;
        if (r != 0)
            fail(status);
        if (result.rows.size() >= rowLimit) {
            result.truncated = true;
            break;
        }
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = valueOf(out->sqlvar[i], result.fields[i].kind, &attachment, tr.handle());
        result.rows << row;
    }
    return result;
}

QString Run_Into(TableQuery& list, const QString& typed, bool* truncated) {
    list.close();
    if (truncated)
        *truncated = false;
    const QString statement = Statement_Text(typed);
    if (!Reads_Only(statement))
        return Statement_Error;
    // The list reads through the read-only run, also when it is opened again.
    const auto more = std::make_shared<bool>(false);
    list.setRowReader([more](Database& d, const QString& sql, const QVariantList&) {
        Result r = Run(d, sql);
        *more = r.truncated;
        return TableQuery::ReadRows{std::move(r.fields), std::move(r.rows)};
    });
    list.setSql(statement);
    try {
        list.open();
    } catch (const DbError&) {
        return Statement_Error;
    }
    if (truncated)
        *truncated = *more;
    return QString();
}

bool Row_Matches(const QVector<FieldDef>& fields, const QVector<QVariant>& row, const QString& text) {
    const std::optional<Money> number = Money::parse(text.trimmed());
    bool isDouble = false;
    const double d = text.trimmed().toDouble(&isDouble);
    for (int i = 0; i < fields.size() && i < row.size(); ++i) {
        const QVariant& v = row.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        switch (fields.at(i).kind) {
            case FieldKind::Integer:
                if (number && number->raw() % Money::Scale == 0 &&
                    number->raw() / Money::Scale == v.toLongLong())
                    return true;
                break;
            case FieldKind::Currency:
                if (number && *number == v.value<Money>())
                    return true;
                break;
            case FieldKind::Float:
                if (isDouble && v.toDouble() == d)
                    return true;
                break;
            case FieldKind::Blob:
                break;
            default:
                if (fieldToText(fields.at(i).kind, v) == text)
                    return true;
        }
    }
    return false;
}

}  // namespace SqlSearch
