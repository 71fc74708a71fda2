/*
 * Checks the report pages from end to end: filter inputs become a statement, the statement becomes
 * rows, and the rows become totals, a status line and report memos. A small fixture database gives
 * results that are written out by hand. A second database with several hundred generated rows is
 * built on first use, and there the page's own reader is compared with the statement run directly.
 * Most checks are tables of cases, filled by a data slot and run by the slot of the same name. The
 * tests share both databases and only read them, so their order does not matter.
 */
#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/Transaction.h"
#include "statistics/reports/ReportFixture.h"
#include "statistics/reports/logic/PagePortions.h"
#include "statistics/reports/logic/ReportPages.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportPages;

// FilterValues is a column of several case tables, and Qt Test passes such values through the
// metatype system. The macro must stand at global scope, so it cannot move into the namespace
// below.
Q_DECLARE_METATYPE(ReportPages::FilterValues)

namespace {

// Both days belong to the range, since the statements compare with >= and <=. The generated lines
// fall in May or June, so this range leaves the May ones out.
const QDate June1(2024, 6, 1);
const QDate June30(2024, 6, 30);

// The inputs as a page shows them first: every filter at its all entry, sort and kind at
// entry 0, "所有" rows, this month.
FilterValues defaults(int page, QHash<QString, QString> texts = {}, QHash<QString, int> indexes = {}) {
    FilterValues v;
    // What the caller passes wins and only the gaps are filled. With {ComboBox_Order_By1: 1} that
    // input keeps index 1, while the page's other inputs get index 0 and their all text.
    for (const Input& i : Pages().at(page).inputs) {
        if (!texts.contains(i.name))
            texts.insert(i.name, i.kind == Input::Kind::Count ? u"所有"_s : i.allEntry);
        if (!indexes.contains(i.name))
            indexes.insert(i.name, 0);
    }
    v.texts = texts;
    v.indexes = indexes;
    // The dates are set for every page, also for members and stock, whose statements have no date
    // condition and so do not use them.
    v.min = June1;
    v.max = June30;
    return v;
}

// A dataset over read rows, to reuse the page functions that take one.
class Rows : public Dataset {
public:
    // Takes the rows by value and keeps them, so a Rows can be built straight from a temporary
    // result and returned from a function.
    explicit Rows(TableQuery::ReadRows r) : m_r(std::move(r)) {}
    int fieldCount() const override { return int(m_r.fields.size()); }
    FieldDef field(int i) const override { return m_r.fields.at(i); }
    int rowCount() const override { return int(m_r.rows.size()); }
    QVariant value(int row, int f) const override { return m_r.rows.at(row).at(f); }
    // Nothing is added: the rows stay as they were read.
    QString appendRow(const QVector<QVariant>&) override { return {}; }

private:
    TableQuery::ReadRows m_r;
};

// Turns one value into the text the expected tables are written in: money with two decimals, a
// date as month and day (2024-06-03 becomes 06-03), anything else as its plain text. Differences
// smaller than a cent may not show here, so the stock test also compares four decimals.
QString cell(const Dataset& rows, int r, const QString& field) {
    const int f = rows.fieldIndex(field);
    const QVariant v = rows.value(r, f);
    // NULL becomes a dash so that it stays apart from an empty text. The expected rows rely on
    // this: "X1|abc||1.00" has an empty size and "X1|abc|-|1.00" has none, and they are two
    // groups.
    if (!v.isValid() || v.isNull())
        return u"-"_s;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toString(2);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(u"MM-dd"_s);
    return v.toString();
}

// Gives one text per row with the cells in the order of the given fields, so a test can name just
// the columns it cares about and compare whole lists, row order included.
QStringList table(const Dataset& rows, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells << cell(rows, r, f);
        out << cells.join(u'|');
    }
    return out;
}

// The sums come in the page's own order, not in that of the fields a test lists. For Top_Employees
// 0.80 stands first and the quantity 11.00 second.
QStringList totals(int page, const Dataset& rows) {
    QStringList out;
    for (const Money& m : Page_Totals(Pages().at(page), rows))
        out << m.toString(2);
    return out;
}

