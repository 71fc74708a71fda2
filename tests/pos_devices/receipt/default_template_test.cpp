/*
 * Checks the receipt template from the source tree's resources folder by searching its text and by
 * rendering it. init() builds a new temporary station for each run and loads the template through
 * POS_SOURCE_DIR, so that variable must point at the source tree. The rendering test first writes
 * the delivery and note files for the member case, because Write_Receipt_Files takes those values
 * from the station's folder and not from ReceiptData. It then splits the returned text at CR LF
 * and measures each line in printer columns.
 */
#include "ReceiptTestSupport.h"
#include "core/base/IniFile.h"
#include "core/base/StationSettings.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptWriter.h"

#include <QTest>

using namespace ReceiptTest;

namespace {

// Columns a line takes on a receipt printer: Chinese characters and full-width marks take two.
int printedWidth(const QString& line) {
    int width = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // The ranges are tested per UTF-16 unit: "3.红富士苹果" is two narrow units and five wide ones,
        // 12 columns. A character outside the basic plane is a pair of surrogates, each counted as
        // 1, so it also comes to 2.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

// The price fills both the selling and the original price, so the line carries no discount of its
// own. The amount is passed in, not computed, so callers keep it equal to price times quantity, as
// in 12.8 x 1.25 = 16.
ReceiptLine item(const QString& name, const QString& spec, const char* price, const char* qty,
                 const char* amount) {
    ReceiptLine l;
    l.PIN_MING = name;
    l.GUI_GE = spec;
    l.DAN_WEI = QStringLiteral("瓶");
    l.SHOU_JIA = money(price);
    l.YUAN_JIA = money(price);
    l.SHU_LIANG = money(qty);
    l.SHI_SHOU_JIN_E = money(amount);
    return l;
}

// The totals are typed in by hand and must follow the lines: 6 + 6 + 16 = 28, quantity 2 + 3 +
// 1.25 = 6.25, and 30 in cash leaves 2 in change.
ReceiptData sale() {
    ReceiptData d;
    d.receiptNumber = 10025;
    d.saleTime = QDateTime(QDate(2024, 5, 15), QTime(14, 3, 9));
    d.cashier = QStringLiteral("admin");
    d.lines = {item(QStringLiteral("可口可乐"), QStringLiteral("500ml"), "3", "2", "6"),
               item(QStringLiteral("农夫山泉"), QStringLiteral("550ml"), "2", "3", "6"),
               item(QStringLiteral("红富士苹果"), QString(), "12.8", "1.25", "16")};
    d.subtotal = money("28");
    d.discountRate = money("100");
    d.total = money("28");
    d.quantity = money("6.25");
    d.payable = money("28");
    d.cash = money("30");
    d.change = money("2");
    return d;
}

// A member's sale on credit and stored value, with a delivery and a note.
ReceiptData memberSale() {
    ReceiptData d = sale();
    d.salesman = QStringLiteral("S01");
    d.discountRate = money("95");
    d.total = money("26.6");
    d.payable = money("26.6");
    d.shipping = money("5");
    d.cash = money("10");
    d.storedValue = money("6.6");
    // Negative change stands for what the customer still owes: 28 at 95 percent is 26.6, and 10 in
    // cash plus 6.6 stored value leaves 10 unpaid. The test expects it printed as a debt of
    // -10.00.
    d.change = money("-10");
    d.points = money("26");
    d.memberCardBox = QStringLiteral("M0001");
    d.memberRows = {ReceiptMember{QStringLiteral("M0001"), QStringLiteral("张三"), money("100"), money("50"),
                                  money("3")}};
    return d;
}

}  // namespace

class DefaultTemplateTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so the files written for the
    // member's sale never reach another run.
    void init() {
        m_station = std::make_unique<TempStation>();
        m_station->settings.Receipt_Title = QStringLiteral("[店铺名称]");
        m_station->settings.Receipt_Message = QStringLiteral("谢谢惠顾，欢迎再次光临！");
        m_station->settings.Receipt_Template = readText(qEnvironmentVariable("POS_SOURCE_DIR") +
                                                        QStringLiteral("/resources/receipt_template.txt"));
    }

