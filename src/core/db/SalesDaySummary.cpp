#include "core/db/SalesDaySummary.h"

#include "core/db/SoldLinesFill.h"
#include "core/db/Transaction.h"

#include <algorithm>

namespace SalesDaySummary {

namespace {

const QString Lines = QStringLiteral("XIAO_SHOU_BIAO");
const QString Keys = QStringLiteral("RI_QI,GONG_SI_MING_CHENG,LEI_BIE,XIAO_SHOU_YUAN");
// Set in a transaction, the trigger writes nothing for the rest of it.
const QString Suspended = QStringLiteral("XIAO_SHOU_RI_HUI_ZONG_ZAN_TING");
// Days folded or refilled by one statement.
constexpr int Days_Per_Statement = 50;

struct Summed {
    const char* column;
    const char* alias;
};

const Summed Sums[] = {
    {"SHU_LIANG", "SHU_LIANG"},     {"SHI_SHOU_JIN_E", "JIN_E"},  {"CHENG_BEN_JIN_E", "CHENG_BEN"},
    {"TI_CHENG_JIN_E", "TI_CHENG"}, {"LI_RUN_JIN_E", "LI_RUN"},   {"TAX_VALUE1", "TAX_VALUE1"},
    {"TAX_VALUE2", "TAX_VALUE2"},   {"TAX_VALUE3", "TAX_VALUE3"},
};

QString counted(const QString& column) {
    return column + QStringLiteral("_HANG");
}

// "HANG_SHU,SHU_LIANG,SHU_LIANG_HANG,..." : the columns after the key and the mark.
QString valueColumns() {
    QStringList columns{QStringLiteral("HANG_SHU")};
    for (const QString& c : Summed_Columns())
        columns << c << counted(c);
    return columns.join(u',');
}

// The trigger's VALUES for one line: its values (sign 1) or their negation (sign -1).
QString deltaValues(const QString& row, int sign) {
    const QString minus = sign < 0 ? QStringLiteral("-") : QString();
    QStringList values;
    for (const QString& k : Keys.split(u','))
        values << row + u'.' + k;
    values << QStringLiteral("1") << QString::number(sign);
    for (const QString& c : Summed_Columns()) {
        values << minus + row + u'.' + c;
        values << QStringLiteral("IIF(%1.%2 IS NULL,0,%3)").arg(row, c).arg(sign);
    }
    return values.join(u',');
}

QString marks(qsizetype count) {
    return QStringLiteral("?,").repeated(int(count)).chopped(1);
}

// The lines of one day (or without a date) summed into rows of the summary.
void fillDay(Database& db, const QVariant& day) {
    QStringList sums{QStringLiteral("COUNT(*)")};
    for (const QString& c : Summed_Columns())
        sums << QStringLiteral("SUM(%1),COUNT(%1)").arg(c);
    const bool undated = day.isNull();
    db.exec(QStringLiteral("INSERT INTO %1 (%2,%3) SELECT %2,%4 FROM %5 WHERE RI_QI%6 GROUP BY %2")
                .arg(Table, Keys, valueColumns(), sums.join(u','), Lines,
                     undated ? QStringLiteral(" IS NULL") : QStringLiteral("=?")),
            undated ? QVariantList() : QVariantList{day});
}

// The days of the first `maxRows` delta rows of past days, oldest first, without the last of
// them when its deltas go on past those rows (unless it is the only one).
QVariantList stepDays(Database& db, int maxRows) {
    const QVariantList first =
        db.column(QStringLiteral("SELECT FIRST %1 RI_QI FROM %2 WHERE WEI_HE_BING=1 AND RI_QI<CURRENT_DATE "
                                 "ORDER BY WEI_HE_BING, RI_QI")
                      .arg(qMax(1, maxRows) + 1)
                      .arg(Table));
    QVariantList days;
    for (const QVariant& d : first) {
        if (days.isEmpty() || days.constLast() != d)
            days << d;
    }
    if (first.size() > qMax(1, maxRows) && days.size() > 1)
        days.removeLast();
    return days;
}

// The first day of each step after the first. Ids are handed out as lines are written: the
// days of the lines at every `linesPerStep`-th id begin steps of about that many lines, so that
// quiet days share a step; a day found at two of those ids holds more, and is a step of its own.
QVector<QDate> stepStarts(Database& db, int linesPerStep) {
    const auto ids = SoldLinesFill::Key_Span(db, Lines, QStringLiteral("ID"));
    QVector<QDate> found;
    if (!ids)
        return found;
    const QString dayAt = QStringLiteral("SELECT FIRST 1 RI_QI FROM %1 WHERE ID>=? ORDER BY ID").arg(Lines);
    const qint64 every = qMax(1, linesPerStep);
    for (qint64 id = ids->first + every; id <= ids->second; id += every) {
        const QVariant d = db.scalar(dayAt, {id});
        if (d.isValid() && !d.isNull())
            found << d.toDate();
    }
    std::sort(found.begin(), found.end());
    QVector<QDate> starts;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (starts.isEmpty() || starts.constLast() < found.at(i))
            starts << found.at(i);
        // A step's days are those before the next step's first day.
        if (i > 0 && found.at(i - 1) == found.at(i) && starts.constLast() == found.at(i))
            starts << found.at(i).addDays(1);
    }
    return starts;
}

}  // namespace

