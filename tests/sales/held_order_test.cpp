// Held-order files: names, the file written whole in the dataset CSV format, read back.
#include "core/base/CsvExchange.h"
#include "core/base/LegacyCodec.h"
#include "core/base/StationPaths.h"
#include "sales/engine/HeldOrder.h"
#include "support/BigFiles.h"
#include "support/DamagedFiles.h"
#include "support/EarlierHeldFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QVector<SaleLine> sampleLines() {
    SaleLine a;
    a.TIAO_MA = u"6901234567892"_s;
    a.PIN_MING = u"农夫山泉, \"天然\" 水"_s;  // a comma and quotes in a text
    a.DAN_WEI = u"瓶"_s;
    a.GUI_GE = u"550ml"_s;
    a.SHU_LIANG = 2;
    a.YUAN_JIA = 2;
    a.ZHE_KOU_LV = 10;
    a.SHOU_JIA = 1.8;
    a.SHI_SHOU_JIN_E = 3.6;
    a.KU_CUN_SHU_LIANG = Money::fromUnits(118);
    a.ID1 = u"7"_s;
    a.ZONG_JIN_E = Money::parseOrZero(u"4.00");
    a.ZHE_KOU_JIN_E = Money::parseOrZero(u"0.40");
    a.CHENG_BEN_JIA = Money::parseOrZero(u"1.2345");
    a.JI_FEN = Money::parseOrZero(u"3.6");
    a.Tax_Name1 = u"增值税"_s;
    a.Tax_Rate1 = Money::fromUnits(13);
    a.Tax_Value1 = Money::parseOrZero(u"0.468");
    a.CAN_YU_DA_ZHE = true;
    a.CAN_YU_JI_FEN = true;
    a.XIAO_SHOU_YUAN = u"s01"_s;
    a.SHOU_YIN_YUAN = u"admin"_s;
    a.SHOU_YIN_TAI = u"01"_s;
    a.JIA_GE_LEI_XING = 1;
    a.YE_WU_LEI_XING = u"0"_s;
    a.HUI_YUAN_KA_HAO = u"1001"_s;
    a.SHI_JIAN = QDateTime(QDate(2024, 1, 5), QTime(0, 0));
    a.BEI_ZHU = u"免税"_s;
    a.JIN_JIA = Money::parseOrZero(u"1.2345");
    SaleLine gift;
    gift.TIAO_MA = u"0001"_s;
    gift.PIN_MING = u"赠品牙刷\r\n第二行"_s;
    gift.SHU_LIANG = -1;
    gift.YUAN_JIA = 3.5;
    gift.ID1 = u"-1"_s;
    gift.BEI_ZHU = u"赠品"_s;
    gift.CAN_YU_TI_CHENG = true;
    return {a, gift};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class HeldOrderTest : public QObject {
    Q_OBJECT
private slots:
    void defaultName();
    void names_data();
    void names();
    void writtenAndReadBack();
    void earlierFilesRead_data();
    void earlierFilesRead();
    void fileWithoutTheReceiptNumberReads_data();
    void fileWithoutTheReceiptNumberReads();
    void pathFindsTheNameInAnyCase();
    void unreadableFilesGiveNoLines_data();
    void unreadableFilesGiveNoLines();
    void damagedFilesGiveNoLines_data();
    void damagedFilesGiveNoLines();
    void oversizedFileIsRefusedUnread();
};

void HeldOrderTest::defaultName() {
    QCOMPARE(Default_Held_Order_Name(QDateTime(QDate(2024, 1, 5), QTime(14, 30, 0))), u"20240105_143000");
    QCOMPARE(Default_Held_Order_Name(QDateTime(QDate(2024, 12, 31), QTime(9, 5, 7))), u"20241231_090507");
}

void HeldOrderTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    const QString refused = HeldOrders::Name_Refused;
    QTest::newRow("default name") << u"20240105_143000"_s << QString();
    QTest::newRow("Chinese with a blank and a dot") << u"张三 3.5号"_s << QString();
    QTest::newRow("slash") << u"a/b"_s << refused;
    QTest::newRow("backslash") << u"a\\b"_s << refused;
    QTest::newRow("parent folder") << u".."_s << refused;
    QTest::newRow("up and out") << u"../privates/connection"_s << refused;
    QTest::newRow("two dots inside") << u"a..b"_s << refused;
    QTest::newRow("hidden file") << u".a"_s << refused;
    QTest::newRow("colon") << u"c:x"_s << refused;
    QTest::newRow("star") << u"a*"_s << refused;
    QTest::newRow("question mark") << u"a?"_s << refused;
    QTest::newRow("quote") << u"a\"b"_s << refused;
    QTest::newRow("angle brackets") << u"<a>"_s << refused;
    QTest::newRow("bar") << u"a|b"_s << refused;
    QTest::newRow("tab") << u"a\tb"_s << refused;
    QTest::newRow("81 Chinese characters fit") << QString(81, QChar(0x5F20)) << QString();
    QTest::newRow("82 do not") << QString(82, QChar(0x5F20)) << HeldOrders::Name_Too_Long;
}

void HeldOrderTest::names() {
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QCOMPARE(Held_Order_Name_Problem(name), problem);
    if (!problem.isEmpty())
        return;
    // A name that passes is a file inside the orders folder that can be written.
    QTemporaryDir home;
    const StationPaths paths(home.path());
    QVERIFY(paths.ensureFolder(HeldOrders::Folder));
    const QString path = Held_Order_Path(paths, name);
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(home.filePath(u"orders"_s)).absolutePath());
    QCOMPARE(Write_Held_Order(path, sampleLines()), QString());
    QVERIFY(QFileInfo::exists(home.filePath(u"orders/"_s + name + u".ord"_s)));
}

// The lines from TIAO_MA on, in the legacy code page, and read back field for field.
void HeldOrderTest::writtenAndReadBack() {
    QTemporaryDir home;
    const StationPaths paths(home.path());
    QVERIFY(paths.ensureFolder(HeldOrders::Folder));
    const QString path = Held_Order_Path(paths, u"张三"_s);
    QVector<SaleLine> lines = sampleLines();
    // A line returned against a receipt keeps the receipt and the receipt's line; a line the
    // order discount priced keeps its own price; the sale keeps the receipt number and the
    // posting token of a payment of unknown outcome.
    lines[1].originReceipt = 40;
    lines[1].originLine = 1001;
    lines[1].earned = SaleLine::Earned{Money::parseOrZero(u"-6.6667"), Money::parseOrZero(u"-2.5")};
    lines[0].ownPrice = 1.9;
    lines[0].orderPrice = 1.8;
    const HeldSale sale{1, u"s01"_s, Money::parseOrZero(u"12.5"), true, 4711, u"M001"_s, u"t-4711"_s};
    QCOMPARE(Write_Held_Order(path, lines, sale), QString());
    const QByteArray bytes = fileBytes(path);
    QVERIFY(!bytes.isEmpty());
    const QString text = LegacyCodec().decode(bytes);
    QVERIFY(QString::fromUtf8(bytes).contains(QChar(0xFFFD)));  // not UTF-8: the legacy code page
    QVERIFY(text.startsWith(u"TIAO_MA,PIN_MING,DAN_WEI,"_s));
    QVERIFY(text.section(u"\r\n"_s, 0, 0)
                .endsWith(u",BEI_ZHU,JIN_JIA,YUAN_LIU_SHUI_HAO,YUAN_XIAO_SHOU_ID,ZI_SHEN_SHOU_JIA,"
                          "ZHENG_DAN_SHOU_JIA,ZHENG_DAN_JIA_GE_LEI_XING,ZHENG_DAN_XIAO_SHOU_YUAN,"
                          "ZHENG_DAN_ZHE_KOU_LV,HUI_YUAN_MIAN_SHUI,LIU_SHUI_HAO,ZHENG_DAN_HUI_YUAN_KA_HAO,"
                          "JIE_ZHANG_BIAO_SHI,YUAN_JI_FEN,YUAN_SHU_LIANG"_s));
    // 49 fields (the record id is not written), the origin, the own price, the sale's boxes and
    // the points a returned line earned
    QCOMPARE(text.section(u"\r\n"_s, 0, 0).count(u','), 61);
    QVERIFY(text.contains(u"\"\t农夫山泉, \"\"天然\"\" 水\""_s));
    const HeldOrder read = Read_Held_Order(path);
    QCOMPARE(read.message, QString());
    QCOMPARE(read.lines.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        for (int field = 1; field < SaleLineFields::Count; ++field)
            QVERIFY2(read.lines[i].value(field) == lines[i].value(field),
                     qPrintable(SaleLineFields::name(field) + u" of line "_s + QString::number(i) + u": "_s +
                                read.lines[i].value(field).toString()));
        QCOMPARE(read.lines[i].originReceipt, lines[i].originReceipt);
        QCOMPARE(read.lines[i].originLine, lines[i].originLine);
        QCOMPARE(read.lines[i].ownPrice, lines[i].ownPrice);
        QCOMPARE(read.lines[i].orderPrice, lines[i].orderPrice);
        QCOMPARE(read.lines[i].earned, lines[i].earned);
    }
    QVERIFY(read.sale.has_value());
    QCOMPARE(read.sale->receiptNumber, 4711);
    QCOMPARE(read.sale->postingToken, u"t-4711"_s);
    QVERIFY(*read.sale == sale);
    QVERIFY(Held_Sale(read) == sale);
    // Holding again under the same name replaces the file whole.
    QCOMPARE(Write_Held_Order(path, {lines[1]}), QString());
    QCOMPARE(Read_Held_Order(path).lines.size(), 1);
    QCOMPARE(Held_Sale(Read_Held_Order(path)).receiptNumber, 0);
    // A sale without a member is held as one: its recall drops any member found meanwhile.
    QCOMPARE(Write_Held_Order(path, {lines[1]}, HeldSale{}), QString());
    QCOMPARE(Held_Sale(Read_Held_Order(path)).memberCard, std::optional<QString>(QString()));
    QCOMPARE(QDir(home.filePath(u"orders"_s)).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"张三.ord"_s});
}

