/*
 * Runs statements through Firebird's C API on the attachment that Qt's SQL driver already holds
 * open. A read goes through IscRows, which borrows that attachment, starts its own read
 * transaction, prepares and describes the statement, binds the values, executes it and then
 * fetches row by row into buffers it owns. Each fetch overwrites those buffers, so a view into
 * them lasts only until the next one. Transactions and statements are owning objects whose
 * destructors roll back or drop the handle, and a statement has to go before its transaction.
 * Errors leave as DbError with the engine's SQL code, in the form Qt's driver uses.
 */
#include "core/db/IscApi.h"

#include "core/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <cmath>
#include <cstring>
#include <ctime>

QString Firebird_Status_Text(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* vector = status;
    QStringList parts;
    // fb_interpret moves `vector` past the message it has just written and returns 0 when none is
    // left, so the caller's status pointer is untouched and can still be given to isc_sqlcode.
    while (fb_interpret(buffer, sizeof buffer, &vector))
        parts << QString::fromUtf8(buffer);
    return parts.join(u' ');
}

void Throw_Firebird_Status(const ISC_STATUS* status) {
    // As Qt's driver reports it, so that lost connections and update conflicts are told apart.
    const QString text = Firebird_Status_Text(status);
    throw DbError(
        text, QSqlError(QString(), text, QSqlError::StatementError, QString::number(isc_sqlcode(status))));
}

// Searches the whole vector, not just its first code, because the engine often puts the telling
// code behind a more general one.
bool Status_Has(const ISC_STATUS* status, ISC_STATUS code) {
    // Clusters of an argument type and its value, ended by isc_arg_end; an interpreted
    // string (isc_arg_interpreted, isc_arg_string, ...) takes one value like the rest.
    for (const ISC_STATUS* s = status; *s != isc_arg_end; s += 2) {
        if (*s == isc_arg_gds && s[1] == code)
            return true;
        // This argument type takes three slots where the others take two; without the extra step
        // the pointer would be read as the next argument's type.
        if (*s == isc_arg_cstring)
            ++s;  // a length and a pointer
    }
    return false;
}

// The handle is borrowed: the connection stays the property of Qt's driver, and nothing here may
// detach it. A reopened connection has a new handle, so it is asked for again at each use and not
// kept across a reconnect.
isc_db_handle Attachment_Of(const Database& db) {
    const QVariant h = db.isOpen() ? db.handle().driver()->handle() : QVariant();
    // The size is compared before the memcpy below, so that a variant of another width is never
    // copied as a handle.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw DbError(QStringLiteral("数据库没有连接。"));
    isc_db_handle handle = 0;
    std::memcpy(&handle, h.constData(), sizeof handle);
    if (!handle)
        throw DbError(QStringLiteral("数据库没有连接。"));
    return handle;
}

