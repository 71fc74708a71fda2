/*
 * Rebuilds a paid receipt from the rows stored for its number. Read_Stored_Receipt loads the sold
 * lines first and stops if there are none; otherwise it adds totals, payment, debts, member and
 * delivery, each through its own query. The row readers take columns by position, so each SELECT
 * list, its reader and the column count passed to db.rows() must change together. Afterwards the
 * methods of the result work on the loaded data alone, without going back to the database.
 */
#include "pos_devices/stored/StoredReceipt.h"

#include "core/logic/SmallProcedures.h"

#include <limits>

namespace {

const QString Lines_Sql = QStringLiteral(
    "SELECT LIU_SHUI_HAO, SHOU_YIN_YUAN, SHI_JIAN, XIAO_SHOU_YUAN, HUI_YUAN_KA_HAO, GONG_SI_MING_CHENG, "
    "ZHE_KOU_LV, JI_FEN, CAN_YU_JI_FEN, PIN_MING, SHOU_JIA, SHU_LIANG, SHI_SHOU_JIN_E, YUAN_JIA, "
    "ZHE_KOU_JIN_E, DAN_WEI, GUI_GE, BEI_ZHU, TIAO_MA FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO=? ORDER BY ID");

// Each line carries the full shipping charge, so it is averaged: three lines with 5 give 5, where
// a sum would give 15. The discount rate is averaged over the lines as well, without weighting by
// amount.
const QString Totals_Sql = QStringLiteral(
    "SELECT SUM(SHI_SHOU_JIN_E), SUM(ZHE_KOU_JIN_E), SUM(SHU_LIANG), SUM(TAX_VALUE1), SUM(TAX_VALUE2), "
    "SUM(TAX_VALUE3), AVG(YUN_FEI), AVG(ZHE_KOU_LV) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO=?");

const QString Payment_Sql = QStringLiteral(
    "SELECT XIAN_JIN_JIN_E, XIN_YONG_KA_JIN_E, JIE_JI_KA_JIN_E, LI_PIN_KA_JIN_E, ZHI_PIAO_JIN_E, "
    "CHU_ZHI_KA_JIN_E, DIAN_ZI_ZHANG_HU_JIN_E, SHI_SHOU_JIN_E, YING_SHOU_JIN_E, ZHAO_LING_JIN_E "
    "FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO=?");

const QString Delivery_Sql = QStringLiteral(
    "SELECT XING_MING, DI_ZHI, GUO_JIA, SHENG_FEN, CHENG_SHI, YOU_BIAN, DIAN_HUA, YOU_XIANG, IM_HAO, "
    "WU_LIU_GONG_SI, WU_LIU_DAN_HAO, YUN_SONG_RI_QI, YUN_FEI FROM SONG_HUO_BIAO WHERE LIU_SHUI_HAO=? ORDER "
    "BY ID");

// The running index ties each assignment to the column at the same place in Lines_Sql. A column
// added or moved in only one of the two shifts all values after it.
StoredSaleLine saleLine(const QVariantList& r) {
    StoredSaleLine l;
    int c = 0;
    l.LIU_SHUI_HAO = r[c++].toLongLong();
    l.SHOU_YIN_YUAN = r[c++].toString();
    l.SHI_JIAN = r[c++].toDateTime();
    l.XIAO_SHOU_YUAN = r[c++].toString();
    l.HUI_YUAN_KA_HAO = r[c++].toString();
    l.GONG_SI_MING_CHENG = r[c++].toString();
    l.ZHE_KOU_LV = toMoney(r[c++]);
    l.JI_FEN = toMoney(r[c++]);
    // Only the value 1 counts as taking part; NULL converts to 0 and so leaves the line out of the
    // points.
    l.CAN_YU_JI_FEN = r[c++].toInt() == 1;
    ReceiptLine& i = l.item;
    i.PIN_MING = r[c++].toString();
    i.SHOU_JIA = toMoney(r[c++]);
    i.SHU_LIANG = toMoney(r[c++]);
    i.SHI_SHOU_JIN_E = toMoney(r[c++]);
    i.YUAN_JIA = toMoney(r[c++]);
    i.ZHE_KOU_JIN_E = toMoney(r[c++]);
    i.DAN_WEI = r[c++].toString();
    i.GUI_GE = r[c++].toString();
    i.BEI_ZHU = r[c++].toString();
    i.TIAO_MA = r[c++].toString();
    // The rate is selected once and copied here, because the item keeps it as a double beside the
    // line's Money value.
    i.ZHE_KOU_LV = l.ZHE_KOU_LV.toDouble();
    return l;
}

StoredTotals totals(const Database& db, qint32 number) {
    StoredTotals t;
    const QList<QVariantList> rows = db.rows(Totals_Sql, {number}, 8);
    if (rows.isEmpty())
        return t;
    const QVariantList& r = rows.first();
    t.SHI_SHOU_JIN_E = toMoney(r[0]);
    t.ZHE_KOU_JIN_E = toMoney(r[1]);
    t.SHU_LIANG = toMoney(r[2]);
    t.TAX1 = toMoney(r[3]);
    t.TAX2 = toMoney(r[4]);
    t.TAX3 = toMoney(r[5]);
    t.YUN_FEI = toMoney(r[6]);
    t.ZHE_KOU_LV = toMoney(r[7]);
    return t;
}

// Two payment rows give nothing, just like none, so no row is picked arbitrarily and callers must
// test the result before using it.
std::optional<StoredPayment> payment(const Database& db, qint32 number) {
    const QList<QVariantList> rows = db.rows(Payment_Sql, {number}, 10);
    if (rows.size() != 1)
        return std::nullopt;
    const QVariantList& r = rows.first();
    StoredPayment p;
    int c = 0;
    // The pointers stand in the column order of Payment_Sql; swapping two of them would silently
    // exchange two amounts.
    for (Money* m : {&p.XIAN_JIN_JIN_E, &p.XIN_YONG_KA_JIN_E, &p.JIE_JI_KA_JIN_E, &p.LI_PIN_KA_JIN_E,
                     &p.ZHI_PIAO_JIN_E, &p.CHU_ZHI_KA_JIN_E, &p.DIAN_ZI_ZHANG_HU_JIN_E, &p.SHI_SHOU_JIN_E,
                     &p.YING_SHOU_JIN_E, &p.ZHAO_LING_JIN_E})
        *m = toMoney(r[c++]);
    return p;
}

std::optional<StoredMember> member(const Database& db, const QString& card) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT JI_FEN, JIN_E, CI_SHU FROM HUI_YUAN_BIAO WHERE KA_HAO=?"), {card}, 3);
    if (rows.size() != 1)
        return std::nullopt;
    const QVariantList& r = rows.first();
    return StoredMember{toMoney(r[0]), toMoney(r[1]), toMoney(r[2])};
}