void HeldOrderTest::earlierFilesRead_data() {
    QTest::addColumn<int>("columns");
    QTest::newRow("the fields alone") << 49;
    QTest::newRow("with the origin of a returned line") << 51;
}

// A file held by an earlier version (the 49 fields, then also the origin of a returned line)
// reads whole. The sale's boxes come from its lines: the price type of its last line sold at
// the till (a returned line carries its receipt's), the salesman and rate of its last line.
void HeldOrderTest::earlierFilesRead() {
    QFETCH(int, columns);
    QTemporaryDir home;
    const QString path = home.filePath(u"old.ord"_s);
    // A member sale: an item taking no discount at its member price, then a line returned
    // against a retail receipt.
    SaleLine member;
    member.TIAO_MA = u"6902"_s;
    member.PIN_MING = u"香烟, \"中华\""_s;  // cut back after its comma and quotes
    member.SHU_LIANG = 1;
    member.YUAN_JIA = 50;
    member.SHOU_JIA = 45;
    member.ZHE_KOU_LV = 10;
    member.JIA_GE_LEI_XING = 1;
    member.XIAO_SHOU_YUAN = u"s01"_s;
    SaleLine returned;
    returned.TIAO_MA = u"6901"_s;
    returned.PIN_MING = u"可乐"_s;
    returned.SHU_LIANG = -1;
    returned.YUAN_JIA = 100;
    returned.SHOU_JIA = 100;
    returned.XIAO_SHOU_YUAN = u"s01"_s;
    returned.originReceipt = 40;
    returned.originLine = 1001;
    QCOMPARE(
        Write_Held_Order(path, {member, returned}, HeldSale{1, u"s02"_s, Money(), false, 4711, u"M001"_s}),
        QString());
    QVERIFY(Keep_Held_Columns(path, columns));

    const HeldOrder read = Read_Held_Order(path);
    QCOMPARE(read.message, QString());
    QCOMPARE(read.lines.size(), 2);
    QVERIFY(!read.sale.has_value());
    const bool origin = columns > 49;
    QCOMPARE(read.lines[1].originReceipt, origin ? 40 : 0);
    QCOMPARE(read.lines[1].originLine, origin ? 1001 : 0);
    if (!origin)
        returned.originReceipt = returned.originLine = 0;
    QCOMPARE(read.lines, (QVector<SaleLine>{member, returned}));
    const HeldSale sale = Held_Sale(read);
    QCOMPARE(sale.priceType, origin ? 1 : 0);
    QCOMPARE(sale.salesman, u"s01"_s);
    QCOMPARE(sale.discountRate, Money());
    QVERIFY(!sale.taxExempt);
    QCOMPARE(sale.receiptNumber, 0);
}