// Read committed sees what others have committed by the time it reads; a snapshot sees the
// database as it stood when the transaction began, so several statements in it agree with each
// other.
IscReadTransaction::IscReadTransaction(isc_db_handle* db, bool snapshot) {
    static const char committed[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_nowait};
    static const char concurrency[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    const bool ok =
        snapshot ? !isc_start_transaction(status, &m_handle, 1, db, short(sizeof concurrency), concurrency)
                 : !isc_start_transaction(status, &m_handle, 1, db, short(sizeof committed), committed);
    // The destructor does not run when a constructor throws; nothing leaks, since a failed start
    // leaves no transaction behind.
    if (!ok)
        Throw_Firebird_Status(status);
}

IscReadTransaction::~IscReadTransaction() {
    ISC_STATUS_ARRAY status{};
    if (m_handle)
        isc_rollback_transaction(status, &m_handle);
}

// Starts a writing transaction that holds the given tables from its first moment. A null result
// means that another transaction kept one of them beyond the timeout, which the caller must
// expect; other failures throw.
std::unique_ptr<IscReservingTransaction> IscReservingTransaction::Begin(isc_db_handle* db,
                                                                        const QStringList& tables,
                                                                        int lockTimeoutSeconds,
                                                                        Reserve reserve) {
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3)).append(char(isc_tpb_write)).append(char(isc_tpb_concurrency));
    tpb.append(char(isc_tpb_wait)).append(char(isc_tpb_lock_timeout)).append(char(4));
    // The timeout is a four-byte number, lowest byte first: 300 seconds (0x12C) goes in as 2C 01
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        tpb.append(char((quint32(lockTimeoutSeconds) >> shift) & 0xFF));
    for (const QString& table : tables) {
        const QByteArray name = table.toLatin1();
        // Each table is an item of lock kind, one length byte, the name, then the sharing mode;
        // the single length byte limits a name to 255 bytes. Protected keeps other transactions
        // from writing the table while this one lives.
        tpb.append(char(reserve == Reserve::Write ? isc_tpb_lock_write : isc_tpb_lock_read))
            .append(char(name.size()))
            .append(name)
            .append(char(isc_tpb_protected));
    }
    ISC_STATUS_ARRAY status{};
    isc_tr_handle handle = 0;
    if (isc_start_transaction(status, &handle, 1, db, short(tpb.size()), tpb.constData())) {
        // Both codes mean the reservation was not granted, and either may stand behind another
        // code in the vector.
        if (Status_Has(status, isc_lock_timeout) || Status_Has(status, isc_lock_conflict))
            return nullptr;
        Throw_Firebird_Status(status);
    }
    return std::unique_ptr<IscReservingTransaction>(new IscReservingTransaction(*db, handle));
}

// Whatever was not committed is undone here, so leaving a scope early, by an exception too, gives
// back the table locks without keeping half the work.
IscReservingTransaction::~IscReservingTransaction() {
    ISC_STATUS_ARRAY status{};
    if (m_handle)
        isc_rollback_transaction(status, &m_handle);
}

void IscReservingTransaction::exec(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    // The length 0 tells the API that the text ends at its null byte, which QByteArray supplies.
    // There are no parameters and no result rows, so this suits only complete statements. A
    // failure leaves the transaction open until it is committed or destroyed.
    if (isc_dsql_execute_immediate(status, &m_db, &m_handle, 0, text.constData(), SQL_DIALECT_V6, nullptr)) {
        // As Qt's driver reports an error, so that an update conflict is known as one.
        const QString message = Firebird_Status_Text(status);
        throw DbError(message, QSqlError(QString(), message, QSqlError::StatementError,
                                         QString::number(isc_sqlcode(status))));
    }
}

void IscReservingTransaction::commit() {
    ISC_STATUS_ARRAY status{};
    // When the commit fails the handle is still set, so the destructor rolls the transaction back;
    // after a success it is cleared and the destructor does nothing.
    if (isc_commit_transaction(status, &m_handle))
        Throw_Firebird_Status(status);
    m_handle = 0;
}

IscStatement::IscStatement(isc_db_handle* db) {
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_allocate_statement(status, db, &m_handle))
        Throw_Firebird_Status(status);
}

IscStatement::~IscStatement() {
    ISC_STATUS_ARRAY status{};
    // DSQL_drop frees the statement itself along with its cursor, not just the cursor.
    if (m_handle)
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
}

// `sqln` is the number of columns there is room for, `sqld` the number the statement really has,
// filled in by a describe. Callers compare the two and describe again into a larger area when the
// first was too small.
Sqlda Make_Sqlda(int columns) {
    // XSQLDA_LENGTH counts one column as part of the header, so asking for 0 would give less than
    // the structure's own size.
    const int n = std::max(columns, 1);
    Sqlda d(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n))));
    d->version = SQLDA_VERSION1;
    d->sqln = short(n);
    return d;
}

