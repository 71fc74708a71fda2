/*
 * Lists customers who owe money and records their repayments. Debts and repayments are rows of one
 * table told apart by sign, negative for a debt and positive for a payment, so a customer owes
 * when the sum is below 0. A search stores its date range and opens the summary; when a summary
 * row becomes current, the debt and payment lists are opened for that customer and the same range.
 * Pay_Debts asks for and checks the amount, Post_Repayment checks it again against the stored rows
 * while posting, and then the summary is read anew.
 */
#include "members/debts/DebtAccounts.h"

#include "core/base/NumberHelpers.h"
#include "core/base/UserPrompts.h"
#include "core/db/Database.h"
#include "core/db/DebtBalances.h"
#include "core/db/Transaction.h"
#include "core/lists/TableQuery.h"

namespace {

const QString Table = QStringLiteral("QIAN_ZHANG_BIAO");
const QString Name = QStringLiteral("KE_HU_XING_MING");
const QString Phone = QStringLiteral("LIAN_XI_DIAN_HUA");
const QString Amount = QStringLiteral("ZONG_JIN_E");

// Rows of -100 and 40 leave the customer listed with -60, while -100 and 100 sum to 0 and drop the
// customer from the list.
const QString Group_Sql = QStringLiteral(
    "select KE_HU_XING_MING,LIAN_XI_DIAN_HUA,SUM(ZONG_JIN_E)AS ZONG_JIN_E  from QIAN_ZHANG_BIAO  where "
    "(SHI_JIAN>=? and SHI_JIAN<=?)  GROUP BY KE_HU_XING_MING,LIAN_XI_DIAN_HUA HAVING SUM(ZONG_JIN_E)<0");
// The same rows over the kept range, read from the kept balances: the grouping's order is
// that of its sort on name and phone.
const QString Kept_Group_Sql = QStringLiteral(
    "select KE_HU_XING_MING,LIAN_XI_DIAN_HUA,ZONG_JIN_E from QIAN_ZHANG_HUI_ZONG_BIAO where ZONG_JIN_E<0 "
    "ORDER BY KE_HU_XING_MING,LIAN_XI_DIAN_HUA");

// The sign becomes part of the SQL text, so it has to be a fixed "<" for debts or ">" for
// payments. The four placeholders take start, end, name and phone, in the order openDetails
// supplies them.
QString detailSql(const char* sign) {
    return QStringLiteral(
               "select KE_HU_XING_MING,LIAN_XI_DIAN_HUA,LIAN_XI_DI_ZHI,ZONG_JIN_E,SHI_JIAN from "
               "QIAN_ZHANG_BIAO  "
               "where (ZONG_JIN_E") +
           QLatin1String(sign) +
           QStringLiteral(
               "0)and(SHI_JIAN>=? and "
               "SHI_JIAN<=?)and(UPPER(KE_HU_XING_MING)=UPPER(?))and(UPPER(LIAN_XI_DIAN_HUA)="
               "UPPER(?)) ORDER BY SHI_JIAN DESC");
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

}  // namespace

// The three queries are children of this object, so Qt deletes them with it.
DebtAccounts::DebtAccounts(Database& db, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_group(new TableQuery(db, Table, this)),
      m_debts(new TableQuery(db, Table, this)),
      m_payments(new TableQuery(db, Table, this)) {
    m_group->setObjectName(QStringLiteral("ZQuery_Debt_Group"));
    m_debts->setObjectName(QStringLiteral("ZQuery_Debt_Detail"));
    m_payments->setObjectName(QStringLiteral("ZQuery_Pay_Detail"));
    // An empty summary leaves the detail lists as they were.
    connect(m_group, &TableQuery::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            openDetails();
    });
}

QDateTime DebtAccounts::Range_Start(const QDate& first) {
    return QDateTime(first, QTime(0, 0));
}

// The last day counts in full, up to its final millisecond, because the queries compare with <=.
QDateTime DebtAccounts::Range_End(const QDate& last) {
    return QDateTime(last, QTime(23, 59, 59, 999));
}

const QString& DebtAccounts::Summary_Sql() {
    return Group_Sql;
}

// The range is stored before the summary opens, since openDetails reads it as soon as a row
// becomes current. It is stored for the kept balances too: their select has no placeholders, but
// the detail queries still need both ends.
void DebtAccounts::search(const QDate& first, const QDate& last) {
    m_start = Range_Start(first);
    m_end = Range_End(last);
    if (first == DebtBalances::First_Day() && last == DebtBalances::Last_Day() && DebtBalances::Ready(m_db))
        m_group->setSql(Kept_Group_Sql);
    else
        m_group->setSql(Group_Sql, {m_start, m_end});
    m_group->open();
}

void DebtAccounts::openDetails() {
    const QVariantList values = {m_start, m_end, m_group->currentValue(Name), m_group->currentValue(Phone)};
    m_debts->setSql(detailSql("<"), values);
    m_debts->open();
    m_payments->setSql(detailSql(">"), values);
    m_payments->open();
}

// Adds up the rows the list holds now. A closed list or one without the amount column gives 0, and
// null amounts are skipped.
Money DebtAccounts::Amount_Total(const TableQuery& list) {
    Money total;
    const int field = list.fieldIndex(Amount);
    if (!list.isOpen() || field < 0)
        return total;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QVariant v = list.value(row, field);
        if (!isNull(v))
            total += v.value<Money>();
    }
    return total;
}

