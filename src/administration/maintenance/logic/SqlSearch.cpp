/*
 * Runs one typed statement through Firebird's C API and hands the rows to a list as typed values.
 * Run_Into goes through the whole path: Checked_Statement judges the text, Run prepares, describes
 * and fetches, and Show_Result gives the rows to the list. Run fixes a kind for each column with
 * kindOf, and valueOf decodes by that kind, so the two must change together. Failures travel as
 * DbError until Run_Into turns them into a message. Row_Matches works apart from this, on rows
 * already read.
 */
#include "administration/maintenance/logic/SqlSearch.h"

#include "administration/maintenance/logic/SqlReadCheck.h"
#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/lists/TableQuery.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The engine answers with the item byte, a two-byte length and a value of that length, both
// numbers low byte first. An answer that starts with another item gives 0, which Run refuses as
// not a select.
int statementType(isc_stmt_handle* stmt) {
    const char item = isc_info_sql_stmt_type;
    char buffer[16] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, stmt, 1, &item, sizeof buffer, buffer))
        Throw_Firebird_Status(status);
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

// The low bit of sqltype only marks a nullable column, so it is masked off here and in valueOf.
FieldKind kindOf(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (v.sqlscale == 0)
                return FieldKind::Integer;
            // The scale is minus the number of decimals: -2 gives Currency, -6 gives Float,
            // because valueOf can only scale up to the four decimals of a raw Money.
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
            // The low byte is the character set and the byte above it the collation, which must
            // not take part in the test.
            return (v.sqlsubtype & 0xFF) == 1 ? FieldKind::Blob : FieldKind::Text;  // OCTETS
        default:
            return FieldKind::Text;
    }
}

// Firebird counts days from 17 November 1858; earlier dates are negative.
QDate fromIscDate(ISC_DATE days) {
    return QDate(1858, 11, 17).addDays(days);
}

// Ten units make a millisecond: 12345678 becomes 1234567 ms, which is 00:20:34.567.
QTime fromIscTime(ISC_TIME tenThousandths) {
    return QTime::fromMSecsSinceStartOfDay(int(tenThousandths / 10));
}

// CHAR values arrive filled with blanks to their declared length, so those are cut; in a VARCHAR
// trailing blanks are data and stay.
QString textOf(const QByteArray& bytes, bool padded) {
    QString s = QString::fromUtf8(bytes);
    if (padded) {
        while (s.endsWith(u' '))
            s.chop(1);
    }
    return s;
}

// The kind must be the one kindOf gave for this column. A blob column holds only an id, so its
// content has to be read while the transaction is still open.
QVariant valueOf(const XSQLVAR& v, FieldKind kind, isc_db_handle* db, isc_tr_handle* tr) {
    // The indicator counts only for nullable columns. NULL becomes an invalid QVariant, which
    // Row_Matches passes over.
    if ((v.sqltype & 1) && *v.sqlind == -1)
        return QVariant();
    const char* data = v.sqldata;
    switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            const QByteArray bytes(data, v.sqllen);
            return kind == FieldKind::Blob ? QVariant(bytes) : QVariant(textOf(bytes, true));
        }
        case SQL_VARYING: {
            // The buffer starts with a two-byte length, and the text after it has no terminating
            // zero.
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
            // 12.34 in a column of scale -2 arrives as 1234 and is multiplied by 100 to 123400,
            // its raw value with four decimals.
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
            const QByteArray bytes = Read_Blob(db, tr, id);
            return kind == FieldKind::Text ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
        }
        case SQL_NULL:
            return QVariant();
        default:
            return QStringLiteral("(?)");
    }
}

}  // namespace