namespace {

// Bytes per character of the character sets a parameter of this program's databases comes
// in; 0 for one not known here.
int bytesPerChar(int charset) {
    switch (charset) {
        case 0:  // NONE
        case 1:  // OCTETS
        case 2:  // ASCII
            return 1;
        case 3:  // UNICODE_FSS
            return 3;
        case 4:  // UTF8
            return 4;
        // The 0 makes Parameter_Char_Lengths answer -1, no known length, instead of dividing by a
        // guessed width.
        default:
            return 0;
    }
}

// The type Qt's Firebird driver gives a column.
QMetaType columnType(const XSQLVAR& v) {
    // A negative scale marks a NUMERIC or DECIMAL stored as an integer: NUMERIC(18,4) is a 64-bit
    // integer of scale -4 and becomes a double. The lowest bit of `sqltype` only says whether NULL
    // is allowed, so it is masked off before comparing.
    const bool scaled = v.sqlscale < 0;
    switch (v.sqltype & ~1) {
        case SQL_VARYING:
        case SQL_TEXT:
            return QMetaType::fromType<QString>();
        case SQL_SHORT:
        case SQL_LONG:
            return scaled ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
        case SQL_INT64:
            return scaled ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return QMetaType::fromType<double>();
        case SQL_TIMESTAMP:
            return QMetaType::fromType<QDateTime>();
        case SQL_TYPE_TIME:
            return QMetaType::fromType<QTime>();
        case SQL_TYPE_DATE:
            return QMetaType::fromType<QDate>();
        case SQL_ARRAY:
            return QMetaType::fromType<QVariantList>();
        case SQL_BLOB:
            return QMetaType::fromType<QByteArray>();
        case SQL_BOOLEAN:
            return QMetaType::fromType<bool>();
        default:
            return QMetaType();
    }
}

}  // namespace

// Describes the query's own prepared statement again to build the record, and falls back on Qt's
// record whenever the handle is not a Firebird statement or the describe fails, so a caller gets a
// record either way.
QSqlRecord Result_Record(const QSqlQuery& q) {
    const QSqlResult* result = q.result();
    const QVariant h = result && q.isActive() ? result->handle() : QVariant();
    if (!h.isValid() || h.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return q.record();
    isc_stmt_handle statement = 0;
    std::memcpy(&statement, h.constData(), sizeof statement);
    Sqlda out = Make_Sqlda(1);
    ISC_STATUS_ARRAY status{};
    if (!statement || isc_dsql_describe(status, &statement, SQLDA_VERSION1, out.get()))
        return q.record();
    // A describe into too small an area still reports the true column count, which sizes the
    // second attempt.
    if (out->sqld > out->sqln) {
        out = Make_Sqlda(out->sqld);
        if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, out.get()))
            return q.record();
    }
    QSqlRecord record;
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        QSqlField f(QString::fromLatin1(v.aliasname, v.aliasname_length).simplified(), columnType(v),
                    QString::fromLatin1(v.relname, v.relname_length));
        // This length is in bytes, so a text column of a multi-byte character set shows more than
        // its declared number of characters.
        f.setLength(v.sqllen);
        f.setPrecision(qAbs(v.sqlscale));
        f.setRequiredStatus((v.sqltype & 1) == 0 ? QSqlField::Required : QSqlField::Optional);
        f.setSqlType(v.sqltype);
        record.append(f);
    }
    // Off a row (before the first, after the last) the fields keep their names and types but hold
    // no values.
    if (q.isValid()) {
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, q.value(i));
    }
    return record;
}

