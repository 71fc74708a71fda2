/*
 * Finds member rows in HUI_YUAN_BIAO and turns a row into the sale's member or into display text.
 * Whole rows come back as maps by column name through one shared SELECT that takes its WHERE
 * clause from the caller, and the free functions at the end work on such a map without touching
 * the database. The count-card deduction is the one write, and it relies on its own WHERE clause,
 * not on a row read earlier.
 */
#include "sales/engine/MemberLookup.h"

#include "core/base/TextHelpers.h"
#include "core/db/Transaction.h"

#include <QSqlQuery>

QVector<QVariantMap> MemberLookup::members(const QString& where, const QVariantList& values) const {
    return m_db.rowMaps(QStringLiteral("SELECT * FROM HUI_YUAN_BIAO ") + where, values);
}

QVector<QVariantMap> MemberLookup::find(const QString& text) const {
    QVector<QVariantMap> found = members(
        QStringLiteral("WHERE (KA_HAO=? OR XING_MING=? OR DIAN_HUA=?) AND ZHUANG_TAI=1"), {text, text, text});
    // The id search replaces the first result, even when several members matched: "123" held as a
    // name by two members ends as member 123 or as an empty list. A longer text, such as an
    // 11-digit phone, keeps its first result, which may hold several rows.
    if (found.size() != 1 && text.size() <= 8) {
        // A text that is not a whole number names no member id.
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (ok)
            found = members(QStringLiteral("WHERE ID=? AND ZHUANG_TAI=1"), {id});
    }
    return found;
}

std::optional<QVariantMap> MemberLookup::byId(qint64 id) const {
    const QVector<QVariantMap> found = members(QStringLiteral("WHERE ID=?"), {id});
    if (found.size() != 1)
        return std::nullopt;
    return found.first();
}

QStringList MemberLookup::listEntries(const QString& text) const {
    QStringList entries;
    const auto rows = m_db.rows(
        QStringLiteral("SELECT FIRST 50 ID, KA_HAO, XING_MING, XING_BIE, DIAN_HUA, JI_FEN FROM HUI_YUAN_BIAO "
                       "WHERE (KA_HAO CONTAINING ?) OR (XING_MING CONTAINING ?) OR (DIAN_HUA CONTAINING ?) "
                       "ORDER BY ID"),
        {text, text, text});
    for (const QVariantList& r : rows) {
        QString description;
        // Name, sex and phone by their position in the SELECT; an empty one is left out together
        // with its blank.
        for (int i : {2, 3, 4}) {
            if (!r[i].toString().trimmed().isEmpty())
                description += r[i].toString() + u' ';
        }
        // The trim drops the blank the loop leaves at the end. With no name, sex or phone this
        // gives two blanks, cut to one below so that card and points stay apart.
        description = u' ' + description.trimmed() + u' ';
        if (description.trimmed().isEmpty())
            description = QStringLiteral(" ");
        entries << Pad_Left(r[0].toString(), 4) + QStringLiteral(" < ") + r[1].toString() + description +
                       toMoney(r[5]).toString(2) + QStringLiteral(" >");
    }
    return entries;
}

MemberLookup::Deduction MemberLookup::deductUses(qint64 memberId, qint64 n) {
    return runPosting(m_db, [&] {
        // The test and the subtraction are one statement, so the count cannot pass below zero
        // between them: with 3 uses left and n = 5 no row matches. An unknown member id matches
        // none either and also ends as TooMany.
        QSqlQuery q = m_db.exec(
            QStringLiteral("UPDATE HUI_YUAN_BIAO SET CI_SHU = CI_SHU - ? WHERE ID = ? AND CI_SHU >= ?"),
            {QVariant(n), memberId, QVariant(n)});
        // Read before clear(), after which the query no longer knows its row count.
        const bool deducted = q.numRowsAffected() > 0;
        q.clear();
        return deducted ? Deduction::Deducted : Deduction::TooMany;
    });
}

Money Member_Money(const QVariantMap& row, const QString& column) {
    return toMoney(row.value(column));
}

SaleMember Sale_Member(const QVariantMap& row) {
    SaleMember m;
    m.cardNumber = row.value(QStringLiteral("KA_HAO")).toString();
    m.pointsFactor = Member_Money(row, QStringLiteral("JI_FEN_BI")).toDouble();
    // State 1 alone is enabled; a NULL or absent state reads as 0 and so counts as stopped.
    m.stopped = row.value(QStringLiteral("ZHUANG_TAI")).toInt() != 1;
    m.row = row;
    return m;
}

namespace {

QString text(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}

QString money(const QVariantMap& row, const char* column) {
    return Member_Money(row, QString::fromLatin1(column)).toString(2);
}

}  // namespace

namespace {

// The member's name, sex and level, then the purchase count, quantity and amount.
QString summaryHead(const QVariantMap& row) {
    return QStringLiteral("姓名: ") + text(row, "XING_MING") + QStringLiteral(" 性别:") +
           text(row, "XING_BIE") + QStringLiteral(" 等级:") + text(row, "LEI_XING") +
           QStringLiteral("\r\n次数:") + money(row, "XIAO_FEI_CI_SHU") + QStringLiteral(" 数量:") +
           money(row, "XIAO_FEI_SHU_LIANG") + QStringLiteral(" 金额:") + money(row, "XIAO_FEI_JIN_E");
}

}  // namespace

QString Member_Summary(const QVariantMap& row) {
    return summaryHead(row) + QStringLiteral("\r\n余额:") + money(row, "JIN_E") + QStringLiteral(" 次数:") +
           money(row, "CI_SHU") + QStringLiteral(" 积分:") + money(row, "JI_FEN") + QStringLiteral("\r\n") +
           QString(QStringLiteral("上次消费：") + text(row, "XIAO_FEI_RI_QI") +
                   QStringLiteral("\r\n\r\n开卡日期：") + text(row, "KAI_KA_RI_QI"))
               .trimmed();
}

QString Count_Card_Summary(const QVariantMap& row) {
    return summaryHead(row) + QStringLiteral(" 积分:") + money(row, "JI_FEN") +
           QStringLiteral("\r\n卡内余额:") + money(row, "JIN_E") + QStringLiteral(" 可用次数:") +
           money(row, "CI_SHU") + QStringLiteral("\r\n\r\n") +
           QString(QStringLiteral("上次消费：") + text(row, "XIAO_FEI_RI_QI")).trimmed();
}
