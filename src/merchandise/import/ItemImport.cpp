/*
 * Describes the columns of the item import and writes the pasted rows to SHANG_PIN_BIAO in a
 * single transaction. For each row Import_Rows passes over what cannot be read or already exists,
 * then collects the values and a bit mask of the filled number cells. The mask selects the insert
 * statement, so the order of values must match the order in which insertSql names the columns. A
 * refused row leaves the transaction as an exception and comes back as a message.
 */
#include "merchandise/import/ItemImport.h"

#include "core/db/DbError.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace ItemImport {

QVector<ImportColumn> Import_Columns() {
    using C = ImportColumn;
    const auto number = [](const char* field, const QString& title, const char* word) {
        return C{QString::fromLatin1(field), title, QString::fromLatin1(word), C::Number, 0.06, true};
    };
    C smallest = number("ZUI_XIAO_KU_CUN", QStringLiteral("最小库存"), "");
    // This column is in neither of the arrays below, so the insert does not name it.
    smallest.shown = false;
    return {
        {QStringLiteral("TIAO_MA"), QStringLiteral("条码"), QStringLiteral("tiaoma"), C::Key, 0.12},
        {QStringLiteral("PIN_MING"), QStringLiteral("品名"), QStringLiteral("pinming"), C::Text, 0.2},
        number("JIN_JIA", QStringLiteral("进价"), "jinjia"),
        number("LI_RUN_LV", QStringLiteral("利润率"), "lirunlv"),
        number("LING_SHOU_JIA", QStringLiteral("零售价"), "lingshoujia"),
        number("HUI_YUAN_JIA", QStringLiteral("会员价"), "huiyuanjia"),
        number("PI_FA_JIA", QStringLiteral("批发价"), "pifajia"),
        number("KU_CUN_SHU_LIANG", QStringLiteral("库存数量"), "kucunshuliang"),
        number("KU_CUN_XIA_XIAN", QStringLiteral("库存下限"), "kucunxiaxian"),
        number("TI_CHENG", QStringLiteral("销售提成"), "ticheng"),
        number("JI_FEN", QStringLiteral("积分比"), "jifen"),
        smallest,
        {QStringLiteral("GONG_YING_SHANG"), QStringLiteral("供应商"), QStringLiteral("gongyingshang"),
         C::Text, 0.12},
        {QStringLiteral("DAN_WEI"), QStringLiteral("单位"), QStringLiteral("danwei"), C::Text, 0.1},
        {QStringLiteral("GUI_GE"), QStringLiteral("规格"), QStringLiteral("guige"), C::Text, 0.1},
        {QStringLiteral("LEI_BIE"), QStringLiteral("类别"), QStringLiteral("leibie"), C::Text, 0.12},
    };
}

namespace {

// Written as they stand, NULL when never filled.
const char* const Text_Columns[] = {"TIAO_MA", "PIN_MING", "GONG_YING_SHANG", "DAN_WEI", "GUI_GE", "LEI_BIE"};
// Written only when the cell holds a value; otherwise the new row takes the column's default.
const char* const Number_Columns[] = {"LING_SHOU_JIA", "HUI_YUAN_JIA",     "PI_FA_JIA",
                                      "JIN_JIA",       "KU_CUN_SHU_LIANG", "LI_RUN_LV",
                                      "TI_CHENG",      "JI_FEN",           "KU_CUN_XIA_XIAN"};

// Carries the refusal of a row out through runPosting to the catch in Import_Rows. It is a type
// apart from DbError, so the two are told apart there.
struct Stop {
    QString message;
};

// The insert for the rows whose filled number cells are the bits of `numbers`.
QString insertSql(unsigned numbers) {
    // ID is drawn from the generator and ZHUANG_TAI is the constant 1, so of these three only
    // SHI_JIAN takes a bound value.
    QStringList columns = {QStringLiteral("ID"), QStringLiteral("SHI_JIAN"), QStringLiteral("ZHUANG_TAI")};
    for (const char* column : Text_Columns)
        columns << QString::fromLatin1(column);
    // Ascending bits fix the column order, and Import_Rows appends its number values in the same
    // order. Changing one loop alone would put values into the wrong columns.
    for (int i = 0; i < int(std::size(Number_Columns)); ++i) {
        if (numbers & (1u << i))
            columns << QString::fromLatin1(Number_Columns[i]);
    }
    // With numbers = 9 (bits 0 and 3) LING_SHOU_JIA and JIN_JIA join in: 11 columns, one
    // placeholder for the time and 11 - 3 = 8 more. That makes 9, the same as the values bound:
    // the time, 6 texts and 2 numbers.
    return QStringLiteral("INSERT INTO SHANG_PIN_BIAO (") + columns.join(u',') +
           QStringLiteral(") VALUES (GEN_ID(S_SHANG_PIN_BIAO_ID, 1), ?, 1") +
           QStringLiteral(", ?").repeated(columns.size() - 3) + u')';
}

// Whether an item carries the barcode; prepared once for the whole import.
class BarcodeCheck {
public:
    explicit BarcodeCheck(const Database& db) : m_q(db.query()) {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(
                QStringLiteral("SELECT FIRST 1 1 FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)")))
            throw DbError(m_q.lastError().text(), m_q.lastError());
    }
    bool exists(const QString& barcode) {
        m_q.bindValue(0, barcode);
        if (!m_q.exec() || m_q.lastError().isValid())
            throw DbError(m_q.lastError().text(), m_q.lastError());
        const bool found = m_q.next();
        // Ends the result set so that the prepared query can be run again for the next row.
        m_q.finish();
        return found;
    }

private:
    QSqlQuery m_q;
};

}  // namespace