// Asks the engine how many characters each parameter can hold, by preparing the statement without
// executing it. A parameter that is not text, or whose character set is not known here, gives -1.
QVector<int> Parameter_Char_Lengths(const Database& db, const QString& sql) {
    isc_db_handle attachment = Attachment_Of(db);
    IscReadTransaction tr(&attachment);
    // Declared after the transaction so that it is destroyed before it.
    IscStatement stmt(&attachment);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_prepare(status, tr.handle(), stmt.handle(), 0, text.constData(), SQL_DIALECT_V6, nullptr))
        Throw_Firebird_Status(status);
    Sqlda in = Make_Sqlda(1);
    if (isc_dsql_describe_bind(status, stmt.handle(), SQLDA_VERSION1, in.get()))
        Throw_Firebird_Status(status);
    if (in->sqld > in->sqln) {
        in = Make_Sqlda(in->sqld);
        if (isc_dsql_describe_bind(status, stmt.handle(), SQLDA_VERSION1, in.get()))
            Throw_Firebird_Status(status);
    }
    QVector<int> lengths;
    for (int i = 0; i < in->sqld; ++i) {
        const XSQLVAR& v = in->sqlvar[i];
        const int type = v.sqltype & ~1;
        // The low byte of a text's subtype is its character set, the high byte its collation.
        const int perChar = bytesPerChar(v.sqlsubtype & 0xFF);
        // The engine reports bytes: a VARCHAR(20) in UTF8 has `sqllen` 80, and 80 / 4 gives 20.
        lengths << ((type == SQL_TEXT || type == SQL_VARYING) && perChar > 0 ? v.sqllen / perChar : -1);
    }
    return lengths;
}

namespace {

// Room for a variable of `bytes` (a VARCHAR's length word included), 8-byte aligned.
char* bufferOf(std::vector<std::vector<ISC_INT64>>& buffers, qsizetype bytes) {
    // Counted in 8-byte words with one to spare, so the room is never short: 22 bytes get 3 words
    // (24 bytes), 80 get 11 (88). The words start as zeros.
    buffers.emplace_back(std::size_t(bytes / 8 + 1));
    return reinterpret_cast<char*>(buffers.back().data());
}

}  // namespace

// Replaces the described type of each parameter by the type the value really has and leaves the
// conversion to the engine. `in` then points into `buffers` and `indicators`, so both must outlive
// the execute.
void Bind_Parameters(XSQLDA* in, const QVariantList& values, std::vector<std::vector<ISC_INT64>>& buffers,
                     std::vector<short>& indicators) {
    // This also guards the loop: IscRows makes room for as many variables as there are values, so
    // an equal count means that every index below lies within the area.
    if (in->sqld != values.size())
        throw DbError(QStringLiteral("语句的参数个数不对。"));
    // The indicators are made before any is pointed to (the caller reserved room for them, so
    // that indicators it pointed to already stay where they are); each buffer is a vector of
    // its own, which stays where it is however the list of them grows.
    const std::size_t firstIndicator = indicators.size();
    // Growing past the capacity would move the array and leave the `sqlind` pointers of the output
    // columns dangling.
    Q_ASSERT(indicators.capacity() >= firstIndicator + std::size_t(in->sqld));
    indicators.resize(firstIndicator + std::size_t(in->sqld), 0);
    for (int i = 0; i < in->sqld; ++i) {
        XSQLVAR& v = in->sqlvar[i];
        const QVariant& value = values.at(i);
        v.sqlind = &indicators[firstIndicator + std::size_t(i)];
        *v.sqlind = 0;
        // The nullable bit is set even for a parameter described as NOT NULL, so that the engine
        // looks at the indicator.
        v.sqltype = short((v.sqltype & ~1) | 1);
        if (!value.isValid() || value.isNull()) {
            *v.sqlind = -1;
            v.sqldata = bufferOf(buffers, v.sqllen + qsizetype(sizeof(short)));
        } else if (value.metaType().id() == QMetaType::QDate) {
            const QDate d = value.toDate();
            tm t{};
            // `tm` counts years from 1900 and months from 0: 5 March 2024 is 124, 2, 5.
            t.tm_year = d.year() - 1900;
            t.tm_mon = d.month() - 1;
            t.tm_mday = d.day();
            v.sqltype = SQL_TYPE_DATE | 1;
            v.sqlscale = 0;
            v.sqllen = sizeof(ISC_DATE);
            v.sqldata = bufferOf(buffers, sizeof(ISC_DATE));
            isc_encode_sql_date(&t, reinterpret_cast<ISC_DATE*>(v.sqldata));
        } else if (value.metaType().id() == QMetaType::QString) {
            // In the character set the statement describes the parameter with.
            const QByteArray bytes = value.toString().toUtf8();
            // The limit is in UTF-8 bytes, not characters: at three bytes each, 10921 Chinese
            // characters fit. It also keeps the length within the `short` it is stored in.
            if (bytes.size() > 32765)
                throw DbError(QStringLiteral("查询条件太长。"));
            v.sqltype = SQL_VARYING | 1;
            v.sqllen = short(bytes.size());
            v.sqldata = bufferOf(buffers, bytes.size() + qsizetype(sizeof(short)));
            const short length = short(bytes.size());
            // A VARYING value is a two-byte length followed by the bytes, with no terminator.
            std::memcpy(v.sqldata, &length, sizeof length);
            std::memcpy(v.sqldata + sizeof length, bytes.constData(), std::size_t(bytes.size()));
        } else {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok)
                throw DbError(QStringLiteral("查询条件的值无效。"));
            v.sqltype = SQL_INT64 | 1;
            // The number is sent as a whole number whatever scale the parameter was described
            // with; keeping scale -4 would turn 5 into 0.0005.
            v.sqlscale = 0;
            v.sqllen = sizeof(ISC_INT64);
            v.sqldata = bufferOf(buffers, sizeof(ISC_INT64));
            std::memcpy(v.sqldata, &n, sizeof n);
        }
    }
}

