/*
 * Checks a stock count list written to CSV and read back, and files that are refused, in the
 * legacy code page, or typed in a spreadsheet. The import appends the file's rows to the list it
 * is given and takes prices from the catalogue for kept and new lines alike, which shows because
 * the tests' items carry other prices than init() stores. The result reports through its message
 * and the number of rows added; an empty message means full success, while a filled one can still
 * come with added rows.
 */
#include "core/base/LegacyCodec.h"
#include "core/db/Database.h"
#include "merchandise/stocktake/StockCountExchange.h"
#include "merchandise/stocktake/StockCountList.h"
#include "sales/engine/ItemCatalog.h"
#include "support/TestDb.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

ItemRow item(int id, const QString& name, const char* stock, const char* price) {
    ItemRow i;
    i.ID = id;
    i.TIAO_MA = u"69%1"_s.arg(id);
    i.PIN_MING = name;
    i.DAN_WEI = u"瓶"_s;
    i.GUI_GE = u"500ml"_s;
    i.LEI_BIE = u"饮料"_s;
    i.KU_CUN_SHU_LIANG = m(stock);
    i.LING_SHOU_JIA = m(price);
    return i;
}

}  // namespace

// The count list written to a CSV file and read back, on this station or another.
class StockCountExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_t.reset(); }
    void exportThenImport();
    void importAppendsToKeptLines();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void legacyCodePageFile();
    void countsReadAsTyped_data();
    void countsReadAsTyped();

private:
    Database& db() { return m_t->db(); }
    QString file(const char* name) { return m_t->folder() + u'/' + QLatin1StringView(name); }
    std::unique_ptr<TestDb> m_t;
};

void StockCountExchangeTest::init() {
    m_t = std::make_unique<TestDb>();
    // The name holds a comma, so it has to be quoted in the CSV to stay one field.
    db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, ZHUANG_TAI) "
        "VALUES (1, '691', '可乐, 大瓶', 3.5, 10, 1)"_s);
    db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, ZHUANG_TAI) "
        "VALUES (2, '692', '雪碧', 2.25, 4, 1)"_s);
}

void StockCountExchangeTest::exportThenImport() {
    StockCountList counted;
    counted.countItem(item(1, u"可乐, 大瓶"_s, "10", "3"), true);
    // The first read counted 1, so this makes 5: against the book stock 10 the difference is -5,
    // and the import later prices it 5 x 3.5 = 17.5.
    counted.step(0, 4);
    // Quotes and a comma inside the note would break the columns unless the export escapes them.
    counted.setNote(0, u"货架 \"A\", 第二层"_s);
    counted.countItem(item(2, u"雪碧"_s, "4", "2"), true);
    counted.setCounted(1, m("2.5"));
    // Item 7 is not in the catalogue; the import still keeps its line, with price and amount 0.
    counted.countItem(item(7, u"已删除"_s, "1", "9"), true);
    const QString csv = file("count.csv");
    QCOMPARE(StockCountExchange::Export_Count_List(counted, csv), QString());

    // Another station reads it into its empty list.
    StockCountList other;
    const CsvLoadResult r = StockCountExchange::Import_Count_List(other, csv, db());
    QCOMPARE(r.message, QString());
    QCOMPARE(r.rowsAdded, 3);
    QCOMPARE(other.count(), 3);
    for (int row = 0; row < 3; ++row) {
        const StockCountLine& a = counted.at(row);
        const StockCountLine& b = other.at(row);
        QCOMPARE(b.ID1, a.ID1);
        QCOMPARE(b.TIAO_MA, a.TIAO_MA);
        QCOMPARE(b.PIN_MING, a.PIN_MING);
        QCOMPARE(b.DAN_WEI, a.DAN_WEI);
        QCOMPARE(b.GUI_GE, a.GUI_GE);
        QCOMPARE(b.LEI_BIE, a.LEI_BIE);
        QCOMPARE(b.PAN_DIAN_SHU_LIANG, a.PAN_DIAN_SHU_LIANG);
        QCOMPARE(b.KU_CUN_SHU_LIANG, a.KU_CUN_SHU_LIANG);
        QCOMPARE(b.KU_CUN_CHA_E, a.KU_CUN_CHA_E);
        QCOMPARE(b.BEI_ZHU, a.BEI_ZHU);
        // The file has no column for the counting time, so an imported line has none.
        QVERIFY(!b.SHI_JIAN.isValid());
    }
    // Price and amount come from the catalogue again; an item that is gone has none.
    QCOMPARE(other.at(0).LING_SHOU_JIA, m("3.5"));
    QCOMPARE(other.at(0).JIN_E, m("17.5"));
    QCOMPARE(other.at(1).LING_SHOU_JIA, m("2.25"));
    // 2.5 x 2.25, not rounded to cents.
    QCOMPARE(other.at(1).JIN_E, m("5.625"));
    QCOMPARE(other.at(2).LING_SHOU_JIA, Money());
    QCOMPARE(other.at(2).JIN_E, Money());
    QCOMPARE(other.totals().counted, counted.totals().counted);
}