void HeldOrderTest::fileWithoutTheReceiptNumberReads_data() {
    QTest::addColumn<int>("columns");
    QTest::newRow("without the receipt number and the member") << 57;
    QTest::newRow("without the member") << 58;
    QTest::newRow("without the posting token") << 59;
    QTest::newRow("without the points a returned line earned") << 60;
}

// A file held with the sale's boxes but before the receipt number, the member, the posting
// token or the points a returned line earned were written reads whole, its sale without a
// number, its member (nothing) left to its lines, without a token, and its lines without the
// points earned.
void HeldOrderTest::fileWithoutTheReceiptNumberReads() {
    QFETCH(int, columns);
    QTemporaryDir home;
    const QString path = home.filePath(u"boxes.ord"_s);
    QVector<SaleLine> lines = sampleLines();
    lines[1].originReceipt = 40;
    lines[1].earned = SaleLine::Earned{Money::fromUnits(-2), Money::fromUnits(-1)};
    const HeldSale sale{1, u"s01"_s, Money::parseOrZero(u"12.5"), true, 4711, u"M001"_s, u"t-4711"_s};
    QCOMPARE(Write_Held_Order(path, lines, sale), QString());
    QVERIFY(Keep_Held_Columns(path, columns));
    const HeldOrder read = Read_Held_Order(path);
    QCOMPARE(read.message, QString());
    QCOMPARE(read.lines.size(), lines.size());
    HeldSale earlier = sale;
    if (columns < 58)
        earlier.receiptNumber = 0;
    if (columns < 59)
        earlier.memberCard.reset();
    if (columns < 60)
        earlier.postingToken.clear();
    QVERIFY(read.sale.has_value());
    QVERIFY(*read.sale == earlier);
    for (const SaleLine& l : read.lines)
        QVERIFY(!l.earned);
}

void HeldOrderTest::pathFindsTheNameInAnyCase() {
    QTemporaryDir home;
    const StationPaths paths(home.path());
    QVERIFY(paths.ensureFolder(HeldOrders::Folder));
    QCOMPARE(Write_Held_Order(home.filePath(u"orders/Table5.ORD"_s), sampleLines()), QString());
    QCOMPARE(Held_Order_Path(paths, u"table5"_s), home.filePath(u"orders/Table5.ORD"_s));
    QCOMPARE(Held_Order_Path(paths, u"Table6"_s), home.filePath(u"orders/Table6.ord"_s));
}

void HeldOrderTest::unreadableFilesGiveNoLines_data() {
    QTest::addColumn<QByteArray>("content");  // nothing: the file is missing
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    const QString file = u"文件“x.ord”："_s;
    QTest::newRow("missing") << QByteArray() << file + Csv_Messages::Import_Missing << 0;
    QTest::newRow("only a header") << QByteArray("TIAO_MA,PIN_MING\r\n") << file + Csv_Messages::Import_Empty
                                   << 0;
    QTest::newRow("a quantity that is no number")
        << QByteArray(
               "TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,SHU_LIANG\r\n\t1,\ta,\t,\t,1.00\r\n\t2,\tb,\t,\t,two\r\n")
        << file + u"第3行“SHU_LIANG”不是数字，导入停止。"_s << 0;
    QTest::newRow("UTF-8 written by hand") << QByteArray(
                                                  "TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,SHU_LIANG\r\n"
                                                  "\t1,\t牙刷,\t支,\t,3.00\r\n")
                                           << QString() << 1;
}