// Turns one fetched column into a QVariant. A NULL keeps its column's type, so a caller can still
// tell a missing date from a missing text. Types without a case throw, BLOBs among them: their
// buffer holds only an id, which Read_Blob needs.
QVariant Column_Value(const XSQLVAR& v) {
    const int type = v.sqltype & ~1;
    const bool scaled = v.sqlscale < 0;
    const auto nullOf = [](QMetaType::Type t) { return QVariant(QMetaType(t)); };
    // The indicator has a meaning only when the nullable bit is set, so the bit is tested first.
    const bool null = (v.sqltype & 1) && *v.sqlind < 0;
    // An integer column of the C type of `zero`: with a scale a double, else `unscaled`.
    const auto integer = [&](auto zero, QMetaType::Type unscaled) {
        if (null)
            return nullOf(scaled ? QMetaType::Double : unscaled);
        auto n = zero;
        std::memcpy(&n, v.sqldata, sizeof n);
        // A raw 12345 with scale -2 becomes 123.45, as a double and so not always exact;
        // IscRows::money keeps to integers.
        if (scaled)
            return QVariant(double(n) * std::pow(10.0, v.sqlscale));
        return unscaled == QMetaType::Int ? QVariant(int(n)) : QVariant(qint64(n));
    };
    switch (type) {
        case SQL_VARYING: {
            if (null)
                return nullOf(QMetaType::QString);
            short length;
            std::memcpy(&length, v.sqldata, sizeof length);
            return QString::fromUtf8(v.sqldata + sizeof length, length);
        }
        case SQL_TEXT:
            // A CHAR has no length word: all `sqllen` bytes are taken, the engine's padding spaces
            // included.
            return null ? nullOf(QMetaType::QString) : QVariant(QString::fromUtf8(v.sqldata, v.sqllen));
        case SQL_SHORT:
            return integer(ISC_SHORT(), QMetaType::Int);
        case SQL_LONG:
            return integer(ISC_LONG(), QMetaType::Int);
        case SQL_INT64:
            return integer(ISC_INT64(), QMetaType::LongLong);
        case SQL_FLOAT: {
            if (null)
                return nullOf(QMetaType::Double);
            float f;
            std::memcpy(&f, v.sqldata, sizeof f);
            return double(f);
        }
        case SQL_DOUBLE: {
            if (null)
                return nullOf(QMetaType::Double);
            double d;
            std::memcpy(&d, v.sqldata, sizeof d);
            return d;
        }
        case SQL_TYPE_DATE: {
            if (null)
                return nullOf(QMetaType::QDate);
            ISC_DATE d;
            std::memcpy(&d, v.sqldata, sizeof d);
            // Days since 1858-11-17, as the engine counts them.
            return QDate(1858, 11, 17).addDays(d);
        }
        case SQL_TYPE_TIME: {
            if (null)
                return nullOf(QMetaType::QTime);
            ISC_TIME t;
            std::memcpy(&t, v.sqldata, sizeof t);
            // The engine counts ten-thousandths of a second, so 36000000 ticks are 3600000 ms, one
            // o'clock; what is finer than a millisecond is dropped.
            return QTime(0, 0).addMSecs(int(t / 10));
        }
        case SQL_TIMESTAMP: {
            if (null)
                return nullOf(QMetaType::QDateTime);
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, v.sqldata, sizeof ts);
            return QDateTime(QDate(1858, 11, 17).addDays(ts.timestamp_date),
                             QTime(0, 0).addMSecs(int(ts.timestamp_time / 10)));
        }
        default:
            throw DbError(QStringLiteral("不支持的列类型 %1。").arg(type));
    }
}

