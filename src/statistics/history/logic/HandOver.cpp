/*
 * Works out what a cashier's shift should hand in and records the hand-over. Expected_Hand_In
 * turns the typed times into a window and adds the cash and receivables found in it; Over_Short
 * gives the difference for amounts still held as text. Check turns the inputs into a Record or an
 * error, and that Record is what Confirmation_Text words and Post writes. Post checks nothing
 * itself, so it relies on Check having come first.
 */
#include "statistics/history/logic/HandOver.h"

#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "statistics/history/logic/DistinctValues.h"

// The database is kept by reference and must outlive this object.
HandOver::HandOver(Database& db, Clock localNow) : m_db(db), m_now(std::move(localNow)) {}

std::optional<QTime> HandOver::Read_Time(const QString& text) {
    const QString t = text.trimmed();
    // The first format that fits the whole text wins: "08:30:15" fits the first and "8:30" only
    // the last. An hour of 24 fits none.
    for (const QString& format :
         {QStringLiteral("H:m:s"), QStringLiteral("H:m:s.z"), QStringLiteral("H:m")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QDateTime HandOver::Window_Point(const QDate& workDate, const QString& timeText) const {
    const auto time = Read_Time(timeText);
    // The fallback is the clock's own date and time, so the work date is dropped along with the
    // unreadable text.
    if (!time || !workDate.isValid())
        return m_now();
    return QDateTime(workDate, *time);
}

// Taking the smaller amount leaves out the change given back: 100 in cash for 80 due counts 80,
// while 50 in cash towards 80 due counts 50.
Money HandOver::Cash_In_Window(const QDateTime& start, const QDateTime& end) const {
    return toMoney(m_db.scalar(
        QStringLiteral("SELECT SUM(CASE WHEN COALESCE(XIAN_JIN_JIN_E,0)>COALESCE(YING_SHOU_JIN_E,0) "
                       "THEN COALESCE(YING_SHOU_JIN_E,0) ELSE COALESCE(XIAN_JIN_JIN_E,0) END) "
                       "FROM ZHI_FU_BIAO WHERE SHI_JIAN>=? AND SHI_JIAN<=?"),
        {start, end}));
}

Money HandOver::Receivables_In_Window(const QDateTime& start, const QDateTime& end) const {
    return toMoney(m_db.scalar(
        QStringLiteral("SELECT SUM(ZONG_JIN_E) FROM QIAN_ZHANG_BIAO WHERE SHI_JIAN>=? AND SHI_JIAN<=?"),
        {start, end}));
}

// With 500 in cash, a credit sale of -80 and a repayment of 30, the receivables are -50 and the
// result is 450.
Money HandOver::Expected_Hand_In(const QDate& workDate, const QString& startTime,
                                 const QString& endTime) const {
    const QDateTime start = Window_Point(workDate, startTime);
    const QDateTime end = Window_Point(workDate, endTime);
    return Receivables_In_Window(start, end) + Cash_In_Window(start, end);
}

Money HandOver::Over_Short(const QString& expected, const QString& handedIn) {
    return Read_Amount_Text(handedIn).value_or(Money()) - Read_Number_Text(expected).value_or(Money());
}

QString HandOver::Shift_Start(const QString& cashier, const QString& loginTime) const {
    const QString code = cashier.trimmed();
    // The column is looked for first because the query below would fail on a database that does
    // not have it.
    if (code.isEmpty() ||
        !m_db.Field_Exists(QStringLiteral("KAI_SHI_SHI_JIAN"), QStringLiteral("YUAN_GONG_BIAO")))
        return loginTime;
    const auto rows = m_db.rows(
        QStringLiteral("Select KAI_SHI_SHI_JIAN from YUAN_GONG_BIAO where UPPER(DAI_MA)=UPPER(?)"), {code});
    // Codes are compared without regard to case, so two employees may match; the login time is
    // then used rather than a guess between them.
    if (rows.size() != 1 || rows.first().first().isNull())
        return loginTime;
    return rows.first().first().toString();
}

// The column name becomes part of the SQL and of the index name, so it must be a program constant.
// A NULL in the column comes out as an empty entry.
QStringList HandOver::Sold_Line_Values(const QString& column) const {
    QStringList values;
    // Each list column of the sold lines has an index named after it.
    for (const QVariant& v :
         Distinct_Values(m_db, QStringLiteral("XIAO_SHOU_BIAO"), column, QStringLiteral("IX_XSB_") + column))
        values << v.toString();
    return values;
}

// Stops at the first input that does not read, so the order of the tests decides which message is
// shown. The record is set only when all of them pass.
HandOver::Checked HandOver::Check(const Inputs& in) {
    const auto start = Read_Time(in.startTime);
    if (!start)
        return {std::nullopt, QStringLiteral("开始时间不正确，请输入如 08:30:00 的时间。")};
    const auto end = Read_Time(in.endTime);
    if (!end)
        return {std::nullopt, QStringLiteral("结束时间不正确，请输入如 17:30:00 的时间。")};
    if (!in.workDate.isValid())
        return {std::nullopt, QStringLiteral("当班日期不正确。")};
    // An amount that does not read ends the check here, whereas Over_Short would count it as 0.
    const auto expected = Money::parse(in.expected.trimmed());
    if (!expected)
        return {std::nullopt, QStringLiteral("实收现金不正确，请重新计算。")};
    // Pasted from a count sheet: the forms shops copy read as the number they show, to the cent.
    const auto handedIn = Read_Amount_Text(in.handedIn);
    if (!handedIn)
        return {std::nullopt, QStringLiteral("实交现金不正确，请输入如 350.00 的金额。")};
    Record r;
    r.shop = in.shop.trimmed();
    r.cashier = in.cashier.trimmed();
    r.till = in.till.trimmed();
    r.workDate = in.workDate;
    r.start = *start;
    r.end = *end;
    r.expected = *expected;
    r.handedIn = *handedIn;
    // Computed from the amounts just read, so the three stored figures agree: 350.00 expected and
    // 348.50 handed in give -1.50.
    r.overShort = *handedIn - *expected;
    r.operatorCode = in.operatorCode;
    return {r, QString()};
}

QString HandOver::Confirmation_Text(const Record& r) {
    return QStringLiteral("确认对 ") + r.cashier + QStringLiteral(" 执行交班操作 ( 实收：") +
           r.expected.toString(2) + QStringLiteral("  实交：") + r.handedIn.toString(2) +
           QStringLiteral("  长短款：") + r.overShort.toString(2) + QStringLiteral(" )？");
}

// The eleven values must follow the order of the column list; the twelfth column, SHI_JIAN, is
// filled by the server. The id is drawn inside the posting and returned once the row has been
// inserted.
qint64 HandOver::Post(const Record& r) const {
    return runPosting(m_db, [&] {
        const qint64 id = m_db.Next_Generator_Id(QStringLiteral("JIAO_BAN_BIAO"));
        m_db.exec(
            QStringLiteral("INSERT INTO JIAO_BAN_BIAO (ID,GONG_SI_MING_CHENG,SHOU_YIN_YUAN,SHOU_YIN_TAI,"
                           "YING_JIAO_JIN_E,SHI_JIAO_JIN_E,CHANG_DUAN_KUAN_JIN_E,RI_QI,KAI_SHI_SHI_JIAN,"
                           "JIE_SHU_SHI_JIAN,CAO_ZUO_YUAN,SHI_JIAN) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,CURRENT_TIMESTAMP)"),
            {id, r.shop, r.cashier, r.till, moneyValue(r.expected), moneyValue(r.handedIn),
             moneyValue(r.overShort), r.workDate, r.start, r.end, r.operatorCode});
        return id;
    });
}
