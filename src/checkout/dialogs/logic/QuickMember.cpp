/*
 * Reads, adds and edits rows of the member table for the quick member dialog. A row is turned into
 * a record, and an edit later compares the changed record with the one first shown, both passed
 * through the same conversion to column values, so that only real differences are written. Writes
 * run inside runPosting, whose function returns a refusing text or an empty one. The opening date
 * column may be missing from the database, so reading and writing both ask for it first.
 */
#include "checkout/dialogs/logic/QuickMember.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterStore.h"
#include "core/logic/BirthdayText.h"
#include "core/logic/ReferenceLists.h"

#include <algorithm>

namespace {

// Compares without letter case, so "a01" is taken when "A01" exists. `exceptId` leaves out the
// member being edited; a new member passes -1 to leave out nobody.
bool cardTaken(const Database& db, const QString& card, qint64 exceptId) {
    return db.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO)=UPPER(?) AND ID<>?"),
                 {card, exceptId})
               .toInt() > 0;
}

// Called inside the posting after the member is written, so a refused card number adds nothing to
// the lists.
void extendLists(Database& db, const QuickMemberRecord& r) {
    ReferenceLists::Extend_List(db, QStringLiteral("XING_BIE"), {r.XING_BIE});
    ReferenceLists::Extend_List(db, QStringLiteral("LEI_XING"), {r.LEI_XING});
}

bool openingDateColumn(const Database& db) {
    return db.Field_Exists(QStringLiteral("KAI_KA_RI_QI"), QStringLiteral("HUI_YUAN_BIAO"));
}

// The columns an edit writes besides the card and the points, as the dialog's record gives them.
QVector<std::pair<QString, QVariant>> editedValues(const QuickMemberRecord& r, bool withDate) {
    // An edit runs this on both records. The trimming therefore applies to both sides, and a blank
    // typed at the end of a name is not a change.
    QVector<std::pair<QString, QVariant>> v{
        {QStringLiteral("MI_MA"), r.MI_MA.trimmed()},
        {QStringLiteral("XING_MING"), r.XING_MING.trimmed()},
        {QStringLiteral("XING_BIE"), r.XING_BIE.trimmed()},
        {QStringLiteral("LEI_XING"), r.LEI_XING.trimmed()},
        {QStringLiteral("ZHE_KOU_LV"), moneyValue(r.ZHE_KOU_LV)},
        {QStringLiteral("YOU_XIANG"), r.YOU_XIANG.trimmed()},
        {QStringLiteral("DIAN_HUA"), r.DIAN_HUA.trimmed()},
        {QStringLiteral("DI_ZHI"), r.DI_ZHI.trimmed()},
        {QStringLiteral("BEI_ZHU"), r.BEI_ZHU.trimmed()},
    };
    // Without a composed birthday the column is absent from the result, so an edit leaves the
    // stored one alone instead of clearing it.
    if (const auto birthday = BirthdayText::Compose_Birthday(r.birthMonth, r.birthDay, r.lunarBirthday))
        v.push_back({QStringLiteral("SHENG_RI"), *birthday});
    if (withDate && r.KAI_KA_RI_QI)
        v.push_back({QStringLiteral("KAI_KA_RI_QI"), *r.KAI_KA_RI_QI});
    return v;
}

}  // namespace

QuickMemberRecord QuickMemberRecord::fromRow(const QVariantMap& row) {
    QuickMemberRecord r;
    r.id = row.value(QStringLiteral("ID")).toLongLong();
    r.KA_HAO = row.value(QStringLiteral("KA_HAO")).toString();
    r.MI_MA = row.value(QStringLiteral("MI_MA")).toString();
    r.XING_MING = row.value(QStringLiteral("XING_MING")).toString();
    r.XING_BIE = row.value(QStringLiteral("XING_BIE")).toString();
    r.LEI_XING = row.value(QStringLiteral("LEI_XING")).toString();
    const BirthdayText::Birthday b =
        BirthdayText::Parse_Birthday(row.value(QStringLiteral("SHENG_RI")).toString());
    r.birthMonth = b.month;
    r.birthDay = b.day;
    r.lunarBirthday = b.lunar;
    r.ZHE_KOU_LV = toMoney(row.value(QStringLiteral("ZHE_KOU_LV")));
    r.JI_FEN = toMoney(row.value(QStringLiteral("JI_FEN")));
    r.YOU_XIANG = row.value(QStringLiteral("YOU_XIANG")).toString();
    r.DIAN_HUA = row.value(QStringLiteral("DIAN_HUA")).toString();
    r.DI_ZHI = row.value(QStringLiteral("DI_ZHI")).toString();
    r.BEI_ZHU = row.value(QStringLiteral("BEI_ZHU")).toString();
    const QVariant opened = row.value(QStringLiteral("KAI_KA_RI_QI"));
    // A NULL or unreadable date stays unset, which an edit takes as "leave the column".
    if (!opened.isNull() && opened.toDate().isValid())
        r.KAI_KA_RI_QI = opened.toDate();
    return r;
}