QByteArray Read_Blob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr))
        Throw_Firebird_Status(status);
    QByteArray bytes;
    char segment[8192];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        // isc_segment means that the buffer is full and the segment goes on, which is no error: a
        // segment of 20000 bytes arrives as 8192, 8192 and 3616.
        if (r == 0 || r == isc_segment) {
            bytes.append(segment, got);
            continue;
        }
        if (r == isc_segstr_eof)
            break;
        // Closing writes a status of its own; a separate vector keeps the read error for the throw
        // below.
        ISC_STATUS_ARRAY ignored{};
        isc_close_blob(ignored, &blob);
        Throw_Firebird_Status(status);
    }
    isc_close_blob(status, &blob);
    return bytes;
}

IscRows::IscRows(const Database& db, const QString& sql, const QVariantList& values, bool snapshot)
    : m_db(db) {
    // Nothing is changed: a connection found lost is opened again and the rows read anew.
    db.attempt([&] { open(sql, values, snapshot); });
}

// May run more than once for one object, since `attempt` calls it again after a reconnect. So it
// first drops what an earlier run left, the statement before its transaction, and asks for the
// attachment anew.
void IscRows::open(const QString& sql, const QVariantList& values, bool snapshot) {
    m_statement.reset();
    m_transaction.reset();
    m_buffers.clear();
    m_indicators.clear();
    m_attachment = Attachment_Of(m_db);
    m_transaction = std::make_unique<IscReadTransaction>(&m_attachment, snapshot);
    m_statement = std::make_unique<IscStatement>(&m_attachment);
    m_out = Make_Sqlda(1);
    m_in = Make_Sqlda(int(values.size()));
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_prepare(status, m_transaction->handle(), m_statement->handle(), 0, text.constData(),
                         SQL_DIALECT_V6, m_out.get()))
        Throw_Firebird_Status(status);
    // The prepare has already described the columns into the area for one; a wider result needs
    // the second describe before any buffer is attached.
    if (m_out->sqld > m_out->sqln) {
        m_out = Make_Sqlda(m_out->sqld);
        if (isc_dsql_describe(status, m_statement->handle(), SQLDA_VERSION1, m_out.get()))
            Throw_Firebird_Status(status);
    }
    if (isc_dsql_describe_bind(status, m_statement->handle(), SQLDA_VERSION1, m_in.get()))
        Throw_Firebird_Status(status);

    // Every buffer is made before any is pointed to: the vector of buffers must not move them.
    m_buffers.reserve(std::size_t(m_out->sqld + m_in->sqld));
    // Room for output and input together is reserved first, so the resize in Bind_Parameters does
    // not move the output indicators pointed to below.
    m_indicators.reserve(std::size_t(m_out->sqld + m_in->sqld));
    m_indicators.assign(std::size_t(m_out->sqld), 0);
    for (int i = 0; i < m_out->sqld; ++i) {
        XSQLVAR& v = m_out->sqlvar[i];
        // The two extra bytes hold a VARCHAR's length word, which `sqllen` leaves out.
        v.sqldata = bufferOf(m_buffers, v.sqllen + qsizetype(sizeof(short)));
        v.sqlind = &m_indicators[std::size_t(i)];
    }
    Bind_Parameters(m_in.get(), values, m_buffers, m_indicators);
    if (isc_dsql_execute(status, m_transaction->handle(), m_statement->handle(), SQLDA_VERSION1,
                         m_in->sqld > 0 ? m_in.get() : nullptr))
        Throw_Firebird_Status(status);
}

