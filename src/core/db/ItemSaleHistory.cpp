#include "core/db/ItemSaleHistory.h"

namespace ItemSaleHistory {

namespace {

const QString Lines = QStringLiteral("XIAO_SHOU_BIAO");

// The line's texts the history shows, and its values beside them.
const QStringList& Texts() {
    static const QStringList texts{QStringLiteral("TIAO_MA"), QStringLiteral("PIN_MING"),
                                   QStringLiteral("DAN_WEI"), QStringLiteral("GUI_GE")};
    return texts;
}
const QStringList& Values() {
    static const QStringList values{QStringLiteral("SHU_LIANG"),    QStringLiteral("SHI_SHOU_JIN_E"),
                                    QStringLiteral("JI_FEN"),       QStringLiteral("CHENG_BEN_JIN_E"),
                                    QStringLiteral("LI_RUN_JIN_E"), QStringLiteral("RI_QI"),
                                    QStringLiteral("SHI_JIAN")};
    return values;
}

QString listed(const QStringList& columns, const QString& prefix) {
    QStringList out;
    for (const QString& c : columns)
        out << prefix + c;
    return out.join(u',');
}

// The copy's columns, in the order of the selects below.
QString columns() {
    return QStringLiteral("ID,PIN_ID,") + Values().join(u',') + u',' + Texts().join(u',');
}

// The text `line`<column> as the copy keeps it beside the number I: NULL where it is the
// number's byte for byte.
QString keptText(const QString& line, const QString& column) {
    return QStringLiteral(
               "IIF(%1%2 IS NOT DISTINCT FROM I.%2 AND OCTET_LENGTH(%1%2) IS NOT DISTINCT FROM "
               "OCTET_LENGTH(I.%2),NULL,%1%2)")
        .arg(line, column);
}

// The select list of a line L of number I (ID, number `pin`, values, texts as kept).
QString copied(const QString& pin) {
    QStringList texts;
    for (const QString& c : Texts())
        texts << keptText(QStringLiteral("L."), c);
    return QStringLiteral("L.ID,%1,%2,%3").arg(pin, listed(Values(), QStringLiteral("L.")), texts.join(u','));
}

// The item's numbers: barcode, unit and size as the history compares them.
QString numbersOfItem(const QString& alias) {
    return QStringLiteral(
               "UPPER(%1.TIAO_MA)=UPPER(?) AND UPPER(COALESCE(%1.DAN_WEI,''))=UPPER(?) AND "
               "UPPER(COALESCE(%1.GUI_GE,''))=UPPER(?)")
        .arg(alias);
}

}  // namespace

QString Table_Sql() {
    QStringList texts;
    for (const QString& c : Texts())
        texts << c + QStringLiteral(" VARCHAR(255)");
    return QStringLiteral(
               "CREATE TABLE %1 (ID INTEGER NOT NULL,PIN_ID INTEGER,SHU_LIANG D_MONEY,SHI_SHOU_JIN_E D_MONEY,"
               "JI_FEN D_MONEY,CHENG_BEN_JIN_E D_MONEY,LI_RUN_JIN_E D_MONEY,RI_QI DATE,SHI_JIAN "
               "TIMESTAMP,%2)")
        .arg(Table, texts.join(u','));
}

QString Trigger_Sql() {
    // What the narrow copy compares before it replaces a line's row.
    QStringList kept;
    for (const QString& c : QStringList{QStringLiteral("ID"), QStringLiteral("RI_QI")} +
                                ItemSaleLines::Numbered_Columns() + ItemSaleLines::Summed_Columns())
        kept << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(c);
    QStringList same{QStringLiteral("NEW.JI_FEN IS NOT DISTINCT FROM OLD.JI_FEN"),
                     QStringLiteral("NEW.SHI_JIAN IS NOT DISTINCT FROM OLD.SHI_JIAN")},
        set{QStringLiteral("JI_FEN=NEW.JI_FEN"), QStringLiteral("SHI_JIAN=NEW.SHI_JIAN")};
    for (const QString& c : Texts()) {
        same << QStringLiteral("OCTET_LENGTH(NEW.%1) IS NOT DISTINCT FROM OCTET_LENGTH(OLD.%1)").arg(c);
        set << QStringLiteral("%1=(SELECT %2 FROM %3 I WHERE I.ID=%4.PIN_ID)")
                   .arg(c, keptText(QStringLiteral("NEW."), c), ItemSaleLines::Item_Table, Table);
    }
    const QString touch = QStringLiteral("UPDATE %1 SET HE_BING=HE_BING WHERE ").arg(ItemSaleLines::Table);
    return QStringLiteral(
               "CREATE TRIGGER %1 FOR %2 AFTER UPDATE OR DELETE AS\n"
               "BEGIN\n"
               "  IF (DELETING) THEN\n"
               "  BEGIN\n"
               "    DELETE FROM %4 WHERE ID=OLD.ID;\n"
               "    EXIT;\n"
               "  END\n"
               "  IF (NOT (%3)) THEN\n"
               "  BEGIN\n"
               "    DELETE FROM %4 WHERE ID=OLD.ID;\n"
               "    EXIT;\n"
               "  END\n"
               "  IF (%5) THEN EXIT;\n"
               "  UPDATE %4 SET %6 WHERE ID=OLD.ID;\n"
               "  IF (ROW_COUNT=0) THEN\n"
               "  BEGIN\n"
               "    IF (OLD.RI_QI IS NULL) THEN\n"
               "      %7RI_QI IS NULL AND ID=OLD.ID;\n"
               "    ELSE\n"
               "      %7RI_QI=OLD.RI_QI AND ID=OLD.ID;\n"
               "  END\n"
               "END")
        .arg(Trigger, Lines, kept.join(QStringLiteral(" AND ")), Table, same.join(QStringLiteral(" AND ")),
             set.join(u','), touch);
}

// A row the copy still holds for the line (its narrow row replaced by a change the trigger on
// the lines did not take it out for) gives way to the line as it is now.
QString Fold_Trigger_Sql() {
    return QStringLiteral(
               "CREATE TRIGGER %1 FOR %2 AFTER UPDATE AS\n"
               "BEGIN\n"
               "  IF (OLD.HE_BING IS NULL AND NEW.HE_BING IS NOT NULL) THEN\n"
               "  BEGIN\n"
               "    DELETE FROM %3 WHERE ID=NEW.ID;\n"
               "    INSERT INTO %3 (%4) SELECT %5 FROM %6 L LEFT JOIN %7 I ON I.ID=NEW.PIN_ID WHERE "
               "L.ID=NEW.ID;\n"
               "  END\n"
               "END")
        .arg(Fold_Trigger, ItemSaleLines::Table, Table, columns(), copied(QStringLiteral("NEW.PIN_ID")),
             Lines, ItemSaleLines::Item_Table);
}

QList<ItemSaleLines::Object> Indexes() {
    // An item's rows by number and date; a line's row by its id (the triggers); the numbers by
    // their barcode as the history compares it (written only when texts are first numbered).
    return {{Item_Order_Index,
             QStringLiteral("CREATE INDEX %1 ON %2 (PIN_ID,RI_QI)").arg(Item_Order_Index, Table)},
            {QStringLiteral("IX_XSJL_ID"),
             QStringLiteral("CREATE UNIQUE INDEX IX_XSJL_ID ON %1 (ID)").arg(Table)},
            {QStringLiteral("IX_XSPJ_TIAO_MA_U"),
             QStringLiteral("CREATE INDEX IX_XSPJ_TIAO_MA_U ON %1 COMPUTED BY (UPPER(TIAO_MA))")
                 .arg(ItemSaleLines::Item_Table)}};
}

bool Usable(const Database& db) {
    return SoldLinesFill::Filled(db, Table) && ItemSaleLines::Exists(db);
}

namespace {

// The rows of the folded lines of the narrow copy Z that `where` gives, in item order.
QString filling(const QString& where) {
    return QStringLiteral(
               "INSERT INTO %1 (%2) SELECT %3 FROM %4 Z JOIN %5 L ON L.ID=Z.ID LEFT JOIN %6 I ON "
               "I.ID=Z.PIN_ID "
               "WHERE Z.HE_BING IS NOT NULL%7 ORDER BY Z.PIN_ID,Z.ID")
        .arg(Table, columns(), copied(QStringLiteral("Z.PIN_ID")), ItemSaleLines::Table, Lines,
             ItemSaleLines::Item_Table, where);
}

// The same for the lines L that `where` gives, each read first with its row of the copy through
// the copy's index (an inner join read the whole copy), sorted in item order before their
// numbers are read: the numbers, and the copy's index on them, are then read in their order.
QString fillingLines(const QString& where) {
    return QStringLiteral(
               "INSERT INTO %1 (%2) SELECT %3 FROM (SELECT L.ID,Z.PIN_ID,%4 FROM %5 L LEFT JOIN %6 Z ON "
               "Z.RI_QI IS NOT DISTINCT FROM L.RI_QI AND Z.ID=L.ID WHERE Z.HE_BING IS NOT NULL%7 ORDER BY "
               "Z.PIN_ID,Z.ID) L LEFT JOIN %8 I ON I.ID=L.PIN_ID")
        .arg(Table, columns(), copied(QStringLiteral("L.PIN_ID")),
             listed(Values() + Texts(), QStringLiteral("L.")), Lines, ItemSaleLines::Table, where,
             ItemSaleLines::Item_Table);
}

}  // namespace

QStringList Fill_Statements() {
    return {QStringLiteral("DELETE FROM ") + Table, filling(QString())};
}

SoldLinesFill::Steps Fill_Steps(const Database& db, qint64 linesPerStep) {
    const QString missing = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 H WHERE H.ID=Z.ID)").arg(Table);
    if (linesPerStep <= 0)
        return SoldLinesFill::Steps::Of({{filling(missing)}});
    // A step's lines lie together in the lines' pages (ids are handed out as lines are
    // written), read in one statement and written in item order: an item's rows of a step lie
    // together, as a fold's do. (Read one by one in item order over the whole copy, each line
    // was on another page: millions of random page reads.)
    const auto ids = SoldLinesFill::Key_Span(db, Lines, QStringLiteral("ID")).value_or(std::pair{0, 0});
    QVector<QStringList> steps;
    for (const QString& range :
         SoldLinesFill::Ranges(QStringLiteral("L.ID"), ids.first, ids.second, linesPerStep))
        steps << QStringList{fillingLines(QStringLiteral(" AND ") + range + missing)};
    return SoldLinesFill::Steps::Of(steps);
}