// Lines whose attributes repeat across items, differ only by trailing blanks, are NULL or
// empty, or are longer than the short grouping; amounts in cents so sums rarely tie.
void addManyLines(Database& db) {
    const QStringList names{u"可乐"_s, u"可乐 "_s, u"薯片"_s, QString::fromUtf16(ReportFixture::Long_Name),
                            u""_s};
    const QStringList shops{u"一号店"_s, u"二号店"_s};
    // Salesmen as the engine compares them: a trailing blank, another case, none, empty, long.
    const QVariantList salesmen{u"s01"_s, u"s01 "_s,
                                u"S01"_s, QVariant(QMetaType(QMetaType::QString)),
                                u""_s,    QString(u"导购"_s.repeated(20))};
    // A fixed seed gives the same rows on each run. The arithmetic wraps at 32 bits, which is well
    // defined for an unsigned type, and the upper bits are used because the low bits of such a
    // generator repeat quickly. An added, removed or moved call to next shifts all data after it,
    // and may bring ties into the cases that expect an exact order.
    quint32 seed = 7;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    runPosting(db, [&] {
        // The lines carry no receipt number: one receipt, worked out once at the end rather than
        // after each of its 400 lines.
        ReceiptSummary::Note_Only(db);
        for (int i = 0; i < 400; ++i) {
            // The amount runs from -3000 to 16999 and the quantity below takes its sign: -1 to -3
            // for a negative amount, otherwise 1 to 3. The negative ones are the lines the returns
            // page selects with SHU_LIANG<0.
            const int amount = int(next(20000)) - 3000;
            // The bound in next(5) is the length of names, as next(6) is that of salesmen and
            // next(4) that of members further down. A list that changes length needs its bound
            // changed too. An empty name is one of the five, so both NULL and empty names occur.
            const QVariant name =
                next(9) == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(names.at(next(5)));
            const QVariant size = next(4) == 0 ? QVariant(QMetaType(QMetaType::QString))
                                               : QVariant(QString(u"规格"_s + QString::number(next(3))));
            // Four barcodes, few names and few sizes over 400 lines make groups of several lines.
            // Days stop at 28, which is valid in both months. YUN_FEI is NULL unless next(3) gives
            // 0, so sums over partly NULL columns are covered.
            db.exec(
                u"INSERT INTO XIAO_SHOU_BIAO (ID, ID1, TIAO_MA, PIN_MING, GUI_GE, LEI_BIE, SHU_LIANG, "
                u"SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, LI_RUN_JIN_E, YUN_FEI, GONG_SI_MING_CHENG, RI_QI, "
                u"XIAO_SHOU_YUAN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {1000 + i, int(next(6)), QString(u"69"_s + QString::number(next(4))), name, size,
                 next(2) ? u"零食"_s : u"饮料"_s, amount < 0 ? -1 - int(next(3)) : 1 + int(next(3)),
                 moneyValue(Money::fromRaw(amount * 100 + int(next(100)))),
                 moneyValue(Money::fromRaw(int(next(500000)))),
                 moneyValue(Money::fromRaw(int(next(900000)) - 300000)),
                 next(3) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(moneyValue(Money::fromUnits(1))),
                 shops.at(next(2)), QDate(2024, next(2) ? 6 : 5, 1 + int(next(28))), salesmen.at(next(6))});
        }
        ReceiptSummary::Refresh_Noted(db);
        // Items with ids far apart, some above the id generator's value, read in parts of the ids.
        for (int i = 0; i < 40; ++i)
            db.exec(
                u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, KU_CUN_SHU_LIANG, "
                u"LING_SHOU_JIA, "
                u"HUI_YUAN_JIA, JIN_JIA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {10 + i * 2500, QString(u"69"_s + QString::number(i)), names.at(next(5)),
                 next(2) ? u"零食"_s : u"饮料"_s, int(next(50)) - 10,
                 moneyValue(Money::fromRaw(int(next(90000)))),
                 next(4) ? QVariant(moneyValue(Money::fromRaw(int(next(90000)))))
                         : QVariant(QMetaType(QMetaType::Double)),
                 moneyValue(Money::fromRaw(int(next(90000))))});
        // Stocks of three decimals whose values fall on half a ten-thousandth (0.015 x 44.45 =
        // 0.66675), which the engine rounds away from zero; one negative, one without member price.
        const struct {
            // Kept as text because a double cannot hold 0.015 or 44.45 exactly, and the product
            // would then no longer lie on the half. The other two products are -0.017 x 22.25 =
            // -0.37825 and 0.019 x 123.45 = 2.34555.
            const char* stock;
            const char* price;
            bool memberPrice;
        } halves[] = {{"0.015", "44.45", true}, {"-0.017", "22.25", false}, {"0.019", "123.45", true}};
        // The one price goes into the retail, cost and, unless memberPrice is false, member
        // columns, so the profit of these items is 0. Their category is fixed to 零食 so that the
        // cases filtered by that category contain them too.
        for (int i = 0; i < 3; ++i)
            db.exec(
                u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, KU_CUN_SHU_LIANG, "
                u"LING_SHOU_JIA, "
                u"HUI_YUAN_JIA, JIN_JIA) VALUES (?, ?, ?, '零食', ?, ?, ?, ?)"_s,
                {120000 + i, QString(u"HALF"_s + QString::number(i)), names.at(i),
                 moneyValue(*Money::parse(QString::fromLatin1(halves[i].stock))),
                 moneyValue(*Money::parse(QString::fromLatin1(halves[i].price))),
                 halves[i].memberPrice
                     ? QVariant(moneyValue(*Money::parse(QString::fromLatin1(halves[i].price))))
                     : QVariant(QMetaType(QMetaType::Double)),
                 moneyValue(*Money::parse(QString::fromLatin1(halves[i].price)))});
        // Item ids run from 10 to 97510 in steps of 2500, then from 120000 to 120002. From 60010
        // on they lie above this value, so a reader that took the generator for the highest id
        // would lose 19 items.
        db.exec(u"SET GENERATOR S_SHANG_PIN_BIAO_ID TO 60000"_s);
        // Members whose card, name, sex and level repeat, differ by a trailing blank or are long.
        const QVariantList members{u"张三"_s, u"张三 "_s, QString(u"欧阳"_s.repeated(10)),
                                   QVariant(QMetaType(QMetaType::QString))};
        // Five cards, four names, two sexes and one level allow at most 40 different groups, so 60
        // members are sure to give groups of more than one row.
        for (int i = 0; i < 60; ++i)
            db.exec(
                u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, LEI_XING, XIAO_FEI_CI_SHU, "
                u"XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {100 + i, QString(u"V"_s + QString::number(next(5))), members.at(next(4)),
                 next(2) ? u"男"_s : u"女"_s, u"金卡"_s, int(next(9)),
                 moneyValue(Money::fromRaw(int(next(90000)))), moneyValue(Money::fromRaw(int(next(900000)))),
                 int(next(500))});
    });
}

}  // namespace

// Qt Test calls initTestCase before the other slots and cleanupTestCase after them. A slot ending
// in _data fills the case table of the slot whose name it extends, so the two must be renamed
// together.
class ReportPagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void statements_data();
    void statements();
    void countThatIsNoNumberNeverReachesTheStatement();
    void pageRows_data();
    void pageRows();
    void narrowGroupingGivesTheStatementsRows_data();
    void narrowGroupingGivesTheStatementsRows();
    void statusLineAndMemos();
    void idRangeStatement_data();
    void idRangeStatement();
    void windowedStockGivesTheStatementsRows_data();
    void windowedStockGivesTheStatementsRows();

private:
    // Reads from the small fixture only. The tests on the many lines call many() and the page
    // functions themselves.
    Rows run(int page, const FilterValues& values);
    Database& many();

    // The fixture, which no test changes; and a copy with many more lines.
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TestDb> m_many;
};

void ReportPagesTest::initTestCase() {
    m_t = std::make_unique<TestDb>();
    ReportFixture::addAll(m_t->db());
}

// m_many is empty if no test asked for it, and resetting an empty pointer does nothing.
void ReportPagesTest::cleanupTestCase() {
    m_many.reset();
    m_t.reset();
}

// Builds the large database on the first call and returns the same one afterwards, so a run
// limited to other tests does not pay for it. The reference holds until cleanupTestCase. Since
// later cases read the same data, no caller may change it.
Database& ReportPagesTest::many() {
    if (!m_many) {
        m_many = std::make_unique<TestDb>();
        ReportFixture::addLines(m_many->db());
        addManyLines(m_many->db());
    }
    return m_many->db();
}

// Takes the same path as a page: values to statement, then statement and sort key to the reader.
// The key goes along separately because Page_Rows takes it as its own argument.
Rows ReportPagesTest::run(int page, const FilterValues& values) {
    const Page& p = Pages().at(page);
    const SearchClauses::Statement s = Page_Statement(p, values);
    // QVERIFY returns without a value and so cannot be used in a function that returns Rows. A
    // refused statement here means a badly written case, and it ends the whole run.
    if (!s.ok())
        qFatal("statement refused: %s", qPrintable(s.error));
    return Rows(Page_Rows(m_t->db(), p, s, Sort_Key(p, values)));
}

