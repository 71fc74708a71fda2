/*
 * Checks what Write_Receipt_Files leaves on disk and what receipt text it returns. Each test
 * adjusts the sample cashSale(), writes it into a temporary station, then reads the items file or
 * the ini file back, since those are what the formatter works from. The tests fix the byte layout
 * of the files, the derived amounts (discount, debt, member totals), and the cases where nothing
 * is written. The last receipt and its id are saved by separate ReceiptFiles calls and outlive the
 * removal of the transfer files.
 */
#include "ReceiptTestSupport.h"
#include "core/base/IniFile.h"
#include "core/base/StationSettings.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptWriter.h"

#include <QTest>

using namespace ReceiptTest;

namespace {

ReceiptLine line(const QString& name, const char* price, const char* qty, double rate = 100) {
    ReceiptLine l;
    l.PIN_MING = name;
    l.SHOU_JIA = money(price);
    l.SHU_LIANG = money(qty);
    // Both raw values carry the scale, so their product carries it twice and one division brings
    // it back: 12.8 x 0.5 gives 6.4.
    l.SHI_SHOU_JIN_E = Money::fromRaw(l.SHOU_JIA.raw() * l.SHU_LIANG.raw() / Money::Scale);
    l.YUAN_JIA = l.SHOU_JIA;
    // The rate is only stored and does not enter the amount, so the apple line at 95.5 still comes
    // to 6.40.
    l.ZHE_KOU_LV = rate;
    l.DAN_WEI = QStringLiteral("个");
    l.TIAO_MA = QStringLiteral("690");
    return l;
}

// A cash sale of two lines, paid exactly.
ReceiptData cashSale() {
    // The totals are typed in and must match the lines: 6 + 6.40 = 12.40, and quantity 2 + 0.5 =
    // 2.5. The change is left unset and is expected to read 0.00.
    ReceiptData d;
    d.receiptNumber = 1234;
    d.saleTime = QDateTime(QDate(2024, 5, 15), QTime(14, 3, 9));
    d.cashier = QStringLiteral("admin");
    d.salesman = QStringLiteral("S01");
    d.lines = {line(QStringLiteral("可乐"), "3", "2"), line(QStringLiteral("苹果"), "12.8", "0.5", 95.5)};
    d.subtotal = money("12.40");
    d.discountRate = money("100");
    d.total = money("12.40");
    d.quantity = money("2.5");
    d.payable = money("12.40");
    d.cash = money("12.40");
    return d;
}

}  // namespace

class ReceiptWriterTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_station = std::make_unique<TempStation>();
        m_station->settings.Receipt_Title = QStringLiteral("[店铺名称]");
        m_station->settings.Receipt_Message = QStringLiteral("谢谢惠顾");
        // The line with the item placeholders is repeated for each sold item, so this template
        // gives two item lines for cashSale(). It ends without a line break, which the formatter
        // adds.
        m_station->settings.Receipt_Template = QStringLiteral(
            "[小票标题]\r\n单号:[单号] [日期] [时间]\r\n[序号] [品名] [数量]x[单价] [金额]\r\n合计:[合计]\r\n"
            "现金:[现金]\r\n找零:[找零]\r\n[附加文本]");
    }

    // Every file the checkout writes, read back byte for byte: UTF-8 without byte-order
    // mark, CR LF line ends, the keys in their order.
    void writesEveryFileExactly() {
        const ReceiptFiles files(m_station->paths);
        QString error;
        const QString text = Write_Receipt_Files(cashSale(), station(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Writing the receipt files does not store the last receipt or its number; these two calls
        // do, and the checks below depend on them.
        QVERIFY(files.writeLastReceipt(text));
        QVERIFY(files.writeLastReceiptId(1234));

        // Each item is one line of twelve fields parted by "!", with empty fields kept so that
        // positions stay fixed. Money has two decimals, the rate has no padding (100, 95.5), and
        // the last field is the line number, padded on the left to two characters.
        QCOMPARE(readBytes(files.itemsPath()),
                 QByteArray("可乐!3.00!2.00!6.00!3.00!100!0.00!个!!!690! 1\r\n"
                            "苹果!12.80!0.50!6.40!12.80!95.5!0.00!个!!!690! 2\r\n"));
        // Keys without a value, such as those of the member, are written empty instead of left
        // out. For a sale paid exactly, Change stands before Debt.
        QCOMPARE(
            readBytes(files.textPath()),
            QByteArray("[Text]\r\nNumberic=1234\r\nCashier=admin\r\nDate=2024-05-15\r\nTime=14:03:09\r\n"
                       "SubTotal=12.40\r\nTotalDiscount=0.00\r\nTotalDiscountRate=100\r\nTax=0.00\r\n"
                       "Tax1=0.00\r\nTax2=0.00\r\nTax3=0.00\r\nShipping=0.00\r\nPayable=12.40\r\n"
                       "Total=12.40\r\nQuantity=2.50\r\nCash=12.40\r\nCredit Card=0.00\r\n"
                       "Debit Card=0.00\r\nGift Card=0.00\r\nCheck=0.00\r\nBalance=0.00\r\nPaypal=0.00\r\n"
                       "PayAmount=12.40\r\nChange=0.00\r\nDebt=0.00\r\nSalesman=S01\r\nMember Card Id=\r\n"
                       "Member Name=\r\nCurrent Points=\r\nTotal Points=\r\nCard Balance=\r\n"
                       "Available times=\r\n"));
        // The padded number of the items file shows up here too: " 1 可乐" starts with a space.
        const QByteArray receipt =
            "便民超市\r\n单号:1234 2024-05-15 14:03:09\r\n 1 可乐 2.00x3.00 6.00\r\n 2 苹果 0.50x12.80 "
            "6.40\r\n"
            "合计:12.40\r\n现金:12.40\r\n找零:0.00\r\n谢谢惠顾\r\n";
        QCOMPARE(text.toUtf8(), receipt);
        // The stored copy has one more line break than the text passed in, so it ends with an
        // empty line.
        QCOMPARE(readBytes(files.lastReceiptPath()), receipt + "\r\n");
        QCOMPARE(readBytes(files.lastReceiptIdPath()), QByteArray("[receipt]\r\nid=1234\r\n"));
        for (const QString& path :
             {files.itemsPath(), files.textPath(), files.lastReceiptPath(), files.lastReceiptIdPath()}) {
            const QByteArray bytes = readBytes(path);
            // These three bytes are the UTF-8 byte-order mark.
            QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), qPrintable(path));
            QVERIFY2(onlyCrLf(bytes), qPrintable(path));
        }
    }

    // The sign of the change decides which key gets the amount; the other one reads 0.00.
    void changeAndDebt_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expectedChange");
        QTest::addColumn<QString>("expectedDebt");
        QTest::addColumn<bool>("debtFirst");
        QTest::newRow("paid exactly") << "0"
                                      << "0.00"
                                      << "0.00" << false;
        QTest::newRow("change given") << "7.6"
                                      << "7.60"
                                      << "0.00" << false;
        // The debt keeps its minus sign, and its key moves ahead of Change in the file.
        QTest::newRow("credit sale short by 12.5") << "-12.5"
                                                   << "0.00"
                                                   << "-12.50" << true;
    }
    void changeAndDebt() {
        QFETCH(QString, change);
        QFETCH(QString, expectedChange);
        QFETCH(QString, expectedDebt);
        QFETCH(bool, debtFirst);
        ReceiptData d = cashSale();
        // The cash stays at 12.40, equal to the amount due, so a printed change of 7.60 shows that
        // the value given is used and not worked out again from the payments.
        d.change = Money::parseOrZero(change);
        Write_Receipt_Files(d, station());
        const IniFile ini(ReceiptFiles(m_station->paths).textPath());
        QCOMPARE(ini.readString(QStringLiteral("Text"), QStringLiteral("Change")), expectedChange);
        QCOMPARE(ini.readString(QStringLiteral("Text"), QStringLiteral("Debt")), expectedDebt);
        const QStringList keys = ini.keys(QStringLiteral("Text"));
        // The value checks above have already shown that both keys are there, so indexOf() cannot
        // return -1 for either and the comparison is one of real positions.
        QCOMPARE(keys.indexOf(QStringLiteral("Debt")) < keys.indexOf(QStringLiteral("Change")), debtFirst);
    }

    // Each way of paying gets a different amount, so a value written under the wrong key shows up
    // as a wrong number.
    void totalsAndTenders() {
        ReceiptData d = cashSale();
        d.discountRate = money("95.6");
        d.tax = money("1.2");
        d.cash = money("10");
        d.creditCard = money("1");
        d.debitCard = money("2");
        d.check = money("3");
        d.storedValue = money("4");
        d.giftCard = money("5");
        d.electronicAccount = money("6.5");
        Write_Receipt_Files(d, station());
        const IniFile ini(ReceiptFiles(m_station->paths).textPath());
        auto key = [&](const char* k) {
            return ini.readString(QStringLiteral("Text"), QString::fromLatin1(k));
        };
        // The rate is rounded to a whole number: 95.6 becomes 96.
        QCOMPARE(key("TotalDiscountRate"), QStringLiteral("96"));
        // The whole tax goes under Tax3.
        QCOMPARE(key("Tax3"), QStringLiteral("1.20"));
        // Stored value is written as Balance and the electronic account as Paypal; the key names
        // differ from the field names.
        QCOMPARE(key("Balance"), QStringLiteral("4.00"));
        QCOMPARE(key("Paypal"), QStringLiteral("6.50"));
        // The sum of all seven payments: 10 + 1 + 2 + 3 + 4 + 5 + 6.5 = 31.50, although only 12.40
        // is due.
        QCOMPARE(key("PayAmount"), QStringLiteral("31.50"));
    }

    // The discount printed is what makes the receipt add up on its face: subtotal less discount
    // plus tax and shipping is the total, each to the cent as printed.
    void discountAddsUpToTheTotal_data() {
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("shipping");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("discount");
        // The discount rate stays at 100 from cashSale(), so the 25.00 can only come from the
        // amounts, 150 - 125.
        QTest::newRow("member price of an item that takes no discount") << "150"
                                                                        << "0"
                                                                        << "0"
                                                                        << "125"
                                                                        << "25.00";
        // A refund turns the sign of the discount as well: -300 - (-270) = -30.00.
        QTest::newRow("a refund at an order rate") << "-300"
                                                   << "0"
                                                   << "0"
                                                   << "-270"
                                                   << "-30.00";
        // Tax and shipping are added before the total is taken off: 100 + 5.4 + 5 - 100.4 = 10.00.
        QTest::newRow("tax and shipping") << "100"
                                          << "5.4"
                                          << "5"
                                          << "100.4"
                                          << "10.00";
        QTest::newRow("no discount") << "12.4"
                                     << "0"
                                     << "0"
                                     << "12.4"
                                     << "0.00";
        // Each amount is rounded before the sum: 100.005 prints as 100.01 and 0.0049 as 0.00, so
        // 100.01 + 0.00 - 100.00 gives 0.01.
        QTest::newRow("amounts to the cent as printed") << "100.005"
                                                        << "0.0049"
                                                        << "0"
                                                        << "100"
                                                        << "0.01";
    }
    void discountAddsUpToTheTotal() {
        QFETCH(QString, subtotal);
        QFETCH(QString, tax);
        QFETCH(QString, shipping);
        QFETCH(QString, total);
        ReceiptData d = cashSale();
        d.subtotal = Money::parseOrZero(subtotal);
        d.tax = Money::parseOrZero(tax);
        d.shipping = Money::parseOrZero(shipping);
        d.total = Money::parseOrZero(total);
        Write_Receipt_Files(d, station());
        const IniFile ini(ReceiptFiles(m_station->paths).textPath());
        // QTEST fetches the expected value from the "discount" column by itself, so that column
        // has no QFETCH above.
        QTEST(ini.readString(QStringLiteral("Text"), QStringLiteral("TotalDiscount")), "discount");
    }

    // Member values are printed only when a card is typed and the query holds exactly one row.
    // Spaces around the card number are trimmed, and a box of spaces counts as no card.
    void memberKeys_data() {
        QTest::addColumn<QString>("cardBox");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("printed");
        QTest::newRow("card and one row") << " M001 " << 1 << true;
        QTest::newRow("no card typed") << "  " << 1 << false;
        QTest::newRow("query closed") << "M001" << 0 << false;
        // Two rows do not say which member is meant, so none is printed.
        QTest::newRow("two rows") << "M001" << 2 << false;
    }
    void memberKeys() {
        QFETCH(QString, cardBox);
        QFETCH(int, rows);
        QFETCH(bool, printed);
        // An earlier receipt had a member: its values never reach this one.
        ReceiptData previous = cashSale();
        // init() empties the station before each data row, so the old member has to be written
        // inside the test for leftovers to be possible.
        previous.memberCardBox = QStringLiteral("OLD");
        previous.memberRows = {ReceiptMember{QStringLiteral("OLD"), QStringLiteral("旧"), {}, {}, {}}};
        Write_Receipt_Files(previous, station());

        ReceiptData d = cashSale();
        d.memberCardBox = cardBox;
        d.points = money("12");
        d.storedValue = money("10");
        const ReceiptMember member{QStringLiteral("M001"), QStringLiteral("张三"), money("100"), money("57"),
                                   money("3")};
        for (int i = 0; i < rows; ++i)
            d.memberRows << member;
        Write_Receipt_Files(d, station());
        const IniFile ini(ReceiptFiles(m_station->paths).textPath());
        auto key = [&](const char* k) {
            return ini.readString(QStringLiteral("Text"), QString::fromLatin1(k));
        };
        // The last key is asked for as "Available Times" but stored as "Available times"; the ini
        // lookup ignores case.
        const QStringList values = {key("Member Card Id"), key("Member Name"),  key("Current Points"),
                                    key("Total Points"),   key("Card Balance"), key("Available Times")};
        // The member row holds the figures from before the sale: 100 points + 12 earned = 112.00,
        // and a balance of 57 - 10 stored value spent = 47.00. The number of uses is passed on
        // unchanged.
        const QStringList expected =
            printed ? QStringList{QStringLiteral("M001"),   QStringLiteral("张三"),  QStringLiteral("12.00"),
                                  QStringLiteral("112.00"), QStringLiteral("47.00"), QStringLiteral("3.00")}
                    : QStringList(6, QString());
        QCOMPARE(values, expected);
    }

    void itemLineNumbersAndValues() {
        ReceiptData d = cashSale();
        d.lines.clear();
        for (int i = 0; i < 12; ++i)
            d.lines << line(QStringLiteral("品%1").arg(i + 1), "1", "1");
        // "!" parts the fields, so one inside a name is written as the full-width "！"; otherwise
        // the fields after it would shift by one.
        d.lines[0].PIN_MING = QStringLiteral("买一送一!限时");
        // CR and LF each become a space, which keeps the item on one line and explains the two
        // spaces in the expected text.
        d.lines[0].BEI_ZHU = QStringLiteral("两行\r\n备注");
        // The rate is written with its full digits, unlike the total rate in the ini file, which
        // is rounded to a whole number.
        d.lines[0].ZHE_KOU_LV = 85.7142857142857;
        Write_Receipt_Files(d, station());
        const QStringList lines =
            readText(ReceiptFiles(m_station->paths).itemsPath()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 13);  // twelve lines and the end of the last
        QCOMPARE(
            lines[0],
            QStringLiteral("买一送一！限时!1.00!1.00!1.00!1.00!85.7142857142857!0.00!个!!两行  备注!690! 1"));
        // Field 11 is the line number: " 5" is padded to two characters, while "12" fills them.
        QCOMPARE(lines[4].split(u'!').at(11), QStringLiteral(" 5"));
        QCOMPARE(lines[11].split(u'!').at(11), QStringLiteral("12"));
        // Still twelve fields, although the name was given with a "!" in it.
        QCOMPARE(lines[0].split(u'!').size(), 12);
    }

    // The note is in the ini file before the sale is written. Write_Receipt_Files replaces the
    // sale's keys but must keep this one, or the formatter would find no note to print.
    void receiptNoteIsKept() {
        IniFile note(ReceiptFiles(m_station->paths).textPath());
        QVERIFY(note.writeString(QStringLiteral("Text"), QStringLiteral("ReceiptNote"),
                                 QStringLiteral("送货上门")));
        m_station->settings.Receipt_Template = QStringLiteral("备注:[小票备注]");
        QCOMPARE(Write_Receipt_Files(cashSale(), station()), QStringLiteral("备注:送货上门\r\n"));
    }

    // A sale with business type 1 gives an empty text and creates neither file. The station is
    // new, so a file found here could only come from this call.
    void memberRechargeWritesNothing() {
        ReceiptData d = cashSale();
        d.businessType = 1;
        QCOMPARE(Write_Receipt_Files(d, station()), QString());
        const ReceiptFiles files(m_station->paths);
        QVERIFY(!QFile::exists(files.itemsPath()));
        QVERIFY(!QFile::exists(files.textPath()));
    }

    void unwritableFolderIsReported() {
        // A file where the receipts folder should be: nothing can be written there.
        writeText(m_station->paths.path(QStringLiteral("receipts")), QStringLiteral("x"));
        QString error;
        // The failure shows in two ways: the returned text is empty, and the message starts with
        // the fixed words checked below.
        QCOMPARE(Write_Receipt_Files(cashSale(), station(), &error), QString());
        QVERIFY(error.startsWith(QStringLiteral("无法写入小票文件")));
    }

    void removeTransferFilesKeepsLastReceipt() {
        const ReceiptFiles files(m_station->paths);
        Write_Receipt_Files(cashSale(), station());
        // The delivery file is written by hand here, so that all three transfer files exist before
        // they are removed.
        writeText(files.shippingPath(), QStringLiteral("[Shipping]\r\nName=李四\r\n"));
        QVERIFY(files.writeLastReceipt(QStringLiteral("x")));
        files.removeTransferFiles();
        QVERIFY(!QFile::exists(files.itemsPath()));
        QVERIFY(!QFile::exists(files.textPath()));
        QVERIFY(!QFile::exists(files.shippingPath()));
        // The last receipt must stay after the transfer files are gone.
        QVERIFY(QFile::exists(files.lastReceiptPath()));
    }

private:
    ReceiptStation station() const { return m_station->station(); }

    // Replaced by init() for each run; destroying the old station also deletes its temporary
    // folder.
    std::unique_ptr<TempStation> m_station;
};

QTEST_GUILESS_MAIN(ReceiptWriterTest)
#include "receipt_writer_test.moc"