const QStringList& Summed_Columns() {
    static const QStringList columns = [] {
        QStringList c;
        for (const Summed& s : Sums)
            c << QString::fromLatin1(s.column);
        return c;
    }();
    return columns;
}

QString Create_Table_Sql() {
    QStringList columns{QStringLiteral("RI_QI DATE"), QStringLiteral("GONG_SI_MING_CHENG VARCHAR(255)"),
                        QStringLiteral("LEI_BIE VARCHAR(255)"), QStringLiteral("XIAO_SHOU_YUAN VARCHAR(255)"),
                        // 1 on a delta row the trigger wrote, NULL on a folded row.
                        QStringLiteral("WEI_HE_BING SMALLINT"), QStringLiteral("HANG_SHU INTEGER")};
    for (const QString& c : Summed_Columns())
        columns << c + QStringLiteral(" D_MONEY") << counted(c) + QStringLiteral(" INTEGER");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Table, columns.join(u','));
}

QString Trigger_Sql() {
    QStringList unchanged;
    for (const QString& c : Keys.split(u',') + Summed_Columns())
        unchanged << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(c);
    const QString insert = QStringLiteral("    INSERT INTO %1 (%2,WEI_HE_BING,%3)\n      VALUES (%4);\n")
                               .arg(Table, Keys, valueColumns());
    return QStringLiteral(
               "CREATE TRIGGER %1 FOR %2 AFTER INSERT OR UPDATE OR DELETE AS\nBEGIN\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%3') IS NOT NULL) THEN EXIT;\n"
               "  IF (UPDATING AND %4) THEN EXIT;\n"
               "  IF (NOT INSERTING) THEN\n")
               .arg(Trigger, Lines, Suspended, unchanged.join(QStringLiteral(" AND "))) +
           insert.arg(deltaValues(QStringLiteral("OLD"), -1)) + QStringLiteral("  IF (NOT DELETING) THEN\n") +
           insert.arg(deltaValues(QStringLiteral("NEW"), 1)) + QStringLiteral("END");
}

QList<IndexDef> Indexes() {
    return {{QStringLiteral("IX_XSRHZ_RI_QI"), QStringLiteral("RI_QI")},
            {QStringLiteral("IX_XSRHZ_WEI_HE_BING"), QStringLiteral("WEI_HE_BING,RI_QI")}};
}

void Suspend_Trigger(Database& db) {
    // Fetched: the engine sets the variable when it reads the row.
    db.scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', ?, '1') FROM RDB$DATABASE"),
              {Suspended});
}

void Refill_Days(Database& db, const QVariantList& days) {
    for (const QVariant& day : days) {
        if (day.isNull())
            db.exec(QStringLiteral("DELETE FROM %1 WHERE RI_QI IS NULL").arg(Table));
        else
            db.exec(QStringLiteral("DELETE FROM %1 WHERE RI_QI=?").arg(Table), {day});
        fillDay(db, day);
    }
}

void Refill_All(Database& db) {
    db.exec(QStringLiteral("DELETE FROM ") + Table);
    // Day after day through the date index (a scan for the last day would read every line).
    const QString next = QStringLiteral("SELECT MIN(RI_QI) FROM %1 WHERE RI_QI>?").arg(Lines);
    for (QVariant day = db.scalar(QStringLiteral("SELECT MIN(RI_QI) FROM ") + Lines);
         day.isValid() && !day.isNull(); day = db.scalar(next, {day}))
        fillDay(db, day);
    fillDay(db, QVariant());
}

