/*
 * Builds the fixed stock and member lists a session sells from and writes them into a fresh
 * database file. The same lists serve twice: createDatabase stores them as rows, and the lookups
 * let a driver work out from memory what a sale should cost. Both uses must therefore start from
 * the same SessionShop value, and its lists should stay unchanged once the database is made.
 */
#include "SessionShop.h"

#include "core/db/DatabaseCreator.h"
#include "core/db/DbError.h"

#include <QFile>

SessionShop SessionShop::standard() {
    SessionShop shop;
    const auto money = [](const char* text) { return Money::parseOrZero(QString::fromLatin1(text)); };
    // Barcode, name, retail, member price, cost: every price stays above the cost also with
    // the members' discount.
    const struct {
        const char* barcode;
        const char* name;
        const char* retail;
        const char* member;
        const char* cost;
    } items[] = {
        {"6930001", "矿泉水", "2.50", "2.00", "1.00"}, {"6930002", "面包", "6.00", "5.50", "3.00"},
        {"6930003", "牛奶", "4.80", "4.50", "2.90"},   {"6930004", "方便面", "3.50", "3.20", "1.80"},
        {"6930005", "饼干", "9.90", "9.00", "5.00"},   {"6930006", "洗衣液", "39.90", "36.00", "22.00"},
        {"6930007", "牙膏", "12.50", "11.00", "6.50"}, {"6930008", "大米5kg", "35.00", "33.00", "24.00"},
        {"6930009", "酸奶", "7.20", "6.80", "4.10"},   {"6930010", "纸巾", "15.80", "14.00", "8.20"},
        {"6930011", "可乐", "3.00", "2.80", "1.60"},   {"6930012", "巧克力", "18.60", "17.00", "9.90"},
    };
    for (const auto& i : items) {
        // Barcodes are plain ASCII, while the names need UTF-8 decoding. The last value is the
        // opening stock, 100000 for each item.
        shop.items << ShopItem{QString::fromLatin1(i.barcode),
                               QString::fromUtf8(i.name),
                               money(i.retail),
                               money(i.member),
                               money(i.cost),
                               Money::fromUnits(100000)};
    }
    const char* const names[] = {"张三", "李四", "王五", "赵六", "钱七", "孙八"};
    // The bound must match the number of names above.
    for (int i = 0; i < 6; ++i) {
        // The number is padded to two digits, so i = 0 gives card 8800001 and i = 5 gives 8800006.
        // Each member starts with a balance of 2000 and no points.
        shop.members << ShopMember{QStringLiteral("88000%1").arg(i + 1, 2, 10, QChar(u'0')),
                                   QString::fromUtf8(names[i]), Money::fromUnits(2000), Money()};
    }
    return shop;
}

// Linear search; the first match wins, so barcodes must stay unique. The pointer refers into the
// list and is valid only while the shop lives and its items are not changed. An unknown barcode
// gives nullptr.
const ShopItem* SessionShop::item(const QString& barcode) const {
    for (const ShopItem& i : items) {
        if (i.barcode == barcode)
            return &i;
    }
    return nullptr;
}

const ShopMember* SessionShop::member(const QString& card) const {
    for (const ShopMember& m : members) {
        if (m.card == card)
            return &m;
    }
    return nullptr;
}

bool SessionShop::createDatabase(const QString& file, QString* error) const {
    // An earlier file of this name is deleted, so its rows cannot mix with the new ones.
    QFile::remove(file);
    if (!DatabaseCreator::createDatabase(file, error))
        return false;
    try {
        Database db(QStringLiteral("session_shop"));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = file;
        if (!db.open(s, error))
            return false;
        // The tables and the ID generators used by the inserts must exist before any row is
        // written.
        DatabaseCreator::installSchema(db);
        for (const ShopItem& i : items) {
            db.exec(QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, "
                                   "HUI_YUAN_JIA, JIN_JIA, KU_CUN_SHU_LIANG) "
                                   "VALUES (GEN_ID(S_SHANG_PIN_BIAO_ID, 1), ?, ?, ?, ?, ?, ?)"),
                    {i.barcode, i.name, i.retail.toDouble(), i.member.toDouble(), i.cost.toDouble(),
                     i.stock.toDouble()});
        }
        for (const ShopMember& m : members) {
            db.exec(
                QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JIN_E, JI_FEN) "
                               "VALUES (GEN_ID(S_HUI_YUAN_BIAO_ID, 1), ?, ?, ?, ?, ?)"),
                {m.card, m.name, Member_Discount, m.balance.toDouble(), m.points.toDouble()});
        }
        // UPDATE changes only rows already present, so this too has to come after installSchema.
        db.exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = ?"),
                {QStringLiteral("长会话小店")});
        db.close();
    } catch (const DbError& e) {
        // The caller may pass no error string; the failure then shows only in the result.
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}