// The expected SQL is compared character by character, so uneven blanks such as those in "AS
// TAX_VALUE1," and "SUM(TAX_VALUE3)AS" are part of it. The last column lists the parameter names
// in the order in which the conditions use them.
void ReportPagesTest::statements_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<FilterValues>("values");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");

    const QString topSelect =
        u"TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI,SUM(SHU_"
        u"LIANG) AS SHU_LIANG,"
        u"SUM(SHI_SHOU_JIN_E) AS JIN_E,SUM(CHENG_BEN_JIN_E)AS CHENG_BEN,SUM(LI_RUN_JIN_E)AS "
        u"LI_RUN,SUM(YUN_FEI)AS YUN_FEI,SUM(TAX_VALUE1) AS TAX_VALUE1,"
        u"SUM(TAX_VALUE2) AS TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3 FROM XIAO_SHOU_BIAO "_s;
    // The eleven grouped columns are the ones topSelect reads without SUM, and the two lists have
    // to stay the same, since SQL rejects a plain column that is not grouped. The text ends at
    // "order by " so that each case adds its own key.
    const QString topGroup =
        u"GROUP BY TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI order by "_s;
    const QStringList dates{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s};
    // Category and shop stand at their all entries and add no condition. Two blanks before the
    // closing bracket are what is left of them, and neither appears among the names.
    QTest::newRow("top sales at first show")
        << int(Top_Sale_Items) << defaults(Top_Sale_Items)
        << u"select "_s + topSelect + u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI  ) "_s + topGroup +
               u"SHU_LIANG DESC"_s
        << dates;
    // Returns sort ascending because their sums are negative: -11.00 comes before -5.00, so the
    // largest return is on top. The count is written into the text as "First 20", not bound, which
    // is why only three names are expected.
    QTest::newRow("top returns, a category, 20 rows by amount")
        << int(Top_Return_Items)
        << defaults(Top_Return_Items,
                    {{u"ComboBox_Category1"_s, u"饮料"_s}, {u"ComboBox_Record_Count1"_s, u"20"_s}},
                    {{u"ComboBox_Order_By1"_s, 1}})
        << u"select First 20 "_s + topSelect +
               u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND LEI_BIE=:LEI_BIE  AND SHU_LIANG<0) "_s +
               topGroup + u"JIN_E ASC"_s
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"LEI_BIE"_s};
    const QString members =
        u"KA_HAO,XING_MING,XING_BIE,LEI_XING,SUM(XIAO_FEI_CI_SHU)AS CI_SHU,SUM(XIAO_FEI_SHU_LIANG) AS "
        u"SHU_LIANG,SUM(XIAO_FEI_JIN_E)AS JIN_E,"
        u"SUM(JI_FEN)AS JI_FEN FROM HUI_YUAN_BIAO "_s;
    // This page has no date condition, so with the sex at its all entry no condition remains and
    // the word WHERE is dropped altogether.
    QTest::newRow("members: no WHERE, three blanks before GROUP BY")
        << int(Top_Members) << defaults(Top_Members)
        << u"select "_s + members + u"  GROUP BY KA_HAO,XING_MING,XING_BIE,LEI_XING order by JIN_E DESC"_s
        << QStringList();
    QTest::newRow("members: a sex and ten rows")
        << int(Top_Members)
        << defaults(Top_Members, {{u"ComboBox_Sex"_s, u"女"_s}, {u"ComboBox_Record_Count2"_s, u"10"_s}},
                    {{u"ComboBox_Order_By2"_s, 3}})
        << u"select First 10 "_s + members +
               u" WHERE (XING_BIE=:XING_BIE ) GROUP BY KA_HAO,XING_MING,XING_BIE,LEI_XING order by JI_FEN DESC"_s
        << QStringList{u"XING_BIE"_s};
    // With both filters set no blanks are left before the bracket. The salesman comes before the
    // shop in the text and therefore in the names too.
    QTest::newRow("employees: a salesman and a shop")
        << int(Top_Employees)
        << defaults(Top_Employees,
                    {{u"ComboBox_Salesman"_s, u"S1"_s}, {u"ComboBox_Company_Name4"_s, u"一号店"_s}})
        << u"select XIAO_SHOU_YUAN,SUM(SHI_SHOU_JIN_E)AS JIN_E,SUM(SHU_LIANG) AS "
           u"SHU_LIANG,SUM(CHENG_BEN_JIN_E)AS CHENG_BEN,"
           u"SUM(LI_RUN_JIN_E) AS LI_RUN,SUM(TAX_VALUE1)AS TAX_VALUE1,SUM(TAX_VALUE2)AS "
           u"TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3"
           u" FROM XIAO_SHOU_BIAO  WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND "
           u"XIAO_SHOU_YUAN=:XIAO_SHOU_YUAN "
           u"AND GONG_SI_MING_CHENG=:GONG_SI_MING_CHENG) GROUP BY XIAO_SHOU_YUAN order by JIN_E DESC"_s
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"XIAO_SHOU_YUAN"_s, u"GONG_SI_MING_CHENG"_s};
    // The case expression keeps a day whose amount sums to 0 from dividing by zero and gives it
    // rate 0. Otherwise the rate is profit by amount in percent: 5.00 / 15.00 gives 33.33. For a
    // day of returns -0.50 / -2.50 gives a positive 20.00.
    QTest::newRow("profits: the hidden sort changes nothing")
        << int(Profits) << defaults(Profits, {}, {{u"ComboBox_Order_By4"_s, 2}})
        << u"select RI_QI,SUM(SHU_LIANG) AS SHU_LIANG,"
           u"SUM(SHI_SHOU_JIN_E) AS JIN_E,SUM(CHENG_BEN_JIN_E)AS CHENG_BEN,SUM(TI_CHENG_JIN_E)AS "
           u"TI_CHENG,SUM(LI_RUN_JIN_E)AS LI_RUN,"
           u"case when sum(SHI_SHOU_JIN_E) <> 0 then sum(LI_RUN_JIN_E) / sum(SHI_SHOU_JIN_E)*100 else 0 end "
           u"AS LI_RUN_LV,SUM(TAX_VALUE1) AS TAX_VALUE1,"
           u"SUM(TAX_VALUE2) AS TAX_VALUE2,SUM(TAX_VALUE3)AS TAX_VALUE3 FROM XIAO_SHOU_BIAO "
           u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI  ) GROUP BY RI_QI order by RI_QI"_s
        << dates;
    // XIAN_JIN and YING_SHOU are the same expression, cash less change, so the two columns agree
    // in every row of this page.
    const QString incomes =
        u"select RI_QI,SUM(XIAN_JIN_JIN_E-ZHAO_LING_JIN_E)AS XIAN_JIN,SUM(ZHI_PIAO_JIN_E)AS ZHI_PIAO,"
        u"SUM(JIE_JI_KA_JIN_E)AS JIE_JI_KA,SUM(LI_PIN_KA_JIN_E)AS LI_PIN_KA,SUM(DIAN_ZI_ZHANG_HU_JIN_E)AS "
        u"DIAN_ZI_ZHANG_HU "
        u",sum(SHI_SHOU_JIN_E)AS SHI_SHOU ,SUM(ZHAO_LING_JIN_E)AS "
        u"ZHAO_LING,SUM(XIAN_JIN_JIN_E-ZHAO_LING_JIN_E) AS YING_SHOU,"
        u"SUM(CHU_ZHI_KA_JIN_E)AS CHU_ZHI_KA, SUM(XIN_YONG_KA_JIN_E)AS XIN_YONG_KA FROM ZHI_FU_BIAO "_s;
    // The entry of ComboBox_Category4 is one above the stored YE_WU_LEI_XING: entry 1 asks for 0
    // and entry 2 for 1, while entry 0 adds no condition.
    QTest::newRow("incomes: sales of one cashier")
        << int(Incomes)
        << defaults(Incomes, {{u"ComboBox_Cashier"_s, u"C1"_s}}, {{u"ComboBox_Category4"_s, 1}})
        << incomes +
               u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI AND SHOU_YIN_YUAN=:SHOU_YIN_YUAN  AND "
               u"YE_WU_LEI_XING=0) "
               u"GROUP BY RI_QI order by RI_QI"_s
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"SHOU_YIN_YUAN"_s};
    // The second condition stands after the closing bracket but is joined by AND, so both must
    // hold. It drops the top-ups that carry a stored value amount.
    QTest::newRow("incomes: member top-ups")
        << int(Incomes) << defaults(Incomes, {}, {{u"ComboBox_Category4"_s, 2}})
        << incomes +
               u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI   AND YE_WU_LEI_XING=1)AND "
               u"CHU_ZHI_KA_JIN_E=0 "
               u"GROUP BY RI_QI order by RI_QI"_s
        << dates;
    // One row per item with no grouping. The engine works out the values, so a NULL price makes
    // its product NULL, and a NULL cost also makes the profit NULL.
    const QString stock =
        u"TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,GONG_YING_SHANG,HUO_HAO,PIN_PAI,YAN_SE,CHI_MA,CAI_ZHI,CHAN_"
        u"DI,KU_CUN_SHU_LIANG,"
        u"(KU_CUN_SHU_LIANG*LING_SHOU_JIA) AS KU_CUN_JIN_E,(KU_CUN_SHU_LIANG*HUI_YUAN_JIA) AS "
        u"HUI_YUAN_JIA_JIN_E,(KU_CUN_SHU_LIANG*JIN_JIA) AS "
        u"KU_CUN_CHENG_BEN,(KU_CUN_SHU_LIANG*LING_SHOU_JIA-KU_CUN_SHU_LIANG*JIN_JIA)AS KU_CUN_LI_RUN"
        u" FROM SHANG_PIN_BIAO "_s;
    QTest::newRow("stock: no WHERE, three blanks before order by")
        << int(Inventorys) << defaults(Inventorys) << u"select "_s + stock + u"  order by ID ASC"_s
        << QStringList();
    QTest::newRow("stock: a category, ten rows by value")
        << int(Inventorys)
        << defaults(Inventorys,
                    {{u"ComboBox_Category5"_s, u"零食"_s}, {u"ComboBox_Record_Count6"_s, u"10"_s}},
                    {{u"ComboBox_Order_By6"_s, 2}})
        << u"select First 10 "_s + stock + u" WHERE (LEI_BIE=:LEI_BIE) order by KU_CUN_JIN_E DESC"_s
        << QStringList{u"LEI_BIE"_s};
}

