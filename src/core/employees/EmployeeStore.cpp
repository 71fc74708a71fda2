/*
 * Loads, checks, saves and deletes employee rows, and keeps the administrator's row in place. No
 * column marks the administrator: the role is derived from the lowest ID whenever it is needed, so
 * an insert below that ID or a delete of that row would move it. The check functions return a
 * message, empty for acceptance; Save_Employee turns such a message into an exception inside its
 * transaction, while Delete_Employee returns it. A save checks the code, settles the id, checks
 * the administrator's place, carries a rename and only then writes the row.
 */
#include "core/employees/EmployeeStore.h"

#include "core/db/CarriedUpdate.h"
#include "core/db/Database.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/Transaction.h"
#include "core/logic/ReferenceLists.h"

#include <stdexcept>

namespace {

// NULL converts to 0 and so reads as false; where NULL means granted, the caller has to test for
// it first.
bool isTrue(const QVariant& v) {
    return v.toInt() == 1;
}

// The right columns this database has (the optional ones may be missing).
QStringList writableRights(const Database& db) {
    QStringList columns;
    for (const EmployeeRight& r : Employee_Rights()) {
        // Only optional columns are looked up. The others are taken as present, and a save fails
        // if one is absent.
        if (!r.optional || db.Field_Exists(r.column, QStringLiteral("YUAN_GONG_BIAO")))
            columns << r.column;
    }
    return columns;
}

// Carries a renamed code into the sales lines and payments (letter case ignored): no index
// serves UPPER(code), so each table is read once, a range of IDs at a time.
void carryRename(Database& db, const QString& oldCode, const QString& newCode, StepProgress* progress) {
    // The receipt summary is recomputed once per receipt touched, not once per line.
    const bool summary = ReceiptSummary::Exists(db);
    // Noting has to be switched on before the lines change and the refresh has to follow run(),
    // because the refresh works from the receipts noted in between.
    if (summary)
        ReceiptSummary::Note_Only(db);
    CarriedUpdate update(db, progress);
    // Sales lines name an employee in two columns, payments in one. Another column that stores the
    // code must be added here, or it would keep the old code after a rename.
    update.addScannedRename(QStringLiteral("XIAO_SHOU_BIAO"),
                            {QStringLiteral("XIAO_SHOU_YUAN"), QStringLiteral("SHOU_YIN_YUAN")}, oldCode,
                            newCode);
    update.addScannedRename(QStringLiteral("ZHI_FU_BIAO"), {QStringLiteral("SHOU_YIN_YUAN")}, oldCode,
                            newCode);
    update.run();
    if (summary)
        ReceiptSummary::Refresh_Noted(db);
}

}  // namespace