void HeldOrderTest::unreadableFilesGiveNoLines() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(int, lines);
    QTemporaryDir home;
    const QString path = home.filePath(u"x.ord"_s);
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const HeldOrder read = Read_Held_Order(path);
    QCOMPARE(read.message, message);
    QCOMPARE(read.lines.size(), lines);
    if (lines == 1) {
        QCOMPARE(read.lines[0].PIN_MING, u"牙刷");
        QCOMPARE(read.lines[0].SHU_LIANG, 3.0);
    }
}

// A held file as the hold command writes it, then in other encodings and damaged: a damaged file
// gives no lines and a message with its name and what is wrong, never characters read from it.
void HeldOrderTest::damagedFilesGiveNoLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");  // after the file's name; empty when it reads
    QTemporaryDir dir;
    const QString written = dir.filePath(u"h.ord"_s);
    QCOMPARE(Write_Held_Order(written, sampleLines()), QString());
    // Header on line 1, the first line on 2, the gift (a line break in its name) on 3 and 4.
    const QString text = LegacyCodec().decode(fileBytes(written));
    const QString cut = u"不完整，第3行在中途中断，导入停止。"_s;
    QTest::newRow("as written (GB18030)") << fileBytes(written) << QString();
    QTest::newRow("UTF-8") << text.toUtf8() << QString();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << QString();
    QTest::newRow("random bytes") << DamagedFiles::Random_Bytes(2000, 7)
                                  << u"其中有无法识别的字符，不是UTF-8或GB18030编码的文本，不能读取。"_s;
    QTest::newRow("UTF-16") << DamagedFiles::Utf16(text, true)
                            << u"UTF-16（Unicode）编码的文本不能读取，请另存为UTF-8或GB18030（ANSI）编码。"_s;
    QTest::newRow("cut inside a character") << DamagedFiles::Cut_In_Character(text) << cut;
    QTest::newRow("cut inside a line") << LegacyCodec().encode(DamagedFiles::Cut_In_Line(text)) << cut;
    // A copy that broke off half way, inside the header line of a short order.
    QTest::newRow("cut in half") << fileBytes(written).left(fileBytes(written).size() / 2)
                                 << u"不完整，第1行在中途中断，导入停止。"_s;
    QTest::newRow("wrong column count")
        << LegacyCodec().encode(text + u"\t1"_s + u",\tx"_s.repeated(80) + u"\r\n"_s)
        << u"第5行的列数多于表格的列数，导入停止。"_s;
}

void HeldOrderTest::damagedFilesGiveNoLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QTemporaryDir home;
    const QString path = home.filePath(u"20240105_143000.ord"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const HeldOrder read = Read_Held_Order(path);
    if (!problem.isEmpty()) {
        QCOMPARE(read.message, u"文件“20240105_143000.ord”："_s + problem);
        QVERIFY(read.lines.isEmpty());
        return;
    }
    QCOMPARE(read.message, QString());
    QCOMPARE(read.lines.size(), 2);
    QCOMPARE(read.lines[0].PIN_MING, sampleLines()[0].PIN_MING);
    QCOMPARE(read.lines[1].PIN_MING, sampleLines()[1].PIN_MING);
}

// A held order far larger than any sale (a damaged file, or no held order at all) is refused
// with its name and size before it is read: it never takes the till's memory.
void HeldOrderTest::oversizedFileIsRefusedUnread() {
    QTemporaryDir home;
    const QString path = home.filePath(u"20240105_143000.ord"_s);
    QCOMPARE(Write_Held_Order(path, sampleLines()), QString());
    const QByteArray written = fileBytes(path);
    const qsizetype header = written.indexOf("\r\n") + 2;
    QVERIFY(BigFiles::Write_Big_File(path, written, written.mid(header), qint64(100) << 20));
    HeldOrder read;
    const qint64 growth = BigFiles::Peak_Growth([&] { read = Read_Held_Order(path); });
    QVERIFY2(read.message.startsWith(u"文件“20240105_143000.ord”：大小为10"_s) &&
                 read.message.contains(u" MB，超过了挂单文件的上限8 MB"_s),
             qPrintable(read.message));
    QVERIFY(read.lines.isEmpty());
    QVERIFY2(growth >= 0 && growth < (qint64(16) << 20), qPrintable(QString::number(growth)));
}

QTEST_GUILESS_MAIN(HeldOrderTest)
#include "held_order_test.moc"