Result Import_Rows(Database& db, const ImportTable& t, bool skipExisting, const QDateTime& now) {
    try {
        return runPosting(db, [&] {
            // Created inside the callback, so a repeated run starts counting from zero and
            // prepares its statements anew.
            Result result;
            // Prepared inside the transaction, which they belong to.
            BarcodeCheck check(db);
            // One insert for each combination of filled number cells that occurs; rows filled
            // alike share it.
            std::map<unsigned, std::unique_ptr<Statement>> inserts;
            for (int row = 0; row < t.rows(); ++row) {
                // Tested before the barcode, so an unreadable row counts as unread even when its
                // item exists.
                if (!t.rowReadable(row)) {
                    ++result.unread;
                    continue;
                }
                const QString barcode = t.cellText(row, QStringLiteral("TIAO_MA")).trimmed();
                // The check sees rows inserted earlier in this transaction: after "a1" has gone
                // in, a later "A1" is skipped.
                if (skipExisting && !barcode.isEmpty() && check.exists(barcode)) {
                    ++result.skipped;
                    continue;
                }
                QVariantList values = {now};
                for (const char* column : Text_Columns) {
                    // The text columns are always named in the insert, so a cell never filled must
                    // still supply a value: a null string holds its place.
                    const QVariant v = t.cell(row, QString::fromLatin1(column));
                    values << (v.isValid() ? QVariant(v.toString())
                                           : QVariant(QMetaType::fromType<QString>()));
                }
                unsigned numbers = 0;
                for (int i = 0; i < int(std::size(Number_Columns)); ++i) {
                    const QVariant v = t.cell(row, QString::fromLatin1(Number_Columns[i]));
                    if (v.isValid()) {
                        numbers |= 1u << i;
                        values << v;
                    }
                }
                // A reference into the map: a new mask yields an empty pointer, and the statement
                // assigned through it stays there for later rows.
                std::unique_ptr<Statement>& insert = inserts[numbers];
                if (!insert)
                    insert = std::make_unique<Statement>(db, insertSql(numbers));
                try {
                    insert->run(values);
                } catch (const DbError& e) {
                    // Passed on unchanged, since the repeat of the whole transaction depends on
                    // recognising the conflict; as a Stop it would be reported as a refused row.
                    if (e.isUpdateConflict())
                        throw;
                    throw Stop{QStringLiteral("第%1行（条码%2）不能导入：").arg(row + 1).arg(barcode) +
                               Engine_Error_Text(e)};
                }
                ++result.imported;
            }
            return result;
        });
    } catch (const Stop& stop) {
        // A fresh Result, so rows counted before the refusal are not reported as imported. A
        // DbError is not caught here and reaches the caller.
        Result refused;
        refused.message = stop.message + QStringLiteral("\n没有导入任何商品。");
        return refused;
    }
}

}  // namespace ItemImport