    // Looks only for the presence of each placeholder, not its place or result; a failure prints
    // the one that is missing.
    void usesEveryPlaceholderGroup() {
        const QString& t = m_station->settings.Receipt_Template;
        const char* groups[] = {"[小票标题]", "[单号]", "[日期]",     "[时间]",     "[星期]",    "[收银员]",
                                "[销售员]",   "[序号]", "[品名]",     "[数量]",     "[单价]",    "[金额]",
                                "[件数]",     "[小计]", "[总折扣]",   "[消费税]",   "[运费]",    "[合计]",
                                "[大写金额]", "[应收]", "[现金]",     "[信用卡]",   "[会员卡]",  "[实收]",
                                "[找零]",     "[欠款]", "[会员卡号]", "[本次积分]", "[卡余额]",  "[可用次数]",
                                "[收货人]",   "[地址]", "[运送单号]", "[小票备注]", "[附加文本]"};
        for (const char* g : groups)
            QVERIFY2(t.contains(QString::fromUtf8(g)), g);
    }

    // Rendered for a plain cash sale and for a member's sale with delivery: every line fits
    // a 58 mm roll (32 columns; an 80 mm roll takes 42 or 48), nothing is left unreplaced
    // and no two separator lines stand together.
    void fitsNarrowRoll_data() {
        QTest::addColumn<bool>("member");
        QTest::newRow("cash sale") << false;
        QTest::newRow("member sale with delivery") << true;
    }
    void fitsNarrowRoll() {
        QFETCH(bool, member);
        const ReceiptFiles files(m_station->paths);
        if (member) {
            IniFile ship(files.shippingPath());
            ship.setCacheUpdates(true);
            const char* values[][2] = {
                {"Name", "李四"},           {"Address", "人民路1号"}, {"Address1", "3单元"},
                {"State", "广东"},          {"City", "深圳"},         {"Zip", "518000"},
                {"Phone", "13800138000"},   {"SendCompany", "顺丰"},  {"SendPo", "SF001"},
                {"SendDate", "2024-05-16"}, {"SendAmount", "5.00"}};
            for (const auto& v : values)
                ship.writeString(QStringLiteral("Shipping"), QString::fromUtf8(v[0]),
                                 QString::fromUtf8(v[1]));
            // With updates cached, the values go to disk together here, and this has to happen
            // before the receipt is rendered.
            QVERIFY(ship.save());
            IniFile note(files.textPath());
            note.writeString(QStringLiteral("Text"), QStringLiteral("ReceiptNote"),
                             QStringLiteral("下午送货"));
        }
        const QString text = Write_Receipt_Files(member ? memberSale() : sale(), station());
        qInfo().noquote() << "\n" << text;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Keeps the loop below from passing on nothing: an empty receipt would split into a single
        // empty line, which meets all the checks on width and brackets.
        QVERIFY(lines.size() > 15);
        bool separatorAbove = false;
        for (const QString& l : lines) {
            QVERIFY2(printedWidth(l) <= 32, qPrintable(l));
            // Placeholders are written in square brackets and none of the sample values has one,
            // so a bracket here is a placeholder that was not replaced.
            QVERIFY2(!l.contains(u'['), qPrintable(l));
            const bool separator = l.startsWith(QStringLiteral("----"));
            QVERIFY2(!(separator && separatorAbove), "two separator lines together");
            separatorAbove = separator;
        }
        QVERIFY(text.contains(QStringLiteral("3.红富士苹果")));
        QCOMPARE(text.contains(QStringLiteral("会员:M0001 张三")), member);
        QCOMPARE(text.contains(QStringLiteral("收货人:李四")), member);
        QCOMPARE(text.contains(QStringLiteral("欠款:-10.00")), member);
        // Neither sale pays by credit card, so the label must go along with its zero amount. In
        // the same way the country label must be absent, as no country is among the delivery
        // values.
        QVERIFY(!text.contains(QStringLiteral("信用卡")));
        QVERIFY(!text.contains(QStringLiteral("国家")));
    }

private:
    ReceiptStation station() const { return m_station->station(); }

    std::unique_ptr<TempStation> m_station;
};

QTEST_GUILESS_MAIN(DefaultTemplateTest)
#include "default_template_test.moc"