namespace SqlSearch {

// Only one ";" goes: "SELECT 1;;" keeps the other and is then refused by Reads_Only.
QString Statement_Text(const QString& typed) {
    QString s = typed.trimmed();
    if (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    return s;
}

bool Reads_Only(const QString& statement, const QSet<QString>& names) {
    return SqlReadCheck::Reads_Only(statement, names);
}

Result Run(Database& db, const QString& statement, int rowLimit, const std::atomic_bool* stop) {
    // Declared before the transaction and the statement, which keep its address; destruction in
    // reverse order releases the statement first, then the transaction.
    isc_db_handle attachment = Attachment_Of(db);
    IscReadTransaction tr(&attachment);
    IscStatement stmt(&attachment);
    const QByteArray sql = statement.toUtf8();
    ISC_STATUS_ARRAY status{};
    Sqlda out = Make_Sqlda(1);
    if (isc_dsql_prepare(status, tr.handle(), stmt.handle(), 0, sql.constData(), SQL_DIALECT_V6, out.get()))
        Throw_Firebird_Status(status);
    // The engine's own classification is a second gate after the text check, and it must stand
    // before the execute.
    if (statementType(stmt.handle()) != isc_info_sql_stmt_select)
        throw DbError(Statement_Error);
    // There was room for one column only; with more, the descriptor is enlarged and filled again.
    if (out->sqld > out->sqln) {
        out = Make_Sqlda(out->sqld);
        if (isc_dsql_describe(status, stmt.handle(), SQLDA_VERSION1, out.get()))
            Throw_Firebird_Status(status);
    }

    Result result;
    const int columns = out->sqld;
    // The descriptor keeps pointers into these buffers and indicators, so neither may be resized
    // once the loop has bound them.
    std::vector<std::vector<ISC_INT64>> buffers(columns);  // 8-byte aligned
    std::vector<short> indicators(columns, 0);
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        const qsizetype bytes = v.sqllen + ((v.sqltype & ~1) == SQL_VARYING ? qsizetype(sizeof(short)) : 0);
        // A VARCHAR of 10 bytes needs 12 with its length, so 12 / 8 + 1 = 2 words; even a length
        // of zero gets one word.
        buffers[i].resize(std::size_t(bytes / 8 + 1));
        v.sqldata = reinterpret_cast<char*>(buffers[i].data());
        v.sqlind = &indicators[i];
        FieldDef def;
        def.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        def.kind = kindOf(v);
        result.fields << def;
    }
    if (isc_dsql_execute(status, tr.handle(), stmt.handle(), SQLDA_VERSION1, nullptr))
        Throw_Firebird_Status(status);
    for (;;) {
        // Looked at before each fetch, so a fetch already under way is not interrupted; the rows
        // read so far are dropped.
        if (stop && *stop)
            throw DbError(Cancelled_Text);
        // 100 is the end of the cursor, 0 a row, anything else an error.
        const ISC_STATUS r = isc_dsql_fetch(status, stmt.handle(), SQLDA_VERSION1, out.get());
        if (r == 100)
            break;
        if (r != 0)
            Throw_Firebird_Status(status);
        // Tested after a row has arrived, so a result of exactly rowLimit rows is not marked as
        // truncated.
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

std::optional<QString> Checked_Statement(const Database& db, const QString& typed) {
    const QString statement = Statement_Text(typed);
    // Unreadable text is refused first, which spares the queries on the system tables behind
    // Forbidden_Names.
    if (!SqlReadCheck::Tokens(statement) || !Reads_Only(statement, SqlReadCheck::Forbidden_Names(db)))
        return std::nullopt;
    return statement;
}

void Show_Result(TableQuery& list, const QString& statement, Result result) {
    list.close();
    // The list shows these rows, also when it is opened again; the statement is not run again.
    auto rows = std::make_shared<Result>(std::move(result));
    // The reader ignores its arguments and shares ownership of the rows, which live as long as a
    // copy of it does.
    list.setRowReader([rows](Database&, const QString&, const QVariantList&) {
        return TableQuery::ReadRows{rows->fields, rows->rows};
    });
    list.setSql(statement);
    list.open();
}

QString Run_Into(TableQuery& list, const QString& typed, bool* truncated) {
    // Closed before anything can fail, so a refusal leaves no earlier rows on show.
    list.close();
    if (truncated)
        *truncated = false;
    Database& db = list.database();
    std::optional<QString> statement;
    Result result;
    try {
        statement = Checked_Statement(db, typed);
        if (!statement)
            return Statement_Error;
        result = Run(db, *statement);
    } catch (const DbError&) {
        return Statement_Error;
    }
    if (truncated)
        *truncated = result.truncated;
    Show_Result(list, *statement, std::move(result));
    return QString();
}

// Null fields never match, not even an empty text.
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
                // "12.5" leaves a remainder and so matches no integer, rather than finding 12.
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
                // The whole text is compared as typed, with case and outer blanks, whereas the
                // number tests trim it first.
                if (fieldToText(fields.at(i).kind, v) == text)
                    return true;
        }
    }
    return false;
}

}  // namespace SqlSearch