void ReportPagesTest::statements() {
    QFETCH(int, page);
    QFETCH(FilterValues, values);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    const SearchClauses::Statement s = Page_Statement(Pages().at(page), values);
    // Checked before the text, because a refused statement carries an error and an empty sql, and
    // comparing that would hide the reason.
    QVERIFY(s.ok());
    QCOMPARE(s.sql, sql);
    QCOMPARE(s.names, names);
    // Every statement runs on the database as built.
    TableQuery::Read_Rows(m_t->db(), s.sql, s.values);
}

// The count is the one input that goes into the SQL as text, so it must be a whole number. "5 *"
// begins with a number and is still refused, and the refusal covers the whole statement instead of
// just leaving the count out.
void ReportPagesTest::countThatIsNoNumberNeverReachesTheStatement() {
    const SearchClauses::Statement s = Page_Statement(
        Pages().at(Inventorys), defaults(Inventorys, {{u"ComboBox_Record_Count6"_s, u"5 *"_s}}));
    QVERIFY(!s.ok());
    QVERIFY(s.sql.isEmpty());
    QCOMPARE(s.error, SearchClauses::Count_Not_Whole);
}

void ReportPagesTest::pageRows_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<FilterValues>("values");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("sums");

    const QStringList items{u"TIAO_MA"_s, u"PIN_MING"_s,  u"GUI_GE"_s, u"SHU_LIANG"_s,
                            u"JIN_E"_s,   u"CHENG_BEN"_s, u"LI_RUN"_s};
    const QString longName = QString::fromUtf16(ReportFixture::Long_Name);
    // Net of returns; the renamed item forms a second row, the two items with the same
    // attributes one (a trailing blank does not count); NULL and empty sizes differ.
    QTest::newRow("top sales by amount")
        << int(Top_Sale_Items) << defaults(Top_Sale_Items, {}, {{u"ComboBox_Order_By"_s, 1}}) << items
        << QStringList{u"6904|"_s + longName + u"|盒|1.00|20.00|12.00|8.00"_s,
                       u"6902|薯片|袋|3.00|15.00|9.00|6.00"_s,
                       u"6901|可乐|瓶|3.00|9.00|6.00|3.00"_s,
                       u"6901|可口可乐|瓶|1.00|3.50|2.00|1.50"_s,
                       u"X1|abc||1.00|2.00|1.00|1.00"_s,
                       u"X1|abc|-|1.00|1.00|0.50|0.50"_s,
                       u"6906|赠品|个|1.00|0.00|1.00|-1.00"_s}
        << QStringList{u"11.00"_s, u"50.50"_s, u"31.50"_s, u"19.00"_s, u"0.80"_s, u"0.00"_s};
    // The totals add up the rows read, not all rows that match the filters: 1.00 + 3.00 = 4.00 and
    // 20.00 + 15.00 = 35.00 for the two rows kept.
    QTest::newRow("top sales, two rows by profit in one shop")
        << int(Top_Sale_Items)
        << defaults(Top_Sale_Items,
                    {{u"ComboBox_Record_Count"_s, u"2"_s}, {u"ComboBox_Company_Name"_s, u"一号店"_s}},
                    {{u"ComboBox_Order_By"_s, 3}})
        << items
        << QStringList{u"6904|"_s + longName + u"|盒|1.00|20.00|12.00|8.00"_s,
                       u"6902|薯片|袋|3.00|15.00|9.00|6.00"_s}
        << QStringList{u"4.00"_s, u"35.00"_s, u"21.00"_s, u"14.00"_s, u"0.30"_s, u"0.00"_s};
    // 0 is a valid count and not another way to ask for all rows. The list is empty, and the page
    // still gives its six sums, each 0.00.
    QTest::newRow("count 0 gives no rows")
        << int(Top_Sale_Items) << defaults(Top_Sale_Items, {{u"ComboBox_Record_Count"_s, u"0"_s}}) << items
        << QStringList() << QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s};
    // The condition picks lines before they are grouped, so sales do not offset returns here. Item
    // 6901 shows -2.00, while on the sales page the same item shows 3.00 net.
    QTest::newRow("top returns: negative sums, largest first")
        << int(Top_Return_Items) << defaults(Top_Return_Items) << items
        << QStringList{u"6901|可乐|瓶|-2.00|-6.00|-4.00|-2.00"_s, u"6902|薯片|袋|-1.00|-5.00|-3.00|-2.00"_s}
        << QStringList{u"-3.00"_s, u"-11.00"_s, u"-7.00"_s, u"-4.00"_s, u"0.00"_s, u"0.00"_s};
    QTest::newRow("top returns of one category")
        << int(Top_Return_Items) << defaults(Top_Return_Items, {{u"ComboBox_Category1"_s, u"零食"_s}})
        << items << QStringList{u"6902|薯片|袋|-1.00|-5.00|-3.00|-2.00"_s}
        << QStringList{u"-1.00"_s, u"-5.00"_s, u"-3.00"_s, u"-2.00"_s, u"0.00"_s, u"0.00"_s};
    QTest::newRow("members: duplicate rows merged")
        << int(Top_Members) << defaults(Top_Members)
        << QStringList{u"KA_HAO"_s, u"XING_MING"_s, u"CI_SHU"_s, u"SHU_LIANG"_s, u"JIN_E"_s, u"JI_FEN"_s}
        << QStringList{u"V001|张三|4.00|11.00|105.00|52.00"_s, u"V002|李四|1.00|2.00|20.00|10.00"_s}
        << QStringList{u"5.00"_s, u"13.00"_s, u"125.00"_s, u"62.00"_s};
    QTest::newRow("members of one sex")
        << int(Top_Members) << defaults(Top_Members, {{u"ComboBox_Sex"_s, u"女"_s}})
        << QStringList{u"KA_HAO"_s, u"JIN_E"_s} << QStringList{u"V002|20.00"_s}
        << QStringList{u"1.00"_s, u"2.00"_s, u"20.00"_s, u"10.00"_s};
    // Grouping puts all NULL salesmen into one row, shown as a dash. With it the quantities 6.00,
    // 3.00 and 2.00 reach 11.00, the same total as on the sales page.
    QTest::newRow("employees: lines without a salesman form one row")
        << int(Top_Employees) << defaults(Top_Employees)
        << QStringList{u"XIAO_SHOU_YUAN"_s, u"JIN_E"_s, u"SHU_LIANG"_s, u"CHENG_BEN"_s, u"LI_RUN"_s}
        << QStringList{u"S1|32.00|6.00|19.50|12.50"_s, u"S2|13.50|3.00|8.00|5.50"_s,
                       u"-|5.00|2.00|4.00|1.00"_s}
        << QStringList{u"0.80"_s, u"11.00"_s, u"50.50"_s, u"31.50"_s, u"19.00"_s};
    // A day of returns only has a rate from its negative sums; a day worth 0 has rate 0.
    QTest::newRow("profits by day")
        << int(Profits) << defaults(Profits)
        << QStringList{u"RI_QI"_s, u"SHU_LIANG"_s, u"JIN_E"_s, u"CHENG_BEN"_s, u"LI_RUN"_s, u"LI_RUN_LV"_s}
        << QStringList{u"06-03|5.00|15.00|10.00|5.00|33.33"_s,   u"06-04|-1.00|-2.50|-2.00|-0.50|20.00"_s,
                       u"06-05|4.00|20.00|12.00|8.00|40.00"_s,   u"06-06|3.00|23.00|13.50|9.50|41.30"_s,
                       u"06-07|-1.00|-5.00|-3.00|-2.00|40.00"_s, u"06-08|1.00|0.00|1.00|-1.00|0.00"_s}
        << QStringList{u"0.80"_s, u"11.00"_s, u"50.50"_s, u"31.50"_s, u"19.00"_s};
    const QStringList income{u"RI_QI"_s,     u"XIAN_JIN"_s,   u"SHI_SHOU"_s,   u"ZHAO_LING"_s,
                             u"YING_SHOU"_s, u"CHU_ZHI_KA"_s, u"XIN_YONG_KA"_s};
    // The sums are cash, received, change, stored value and credit card. Received is 120.00 +
    // 40.00 = 160.00, made up of 50.00 from sales and 110.00 from top-ups.
    QTest::newRow("all income, top-ups included")
        << int(Incomes) << defaults(Incomes) << income
        << QStringList{u"06-03|115.00|120.00|5.00|115.00|0.00|0.00"_s,
                       u"06-04|0.00|40.00|0.00|0.00|10.00|30.00"_s}
        << QStringList{u"115.00"_s, u"160.00"_s, u"5.00"_s, u"10.00"_s, u"30.00"_s};
    QTest::newRow("sales only") << int(Incomes) << defaults(Incomes, {}, {{u"ComboBox_Category4"_s, 1}})
                                << income
                                << QStringList{u"06-03|15.00|20.00|5.00|15.00|0.00|0.00"_s,
                                               u"06-04|0.00|30.00|0.00|0.00|0.00|30.00"_s}
                                << QStringList{u"15.00"_s, u"50.00"_s, u"5.00"_s, u"0.00"_s, u"30.00"_s};
    // The top-up of 10.00 on 06-04 was paid from stored value and is left out here. That is why
    // sales only (50.00) and this case (100.00) add up to 150.00 and not to the 160.00 of all
    // income.
    QTest::newRow("top-ups that took no stored value")
        << int(Incomes) << defaults(Incomes, {}, {{u"ComboBox_Category4"_s, 2}}) << income
        << QStringList{u"06-03|100.00|100.00|0.00|100.00|0.00|0.00"_s}
        << QStringList{u"100.00"_s, u"100.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s};
    // Only two fields are compared, but the sums still cover the page's five: received is 100.00 +
    // 10.00 = 110.00 and stored value is 10.00.
    QTest::newRow("one cashier, exactly")
        << int(Incomes) << defaults(Incomes, {{u"ComboBox_Cashier"_s, u"C2"_s}})
        << QStringList{u"RI_QI"_s, u"SHI_SHOU"_s} << QStringList{u"06-03|100.00"_s, u"06-04|10.00"_s}
        << QStringList{u"100.00"_s, u"110.00"_s, u"0.00"_s, u"10.00"_s, u"0.00"_s};
    // NULL prices show empty and add 0; a negative stock gives negative values.
    const QStringList stock{u"TIAO_MA"_s,          u"KU_CUN_SHU_LIANG"_s,
                            u"KU_CUN_JIN_E"_s,     u"HUI_YUAN_JIA_JIN_E"_s,
                            u"KU_CUN_CHENG_BEN"_s, u"KU_CUN_LI_RUN"_s};
    // The totals come as quantity, cost, retail, member and profit value: 10 - 2 + 0 = 8.00, 20 -
    // 6 = 14.00, 30 - 10 = 20.00, then 25.00 and 10 - 4 = 6.00. Cost stands before retail here,
    // unlike in the rows.
    QTest::newRow("stock value in id order")
        << int(Inventorys) << defaults(Inventorys) << stock
        << QStringList{u"6901|10.00|30.00|25.00|20.00|10.00"_s, u"6902|-2.00|-10.00|-|-6.00|-4.00"_s,
                       u"6903|0.00|0.00|0.00|-|-"_s}
        << QStringList{u"8.00"_s, u"14.00"_s, u"20.00"_s, u"25.00"_s, u"6.00"_s};
    // Descending by value gives 30.00, 0.00, -10.00, so the item with negative stock comes last.
    // The totals do not depend on the order.
    QTest::newRow("stock by retail value")
        << int(Inventorys) << defaults(Inventorys, {}, {{u"ComboBox_Order_By6"_s, 2}})
        << QStringList{u"TIAO_MA"_s} << QStringList{u"6901"_s, u"6903"_s, u"6902"_s}
        << QStringList{u"8.00"_s, u"14.00"_s, u"20.00"_s, u"25.00"_s, u"6.00"_s};
}

