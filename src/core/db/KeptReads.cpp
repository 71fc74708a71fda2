/*
 * Runs selects through the Firebird client API and keeps each one prepared, keyed by its exact SQL
 * text. rows() gets the statement from prepared(), binds the values to a fresh copy of its
 * parameter description, executes, fetches to the end and closes the cursor. All statements share
 * the one transaction, and a statement's output buffers are reused by every run of it.
 */
#include "core/db/KeptReads.h"

#include <cstring>
#include <vector>

namespace {

// At most this many statements stay prepared; a till uses a handful.
constexpr int Most_Statements = 64;

}  // namespace

// The data and indicator pointers in `out` lead into outBuffers and outIndicators, so these must
// live, unresized, as long as `out` is fetched into.
struct KeptReads::Prepared {
    explicit Prepared(isc_db_handle* attachment) : statement(attachment) {}
    IscStatement statement;
    Sqlda out;
    Sqlda described;  // the parameters as the statement describes them
    std::vector<std::vector<ISC_INT64>> outBuffers;
    std::vector<short> outIndicators;
};

// The transaction is given the address of the member, not of the argument, so m_attachment must
// stay declared before m_transaction.
KeptReads::KeptReads(isc_db_handle attachment) : m_attachment(attachment), m_transaction(&m_attachment) {}

KeptReads::~KeptReads() {
    // The statements go before their attachment's transaction.
    m_statements.clear();
}

KeptReads::Prepared& KeptReads::prepared(const QString& sql) {
    if (const auto it = m_statements.constFind(sql); it != m_statements.cend())
        return **it;
    // A full cache is emptied whole, which ends any reference returned earlier; rows() holds only
    // one, taken after this point.
    if (m_statements.size() >= Most_Statements)
        m_statements.clear();
    auto p = std::make_shared<Prepared>(&m_attachment);
    p->out = Make_Sqlda(1);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_prepare(status, m_transaction.handle(), p->statement.handle(), 0, text.constData(),
                         SQL_DIALECT_V6, p->out.get()))
        Throw_Firebird_Status(status);
    // The first description has room for one column. A select of five reports sqld 5 against sqln
    // 1 and is described again with room for five.
    if (p->out->sqld > p->out->sqln) {
        p->out = Make_Sqlda(p->out->sqld);
        if (isc_dsql_describe(status, p->statement.handle(), SQLDA_VERSION1, p->out.get()))
            Throw_Firebird_Status(status);
    }
    p->described = Make_Sqlda(1);
    if (isc_dsql_describe_bind(status, p->statement.handle(), SQLDA_VERSION1, p->described.get()))
        Throw_Firebird_Status(status);
    if (p->described->sqld > p->described->sqln) {
        p->described = Make_Sqlda(p->described->sqld);
        if (isc_dsql_describe_bind(status, p->statement.handle(), SQLDA_VERSION1, p->described.get()))
            Throw_Firebird_Status(status);
    }
    p->outIndicators.assign(std::size_t(p->out->sqld), 0);
    for (int i = 0; i < p->out->sqld; ++i) {
        XSQLVAR& v = p->out->sqlvar[i];
        // Whole 8-byte units keep the data aligned, with two bytes added for a VARCHAR's length
        // prefix: sqllen 20 gives 22 / 8 + 1 = 3 units, 24 bytes.
        p->outBuffers.emplace_back(std::size_t((v.sqllen + qsizetype(sizeof(short))) / 8 + 1));
        v.sqldata = reinterpret_cast<char*>(p->outBuffers.back().data());
        v.sqlind = &p->outIndicators[std::size_t(i)];
    }
    // Stored only once every step has succeeded, so a failed prepare leaves no entry behind.
    return **m_statements.insert(sql, std::move(p));
}

QList<QVariantList> KeptReads::rows(const QString& sql, const QVariantList& values, int columns) {
    Prepared& p = prepared(sql);
    // The parameters as described, each time: binding changes their types and lengths.
    const int parameters = p.described->sqld;
    Sqlda in = Make_Sqlda(parameters);
    std::memcpy(in.get(), p.described.get(), XSQLDA_LENGTH(std::max(parameters, 1)));
    std::vector<std::vector<ISC_INT64>> buffers;
    std::vector<short> indicators;
    indicators.reserve(std::size_t(parameters));
    Bind_Parameters(in.get(), values, buffers, indicators);
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_execute(status, m_transaction.handle(), p.statement.handle(), SQLDA_VERSION1,
                         parameters > 0 ? in.get() : nullptr))
        Throw_Firebird_Status(status);
    // Limits only the values converted; the fetch still fills every column. Asking for 10 of 3
    // columns gives 3.
    const int count = columns < 0 ? p.out->sqld : std::min(columns, int(p.out->sqld));
    QList<QVariantList> result;
    for (;;) {
        const ISC_STATUS r = isc_dsql_fetch(status, p.statement.handle(), SQLDA_VERSION1, p.out.get());
        // 100 is the fetch's end of rows, not an error.
        if (r == 100)
            break;
        if (r != 0)
            Throw_Firebird_Status(status);
        QVariantList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << Column_Value(p.out->sqlvar[c]);
        result << row;
    }
    // DSQL_close ends the cursor but keeps the statement prepared; it could not be executed again
    // with its cursor open.
    if (isc_dsql_free_statement(status, p.statement.handle(), DSQL_close))
        Throw_Firebird_Status(status);
    return result;
}