void StockCountExchangeTest::importAppendsToKeptLines() {
    StockCountList exported;
    exported.countItem(item(2, u"雪碧"_s, "4", "2"), true);
    const QString csv = file("one.csv");
    QCOMPARE(StockCountExchange::Export_Count_List(exported, csv), QString());
    StockCountList list;
    list.countItem(item(1, u"可乐, 大瓶"_s, "10", "3"), true);
    // A kept line whose quantities were changed by hand is recomputed with the rest.
    list.setCounted(0, m("6"));
    QVERIFY(StockCountExchange::Import_Count_List(list, csv, db()).message.isEmpty());
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.at(0).LING_SHOU_JIA, m("3.5"));
    // 6 x the catalogue price 3.5; at the price 3 the line had before, it would be 18.
    QCOMPARE(list.at(0).JIN_E, m("21"));
    QCOMPARE(list.at(1).ID1, u"2"_s);
    // 6 counted against 10 and 1 against 4.
    QCOMPARE(list.totals().difference, m("-4") + m("-3"));
}

void StockCountExchangeTest::refusedFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << u"文件“bad.csv”：要导入的文件为空。"_s;
    QTest::newRow("too many columns") << QByteArray("h\r\n1,2,3,4,5,6,7,8,9,10,11\r\n")
                                      << u"文件“bad.csv”：第2行的列数多于表格的列数，导入停止。"_s;
    // Cut after the counted column: the book stock would be read as 0.
    QTest::newRow("last line cut off")
        << u"商品编号,条码,品名,单位,规格,类别,盘点数量,库存数量,盘存差额,备注\r\n"
           "2,692,雪碧,瓶,500ml,饮料,3,4,-1,仓库\r\n1,691,可乐,瓶,500ml,饮料,14"_s.toUtf8()
        << u"文件“bad.csv”：不完整，第3行在中途中断，导入停止。"_s;
    // Its only line left out: nothing to append.
    QTest::newRow("quantity no number")
        << QByteArray("h\r\n1,691,a,b,c,d,x\r\n")
        << u"文件“bad.csv”：以下各行的数据不能读取，没有导入：\n第2行“盘点数量”不是数字"_s;
}

void StockCountExchangeTest::refusedFileChangesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString csv = file("bad.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    StockCountList list;
    // Held at price 3 while the catalogue says 3.5, so the last check shows that a refusal does
    // not even reprice the kept line.
    list.countItem(item(1, u"可乐, 大瓶"_s, "10", "3"), true);
    const CsvLoadResult r = StockCountExchange::Import_Count_List(list, csv, db());
    QCOMPARE(r.message, message);
    QCOMPARE(r.rowsAdded, 0);
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.at(0).LING_SHOU_JIA, m("3"));
}

void StockCountExchangeTest::legacyCodePageFile() {
    const QString csv = file("gb.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Nothing in the file names its encoding; the import has to recognise the code page from the
    // bytes, or the name and note would come out garbled.
    f.write(
        LegacyCodec().encode(u"商品编号,条码,品名,单位,规格,类别,盘点数量,库存数量,盘存差额,备注\r\n"
                             "2,692,雪碧,瓶,500ml,饮料,3,4,-1,仓库\r\n"_s));
    f.close();
    StockCountList list;
    QVERIFY(StockCountExchange::Import_Count_List(list, csv, db()).message.isEmpty());
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.at(0).PIN_MING, u"雪碧"_s);
    QCOMPARE(list.at(0).BEI_ZHU, u"仓库"_s);
    QCOMPARE(list.at(0).JIN_E, m("6.75"));
}

// A count sheet kept in a spreadsheet, saved in UTF-8 or the legacy code page: counts with
// thousands separators or in full-width digits are read; a line whose count is no number is
// left out and named, the others are appended.
void StockCountExchangeTest::countsReadAsTyped_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8") << true;
    QTest::newRow("GB18030") << false;
}

void StockCountExchangeTest::countsReadAsTyped() {
    QFETCH(bool, utf8);
    // The comma in 1,280 is a thousands separator, so the value is quoted. The ４ and １２.５ use
    // full-width digits and are read, while 十二 is a number in words and is left out.
    const QString text =
        u"商品编号,条码,品名,单位,规格,类别,盘点数量,库存数量,盘存差额,备注\r\n"
        "2,692,雪碧,瓶,500ml,饮料,\"1,280\",４,0,仓库\r\n"
        "1,691,可乐,瓶,500ml,饮料,十二,10,0,\r\n"
        "1,691,可乐,瓶,500ml,饮料,１２.５,10,0,\r\n"_s;
    const QString csv = file("typed.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(utf8 ? text.toUtf8() : LegacyCodec().encode(text));
    f.close();
    StockCountList list;
    const CsvLoadResult r = StockCountExchange::Import_Count_List(list, csv, db());
    QCOMPARE(r.message, u"文件“typed.csv”：以下各行的数据不能读取，没有导入：\n第3行“盘点数量”不是数字"_s);
    QCOMPARE(r.rowsAdded, 2);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.at(0).PAN_DIAN_SHU_LIANG, m("1280"));
    QCOMPARE(list.at(0).KU_CUN_SHU_LIANG, m("4"));
    QCOMPARE(list.at(1).ID1, u"1"_s);
    QCOMPARE(list.at(1).PAN_DIAN_SHU_LIANG, m("12.5"));
    // 12.5 x the catalogue price 3.5, so the full-width count also reaches the amount.
    QCOMPARE(list.at(1).JIN_E, m("43.75"));
}

QTEST_GUILESS_MAIN(StockCountExchangeTest)
#include "stock_count_exchange_test.moc"