void ReportPagesTest::pageRows() {
    QFETCH(int, page);
    QFETCH(FilterValues, values);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, sums);
    const Rows read = run(page, values);
    // The lists are compared in order, so a wrong sort fails here just as a wrong value does.
    QCOMPARE(table(read, fields), rows);
    QCOMPARE(totals(page, read), sums);
}

void ReportPagesTest::narrowGroupingGivesTheStatementsRows_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<FilterValues>("values");
    QTest::addColumn<bool>("ordered");  // the sort key has no ties: the order must match too

    // Clears both dates. The cases that use it must still give more than two rows, so invalid
    // dates must not be taken as a range that matches nothing.
    const auto allDates = [](FilterValues v) {
        v.min = QDate();
        v.max = QDate();
        return v;
    };
    // Quantities are small whole numbers, so groups tie easily and SQL leaves the order of ties
    // open. Such cases compare the rows without their order.
    QTest::newRow("sales by quantity") << int(Top_Sale_Items) << defaults(Top_Sale_Items) << false;
    QTest::newRow("sales, all dates, by amount")
        << int(Top_Sale_Items) << allDates(defaults(Top_Sale_Items, {}, {{u"ComboBox_Order_By"_s, 1}}))
        << true;
    QTest::newRow("sales of a category, 15 rows by profit")
        << int(Top_Sale_Items)
        << defaults(Top_Sale_Items,
                    {{u"ComboBox_Category"_s, u"零食"_s}, {u"ComboBox_Record_Count"_s, u"15"_s}},
                    {{u"ComboBox_Order_By"_s, 3}})
        << true;
    QTest::newRow("returns of a shop by cost")
        << int(Top_Return_Items)
        << defaults(Top_Return_Items, {{u"ComboBox_Company_Name1"_s, u"二号店"_s}},
                    {{u"ComboBox_Order_By1"_s, 2}})
        << false;
    QTest::newRow("returns, all dates")
        << int(Top_Return_Items) << allDates(defaults(Top_Return_Items)) << false;
    QTest::newRow("members by amount") << int(Top_Members) << defaults(Top_Members) << false;
    QTest::newRow("members of a sex, 3 rows by points")
        << int(Top_Members)
        << defaults(Top_Members, {{u"ComboBox_Sex"_s, u"女"_s}, {u"ComboBox_Record_Count2"_s, u"3"_s}},
                    {{u"ComboBox_Order_By2"_s, 3}})
        << true;
    QTest::newRow("salesmen of June") << int(Top_Employees) << defaults(Top_Employees) << false;
    QTest::newRow("salesmen, all dates, by profit")
        << int(Top_Employees) << allDates(defaults(Top_Employees, {}, {{u"ComboBox_Order_By3"_s, 3}}))
        << true;
    // ID differs for each item, so there are no ties and the order can be checked.
    QTest::newRow("stock by id") << int(Inventorys) << defaults(Inventorys) << true;
    QTest::newRow("stock of a category by id")
        << int(Inventorys) << defaults(Inventorys, {{u"ComboBox_Category5"_s, u"零食"_s}}) << true;
    QTest::newRow("stock by amount") << int(Inventorys)
                                     << defaults(Inventorys, {}, {{u"ComboBox_Order_By6"_s, 2}}) << false;
    QTest::newRow("profit by day, all dates") << int(Profits) << allDates(defaults(Profits)) << true;
    QTest::newRow("profit by day of a shop")
        << int(Profits) << allDates(defaults(Profits, {{u"ComboBox_Company_Name2"_s, u"一号店"_s}})) << true;
}