void Refill_In_Steps(Database& db, int linesPerStep, const std::function<void()>& last,
                     const std::function<void()>& stepCommitted,
                     const std::function<void(qint64 done, qint64 total)>& progress) {
    // Day after day through the date index, as Refill_All.
    const QString next = QStringLiteral("SELECT MIN(RI_QI) FROM %1 WHERE RI_QI>?").arg(Lines);
    QVariant day = db.scalar(QStringLiteral("SELECT MIN(RI_QI) FROM ") + Lines);
    const QDate first = day.toDate();
    const qint64 allDays = first.isValid() ? qMax<qint64>(1, first.daysTo(QDate::currentDate()) + 1) : 1;
    const QVector<QDate> starts = stepStarts(db, linesPerStep);
    qsizetype nextStart = 0;
    for (bool done = false; !done;) {
        while (nextStart < starts.size() && day.isValid() && !day.isNull() &&
               starts.at(nextStart) <= day.toDate())
            ++nextStart;
        const QDate end = nextStart < starts.size() ? starts.at(nextStart) : QDate();
        // Each step a snapshot: the deltas the trigger wrote for lines it sees are replaced with
        // everything else; lines committed later keep their deltas.
        day = runPosting(db, [&] {
            QVariant d = day;
            QVariantList days;
            while (d.isValid() && !d.isNull() && (!end.isValid() || d.toDate() < end)) {
                days << d;
                d = db.scalar(next, {d});
            }
            done = !d.isValid() || d.isNull();
            if (done)
                days << QVariant();
            Refill_Days(db, days);
            if (done && last)
                last();
            return d;
        });
        if (stepCommitted)
            stepCommitted();
        if (progress)
            progress(done ? allDays : qBound<qint64>(0, first.daysTo(day.toDate()), allDays - 1), allDays);
    }
}

bool Fold_Past_Days(Database& db, int maxRows) {
    QStringList sums{QStringLiteral("SUM(HANG_SHU)")};
    for (const QString& c : Summed_Columns())
        sums << QStringLiteral("SUM(%1),SUM(%2)").arg(c, counted(c));
    // The connection's transactions are snapshots: the sums and the deletion see the same rows,
    // and a row another fold deleted meanwhile makes this one fail whole.
    Transaction fold(db);
    Require_Snapshot(db);
    const QVariantList days = stepDays(db, maxRows);
    if (days.isEmpty())
        return false;
    for (qsizetype at = 0; at < days.size(); at += Days_Per_Statement) {
        const QVariantList some = days.mid(at, Days_Per_Statement);
        const QString in = QStringLiteral(" WHERE RI_QI IN (%1)").arg(marks(some.size()));
        // The folded rows are marked 0 until the rows they replace are gone.
        db.exec(QStringLiteral("INSERT INTO %1 (%2,WEI_HE_BING,%3) SELECT %2,0,%4 FROM %1%5 GROUP BY %2 "
                               "HAVING SUM(HANG_SHU)<>0")
                    .arg(Table, Keys, valueColumns(), sums.join(u','), in),
                some);
        db.exec(QStringLiteral("DELETE FROM %1%2 AND (WEI_HE_BING IS NULL OR WEI_HE_BING=1)").arg(Table, in),
                some);
    }
    db.exec(QStringLiteral("UPDATE %1 SET WEI_HE_BING=NULL WHERE WEI_HE_BING=0").arg(Table));
    fold.commit();
    return true;
}

QString Grouped_Sums(const QString& key, const QString& where) {
    QStringList columns{key};
    for (const Summed& s : Sums)
        columns << QStringLiteral("CASE WHEN SUM(%1)<>0 THEN SUM(%2) END AS %3")
                       .arg(counted(QString::fromLatin1(s.column)), QString::fromLatin1(s.column),
                            QString::fromLatin1(s.alias));
    return QStringLiteral("select %1 FROM %2%3GROUP BY %4 HAVING SUM(HANG_SHU)<>0")
        .arg(columns.join(u','), Table, where, key);
}

}  // namespace SalesDaySummary