IscRows::~IscRows() {
    // The statement goes before its transaction.
    m_statement.reset();
    m_transaction.reset();
}

bool IscRows::next() {
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS r = isc_dsql_fetch(status, m_statement->handle(), SQLDA_VERSION1, m_out.get());
    // 100 is the API's answer for the end of the rows, not an error.
    if (r == 100)
        return false;
    if (r != 0) {
        // Thrown and caught at once so that the connection is told of the failure as a DbError.
        // Unlike the opening, a fetch is not repeated: earlier rows may already have been used.
        try {
            Throw_Firebird_Status(status);
        } catch (const DbError& e) {
            m_db.noteFailure(e);
            throw;
        }
    }
    return true;
}

int IscRows::columns() const {
    return m_out->sqld;
}

// The typed getters do not look at the indicator, so a column that can be NULL must be asked about
// here before its value is read.
bool IscRows::isNull(int column) const {
    const XSQLVAR& v = m_out->sqlvar[column];
    return (v.sqltype & 1) && *v.sqlind < 0;
}

// Gives the stored integer without applying the scale: 12.50 in a column of scale -2 comes back as
// 1250.
qint64 IscRows::integer(int column) const {
    const XSQLVAR& v = m_out->sqlvar[column];
    switch (v.sqltype & ~1) {
        case SQL_SHORT: {
            ISC_SHORT n;
            std::memcpy(&n, v.sqldata, sizeof n);
            return n;
        }
        case SQL_LONG: {
            ISC_LONG n;
            std::memcpy(&n, v.sqldata, sizeof n);
            return n;
        }
        case SQL_INT64: {
            ISC_INT64 n;
            std::memcpy(&n, v.sqldata, sizeof n);
            return n;
        }
        default:
            throw DbError(QStringLiteral("列 %1 不是整数。").arg(column + 1));
    }
}

Money IscRows::money(int column) const {
    qint64 value = integer(column);
    const int scale = m_out->sqlvar[column].sqlscale;
    // Digits beyond the fourth decimal are dropped one at a time, each step rounding a half away
    // from zero: 1234567 at scale -6 becomes 123457, then 12346, which is 1.2346. The remainder
    // takes the sign of the value, hence the test for -5.
    for (int s = scale; s < -4; ++s) {
        const qint64 rest = value % 10;
        value = value / 10 + (rest >= 5 ? 1 : (rest <= -5 ? -1 : 0));
    }
    // Fewer than four decimals are filled up with zeros: 1250 at scale -2 becomes 125000, that is
    // 12.5000. Only one of the two loops ever runs.
    for (int s = scale; s > -4; --s)
        value *= 10;
    return Money::fromRaw(value);
}