// The statement as written and the page's reader (narrow grouping, day summary, ids read in parts)
// give the same rows.
void ReportPagesTest::narrowGroupingGivesTheStatementsRows() {
    QFETCH(int, page);
    QFETCH(FilterValues, values);
    QFETCH(bool, ordered);
    // Called only to make sure the database exists. The lines below reach it through m_many.
    many();
    const Page& p = Pages().at(page);
    // A page with none of these three ways of reading would make the comparison meaningless, so a
    // case added for such a page fails here.
    QVERIFY(p.grouping || !p.summaryKey.isEmpty() || p.windowed);
    const SearchClauses::Statement s = Page_Statement(p, values);
    // The reference is the statement run exactly as built. The line below reads the same statement
    // through the page's own reader.
    const Rows direct(TableQuery::Read_Rows(m_many->db(), s.sql, s.values));
    const Rows read(Page_Rows(m_many->db(), p, s, Sort_Key(p, values)));
    QStringList fields;
    for (int f = 0; f < direct.fieldCount(); ++f)
        fields << direct.field(f).name;
    QStringList readFields;
    for (int f = 0; f < read.fieldCount(); ++f)
        readFields << read.field(f).name;
    // A windowed list's rows carry their ID last.
    if (p.windowed)
        QCOMPARE(readFields.takeLast(), u"ID"_s);
    // Names and their order must agree before any row is compared, since the cells are then looked
    // up by name.
    QCOMPARE(readFields, fields);
    // Texts as the engine compares them: trailing blanks do not count.
    auto normal = [&fields](const Rows& rows) {
        QStringList out;
        for (const QString& row : table(rows, fields)) {
            QStringList cells = row.split(u'|');
            // A group that holds both "可乐" and "可乐 " may be shown with either spelling, and the
            // two ways of reading need not pick the same one. Cutting the trailing blanks makes
            // them equal, while a difference in case still counts.
            for (QString& c : cells) {
                while (c.endsWith(u' '))
                    c.chop(1);
            }
            out << cells.join(u'|');
        }
        return out;
    };
    QStringList a = normal(direct);
    QStringList b = normal(read);
    // Two empty lists would be equal and prove nothing. The limit is 2 because the smallest case
    // asks for three rows.
    QVERIFY(a.size() > 2);
    if (!ordered) {
        a.sort();
        b.sort();
    }
    QCOMPARE(b, a);
}

