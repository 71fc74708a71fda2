#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "statistics/history/logic/HistoryList.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace HistoryList;
using namespace Qt::StringLiterals;

// The item history's rows, read without the statement's sort, are the statement's rows in its
// order (equal time stamps by line, newest first), over short and long ranges and every way a
// line can match or miss the item.
class ItemRecordsRowsTest : public QObject {
    Q_OBJECT
private slots:
    void rowsOfTheStatement_data();
    void rowsOfTheStatement();
};

namespace {

QVariant nullText() {
    return QVariant(QMetaType(QMetaType::QString));
}

// Each cell with its kind, money to four decimals.
QStringList rowTexts(const TableQuery::ReadRows& read) {
    QStringList out;
    QStringList names;
    for (const FieldDef& f : read.fields)
        names << f.name + u':' + QString::number(int(f.kind));
    out << names.join(u',');
    for (const QVector<QVariant>& row : read.rows) {
        QStringList cells;
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row.at(i);
            if (!v.isValid() || v.isNull())
                cells << u"<null>"_s;
            else if (read.fields.at(i).kind == FieldKind::Currency)
                cells << toMoney(v).toString(4);
            else if (read.fields.at(i).kind == FieldKind::Date)
                cells << v.toDate().toString(Qt::ISODate);
            else
                cells << v.toString();
        }
        out << cells.join(u'|');
    }
    return out;
}

// Lines of the item "Ab01" (unit 个, size 瓶) and of others, on days around June 2024.
void addLines(Database& db) {
    const QDate june(2024, 6, 10);
    const QDateTime noon(june, QTime(12, 0));
    struct Line {
        const char16_t* barcode;
        QVariant unit, size;
        QVariant day;
        QVariant at;
        const char* quantity;
        const char* amount;
    };
    const QVariant none = QVariant(QMetaType(QMetaType::QDate));
    const QVariant noStamp = QVariant(QMetaType(QMetaType::QDateTime));
    const Line lines[] = {
        {u"Ab01", u"个"_s, u"瓶"_s, june, noon, "1", "3.5"},
        {u"AB01", u"个"_s, u"瓶"_s, june, noon, "2", "7"},                            // the same time stamp
        {u"ab01", u"个"_s, u"瓶"_s, june.addDays(1), noon.addDays(1), "-1", "-3.5"},  // a return
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(-100), noon.addDays(-100), "1.25", "4.38"},
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(400), noon.addDays(400), "3", "10.5"},
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(2), noStamp, "1", "3.5"},  // no time stamp
        {u"Ab01", u"个"_s, u"瓶"_s, none, noon.addDays(3), "1", "3.5"},     // no day
        {u"Ab01", u"个"_s, u"瓶"_s, june.addDays(5), noon.addDays(5), nullptr, nullptr},
        {u"Ab01", nullText(), u"瓶"_s, june, noon.addSecs(60), "1", "3.5"},  // no unit
        {u"Ab01", u""_s, nullText(), june, noon.addSecs(120), "1", "3.5"},
        {u"Ab01", u"箱"_s, u"瓶"_s, june, noon.addSecs(180), "1", "40"},     // another unit
        {u"Ab01 ", u"个"_s, u"瓶 "_s, june, noon.addSecs(240), "1", "3.5"},  // trailing blanks
        {u"Ab02", u"个"_s, u"瓶"_s, june, noon, "1", "3.5"},
    };
    runPosting(db, [&] {
        int id = 0;
        for (const Line& l : lines) {
            ++id;
            db.exec(
                u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, "
                u"SHU_LIANG, "
                u"SHI_SHOU_JIN_E, JI_FEN, CHENG_BEN_JIN_E, LI_RUN_JIN_E, RI_QI, SHI_JIAN) "
                u"VALUES (?, ?, ?, '可乐', ?, ?, ?, ?, 1, 2, 0.5, ?, ?)"_s,
                {id, id, QString::fromUtf16(l.barcode), l.unit, l.size,
                 l.quantity ? QVariant(QString::fromLatin1(l.quantity).toDouble()) : QVariant(),
                 l.amount ? QVariant(QString::fromLatin1(l.amount).toDouble()) : QVariant(), l.day, l.at});
        }
    });
}

}  // namespace

void ItemRecordsRowsTest::rowsOfTheStatement_data() {
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<int>("rows");
    const QDate june1(2024, 6, 1), june30(2024, 6, 30);
    const QDate all1(1999, 1, 1), all2(9999, 12, 31);
    QTest::newRow("a month") << u"Ab01"_s << u"个"_s << u"瓶"_s << june1 << june30 << 6;
    QTest::newRow("所有") << u"Ab01"_s << u"个"_s << u"瓶"_s << all1 << all2 << 8;
    QTest::newRow("a year, other letter case")
        << u"aB01"_s << u"个"_s << u"瓶"_s << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 7;
    QTest::newRow("one day") << u"Ab01"_s << u"个"_s << u"瓶"_s << QDate(2024, 6, 11) << QDate(2024, 6, 11)
                             << 1;
    QTest::newRow("no unit, no size") << u"Ab01"_s << u""_s << u""_s << all1 << all2 << 1;
    QTest::newRow("another unit") << u"Ab01"_s << u"箱"_s << u"瓶"_s << june1 << june30 << 1;
    QTest::newRow("no lines in the range")
        << u"Ab01"_s << u"个"_s << u"瓶"_s << QDate(2030, 1, 1) << QDate(2030, 12, 31) << 0;
    QTest::newRow("unknown barcode") << u"6999"_s << u"个"_s << u"瓶"_s << all1 << all2 << 0;
    QTest::newRow("no dates") << u"Ab01"_s << u"个"_s << u"瓶"_s << QDate() << QDate() << 0;
}

void ItemRecordsRowsTest::rowsOfTheStatement() {
    QFETCH(QString, barcode);
    QFETCH(QString, unit);
    QFETCH(QString, size);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(int, rows);
    TestDb t;
    addLines(t.db());
    FilterState state;
    state.min = min;
    state.max = max;
    state.inputs.insert(u"Edit_Barcode"_s, {barcode, -1});
    state.inputs.insert(u"Edit_DAN_WEI"_s, {unit, -1});
    state.inputs.insert(u"Edit_GUI_GE"_s, {size, -1});
    const Spec& spec = Item_Records();
    QVERIFY(spec.rows);
    const Statement s = spec.statement(state);
    QVERIFY(s.sql.endsWith(u"ORDER BY SHI_JIAN DESC"_s));
    const TableQuery::ReadRows read = spec.rows(t.db(), s.sql, s.values);
    // The statement's order with equal time stamps taken newest line first.
    const QStringList expected = rowTexts(TableQuery::Read_Rows(t.db(), s.sql + u",ID DESC"_s, s.values));
    QCOMPARE(rowTexts(read), expected);
    QCOMPARE(read.rows.size(), rows);
    // The same rows as the statement as it stands.
    QStringList asIs = rowTexts(TableQuery::Read_Rows(t.db(), s.sql, s.values)), found = rowTexts(read);
    asIs.sort();
    found.sort();
    QCOMPARE(found, asIs);
}

QTEST_GUILESS_MAIN(ItemRecordsRowsTest)
#include "item_records_rows_test.moc"
