#include "core/db/ItemSaleLines.h"

#include "core/db/ItemSaleMonths.h"
#include "core/db/Transaction.h"

#include <memory>

namespace ItemSaleLines {

namespace {

const QString Lines = QStringLiteral("XIAO_SHOU_BIAO");

// "<prefix>A,<prefix>B,..."
QString listed(const QStringList& columns, const QString& prefix) {
    QStringList out;
    for (const QString& c : columns)
        out << prefix + c;
    return out.join(u',');
}

// PSQL that sets the variable K to the number of the texts `prefix`<column> (the lowest one, so
// that the trigger and the fill agree when two tills numbered the same texts), numbering them
// first when they have none. Found through the barcode's index (+0: walking the numbers' index
// for the lowest would read the numbers from the first one).
QString numbering(const QString& prefix) {
    QStringList same;
    for (const QString& c : Numbered_Columns())
        same << QStringLiteral("I.%1 IS NOT DISTINCT FROM %2%1").arg(c, prefix);
    return QStringLiteral(
               "    K = (SELECT MIN(I.ID+0) FROM %1 I WHERE %2);\n"
               "    IF (K IS NULL) THEN\n"
               "    BEGIN\n"
               "      K = GEN_ID(%3, 1);\n"
               "      INSERT INTO %1 (ID,%4) VALUES (: K,%5);\n"
               "    END\n")
        .arg(Item_Table, same.join(QStringLiteral(" AND ")), Item_Generator, Numbered_Columns().join(u','),
             listed(Numbered_Columns(), prefix));
}

// PSQL that adds the copy's row of the line `prefix`<column>, its texts numbered in K, with the
// mark given (NULL: not in the totals yet).
QString copying(const QString& prefix, const QString& mark) {
    return numbering(prefix) +
           QStringLiteral(
               "    INSERT INTO %1 (ID,RI_QI,PIN_ID,HE_BING,%2) VALUES (%3ID,%3RI_QI,: K,%5,%4);\n")
               .arg(Table, Summed_Columns().join(u','), prefix, listed(Summed_Columns(), prefix), mark);
}

// "COUNT(*) AS HANG_SHU,SUM(<column>) AS <column>,COUNT(<column>) AS <column>_HANG,..." and the
// matching column list "HANG_SHU,<column>,<column>_HANG,...".
std::pair<QString, QString> summing() {
    QStringList sums{QStringLiteral("COUNT(*) AS HANG_SHU")}, columns{QStringLiteral("HANG_SHU")};
    for (const QString& c : Summed_Columns()) {
        sums << QStringLiteral("SUM(%1) AS %1,COUNT(%1) AS %2").arg(c, Counted(c));
        columns << c << Counted(c);
    }
    return {sums.join(u','), columns.join(u',')};
}

// The rows of the copy that `rows` gives (a table or a derived table with the copy's
// columns) added to the totals of their numbers.
QString mergeIntoTotals(const QString& rows) {
    QStringList added{QStringLiteral("T.HANG_SHU=T.HANG_SHU+D.HANG_SHU")},
        inserted{QStringLiteral("D.HANG_SHU")};
    for (const QString& c : Summed_Columns()) {
        const QString n = Counted(c);
        added << QStringLiteral("T.%1=COALESCE(T.%1+D.%1,T.%1,D.%1),T.%2=T.%2+D.%2").arg(c, n);
        inserted << QStringLiteral("D.%1,D.%2").arg(c, n);
    }
    const auto [sums, columns] = summing();
    return QStringLiteral(
               "MERGE INTO %1 T USING (SELECT PIN_ID,%2 FROM %3 GROUP BY PIN_ID) D "
               "ON T.PIN_ID=D.PIN_ID WHEN MATCHED THEN UPDATE SET %4 "
               "WHEN NOT MATCHED THEN INSERT (PIN_ID,%5) VALUES (D.PIN_ID,%6)")
        .arg(Totals_Table, sums, rows, added.join(u','), columns, inserted.join(u','));
}

// The copy's unmarked rows added to the totals of their numbers, then marked.
void addToTotals(Database& db) {
    db.exec(mergeIntoTotals(QStringLiteral("%1 WHERE HE_BING IS NULL").arg(Table)));
    // In item order: the item history's copy takes each marked line as it is marked
    // (ItemSaleHistory), so one fold's lines of an item lie together there.
    db.exec(QStringLiteral("UPDATE %1 SET HE_BING=1 WHERE HE_BING IS NULL ORDER BY PIN_ID,ID").arg(Table));
}

}  // namespace

const QStringList& Item_Columns() {
    static const QStringList columns{
        QStringLiteral("TIAO_MA"), QStringLiteral("PIN_MING"), QStringLiteral("DAN_WEI"),
        QStringLiteral("GUI_GE"),  QStringLiteral("LEI_BIE"),  QStringLiteral("HUO_HAO"),
        QStringLiteral("PIN_PAI"), QStringLiteral("YAN_SE"),   QStringLiteral("CHI_MA"),
        QStringLiteral("CAI_ZHI"), QStringLiteral("CHAN_DI")};
    return columns;
}

const QStringList& Numbered_Columns() {
    static const QStringList columns = QStringList{QStringLiteral("GONG_SI_MING_CHENG")} + Item_Columns();
    return columns;
}

const QStringList& Summed_Columns() {
    static const QStringList columns{QStringLiteral("SHU_LIANG"),       QStringLiteral("SHI_SHOU_JIN_E"),
                                     QStringLiteral("CHENG_BEN_JIN_E"), QStringLiteral("LI_RUN_JIN_E"),
                                     QStringLiteral("YUN_FEI"),         QStringLiteral("TAX_VALUE1"),
                                     QStringLiteral("TAX_VALUE2"),      QStringLiteral("TAX_VALUE3")};
    return columns;
}

QList<Object> Tables() {
    QStringList texts, sums;
    for (const QString& c : Numbered_Columns())
        texts << c + QStringLiteral(" VARCHAR(255)");
    for (const QString& c : Summed_Columns())
        sums << c + QStringLiteral(" D_MONEY");
    QStringList totals;
    for (const QString& c : Summed_Columns())
        totals << c + QStringLiteral(" D_MONEY") << Counted(c) + QStringLiteral(" INTEGER");
    return {{Table, QStringLiteral(
                        "CREATE TABLE %1 (ID INTEGER NOT NULL,RI_QI DATE,PIN_ID INTEGER,HE_BING SMALLINT,%2)")
                        .arg(Table, sums.join(u','))},
            {Item_Table,
             QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL,%2)").arg(Item_Table, texts.join(u','))},
            {Totals_Table, QStringLiteral("CREATE TABLE %1 (PIN_ID INTEGER NOT NULL,HANG_SHU INTEGER,%2)")
                               .arg(Totals_Table, totals.join(u','))}};
}

QString Trigger_Sql() {
    // A line leaving the totals takes its values out of its number's row.
    QStringList taken;
    for (const QString& c : Summed_Columns())
        taken << QStringLiteral("%1=%1-COALESCE(OLD.%1,0),%2=%2-IIF(OLD.%1 IS NULL,0,1)").arg(c, Counted(c));
    QStringList unchanged;
    for (const QString& c :
         QStringList{QStringLiteral("ID"), QStringLiteral("RI_QI")} + Numbered_Columns() + Summed_Columns())
        unchanged << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(c);
    return QStringLiteral(
               "CREATE TRIGGER %1 FOR %2 AFTER INSERT OR UPDATE OR DELETE AS\n"
               "DECLARE K INTEGER;\n"
               "DECLARE F SMALLINT;\n"
               "BEGIN\n"
               "  IF (UPDATING AND %3) THEN EXIT;\n"
               "  IF (NOT INSERTING) THEN\n"
               "  BEGIN\n"
               "    F = NULL;\n"
               "    IF (OLD.RI_QI IS NULL) THEN\n"
               "      DELETE FROM %4 WHERE RI_QI IS NULL AND ID=OLD.ID RETURNING PIN_ID,HE_BING INTO : K, : "
               "F;\n"
               "    ELSE\n"
               "      DELETE FROM %4 WHERE RI_QI=OLD.RI_QI AND ID=OLD.ID RETURNING PIN_ID,HE_BING INTO : K, "
               ": F;\n"
               "    IF (F=1) THEN\n"
               "      UPDATE %5 SET HANG_SHU=HANG_SHU-1,%6 WHERE PIN_ID=: K;\n"
               "  END\n"
               "  IF (NOT DELETING) THEN\n"
               "  BEGIN\n")
               .arg(Trigger, Lines, unchanged.join(QStringLiteral(" AND ")), Table, Totals_Table,
                    taken.join(u',')) +
           copying(QStringLiteral("NEW."), QStringLiteral("NULL")) + QStringLiteral("  END\nEND");
}

QList<Object> Indexes() {
    // The copy is read by date and its rows found by date and line id; the rows not in the
    // totals yet are found by their mark (a new row's entry goes where the last one went: one
    // page a sale); the numbers are found by their barcode and read by number.
    return {{QStringLiteral("IX_XSZB_RI_QI"),
             QStringLiteral("CREATE INDEX IX_XSZB_RI_QI ON %1 (RI_QI,ID)").arg(Table)},
            {QStringLiteral("IX_XSZB_HE_BING"),
             QStringLiteral("CREATE INDEX IX_XSZB_HE_BING ON %1 (HE_BING)").arg(Table)},
            {QStringLiteral("IX_XSPJ_ID"),
             QStringLiteral("CREATE UNIQUE INDEX IX_XSPJ_ID ON %1 (ID)").arg(Item_Table)},
            {QStringLiteral("IX_XSPJ_TIAO_MA"),
             QStringLiteral("CREATE INDEX IX_XSPJ_TIAO_MA ON %1 (TIAO_MA)").arg(Item_Table)},
            {QStringLiteral("IX_XSPLJ_PIN_ID"),
             QStringLiteral("CREATE UNIQUE INDEX IX_XSPLJ_PIN_ID ON %1 (PIN_ID)").arg(Totals_Table)}};
}

bool Exists(const Database& db) {
    return db.Table_Exists(Table) && db.Table_Exists(Item_Table) && db.Table_Exists(Totals_Table);
}

QString Counted(const QString& column) {
    return column + QStringLiteral("_HANG");
}

namespace {

// A block that adds the copy's row of every line `lines` gives (a FROM clause over the lines
// as L), its texts numbered as the trigger numbers them, marked.
QString copyingBlock(const QString& lines) {
    const QStringList columns =
        QStringList{QStringLiteral("ID"), QStringLiteral("RI_QI")} + Numbered_Columns() + Summed_Columns();
    QStringList variables;
    for (const QString& c : columns)
        variables << QStringLiteral("DECLARE L_%1 TYPE OF COLUMN %2.%1;").arg(c, Lines);
    return QStringLiteral(
               "EXECUTE BLOCK AS\nDECLARE K INTEGER;\n%1\nBEGIN\n"
               "  FOR SELECT %2 FROM %3 INTO %4 DO\n  BEGIN\n")
               .arg(variables.join(u'\n'), listed(columns, QStringLiteral("L.")), lines,
                    listed(columns, QStringLiteral("L_"))) +
           copying(QStringLiteral(": L_"), QStringLiteral("1")) + QStringLiteral("  END\nEND");
}

// The copy's row of the line L, found through the copy's index on date and id.
QString rowOfLine(const QString& alias) {
    return QStringLiteral("%1.RI_QI IS NOT DISTINCT FROM L.RI_QI AND %1.ID=L.ID").arg(alias);
}

}  // namespace

SoldLinesFill::Steps Fill_Steps(const Database& db, int linesPerStep) {
    const auto ids = SoldLinesFill::Key_Span(db, Lines, QStringLiteral("ID")).value_or(std::pair{0, 0});
    QStringList copying;
    for (const QString& range :
         SoldLinesFill::Ranges(QStringLiteral("L.ID"), ids.first, ids.second, linesPerStep))
        copying << copyingBlock(QStringLiteral("%1 L WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 Z WHERE %4)")
                                    .arg(Lines, range, Table, rowOfLine(QStringLiteral("Z"))));
    const auto [sums, summed] = summing();
    // The totals of the numbers of one range that have none yet, from every marked row of the
    // copy (read whole: the copy has no index on the number). The numbers of a range committed
    // before a stop keep theirs; folds wait for the fill (Fold_Totals), so a number's totals
    // are the fill's alone until then.
    const auto totalsOf = [sums, summed](const QString& range) {
        return QStringLiteral(
                   "MERGE INTO %1 T USING (SELECT PIN_ID,%2 FROM %3 WHERE HE_BING+0=1 AND %4 GROUP BY "
                   "PIN_ID) D "
                   "ON T.PIN_ID=D.PIN_ID WHEN NOT MATCHED THEN INSERT (PIN_ID,%5) VALUES (D.PIN_ID,%6)")
            .arg(Totals_Table, sums, Table, range, summed, listed(summed.split(u','), QStringLiteral("D.")));
    };
    if (copying.size() == 1)
        return SoldLinesFill::Steps::Of({{copying.first(), totalsOf(QStringLiteral("PIN_ID IS NOT NULL"))}});
    // The totals are summed once the copy is whole, not step by step: a step's lines are of
    // items all over the catalogue, and adding them to their numbers' totals rewrote most of
    // the totals' pages at every step (1,400 pages a step of 5,000 lines on a shop of 3 million
    // lines, each written at the step's commit). A step of the totals for about every eight of
    // the copy, each over an equal share of the numbers as they are when the first one comes.
    const qsizetype totalsSteps = (copying.size() + 7) / 8;
    auto ranges = std::make_shared<QStringList>();
    const Database* on = &db;
    return {
        copying.size() + totalsSteps, [copying, totalsSteps, ranges, on, totalsOf](qsizetype step) {
            if (step < copying.size())
                return QStringList{copying.at(step)};
            if (ranges->isEmpty()) {
                const auto numbers =
                    SoldLinesFill::Key_Span(*on, Item_Table, QStringLiteral("ID")).value_or(std::pair{0, 0});
                *ranges = SoldLinesFill::Ranges(QStringLiteral("PIN_ID"), numbers.first, numbers.second,
                                                (numbers.second - numbers.first) / totalsSteps + 1);
            }
            // The ranges may be fewer than the steps (a few numbers): the last steps have none.
            const qsizetype at = step - copying.size();
            return at < ranges->size() ? QStringList{totalsOf(ranges->at(at))} : QStringList();
        }};
}

QStringList Fill_Statements() {
    // One pass over the lines: each line's texts are numbered as the trigger numbers them.
    const auto [sums, summed] = summing();
    return {QStringLiteral("DELETE FROM ") + Table, copyingBlock(Lines + QStringLiteral(" L")),
            QStringLiteral("DELETE FROM ") + Totals_Table,
            QStringLiteral("INSERT INTO %1 (PIN_ID,%2) SELECT PIN_ID,%3 FROM %4 GROUP BY PIN_ID")
                .arg(Totals_Table, summed, sums, Table)};
}

void Fill(Database& db) {
    for (const QString& sql : Fill_Statements())
        db.exec(sql);
}

bool Fold_Totals(Database& db) {
    // A snapshot: the rows summed are exactly those marked; a row another till changes meanwhile
    // makes the fold fail whole.
    if (SoldLinesFill::Pending(db, Table))
        return false;
    Transaction fold(db);
    Require_Snapshot(db);
    if (!db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE HE_BING IS NULL").arg(Table)).isValid())
        return false;
    if (ItemSaleMonths::Exists(db))
        ItemSaleMonths::Fold_Unmarked(db);
    addToTotals(db);
    fold.commit();
    return true;
}

}  // namespace ItemSaleLines