void ReportPagesTest::statusLineAndMemos() {
    const Page& p = Pages().at(Top_Sale_Items);
    // Sorted by amount, row 1 counted from 0 is item 6902, the one with 15.00. Another sort would
    // put another item into the expected text.
    const Rows read = run(Top_Sale_Items, defaults(Top_Sale_Items, {}, {{u"ComboBox_Order_By"_s, 1}}));
    QCOMPARE(Status_Text(p, read, 1),
             u"条码：6902  品名：薯片  单位：个  规格：袋  类别：零食  销售数量：3.00  "
             u"销售金额：15.00  销售成本：9.00  销售利润：6.00  "_s);
    // The status line writes the full date, unlike the table cells of these tests, which show just
    // month and day.
    const Rows days = run(Profits, defaults(Profits));
    QCOMPARE(Status_Text(Pages().at(Profits), days, 0),
             u"销售日期：2024-06-03  销售数量：5.00  销售金额：15.00  销售成本：10.00  销售利润：5.00"_s);
    // A hash keeps one text per name, so two memos with the same name would also make the final
    // size check fail.
    QHash<QString, QString> memos;
    for (const Memo& m :
         Report_Memos(p, {u"11.00"_s, u"50.50"_s, u"31.50"_s, u"19.00"_s, u"0.80"_s, u"0.00"_s},
                      u"2024-06-01"_s, u"2024-06-30"_s))
        memos.insert(m.name, m.text);
    QCOMPARE(memos.value(u"Memo_RI_QI_FAN_WEI"_s), u"日期：2024-06-01-2024-06-30"_s);
    QCOMPARE(memos.value(u"Memo_ZONG_SHU_LIANG"_s), u"总销售数量：11.00"_s);
    QCOMPARE(memos.value(u"Memo_Title"_s), u"商品销售排行榜"_s);
    QVERIFY(!memos.contains(u"Memo_Tax_Amount"_s));
    QCOMPARE(memos.size(), 7 + 3 + 1 + 4);
}

// An empty expected text means that the statement must be refused, so that the caller does not
// read it in parts.
void ReportPagesTest::idRangeStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    const QString select = u"SELECT TIAO_MA FROM SHANG_PIN_BIAO "_s;
    QTest::newRow("no where")
        << select + u"order by ID ASC"_s
        << u"SELECT TIAO_MA FROM SHANG_PIN_BIAO WHERE ID>=? AND ID<=? order by ID ASC"_s;
    QTest::newRow("nothing after the table")
        << u"SELECT TIAO_MA FROM SHANG_PIN_BIAO"_s
        << u"SELECT TIAO_MA FROM SHANG_PIN_BIAO WHERE ID>=? AND ID<=? "_s;
    // The range goes in front of the existing condition, so its two values have to be bound first
    // and those of LEI_BIE after them. The OR is harmless because it stays inside one pair of
    // brackets.
    QTest::newRow("bracketed where")
        << select + u"WHERE (LEI_BIE=? OR LEI_BIE=?) order by ID ASC"_s
        << u"SELECT TIAO_MA FROM SHANG_PIN_BIAO WHERE ID>=? AND ID<=? AND (LEI_BIE=? OR LEI_BIE=?) order by ID ASC"_s;
    // AND binds tighter than OR. A range put in front would limit just the first group, and rows
    // matching the second would turn up in each part.
    QTest::newRow("two groups joined by OR")
        << select + u"WHERE (LEI_BIE=?) OR (PIN_PAI=?) order by ID"_s << QString();
    QTest::newRow("where without brackets") << select + u"WHERE LEI_BIE=? order by ID"_s << QString();
    // The table name has to match as a whole. SHANG_PIN_BIAO_2 merely begins with it.
    QTest::newRow("another table") << u"SELECT TIAO_MA FROM SHANG_PIN_BIAO_2 order by ID"_s << QString();
    // With a second table the bare name ID could mean either one, and a row could appear more than
    // once.
    QTest::newRow("a join") << select + u"JOIN LEI_BIE_BIAO ON 1=1 order by ID"_s << QString();
}