QString Rows_Sql() {
    QStringList texts;
    for (const QString& c : Texts())
        texts << QStringLiteral("COALESCE(H.%1,I.%1)").arg(c);
    const QStringList values = Values() + QStringList{QStringLiteral("ID")};
    // The copy's rows: the item's numbers (few), then their rows of the range through the index
    // on number and date. An outer join keeps that order whatever the indexes' statistics say:
    // in a shop whose indexes were made on empty tables (every shop made new) the engine took
    // the inner join's copy first and read all of it (3,000,000 rows, 22 s for one item).
    // The lines not folded yet: the item's numbers with the unmarked rows of the narrow
    // copy (through their mark's index), then each of their lines by its key. Joined as an
    // inner join, the engine read every unmarked row's line first (30,000 lines for a month of
    // tills not folding); the outer join keeps that order, and the date's condition drops the
    // rows without a line.
    return QStringLiteral(
               "SELECT %1,%2 FROM (SELECT ID,%10 FROM %3 I WHERE %5) I LEFT JOIN %4 H ON H.PIN_ID=I.ID AND "
               "H.RI_QI>=? AND H.RI_QI<=? WHERE H.ID IS NOT NULL "
               "UNION ALL "
               "SELECT %6,%7 FROM %3 I JOIN %8 Z ON Z.PIN_ID=I.ID+0 AND Z.HE_BING IS NULL LEFT JOIN %9 L ON "
               "L.ID=Z.ID "
               "WHERE %5 AND L.RI_QI>=? AND L.RI_QI<=?")
        .arg(texts.join(u','), listed(values, QStringLiteral("H.")), ItemSaleLines::Item_Table, Table,
             numbersOfItem(QStringLiteral("I")), listed(Texts(), QStringLiteral("L.")),
             listed(values, QStringLiteral("L.")), ItemSaleLines::Table, Lines, Texts().join(u','));
}

}  // namespace ItemSaleHistory
