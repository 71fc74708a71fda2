#include "members/store/MemberStore.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/logic/ReferenceLists.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace MemberStore {

std::optional<MemberRecord> Load_Member(const Database& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM HUI_YUAN_BIAO WHERE ID=?"), {id});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord rec = q.record();
    QVariantMap row;
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toUpper(), q.value(i));
    q.clear();
    return MemberRecord::fromRow(row);
}

bool Card_Taken_By_Other(const Database& db, const QString& card, qint64 exceptId) {
    return db.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO)=UPPER(?) AND ID<>?"),
                 {card.trimmed(), exceptId})
               .toInt() > 0;
}

bool Has_Opening_Date(const Database& db) {
    return db.Field_Exists(QStringLiteral("KAI_KA_RI_QI"), QStringLiteral("HUI_YUAN_BIAO"));
}

void Carry_Card_Number(Database& db, const QString& oldCard, const QString& newCard) {
    db.exec(
        QStringLiteral("UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_KA_HAO=? WHERE UPPER(HUI_YUAN_KA_HAO)=UPPER(?)"),
        {newCard, oldCard});
    db.exec(QStringLiteral("UPDATE ZHI_FU_BIAO SET HUI_YUAN_KA_HAO=? WHERE UPPER(HUI_YUAN_KA_HAO)=UPPER(?)"),
            {newCard, oldCard});
    if (db.Table_Exists(QStringLiteral("JI_FEN_DUI_HUAN_BIAO")))
        db.exec(QStringLiteral("UPDATE JI_FEN_DUI_HUAN_BIAO SET KA_HAO=? WHERE UPPER(KA_HAO)=UPPER(?)"),
                {newCard, oldCard});
}

namespace {

QVariant nullBlob() {
    return QVariant(QMetaType::fromType<QByteArray>());
}

}  // namespace

SaveResult Save_Member(Database& db, const MemberRecord& r, const SaveContext& c) {
    SaveResult result;
    const QString card = r.KA_HAO.trimmed();
    if (card.isEmpty()) {
        result.refused = Card_Blank;
        return result;
    }
    const bool withDates = c.openingDateShown && Has_Opening_Date(db);
    const Money rate = r.ZHE_KOU_LV.value_or(c.neutralRate);
    return runPosting(db, [&] {
        SaveResult saved;
        if (Card_Taken_By_Other(db, card, c.editMode ? r.id : 0)) {
            saved.refused = Card_Taken;
            return saved;
        }
        QStringList columns;
        QVariantList values;
        auto set = [&](const QString& column, const QVariant& value) {
            columns << column;
            values << value;
        };
        if (c.editMode) {
            saved.id = r.id;
            const QVariant stored =
                db.scalar(QStringLiteral("SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"), {r.id});
            if (!stored.isValid())
                throw DbError(Member_Gone);
            // Rewriting every sale line of an unchanged card would only hold locks.
            if (stored.toString() != card)
                Carry_Card_Number(db, stored.toString(), card);
        } else {
            saved.id = db.Next_Generator_Id(QStringLiteral("HUI_YUAN_BIAO"));
            set(QStringLiteral("ID"), saved.id);
            set(QStringLiteral("SHI_JIAN"), c.now);
            set(QStringLiteral("JIN_E"), moneyValue(Money()));
            set(QStringLiteral("CI_SHU"), moneyValue(Money()));
        }
        set(QStringLiteral("KA_HAO"), card);
        set(QStringLiteral("MI_MA"), r.MI_MA.trimmed());
        set(QStringLiteral("XING_MING"), r.XING_MING.trimmed());
        set(QStringLiteral("XING_BIE"), r.XING_BIE.trimmed());
        set(QStringLiteral("LEI_XING"), r.LEI_XING.trimmed());
        if (const auto birthday = r.birthdayText())
            set(QStringLiteral("SHENG_RI"), *birthday);
        set(QStringLiteral("ZHE_KOU_LV"), moneyValue(rate));
        set(QStringLiteral("JI_FEN_BI"), moneyValue(r.JI_FEN_BI));
        if (!c.editMode || r.JI_FEN != c.pointsShown)
            set(QStringLiteral("JI_FEN"), moneyValue(r.JI_FEN));
        set(QStringLiteral("DIAN_HUA"), r.DIAN_HUA.trimmed());
        set(QStringLiteral("DI_ZHI"), r.DI_ZHI.trimmed());
        set(QStringLiteral("IM_HAO"), r.IM_HAO.trimmed());
        set(QStringLiteral("YOU_XIANG"), r.YOU_XIANG.trimmed());
        set(QStringLiteral("YOU_BIAN"), r.YOU_BIAN.trimmed());
        set(QStringLiteral("CHENG_SHI"), r.CHENG_SHI.trimmed());
        set(QStringLiteral("SHENG_FEN"), r.SHENG_FEN.trimmed());
        set(QStringLiteral("GUO_JIA"), r.GUO_JIA.trimmed());
        set(QStringLiteral("MIAN_SHUI"), r.MIAN_SHUI ? 1 : 0);
        set(QStringLiteral("BEI_ZHU"), r.BEI_ZHU.trimmed());
        if (withDates)
            set(QStringLiteral("KAI_KA_RI_QI"), r.KAI_KA_RI_QI.value_or(c.now.date()));
        set(QStringLiteral("ZHUANG_TAI"), r.ZHUANG_TAI ? 1 : 0);
        if (!c.editMode || c.photoChanged)
            set(QStringLiteral("TU_PIAN"), r.photo.isEmpty() ? nullBlob() : QVariant(r.photo));
        if (c.editMode) {
            QStringList assignments;
            for (const QString& column : std::as_const(columns))
                assignments << column + QStringLiteral("=?");
            values << r.id;
            db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET ") + assignments.join(u',') +
                        QStringLiteral(" WHERE ID=?"),
                    values);
        } else {
            db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (") + columns.join(u',') +
                        QStringLiteral(") VALUES (") +
                        QStringLiteral("?,").repeated(columns.size()).chopped(1) + u')',
                    values);
        }
        ReferenceLists::Extend_List(db, QStringLiteral("XING_BIE"), {r.XING_BIE});
        ReferenceLists::Extend_List(db, QStringLiteral("LEI_XING"), {r.LEI_XING});
        // A member with a discount rate makes the till price members by retail price times
        // their discount.
        if (!rate.isZero() && rate != c.neutralRate) {
            db.exec(QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING=0"));
            saved.memberPriceRuleSet = true;
        }
        return saved;
    });
}

Money Discount_Limit(const Database& db, const QString& userCode) {
    const QVariantList rows = db.column(
        QStringLiteral("SELECT ZHE_KOU_LV FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"), {userCode});
    const Money hundred = Money::fromUnits(100);
    if (rows.size() != 1 || rows.first().isNull())
        return hundred;
    const Money limit = toMoney(rows.first());
    return limit.isZero() || limit > hundred ? hundred : limit;
}

}  // namespace MemberStore