namespace EmployeeStore {

qint64 Lowest_Employee_Id(const Database& db) {
    const QVariant min = db.scalar(QStringLiteral("SELECT MIN(ID) FROM YUAN_GONG_BIAO"));
    return min.isNull() || !min.isValid() ? 1 : min.toLongLong();
}

int Employee_Count(const Database& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt();
}

EmployeeRecord Load_Employee(const Database& db, qint64 id) {
    // Selecting all columns lets the rights loop below see which right columns this database has.
    const QList<QVariantMap> rows =
        db.rowMaps(QStringLiteral("SELECT * FROM YUAN_GONG_BIAO WHERE ID=?"), {id}, 1);
    if (rows.isEmpty())
        throw DbError(QStringLiteral("找不到此员工。"));
    const QVariantMap& rec = rows.first();
    // NULL and an absent column both become an empty string.
    auto text = [&](const char* column) { return rec.value(QString::fromLatin1(column)).toString(); };
    EmployeeRecord r;
    r.id = id;
    r.DAI_MA = text("DAI_MA");
    r.MI_MA = text("MI_MA");
    r.XING_MING = text("XING_MING");
    r.XING_BIE = text("XING_BIE");
    r.ZHI_WU = text("ZHI_WU");
    r.YONG_JIN_LV = toMoney(rec.value(QStringLiteral("YONG_JIN_LV")));
    r.ZHE_KOU_LV = toMoney(rec.value(QStringLiteral("ZHE_KOU_LV")));
    r.DIAN_HUA = text("DIAN_HUA");
    r.YOU_XIANG = text("YOU_XIANG");
    r.DI_ZHI = text("DI_ZHI");
    r.SHENG_RI_NIAN = text("SHENG_RI_NIAN");
    r.setBirthdayFrom(text("SHENG_RI"));
    r.SHENG_FEN = text("SHENG_FEN");
    r.CHENG_SHI = text("CHENG_SHI");
    r.GUO_JIA = text("GUO_JIA");
    r.YOU_BIAN = text("YOU_BIAN");
    r.IM_HAO = text("IM_HAO");
    r.BEI_ZHU = text("BEI_ZHU");
    // Unlike a right, a NULL state loads as switched off.
    r.ZHUANG_TAI = isTrue(rec.value(QStringLiteral("ZHUANG_TAI")));
    r.photo = rec.value(QStringLiteral("TU_PIAN")).toByteArray();
    r.SHI_JIAN = rec.value(QStringLiteral("SHI_JIAN")).toDateTime();
    for (const EmployeeRight& right : Employee_Rights()) {
        // An absent column gets no entry, and EmployeeRecord::right() then answers true for it.
        if (!rec.contains(right.column))
            continue;
        const QVariant v = rec.value(right.column);
        // A NULL right is granted by the rights check; the editor shows it so.
        r.rights.insert(right.column, v.isNull() ? true : isTrue(v));
    }
    return r;
}

// Compatibility normalization comes first, then case folding, then blanks and format characters
// are dropped: "Ａ０１ b" becomes "A01 b", then "a01 b", then "a01b". The result serves comparison
// only; the code is stored as typed, apart from trimming.
QString Folded_Code(const QString& code) {
    QString folded;
    for (const QChar c : code.normalized(QString::NormalizationForm_KC).toCaseFolded()) {
        if (!c.isSpace() && c.category() != QChar::Other_Format)
            folded += c;
    }
    return folded;
}

QString Check_Employee_Code(const Database& db, const QString& code, const QVariant& id) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return Blank_Code;
    // A new row has no id yet. It needs the statement without the ID condition, since ID<>NULL is
    // never true in SQL and the count would come out as 0.
    const bool hasId = id.isValid() && !id.isNull();
    const QVariant other =
        hasId ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?) "
                                         "AND ID<>?"),
                          {trimmed, id})
              : db.scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                          {trimmed});
    if (other.toInt() > 0)
        return Duplicate_Code;
    // No one else reads as the administrator, in whatever form the code is written.
    const QList<QVariantList> administrator =
        db.rows(QStringLiteral("SELECT FIRST 1 ID, DAI_MA FROM YUAN_GONG_BIAO ORDER BY ID"), {}, 2);
    // On an empty table there is nobody to be confused with, and the administrator's own row must
    // be able to keep its code, so both skip the folded comparison.
    if (administrator.isEmpty() || (hasId && id.toLongLong() == administrator.first().at(0).toLongLong()))
        return QString();
    const QString folded = Folded_Code(trimmed);
    // Catches what the SQL comparison above lets through: with an administrator called "boss", the
    // code "b o s s" is a different string to UPPER but folds to "boss".
    if (folded == Folded_Code(QStringLiteral("admin")) ||
        folded == Folded_Code(administrator.first().at(1).toString()))
        return Duplicate_Code;
    return QString();
}