// The customer's rows, exactly as stored; the upper-cased name lets the name index serve.
QString DebtAccounts::customerCondition(const QVariant& name, QVariantList& values) const {
    // An equals sign never matches NULL in SQL, so a missing name needs its own condition. That
    // one has a single placeholder, and the values stay as the caller passed them, with just the
    // phone.
    if (isNull(name))
        return QStringLiteral("KE_HU_XING_MING IS NULL AND LIAN_XI_DIAN_HUA IS NOT DISTINCT FROM ?");
    // The name is put in front twice, giving name, name, phone for the three placeholders. Callers
    // therefore have to pass a list that starts with the phone.
    values.prepend(name);
    values.prepend(name);
    return QStringLiteral(
        "UPPER(KE_HU_XING_MING)=UPPER(?) AND KE_HU_XING_MING=? AND LIAN_XI_DIAN_HUA IS NOT DISTINCT FROM ?");
}

// Turns a negative balance into the largest repayment allowed: with two decimals, -12.346 gives
// 12.35. The prompt and the posting both use it, so an amount offered as the full debt is not
// refused over a fraction of a cent.
Money DebtAccounts::Owed_To_The_Cent(Money balance) {
    return balance.abs().rounded(Money_Format_Decimals());
}

// Sums the customer's rows of all dates, not just those in the searched range.
Money DebtAccounts::Balance(const QVariant& name, const QVariant& phone) const {
    QVariantList values{phone};
    const QString where = customerCondition(name, values);
    return toMoney(
        m_db.scalar(QStringLiteral("SELECT SUM(ZONG_JIN_E) FROM QIAN_ZHANG_BIAO WHERE ") + where, values));
}

DebtAccounts::Repayment DebtAccounts::Post_Repayment(const QVariant& name, const QVariant& phone,
                                                     const QVariant& address, Money amount,
                                                     const QString& operatorCode) {
    // The body may run again after a conflict, so the values and the balance are local to it and
    // start afresh on each run.
    return runPosting(m_db, [&] {
        QVariantList values{phone};
        const QString where = customerCondition(name, values);
        // Locking the customer's rows makes a second till repaying at the same time wait,
        // then conflict and read again.
        Money balance;
        // WITH LOCK works on plain rows and not on an aggregate, so the sum is made here instead
        // of in the select.
        for (const QVariantList& row :
             m_db.rows(QStringLiteral("SELECT ZONG_JIN_E FROM QIAN_ZHANG_BIAO WHERE ") + where +
                           QStringLiteral(" WITH LOCK"),
                       values))
            balance += toMoney(row.at(0));
        if (!balance.isNegative())
            return Repayment::NoDebt;
        // If 100 was owed and another till has just taken 60, the balance read here is -40 and a
        // repayment of 50 is refused, although the list on screen still shows 100.
        if (amount > Owed_To_The_Cent(balance))
            return Repayment::TooMuch;
        const qint64 id = m_db.Next_Generator_Id(Table);
        // The repayment goes in as a positive row, so 30 paid on -100 leaves -70. Name and phone
        // are stored just as they were read, nulls included, which keeps the row in the same
        // customer's group.
        m_db.exec(
            QStringLiteral("INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, YE_WU_LEI_XING, YE_WU_HAO_MA, "
                           "ZONG_JIN_E, LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, CAO_ZUO_YUAN, SHI_JIAN) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, name, QStringLiteral("3"), QStringLiteral(""), moneyValue(amount), phone, address,
             operatorCode, m_db.Server_Now()});
        return Repayment::Posted;
    });
}