// Only a statement whose rows stay exactly those of the range is cut into id parts.
void ReportPagesTest::idRangeStatement() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(Id_Range_Statement(sql, u"SHANG_PIN_BIAO"_s), expected);
}

void ReportPagesTest::windowedStockGivesTheStatementsRows_data() {
    QTest::addColumn<FilterValues>("values");
    QTest::addColumn<bool>("windowed");
    // The texts serve as case names only. What counts is the position, which becomes the index of
    // ComboBox_Order_By6.
    const QStringList sorts{u"默认排列"_s,   u"库存数量"_s, u"库存金额"_s,
                            u"会员价库存"_s, u"库存成本"_s, u"库存利润"_s};
    for (int sort = 0; sort < sorts.size(); ++sort) {
        QTest::addRow("%s", qPrintable(sorts.at(sort)))
            << defaults(Inventorys, {}, {{u"ComboBox_Order_By6"_s, sort}}) << true;
        QTest::addRow("%s, one category", qPrintable(sorts.at(sort)))
            << defaults(Inventorys, {{u"ComboBox_Category5"_s, u"零食"_s}}, {{u"ComboBox_Order_By6"_s, sort}})
            << true;
    }
    // With a record count the statement is read whole.
    QTest::newRow("ten rows by retail value")
        << defaults(Inventorys, {{u"ComboBox_Record_Count6"_s, u"10"_s}}, {{u"ComboBox_Order_By6"_s, 2}})
        << false;
}

// Read two rows at a time, forward or backward, the stock page gives the statement's rows in its
// order (rows of equal key in id order), and its totals are what those rows add up to.
void ReportPagesTest::windowedStockGivesTheStatementsRows() {
    QFETCH(FilterValues, values);
    QFETCH(bool, windowed);
    Database& db = many();
    const Page& p = Pages().at(Inventorys);
    const SearchClauses::Statement s = Page_Statement(p, values);
    const QString key = Sort_Key(p, values);
    // The expectation is part of the case, so a page that quietly falls back to reading the whole
    // list fails here, even if its rows are right.
    QCOMPARE(PagePortions::Applies(p, s), windowed);
    if (!windowed) {
        // Row_Reader has to agree with Applies and give no reader. There are then no parts to
        // compare, so the case ends here.
        QVERIFY(!Row_Reader(p, s, key, 2));
        return;
    }
    // The statement's rows; rows of equal key in id order (the statement leaves their order open).
    const TableQuery::ReadRows withIds =
        TableQuery::Read_Rows(db,
                              u"select "_s + p.selectList.section(u" FROM "_s, 0, 0) + u",ID FROM "_s +
                                  p.table + s.where + p.tail + key + (key == u"ID ASC"_s ? u""_s : u", ID"_s),
                              s.values);
    const Rows direct(TableQuery::Read_Rows(db, s.sql, s.values));
    QStringList fields;
    for (int f = 0; f < direct.fieldCount(); ++f)
        fields << direct.field(f).name;
    // The reference is put together from the page's own parts: the select list up to its first
    // FROM with ID added, then table, conditions, tail and key. ID is added as a second key unless
    // it is the key already, which settles the order of ties.
    const Rows expected(withIds);
    // More than ten rows at two per part means at least six parts, so the steps from one part to
    // the next are really exercised.
    QVERIFY(expected.rowCount() > 10);
    // The statement as written gives the same rows.
    QStringList sortedDirect = table(direct, fields), sortedExpected = table(expected, fields);
    // Both lists are sorted because the statement may give ties in another order. ID is not among
    // these fields, since direct does not have it.
    sortedDirect.sort();
    sortedExpected.sort();
    QCOMPARE(sortedDirect, sortedExpected);

    // Parts of two rows make it likely that rows with equal keys are split between parts, where a
    // missing or repeated row would show. ID is compared too, so swapped ties are noticed.
    const Rows read(Page_Rows(db, p, s, key, 2));
    QCOMPARE(table(read, fields + QStringList{u"ID"_s}), table(expected, fields + QStringList{u"ID"_s}));

    // Backward from the list's end, as a window scrolled up reads it.
    PagePortions source(db, p, s, key);
    // The count must already be right before any part has been read from this source.
    QCOMPARE(source.total(), qint64(expected.rowCount()));
    QVector<RowSource::Row> back;
    // A null row means start at the end of the list. Each further call asks for the two rows
    // before the first one already held, and an empty part ends the loop. The call returns before
    // part is overwritten, so the pointer to its first row is valid throughout it.
    for (QVector<RowSource::Row> part = source.before(nullptr, 2); !part.isEmpty();
         part = source.before(&part.first(), 2))
        back = part + back;
    // The rows read backward have no field list of their own, so they borrow that of withIds. This
    // works only as long as both have the same columns in the same order, with ID last.
    TableQuery::ReadRows backRows;
    backRows.fields = withIds.fields;
    backRows.rows = back;
    QCOMPARE(table(Rows(backRows), fields + QStringList{u"ID"_s}),
             table(expected, fields + QStringList{u"ID"_s}));

    // The totals to the ten-thousandth, NULL prices adding 0.
    QStringList sums, rowSums;
    // Compares the source's totals with the sum over the rows at four decimals. Rounding each row
    // first matters: 0.6668 + 2.3456 = 3.0124, while the unrounded products 0.66675 + 2.34555 give
    // 3.0123.
    for (const Money& m : source.totals())
        sums << m.toString(4);
    for (const Money& m : Page_Totals(p, direct))
        rowSums << m.toString(4);
    QCOMPARE(sums, rowSums);
    // A value on half a ten-thousandth is the engine's, rounded away from zero.
    const int half = direct.fieldIndex(u"KU_CUN_JIN_E"_s);
    // Column 0 is TIAO_MA, by which the special items are found. HALF1 tells the rounding rules
    // apart: -0.37825 becomes -0.3783 away from zero, but would become -0.3782 if halves went to
    // the even digit.
    for (int r = 0; r < direct.rowCount(); ++r) {
        if (direct.value(r, 0).toString() == u"HALF0"_s)
            QCOMPARE(direct.value(r, half).value<Money>().toString(4), u"0.6668"_s);
        if (direct.value(r, 0).toString() == u"HALF1"_s)
            QCOMPARE(direct.value(r, half).value<Money>().toString(4), u"-0.3783"_s);
    }
}

// Supplies the main function that runs the slots. The moc file is included after it because the
// class with Q_OBJECT is defined in this source file, and the generated code needs to see that
// definition.
QTEST_MAIN(ReportPagesTest)
#include "report_pages_test.moc"