QString Check_Administrator_Place(const Database& db, qint64 id, const QHash<QString, QVariant>& values,
                                  bool byAdministrator) {
    // Queries the minimum directly because Lowest_Employee_Id answers 1 for an empty table, which
    // would look like a real administrator.
    const QVariant lowest = db.scalar(QStringLiteral("SELECT MIN(ID) FROM YUAN_GONG_BIAO"));
    // The first account becomes the administrator.
    if (!lowest.isValid() || lowest.isNull())
        return QString();
    const qint64 administrator = lowest.toLongLong();
    if (id != administrator) {
        const bool exists =
            db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM YUAN_GONG_BIAO WHERE ID=?"), {id}).isValid();
        // Other existing rows pass, and so do new ids above the administrator's. With the
        // administrator at 5, a new row 9 is accepted, but a new row 3 is refused because it would
        // become the lowest.
        return exists || id > administrator ? QString() : Admin_Locked;
    }
    if (!byAdministrator)
        return Admin_Own_Row;
    const QList<QVariantMap> rows =
        db.rowMaps(QStringLiteral("SELECT * FROM YUAN_GONG_BIAO WHERE ID=?"), {id}, 1);
    if (rows.isEmpty())
        return QString();
    const QVariantMap& stored = rows.first();
    // NULL counts as granted, so writing 1 over NULL is no change, while writing 0 over NULL is.
    auto granted = [](const QVariant& v) { return v.isNull() || !v.isValid() || v.toInt() == 1; };
    QString refused;
    for (auto it = values.cbegin(); it != values.cend() && refused.isEmpty(); ++it) {
        const QString& column = it.key();
        // A name the stored row lacks has nothing to be compared with and is passed over.
        if (!stored.contains(column.toUpper()))
            continue;
        const QVariant was = stored.value(column.toUpper());
        // The code is compared exactly, including letter case. The state may be written as 1 or as
        // the value already stored. Rights are compared by meaning, not by raw value.
        if ((column == u"DAI_MA" && it.value().toString() != was.toString()) ||
            (column == u"ZHUANG_TAI" && it.value().toInt() != 1 && it.value() != was) ||
            (column.startsWith(u"Q_") && granted(it.value()) != granted(was)))
            refused = Admin_Locked;
    }
    return refused;
}

QString Check_Employee(const Database& db, const EmployeeRecord& record, bool editMode) {
    // In add mode record.id is ignored, so a record copied from an existing employee is still
    // refused while it carries that employee's code.
    return Check_Employee_Code(db, record.DAI_MA, editMode ? QVariant(record.id) : QVariant());
}