// Takes the selected customer through question, amount, posting and reload. Each refusal,
// cancelled prompt or database error returns before the reload, so the lists then stay as they
// were.
void DebtAccounts::Pay_Debts(UserPrompts& prompts, const QString& operatorCode) {
    if (!m_group->isOpen() || m_group->isEmpty() || m_group->currentRow() < 0)
        return;
    const QVariant name = m_group->currentValue(Name);
    const QVariant phone = m_group->currentValue(Phone);
    const Money shown = m_group->currentValue(Amount).value<Money>();
    if (!shown.isNegative()) {
        prompts.message(QStringLiteral("当前客户无欠款。"));
        return;
    }
    const QString nameText = name.toString();
    if (!prompts.question(QStringLiteral("对当前客户 ") + nameText + QStringLiteral(" 执行还款操作 ？")))
        return;
    const Money owed = Owed_To_The_Cent(shown);
    // Also serves as the prompt's initial value, so accepting it unchanged pays the whole debt
    // shown.
    const QString owedText = owed.toPlainString();
    const auto answer = prompts.inputNumber(
        QStringLiteral("还款金额 (客户：") + nameText + u')',
        QStringLiteral("请输入本次还款金额(欠款金额") + owedText + QStringLiteral(")："), owedText);
    if (!answer)
        return;
    // Read as the money boxes read it, to the cent; other text is no amount above 0, and a
    // number beyond what any amount holds is above the debt.
    const std::optional<Money> read = Read_Amount_Text(*answer);
    // Text that can't be read becomes 0 and is refused below. A number too large to hold reads as
    // nothing as well, so it has to be caught before the test for 0 or it would get the wrong
    // message.
    const Money amount = read.value_or(Money());
    if (!read && Is_Amount_Above_Limit(*answer)) {
        prompts.message(QStringLiteral("还款金额不能大于欠款金额。"));
        return;
    }
    if (amount <= Money()) {
        prompts.message(QStringLiteral("还款金额必须大于0。"));
        return;
    }
    // Compares with the amount on screen, which may be out of date and covers only the searched
    // range; Post_Repayment makes the deciding check.
    if (amount > owed) {
        prompts.message(QStringLiteral("还款金额不能大于欠款金额。"));
        return;
    }
    Repayment result;
    try {
        // The address of the debt row shown; NULL when the customer has no debt row in the range.
        const QVariant address = m_debts->currentValue(QStringLiteral("LIAN_XI_DI_ZHI"));
        result = Post_Repayment(name, phone, address, amount, operatorCode);
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("还款失败：") + e.message(), QStringLiteral("错误"));
        return;
    }
    if (result == Repayment::NoDebt) {
        prompts.message(QStringLiteral("当前客户无欠款。"));
        return;
    }
    if (result == Repayment::TooMuch) {
        prompts.message(QStringLiteral("还款金额不能大于欠款金额。"));
        return;
    }

    // The same range again; this customer (name and phone) is found by the trimmed name,
    // ignoring case, so the message reports this customer's debt and not a namesake's.
    m_group->open();
    // The positions are looked up after the reload, for the result that is now open.
    const int nameField = m_group->fieldIndex(Name);
    const int phoneField = m_group->fieldIndex(Phone);
    for (int row = 0; row < m_group->rowCount(); ++row) {
        if (m_group->value(row, nameField)
                    .toString()
                    .trimmed()
                    .compare(nameText.trimmed(), Qt::CaseInsensitive) == 0 &&
            m_group->value(row, phoneField) == phone) {
            // Moving to the customer's row also reloads both detail lists through
            // currentRowChanged.
            m_group->setCurrentRow(row);
            prompts.message(QStringLiteral("本次还款成功,还款金额：") + amount.toString(2) +
                            QStringLiteral("，仍欠金额：") +
                            m_group->value(row, m_group->fieldIndex(Amount)).value<Money>().toPlainString());
            return;
        }
    }
    // Reached when the customer's sum in this range is no longer below 0. The first remaining row
    // is selected, or -1 if there is none, and -1 does not open the details.
    m_group->setCurrentRow(m_group->isEmpty() ? -1 : 0);
    prompts.message(nameText + QStringLiteral("客户欠款已付清，不再显示。"));
}
