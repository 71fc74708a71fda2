/*
 * Turns a pasted table of members into rows of HUI_YUAN_BIAO, all of them or none. Import_Columns
 * describes the table, and Import_Rows reads its cells by those same column names inside one
 * runPosting call. Rows that cannot be read or need not be imported are only counted; a bad
 * opening date or a refused insert throws Stop, which leaves the transaction and comes back to the
 * caller as a Result carrying a message. Optional columns join the INSERT only when there is
 * something to store.
 */
#include "members/store/MemberImport.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"

namespace MemberImport {

// Import_Rows asks for cells by the first name of each entry, as a literal, so a renamed column
// has to change in both places. The card is the one Key column; entries that stop early take
// ImportColumn's defaults for the rest.
QVector<ImportColumn> Import_Columns() {
    using C = ImportColumn;
    return {
        {QStringLiteral("KA_HAO"), QStringLiteral("卡号"), QStringLiteral("kahao"), C::Key},
        {QStringLiteral("MI_MA"), QStringLiteral("密码"), QStringLiteral("mima")},
        {QStringLiteral("XING_MING"), QStringLiteral("姓名"), QStringLiteral("xingming")},
        {QStringLiteral("XING_BIE"), QStringLiteral("性别"), QStringLiteral("xingbie")},
        {QStringLiteral("SHENG_RI"), QStringLiteral("生日"), QStringLiteral("shengri")},
        {QStringLiteral("LEI_XING"), QStringLiteral("类型"), QStringLiteral("leixing")},
        {QStringLiteral("ZHE_KOU_LV"), QStringLiteral("折扣率"), QStringLiteral("zhekoulv"), C::Number, 0.08,
         true},
        {QStringLiteral("JI_FEN_BI"), QStringLiteral("积分比"), QStringLiteral("jifenbi"), C::Number},
        {QStringLiteral("JI_FEN"), QStringLiteral("积分"), QStringLiteral("jifen"), C::Number, 0.08, true},
        {QStringLiteral("DIAN_HUA"), QStringLiteral("电话"), QStringLiteral("dianhua")},
        {QStringLiteral("YOU_XIANG"), QStringLiteral("邮箱"), QStringLiteral("youxiang"), C::Text, 0.12},
        {QStringLiteral("DI_ZHI"), QStringLiteral("地址"), QStringLiteral("dizhi"), C::Text, 0.12},
        {QStringLiteral("KAI_KA_RI_QI"), QStringLiteral("开卡日期"), QStringLiteral("kaikariqi")},
    };
}

// Tries each format in turn on the part before the first blank: "2024/3/5 10:30" is cut to
// "2024/3/5", fails the first format and matches the second.
QDate Parse_Opening_Date(const QString& text) {
    QString t = text.trimmed();
    // The text is already trimmed, so a blank found here sits after the date; indexOf gives -1
    // when there is none and the text stays whole.
    if (const qsizetype blank = t.indexOf(u' '); blank > 0)
        t = t.left(blank);
    // A single M or d also accepts two digits, so the first format reads both 2024-3-5 and
    // 2024-03-05.
    for (const char* format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

namespace {

// Thrown inside the posting to abandon the rows already inserted; Import_Rows catches it outside
// runPosting, so it never reaches the caller.
struct Stop {
    QString message;
};

// An empty cell becomes a NULL of type QString, so the column holds NULL and not an empty text.
QVariant textOrNull(const ImportTable& t, int row, const char* field) {
    const QVariant v = t.cell(row, QString::fromLatin1(field));
    return v.isValid() ? QVariant(v.toString()) : QVariant(QMetaType::fromType<QString>());
}

// Runs on the import's own connection, so it also finds cards inserted by earlier rows of the same
// paste. scalar gives an invalid value when no row matches.
bool cardExists(const Database& db, const QString& card) {
    return db
        .scalar(QStringLiteral("SELECT FIRST 1 1 FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO)=UPPER(?)"), {card})
        .isValid();
}

}  // namespace

Result Import_Rows(Database& db, const ImportTable& t, bool skipExisting, Money neutralRate,
                   const QDateTime& now) {
    // Asked once before the posting, as the answer is the same for each row.
    const bool withDate = db.Field_Exists(QStringLiteral("KAI_KA_RI_QI"), QStringLiteral("HUI_YUAN_BIAO"));
    try {
        return runPosting(db, [&] {
            // Created inside the lambda, so the counts start from zero each time the lambda runs.
            Result result;
            for (int row = 0; row < t.rows(); ++row) {
                // Tested before the card, so a row that has both an unreadable number and an empty
                // card counts as unread, not skipped.
                if (!t.rowReadable(row)) {
                    ++result.unread;
                    continue;
                }
                const QString card = t.cellText(row, QStringLiteral("KA_HAO")).trimmed();
                if (card.isEmpty() || (skipExisting && cardExists(db, card))) {
                    ++result.skipped;
                    continue;
                }
                // columns and values run in parallel: the position of a name here must match the
                // position of its value below, and whatever is appended later goes to both.
                QStringList columns = {
                    QStringLiteral("ID"),       QStringLiteral("SHI_JIAN"),  QStringLiteral("KA_HAO"),
                    QStringLiteral("MI_MA"),    QStringLiteral("XING_MING"), QStringLiteral("XING_BIE"),
                    QStringLiteral("SHENG_RI"), QStringLiteral("LEI_XING"),  QStringLiteral("ZHE_KOU_LV"),
                    QStringLiteral("DIAN_HUA"), QStringLiteral("YOU_XIANG"), QStringLiteral("DI_ZHI"),
                    QStringLiteral("MIAN_SHUI")};
                // Only an empty cell takes neutralRate; a pasted 0 is a valid value and is stored
                // as 0.
                const QVariant rate = t.cell(row, QStringLiteral("ZHE_KOU_LV"));
                QVariantList values = {db.Next_Generator_Id(QStringLiteral("HUI_YUAN_BIAO")),
                                       now,
                                       t.cell(row, QStringLiteral("KA_HAO")).toString(),
                                       textOrNull(t, row, "MI_MA"),
                                       textOrNull(t, row, "XING_MING"),
                                       textOrNull(t, row, "XING_BIE"),
                                       textOrNull(t, row, "SHENG_RI"),
                                       textOrNull(t, row, "LEI_XING"),
                                       moneyValue(rate.isValid() ? rate.value<Money>() : neutralRate),
                                       textOrNull(t, row, "DIAN_HUA"),
                                       textOrNull(t, row, "YOU_XIANG"),
                                       textOrNull(t, row, "DI_ZHI"),
                                       0};
                // An empty cell leaves the column out of the INSERT altogether, since an explicit
                // NULL would override the column's default.
                for (const char* field : {"JI_FEN_BI", "JI_FEN"}) {
                    const QVariant v = t.cell(row, QString::fromLatin1(field));
                    if (v.isValid()) {
                        columns << QString::fromLatin1(field);
                        values << moneyValue(v.value<Money>());
                    }
                }
                // Without the column in the table the pasted text is ignored, even when it is no
                // date.
                const QString opened = t.cellText(row, QStringLiteral("KAI_KA_RI_QI")).trimmed();
                if (withDate && !opened.isEmpty()) {
                    const QDate date = Parse_Opening_Date(opened);
                    // row counts from 0 and the message from 1, so the first row is reported as
                    // 第1行.
                    if (!date.isValid())
                        throw Stop{QStringLiteral("第%1行的开卡日期“%2”不是日期。").arg(row + 1).arg(opened)};
                    columns << QStringLiteral("KAI_KA_RI_QI");
                    values << date;
                }
                try {
                    // One "?," per column with the last comma chopped: the 13 fixed columns give
                    // 13 marks, and 16 when both numbers and the date are present.
                    db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (") + columns.join(u',') +
                                QStringLiteral(") VALUES (") +
                                QStringLiteral("?,").repeated(columns.size()).chopped(1) + u')',
                            values);
                } catch (const DbError& e) {
                    // An update conflict passes through as the DbError it is, because it comes
                    // from concurrent work and not from the row's content; other errors become a
                    // message naming the row and card.
                    if (e.isUpdateConflict())
                        throw;
                    throw Stop{QStringLiteral("第%1行（卡号%2）不能导入：").arg(row + 1).arg(card) +
                               e.message()};
                }
                ++result.imported;
            }
            return result;
        });
    } catch (const Stop& stop) {
        // A new Result, so the counts are zero: the rows counted before the stop were not kept.
        Result refused;
        refused.message = stop.message + QStringLiteral("\n没有导入任何会员。");
        return refused;
    }
}

}  // namespace MemberImport