namespace QuickMember {

std::optional<QuickMemberRecord> Read_Member(const Database& db, qint64 id) {
    static const QStringList columns = {
        QStringLiteral("ID"),        QStringLiteral("KA_HAO"),     QStringLiteral("MI_MA"),
        QStringLiteral("XING_MING"), QStringLiteral("XING_BIE"),   QStringLiteral("LEI_XING"),
        QStringLiteral("SHENG_RI"),  QStringLiteral("ZHE_KOU_LV"), QStringLiteral("JI_FEN"),
        QStringLiteral("YOU_XIANG"), QStringLiteral("DIAN_HUA"),   QStringLiteral("DI_ZHI"),
        QStringLiteral("BEI_ZHU")};
    // The static list is shared between calls, so the optional column goes into a copy.
    QStringList read = columns;
    if (openingDateColumn(db))
        read << QStringLiteral("KAI_KA_RI_QI");
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT ") + read.join(u',') + QStringLiteral(" FROM HUI_YUAN_BIAO WHERE ID=?"), {id});
    if (rows.size() != 1)
        return std::nullopt;
    QVariantMap row;
    // Rows come back by position; pairing them with `read`, the list the SELECT was built from,
    // gives fromRow its column names.
    for (int c = 0; c < read.size(); ++c)
        row.insert(read.at(c), rows.first().value(c));
    return QuickMemberRecord::fromRow(row);
}

QString Add_Member(Database& db, const QuickMemberRecord& r, const QDateTime& now) {
    const QString card = r.KA_HAO.trimmed();
    if (card.isEmpty())
        return Card_Blank;
    const bool withDate = openingDateColumn(db);
    return runPosting(db, [&]() -> QString {
        // The card is checked before an id is drawn or a row is written, so this refusal has
        // nothing to undo.
        if (cardTaken(db, card, -1))
            return Card_Taken;
        const qint64 id = db.Next_Generator_Id(QStringLiteral("HUI_YUAN_BIAO"));
        const std::optional<QString> birthday =
            BirthdayText::Compose_Birthday(r.birthMonth, r.birthDay, r.lunarBirthday);
        QString columns = QStringLiteral(
            "ID, SHI_JIAN, KA_HAO, MI_MA, XING_MING, XING_BIE, LEI_XING, SHENG_RI, ZHE_KOU_LV, JI_FEN, "
            "JIN_E, "
            "CI_SHU, YOU_XIANG, DIAN_HUA, DI_ZHI, BEI_ZHU, MIAN_SHUI, ZHUANG_TAI");
        // The 18 marks must stay in step with the 18 columns above: 14 are bound from `values`,
        // while JIN_E, CI_SHU and MIAN_SHUI are fixed at 0 and ZHUANG_TAI at 1. A new column needs
        // its place in all three lists.
        QString marks = QStringLiteral("?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,0,1");
        QVariantList values{id,
                            now,
                            card,
                            r.MI_MA.trimmed(),
                            r.XING_MING.trimmed(),
                            r.XING_BIE.trimmed(),
                            r.LEI_XING.trimmed(),
                            birthday ? QVariant(*birthday) : QVariant(),
                            moneyValue(r.ZHE_KOU_LV),
                            moneyValue(r.JI_FEN),
                            r.YOU_XIANG.trimmed(),
                            r.DIAN_HUA.trimmed(),
                            r.DI_ZHI.trimmed(),
                            r.BEI_ZHU.trimmed()};
        // Column, mark and value are each added at the end, which keeps the three lists aligned.
        if (withDate) {
            columns += QStringLiteral(", KAI_KA_RI_QI");
            marks += QStringLiteral(",?");
            values << r.KAI_KA_RI_QI.value_or(now.date());
        }
        db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (") + columns + QStringLiteral(") VALUES (") +
                    marks + u')',
                values);
        extendLists(db, r);
        return QString();
    });
}

QString Edit_Member(Database& db, const QuickMemberRecord& r, const QuickMemberRecord& shown) {
    const QString card = r.KA_HAO.trimmed();
    if (card.isEmpty())
        return Card_Blank;
    const bool withDate = openingDateColumn(db);
    // Letter case counts here, unlike in cardTaken: changing "a01" to "A01" is written, and does
    // not collide with the member's own row because its id is left out.
    const bool cardChanged = card != shown.KA_HAO.trimmed();
    // Only what the cashier changed is written: another till may have changed the rest.
    const QVector<std::pair<QString, QVariant>> before = editedValues(shown, withDate);
    QStringList sets;
    QVariantList values;
    if (cardChanged) {
        sets << QStringLiteral("KA_HAO=?");
        values << card;
    }
    for (const auto& [column, value] : editedValues(r, withDate)) {
        // A column may be missing from `before`, as when the shown member had no birthday and one
        // was typed; it then counts as changed.
        const auto was = std::find_if(before.cbegin(), before.cend(),
                                      [&column](const auto& b) { return b.first == column; });
        if (was == before.cend() || was->second != value) {
            sets << column + QStringLiteral("=?");
            values << value;
        }
    }
    const bool listsChanged =
        r.XING_BIE.trimmed() != shown.XING_BIE.trimmed() || r.LEI_XING.trimmed() != shown.LEI_XING.trimmed();
    return runPosting(db, [&]() -> QString {
        if (cardChanged && cardTaken(db, card, r.id))
            return Card_Taken;
        // Points are kept out of `sets` and handed over as shown and typed values, so they are
        // posted as a difference: 100 shown and 120 typed add 20 to the stored points. A returned
        // amount means refusal, and it comes before the UPDATE below.
        if (const std::optional<Money> now =
                RegisterStore::Apply_Change(db, QStringLiteral("HUI_YUAN_BIAO"), r.id,
                                            {QStringLiteral("JI_FEN"), shown.JI_FEN, r.JI_FEN}))
            return RegisterStore::Below_Zero_Text(QStringLiteral("当前积分"), *now);
        // With nothing changed the SET list would be empty and the statement invalid. The id is
        // appended last because its mark stands last.
        if (!sets.isEmpty())
            db.exec(
                QStringLiteral("UPDATE HUI_YUAN_BIAO SET ") + sets.join(u',') + QStringLiteral(" WHERE ID=?"),
                QVariantList(values) << r.id);
        if (listsChanged)
            extendLists(db, r);
        return QString();
    });
}

}  // namespace QuickMember
