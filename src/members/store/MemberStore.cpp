#include "members/store/MemberStore.h"

#include "core/db/Database.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SaleCard.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterStore.h"
#include "core/logic/ReferenceLists.h"

#include <algorithm>

namespace MemberStore {

std::optional<MemberRecord> Load_Member(const Database& db, qint64 id) {
    const QList<QVariantMap> rows =
        db.rowMaps(QStringLiteral("SELECT * FROM HUI_YUAN_BIAO WHERE ID=?"), {id}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return MemberRecord::fromRow(rows.first());
}

bool Has_Opening_Date(const Database& db) {
    return db.Field_Exists(QStringLiteral("KAI_KA_RI_QI"), QStringLiteral("HUI_YUAN_BIAO"));
}

void Carry_Card_Number(Database& db, qint64 memberId, const QString& oldCard, const QString& newCard) {
    // A blank card is that of every sale without a member.
    if (oldCard.trimmed().isEmpty())
        return;
    // The member's rows are those it recorded, and those that recorded no member from the
    // moment it had the card on; they are recorded as its own as they go to the new number.
    // Rows recorded as another member's (a member deleted whose number this member was given
    // since), or stored before this member had the number, stay with their card.
    const QList<QVariantList> member = db.rows(
        QStringLiteral("SELECT SHI_JIAN, HUAN_KA_SHI_JIAN FROM HUI_YUAN_BIAO WHERE ID=?"), {memberId}, 2);
    const SaleCard::Condition own = SaleCard::Holders_Rows(
        {memberId, SaleCard::Holding_Since(member.value(0).value(0), member.value(0).value(1))});
    const auto carry = [&](const QString& table, const QString& cardColumn) {
        db.exec(QStringLiteral("UPDATE %1 SET %2=?, HUI_YUAN_ID=? WHERE UPPER(%2)=UPPER(?) AND ")
                        .arg(table, cardColumn) +
                    own.sql,
                QVariantList{newCard, memberId, oldCard} + own.values);
    };
    // The receipt summary is recomputed once per receipt touched, not once per line.
    const bool summary = ReceiptSummary::Exists(db);
    if (summary)
        ReceiptSummary::Note_Only(db);
    carry(QStringLiteral("XIAO_SHOU_BIAO"), QStringLiteral("HUI_YUAN_KA_HAO"));
    if (summary)
        ReceiptSummary::Refresh_Noted(db);
    carry(QStringLiteral("ZHI_FU_BIAO"), QStringLiteral("HUI_YUAN_KA_HAO"));
    if (db.Table_Exists(QStringLiteral("JI_FEN_DUI_HUAN_BIAO")))
        carry(QStringLiteral("JI_FEN_DUI_HUAN_BIAO"), QStringLiteral("KA_HAO"));
}

namespace {

// The columns an editor's record gives, besides the card, the points, the balance and the uses.
QVector<std::pair<QString, QVariant>> columnValues(const MemberRecord& r, const SaveContext& c,
                                                   bool withDates) {
    QVector<std::pair<QString, QVariant>> v;
    auto set = [&v](const char* column, const QVariant& value) {
        v.push_back({QString::fromLatin1(column), value});
    };
    set("MI_MA", r.MI_MA.trimmed());
    set("XING_MING", r.XING_MING.trimmed());
    set("XING_BIE", r.XING_BIE.trimmed());
    set("LEI_XING", r.LEI_XING.trimmed());
    if (const auto birthday = r.birthdayText())
        set("SHENG_RI", *birthday);
    set("ZHE_KOU_LV", moneyValue(r.ZHE_KOU_LV.value_or(c.neutralRate)));
    set("JI_FEN_BI", moneyValue(r.JI_FEN_BI));
    set("DIAN_HUA", r.DIAN_HUA.trimmed());
    set("DI_ZHI", r.DI_ZHI.trimmed());
    set("IM_HAO", r.IM_HAO.trimmed());
    set("YOU_XIANG", r.YOU_XIANG.trimmed());
    set("YOU_BIAN", r.YOU_BIAN.trimmed());
    set("CHENG_SHI", r.CHENG_SHI.trimmed());
    set("SHENG_FEN", r.SHENG_FEN.trimmed());
    set("GUO_JIA", r.GUO_JIA.trimmed());
    set("MIAN_SHUI", r.MIAN_SHUI ? 1 : 0);
    set("BEI_ZHU", r.BEI_ZHU.trimmed());
    if (withDates)
        set("KAI_KA_RI_QI", r.KAI_KA_RI_QI.value_or(c.now.date()));
    set("ZHUANG_TAI", r.ZHUANG_TAI ? 1 : 0);
    return v;
}

}  // namespace

SaveResult Save_Member(Database& db, const MemberRecord& r, const SaveContext& c) {
    const bool withDates = c.openingDateShown && Has_Opening_Date(db);
    const MemberRecord* loaded = c.editMode ? c.loaded : nullptr;
    RegisterRow row{c.editMode ? r.id : 0, r.KA_HAO, {}};
    row.keyKept = loaded && r.KA_HAO.trimmed() == loaded->KA_HAO.trimmed();
    const QVector<std::pair<QString, QVariant>> before =
        loaded ? columnValues(*loaded, c, withDates) : QVector<std::pair<QString, QVariant>>();
    for (const auto& [column, value] : columnValues(r, c, withDates)) {
        const auto was = std::find_if(before.cbegin(), before.cend(),
                                      [&column](const auto& b) { return b.first == column; });
        if (!loaded || was == before.cend() || was->second != value)
            row.values.push_back({column, value});
    }
    if (!c.editMode) {
        row.values.push_back({QStringLiteral("JIN_E"), moneyValue(Money())});
        row.values.push_back({QStringLiteral("CI_SHU"), moneyValue(Money())});
    }
    if (loaded)
        row.changes.push_back({QStringLiteral("JI_FEN"), loaded->JI_FEN, r.JI_FEN});
    else
        row.values.push_back({QStringLiteral("JI_FEN"), moneyValue(r.JI_FEN)});
    if (!c.editMode || c.photoChanged)
        row.values.push_back({QStringLiteral("TU_PIAN"), r.photo.isEmpty()
                                                             ? QVariant(QMetaType::fromType<QByteArray>())
                                                             : QVariant(r.photo)});
    const auto written = [&row](const char* column) {
        return std::any_of(row.values.cbegin(), row.values.cend(),
                           [column](const auto& v) { return v.first == QLatin1StringView(column); });
    };

    // A changed card is carried into the history before the member row is written.
    const auto carry = [](Database& d, const RegisterRow& saving) {
        const QVariant stored =
            d.scalar(QStringLiteral("SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"), {saving.id});
        // Rewriting every sale line of an unchanged card would only hold locks.
        if (stored.isValid() && stored.toString() != saving.key)
            Carry_Card_Number(d, saving.id, stored.toString(), saving.key);
    };
    return runPosting(db, [&] {
        SaveResult saved;
        const RegisterStore::Result result = RegisterStore::Save_Row(
            db, QStringLiteral("HUI_YUAN_BIAO"), QStringLiteral("KA_HAO"), row, c.now,
            c.editMode ? carry : std::function<void(Database&, const RegisterRow&)>());
        switch (result.outcome) {
            case RegisterStore::Outcome::EmptyKey:
                saved.refused = Card_Blank;
                return saved;
            case RegisterStore::Outcome::Duplicate:
                saved.refused = Card_Taken;
                return saved;
            case RegisterStore::Outcome::BelowZero:
                saved.refused = RegisterStore::Below_Zero_Text(QStringLiteral("当前积分"), result.now);
                saved.pointsNow = result.now;
                return saved;
            case RegisterStore::Outcome::Gone:
                throw DbError(Member_Gone);
            case RegisterStore::Outcome::Saved:
                break;
        }
        saved.id = result.id;
        // The lists take what the user entered, not what the editor showed unchanged.
        if (written("XING_BIE"))
            ReferenceLists::Extend_List(db, QStringLiteral("XING_BIE"), {r.XING_BIE});
        if (written("LEI_XING"))
            ReferenceLists::Extend_List(db, QStringLiteral("LEI_XING"), {r.LEI_XING});
        // A member with a discount rate makes the till price members by retail price times
        // their discount.
        const Money rate =
            toMoney(db.scalar(QStringLiteral("SELECT ZHE_KOU_LV FROM HUI_YUAN_BIAO WHERE ID=?"), {saved.id}));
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
