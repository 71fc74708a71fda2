#include "core/db/IscApi.h"

#include "core/db/Database.h"

#include <QSqlDriver>
#include <QStringList>
#include <QVector>

#include <cstring>

QString Firebird_Status_Text(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* vector = status;
    QStringList parts;
    while (fb_interpret(buffer, sizeof buffer, &vector))
        parts << QString::fromUtf8(buffer);
    return parts.join(u' ');
}

void Throw_Firebird_Status(const ISC_STATUS* status) {
    throw DbError(Firebird_Status_Text(status));
}

isc_db_handle Attachment_Of(const Database& db) {
    const QVariant h = db.isOpen() ? db.handle().driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw DbError(QStringLiteral("数据库没有连接。"));
    isc_db_handle handle = 0;
    std::memcpy(&handle, h.constData(), sizeof handle);
    if (!handle)
        throw DbError(QStringLiteral("数据库没有连接。"));
    return handle;
}

IscReadTransaction::IscReadTransaction(isc_db_handle* db) {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    if (isc_start_transaction(status, &m_handle, 1, db, short(sizeof tpb), tpb))
        Throw_Firebird_Status(status);
}

IscReadTransaction::~IscReadTransaction() {
    ISC_STATUS_ARRAY status{};
    if (m_handle)
        isc_rollback_transaction(status, &m_handle);
}

IscStatement::IscStatement(isc_db_handle* db) {
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_allocate_statement(status, db, &m_handle))
        Throw_Firebird_Status(status);
}

IscStatement::~IscStatement() {
    ISC_STATUS_ARRAY status{};
    if (m_handle)
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
}

Sqlda Make_Sqlda(int columns) {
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
        default:
            return 0;
    }
}

}  // namespace

QVector<int> Parameter_Char_Lengths(const Database& db, const QString& sql) {
    isc_db_handle attachment = Attachment_Of(db);
    IscReadTransaction tr(&attachment);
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
        const int perChar = bytesPerChar(v.sqlsubtype & 0xFF);
        lengths << ((type == SQL_TEXT || type == SQL_VARYING) && perChar > 0 ? v.sqllen / perChar : -1);
    }
    return lengths;
}