SaveResult Save_Employee(Database& db, const EmployeeRecord& record, bool editMode, const QDateTime& now,
                         bool byAdministrator, StepProgress* progress) {
    const QStringList rightColumns = writableRights(db);
    // Checks, rename and row write share one transaction, and a refusal leaves it by exception, so
    // a rename carried into the sales lines does not outlive a failed update of the employee.
    return runPosting(db, [&] {
        const QString refused = Check_Employee(db, record, editMode);
        if (!refused.isEmpty())
            throw std::invalid_argument(refused.toStdString());
        SaveResult result;
        result.newCode = record.DAI_MA.trimmed();
        QStringList columns;
        QVariantList values;
        // Keeps names and values in step: the n-th value belongs to the n-th placeholder of the
        // statement built below.
        auto set = [&](const QString& column, const QVariant& value) {
            columns << column;
            values << value;
        };
        const bool emptyTable = Employee_Count(db) == 0;
        if (editMode) {
            result.id = record.id;
            const QVariant stored =
                db.scalar(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO WHERE ID=?"), {record.id});
            if (!stored.isValid())
                throw DbError(QStringLiteral("此员工已被删除，不能保存。"));
            result.oldCode = stored.toString();
        } else {
            // The id is drawn before the insert because the administrator checks and the returned
            // result need it.
            result.id = db.Next_Generator_Id(QStringLiteral("YUAN_GONG_BIAO"));
            set(QStringLiteral("ID"), result.id);
            set(QStringLiteral("SHI_JIAN"), now);
        }
        // The first account counts as administrator whatever id it draws: if the generator gives 7
        // on an empty table, Lowest_Employee_Id still answers 1, and only emptyTable makes this
        // true.
        const bool administrator = result.id == Lowest_Employee_Id(db) || (!editMode && emptyTable);
        // The administrator keeps the code.
        if (administrator && editMode)
            result.newCode = result.oldCode;
        const QString code = result.newCode;
        // Rights are not passed because they are not written for the administrator, whose code was
        // restored just above and whose state is forced to 1 below. What remains to be decided is
        // who is saving, or whether a new id is too low.
        const QString place = Check_Administrator_Place(
            db, result.id, {{QStringLiteral("DAI_MA"), code}, {QStringLiteral("ZHUANG_TAI"), 1}},
            byAdministrator);
        if (!place.isEmpty())
            throw std::invalid_argument(place.toStdString());
        // Rewriting every sale line of an unchanged code would only hold locks.
        if (editMode && result.oldCode != result.newCode)
            carryRename(db, result.oldCode, result.newCode, progress);
        set(QStringLiteral("DAI_MA"), code);
        set(QStringLiteral("XING_MING"), record.XING_MING.trimmed());
        set(QStringLiteral("XING_BIE"), record.XING_BIE.trimmed());
        set(QStringLiteral("ZHI_WU"), record.ZHI_WU.trimmed());
        set(QStringLiteral("YOU_XIANG"), record.YOU_XIANG.trimmed());
        set(QStringLiteral("DIAN_HUA"), record.DIAN_HUA.trimmed());
        set(QStringLiteral("DI_ZHI"), record.DI_ZHI.trimmed());
        set(QStringLiteral("MI_MA"), record.MI_MA.trimmed());
        set(QStringLiteral("IM_HAO"), record.IM_HAO.trimmed());
        set(QStringLiteral("YOU_BIAN"), record.YOU_BIAN.trimmed());
        set(QStringLiteral("SHENG_FEN"), record.SHENG_FEN.trimmed());
        set(QStringLiteral("GUO_JIA"), record.GUO_JIA.trimmed());
        set(QStringLiteral("CHENG_SHI"), record.CHENG_SHI.trimmed());
        set(QStringLiteral("BEI_ZHU"), record.BEI_ZHU.trimmed());
        // The administrator is never switched off.
        set(QStringLiteral("ZHUANG_TAI"), record.ZHUANG_TAI || administrator ? 1 : 0);
        set(QStringLiteral("SHENG_RI_NIAN"), record.SHENG_RI_NIAN);
        // A column left out here is not touched by the UPDATE. With month "05" and a blank day the
        // stored SHENG_RI stays, whereas the year above is written even when blank.
        if (const auto birthday = record.birthdayText())
            set(QStringLiteral("SHENG_RI"), *birthday);
        if (record.YONG_JIN_LV)
            set(QStringLiteral("YONG_JIN_LV"), QVariant::fromValue(*record.YONG_JIN_LV));
        if (record.ZHE_KOU_LV)
            set(QStringLiteral("ZHE_KOU_LV"), QVariant::fromValue(*record.ZHE_KOU_LV));
        // For the first account the rights are left out of the INSERT as well, so they take the
        // column defaults.
        if (!administrator) {
            // A right with no entry in record.rights is written as 1; a caller that means to
            // withhold it must put in an explicit false.
            for (const QString& column : rightColumns)
                set(column, record.right(column) ? 1 : 0);
        }
        set(QStringLiteral("TU_PIAN"),
            record.photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(record.photo));
        if (editMode) {
            QStringList assignments;
            for (const QString& c : columns)
                assignments << c + QStringLiteral("=?");
            // The id belongs to the WHERE placeholder, which comes last, so it is appended after
            // all the column values.
            values << record.id;
            db.exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET ") + assignments.join(u',') +
                        QStringLiteral(" WHERE ID=?"),
                    values);
        } else {
            // For three columns the repeated text is "?,?,?," and chopped(1) removes the trailing
            // comma.
            db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (") + columns.join(u',') +
                        QStringLiteral(") VALUES (") +
                        QStringLiteral("?,").repeated(columns.size()).chopped(1) + u')',
                    values);
        }
        // Runs in the same transaction, so new list entries are kept or dropped together with the
        // row.
        ReferenceLists::Extend_List(db, QStringLiteral("XING_BIE"), {record.XING_BIE});
        ReferenceLists::Extend_List(db, QStringLiteral("ZHI_WU"), {record.ZHI_WU});
        return result;
    });
}

// Predicts whether Save_Employee will carry a rename, using the same trimmed, case-sensitive
// comparison: "a01" to "A01" counts as one. A new record has no stored code to change.
bool Renames_Code(const Database& db, const EmployeeRecord& record) {
    if (record.id == 0 || record.id == Lowest_Employee_Id(db))
        return false;
    const QVariant stored =
        db.scalar(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO WHERE ID=?"), {record.id});
    // A row that is gone gives false here; the save itself then reports the deletion.
    return stored.isValid() && stored.toString() != record.DAI_MA.trimmed();
}

QString Delete_Employee(Database& db, qint64 id) {
    // Removing the lowest row would silently make the next lowest employee the administrator.
    if (id == Lowest_Employee_Id(db))
        return Admin_Not_Deletable;
    // An id that matches no row deletes nothing and still returns the empty message.
    db.exec(QStringLiteral("DELETE FROM YUAN_GONG_BIAO WHERE ID=?"), {id});
    return QString();
}

}  // namespace EmployeeStore