Money debts(const Database& db, qint32 number) {
    // A database without the debt table is accepted and counts as no debt.
    if (!db.Table_Exists(QStringLiteral("QIAN_ZHANG_BIAO")))
        return Money();
    return toMoney(
        db.scalar(QStringLiteral("SELECT SUM(ZONG_JIN_E) FROM QIAN_ZHANG_BIAO WHERE YE_WU_HAO_MA=?"),
                  {QString::number(number)}));
}

std::optional<StoredDelivery> delivery(const Database& db, qint32 number) {
    const QList<QVariantList> rows = db.rows(Delivery_Sql, {number}, 13);
    // Unlike the payment, several delivery rows are accepted, and the one with the lowest ID is
    // used.
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    StoredDelivery d;
    int c = 0;
    for (QString* s :
         {&d.XING_MING, &d.DI_ZHI, &d.GUO_JIA, &d.SHENG_FEN, &d.CHENG_SHI, &d.YOU_BIAN, &d.DIAN_HUA,
          &d.YOU_XIANG, &d.IM_HAO, &d.WU_LIU_GONG_SI, &d.WU_LIU_DAN_HAO, &d.YUN_SONG_RI_QI})
        *s = r[c++].toString();
    // The loop has consumed the twelve text columns, so the index now stands at 12, the shipping
    // charge.
    d.YUN_FEI = toMoney(r[c]);
    return d;
}

}  // namespace

std::optional<qint32> Receipt_Number_Of(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // " 42 " gives 42, while "12a" fails to parse and 2147483648 is one above the upper limit;
    // both of these give nothing. The range test must come before the narrowing cast below.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

// Needs at least one line, since first() and last() may not be called on an empty vector.
const StoredSaleLine& StoredReceipt::headLine(StoredReceiptVariant variant) const {
    return variant == StoredReceiptVariant::DailyDetail ? lines.last() : lines.first();
}

Money StoredReceipt::points() const {
    Money sum;
    for (const StoredSaleLine& l : lines) {
        // Lines with points 10, 5 and 2, of which the second does not take part, add up to 12.
        if (l.CAN_YU_JI_FEN)
            sum += l.JI_FEN;
    }
    return sum;
}

Money StoredReceipt::debtBookedAsCash() const {
    // With debts of -40, cash of 100 and change of 0 the result is -40. A negative change already
    // shows the credit in the payment row, and cash below 40 could not contain the debt, so both
    // give 0. The payment test has to come first because the later ones read through it.
    if (!payment || !debts.isNegative() || payment->ZHAO_LING_JIN_E.isNegative() ||
        payment->XIAN_JIN_JIN_E < debts.abs())
        return Money();
    return debts;
}

StoredReceipt Read_Stored_Receipt(const Database& db, qint32 number) {
    StoredReceipt r;
    for (const QVariantList& row : db.rows(Lines_Sql, {number}, 19))
        r.lines << saleLine(row);
    // This return also protects firstLine() below, which needs a line to read the card from.
    if (r.lines.isEmpty())
        return r;
    r.totals = totals(db, number);
    r.payment = payment(db, number);
    r.debts = debts(db, number);
    const QString card = r.firstLine().HUI_YUAN_KA_HAO;
    // A receipt without a card (empty, NULL or blanks) has no member, whatever a member row
    // with an empty card says.
    if (!card.trimmed().isEmpty()) {
        // The blank test trims the card, but both lookups get it as stored.
        r.member = member(db, card);
        r.memberName = SmallProcedures::Member_Name_By_Card(db, card);
    }
    r.delivery = delivery(db, number);
    return r;
}