namespace {

// A fetched column's bytes (a VARCHAR's without its length), valid until the next row.
std::string_view fetchedBytes(const XSQLVAR& v) {
    if ((v.sqltype & ~1) == SQL_VARYING) {
        short length;
        std::memcpy(&length, v.sqldata, sizeof length);
        return std::string_view(v.sqldata + sizeof length, size_t(length));
    }
    return std::string_view(v.sqldata, size_t(v.sqllen));
}

// A text column's UTF-8 bytes, valid until the next row.
std::string_view utf8Of(const XSQLVAR& v, int column) {
    const int type = v.sqltype & ~1;
    // Without this check a number's or a BLOB id's raw bytes would be decoded as text.
    if (type != SQL_VARYING && type != SQL_TEXT)
        throw DbError(QStringLiteral("列 %1 不是文字。").arg(column + 1));
    return fetchedBytes(v);
}

QString fromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

// Takes a column of any type as it lies in the buffer; for a BLOB that is its id, not its content.
std::string_view IscRows::bytes(int column) const {
    return fetchedBytes(m_out->sqlvar[column]);
}

QString IscRows::text(int column) const {
    return fromUtf8(utf8Of(m_out->sqlvar[column], column));
}

// Equal texts get copies of one QString, which share their characters, so a value repeated over
// many rows is decoded and stored once.
QString SharedTexts::text(std::string_view utf8) {
    if (const auto found = m_seen.find(utf8); found != m_seen.end())
        return found->second;
    const QString made = fromUtf8(utf8);
    // Once full the table takes no new texts, which bounds its memory; those already in it are
    // still shared, and others are made afresh each time.
    if (m_seen.size() < Most_Shared)
        m_seen.emplace(std::string(utf8), made);
    return made;
}

// Each column has its own table, made on first use, so a column of ever-changing texts cannot fill
// up the room of one that repeats.
QString IscRows::sharedText(int column) {
    if (size_t(column) >= m_shared.size())
        m_shared.resize(size_t(column) + 1);
    return m_shared[size_t(column)].text(utf8Of(m_out->sqlvar[column], column));
}

bool IscRows::isBlob(int column) const {
    return (m_out->sqlvar[column].sqltype & ~1) == SQL_BLOB;
}

QByteArray IscRows::blob(int column) {
    const XSQLVAR& v = m_out->sqlvar[column];
    if (!isBlob(column))
        throw DbError(QStringLiteral("列 %1 不是二进制。").arg(column + 1));
    ISC_QUAD id;
    std::memcpy(&id, v.sqldata, sizeof id);
    // Read in the transaction that fetched the row, so the id is looked up in the same view of the
    // data.
    return Read_Blob(&m_attachment, m_transaction->handle(), id);
}

QDate IscRows::date(int column) const {
    const XSQLVAR& v = m_out->sqlvar[column];
    if ((v.sqltype & ~1) != SQL_TYPE_DATE)
        throw DbError(QStringLiteral("列 %1 不是日期。").arg(column + 1));
    ISC_DATE days;
    std::memcpy(&days, v.sqldata, sizeof days);
    // The engine counts days from 17 November 1858.
    return QDate(1858, 11, 17).addDays(days);
}

qint64 IscRows::timestampTicks(int column) const {
    const XSQLVAR& v = m_out->sqlvar[column];
    if ((v.sqltype & ~1) != SQL_TIMESTAMP)
        throw DbError(QStringLiteral("列 %1 不是时间。").arg(column + 1));
    ISC_TIMESTAMP t;
    std::memcpy(&t, v.sqldata, sizeof t);
    // A day has 86400 * 10000 = 864000000 ticks, so one second past midnight on day 1 is
    // 864010000. The single number orders as the times do and keeps the engine's full precision,
    // which Column_Value cuts to milliseconds.
    return qint64(t.timestamp_date) * 864000000 + qint64(t.timestamp_time);
}
