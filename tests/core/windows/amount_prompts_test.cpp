#include "ShellFixture.h"
#include "core/windows/Openers.h"
#include "members/debts/DebtWindows.h"
#include "members/debts/TForm_debts.h"
#include "merchandise/MerchandiseWindows.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/PurchaseLines.h"
#include "merchandise/purchase/Tform_orders.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QtTest>

#include <iterator>

using namespace Qt::StringLiterals;

// Every input box of the program that asks for an amount, in one table, and the texts a
// person answers it with: each is read as the money boxes read it (the forms shops copy, to
// the cent), and a text that is no amount is refused with a message, nothing kept. The
// number boxes of the windows are amount_boxes_test's.
class AmountPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answered_data();
    void answered();

private:
    std::unique_ptr<ShellFixture> m_f;
};

namespace {

enum class Prompt {
    RetailPrice,  // the purchase line's 修改零售价: the line's retail price
    MemberPrice,  // the purchase line's 修改会员价: the line's member price
    Repayment,    // the receivables' 还款金额, on a debt of 100.00: the balance after it
};

struct AmountPrompt {
    const char* row;
    Prompt prompt;
    const char16_t* refusal;          // said for a text that is no amount
    const char16_t* notAbove0 = u"";  // said for 0 (empty: 0 is kept)
};

const AmountPrompt Prompts[] = {
    {"retail price", Prompt::RetailPrice, u"请输入正确的零售价。"},
    {"member price", Prompt::MemberPrice, u"请输入正确的会员价。"},
    {"repayment", Prompt::Repayment, u"还款金额必须大于0。", u"还款金额必须大于0。"},
};

// Which prompts a text is given to: the forms shops copy were read as the price boxes read them
// already; a repayment is bounded by the debt, which the stored columns hold.
enum Given { Prices = 1, Repayments = 2, Both = 3 };

struct Answer {
    const char* row;
    const char16_t* text;
    const char* read;  // the amount it is read as; nullptr: none
    int given = Both;
};

const Answer Answers[] = {
    {"plain", u"40", "40", Repayments},
    {"yuan sign", u"¥40", "40", Repayments},
    {"yuan", u"40元", "40", Repayments},
    {"full width", u"４０.５", "40.5", Repayments},
    {"three decimals", u"12.345", "12.35"},
    {"three decimals, repaid", u"33.335", "33.34"},
    {"half a cent", u"0.005", "0.01"},
    {"below half a cent", u"0.004", "0"},
    {"letters", u"abc", nullptr, Prices},
    // The stored columns hold eleven digits before the point to the cent, not twelve.
    {"12 digits", u"100000000000", nullptr, Prices},
    // More than any debt, also beyond what the columns hold: above the debt, not below 0.
    {"12 digits above the debt", u"100000000000", "100000000000", Repayments},
    {"13 digits above the debt", u"9,999,999,999,999", "9999999999999", Repayments},
};

constexpr qint64 Debt = 100;

PurchaseLines& linesOf(QWidget* w) {
    return static_cast<Tform_orders*>(w)->TabSheet_Add->lines();
}

}  // namespace

void AmountPromptsTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    registerMerchandiseWindows(m_f->context);
    registerDebtWindows(m_f->context);
}

void AmountPromptsTest::cleanup() {
    // A window deletes the dialogs it owns with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(u"form_"_s, Qt::CaseInsensitive))
            windows << w;
    }
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    m_f.reset();
}

void AmountPromptsTest::answered_data() {
    QTest::addColumn<int>("prompt");
    QTest::addColumn<int>("answer");
    for (int p = 0; p < int(std::size(Prompts)); ++p) {
        for (int a = 0; a < int(std::size(Answers)); ++a) {
            if (!(Answers[a].given & (Prompts[p].prompt == Prompt::Repayment ? Repayments : Prices)))
                continue;
            QTest::newRow(
                qPrintable(QString::fromLatin1(Prompts[p].row) + u' ' + QString::fromLatin1(Answers[a].row)))
                << p << a;
        }
    }
}

void AmountPromptsTest::answered() {
    QFETCH(int, prompt);
    QFETCH(int, answer);
    const AmountPrompt& p = Prompts[prompt];
    const Answer& a = Answers[answer];
    ScriptedPrompts& scripted = m_f->prompts;
    const std::optional<Money> read = a.read ? Money::parse(QString::fromLatin1(a.read)) : std::nullopt;
    // What the prompt is expected to say and keep.
    QStringList said;
    std::optional<Money> kept;
    if (!read)
        said << QString::fromUtf16(p.refusal);
    else if (read->isZero() && *p.notAbove0)
        said << QString::fromUtf16(p.notAbove0);
    else if (p.prompt == Prompt::Repayment && *read > Money::fromUnits(Debt))
        said << u"还款金额不能大于欠款金额。"_s;
    else
        kept = read;

    if (p.prompt == Prompt::Repayment) {
        m_f->context.db().exec(
            u"INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, LIAN_XI_DIAN_HUA, "
            "ZONG_JIN_E, SHI_JIAN) VALUES (GEN_ID(S_QIAN_ZHANG_BIAO_ID, 1), '张三', "
            "'138', ?, CURRENT_TIMESTAMP)"_s,
            {-double(Debt)});
        Openers(m_f->context).Open_Debts_Window();
        auto* w = qobject_cast<TForm_debts*>(m_f->context.windows().find(u"form_Debts"_s));
        QVERIFY(w);
        w->show();
        QWidget* grid = ShellFixture::control<QTableView>(w, u"DBGrid_Debt_Group"_s);
        grid->setFocus();
        scripted.questionAnswers << true;
        scripted.inputAnswers << QString::fromUtf16(a.text);
        Press_Key(grid, Qt::Key_F2);
        if (kept)
            said << u"本次还款成功,还款金额：%1，仍欠金额：%2"_s.arg(
                kept->toString(2), (*kept - Money::fromUnits(Debt)).toPlainString());
        QCOMPARE(scripted.messages, said);
        const Money balance =
            toMoney(m_f->context.db().scalar(u"SELECT SUM(ZONG_JIN_E) FROM QIAN_ZHANG_BIAO"_s));
        QCOMPARE(balance.toPlainString(), (kept.value_or(Money()) - Money::fromUnits(Debt)).toPlainString());
        return;
    }

    m_f->context.db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, JIN_JIA, LING_SHOU_JIA, "
        "HUI_YUAN_JIA, KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (1, '6901', '可乐', 1, 3, 2.8, "
        "10, 1)"_s);
    Openers(m_f->context).Open_Orders_Purchase();
    QPointer<QWidget> w = m_f->context.windows().find(u"form_orders"_s);
    QVERIFY(w);
    w->show();
    auto* entry = ShellFixture::control<QLineEdit>(w, u"Edit_Enter"_s);
    entry->setFocus();
    scripted.inputAnswers << u"1"_s;  // the quantity
    Type_Keys(entry, u"6901"_s);
    Press_Key(entry, Qt::Key_Return);
    QCOMPARE(linesOf(w).count(), 1);
    const bool retail = p.prompt == Prompt::RetailPrice;
    const Money before = retail ? linesOf(w).at(0).LING_SHOU_JIA : linesOf(w).at(0).HUI_YUAN_JIA;
    scripted.inputAnswers << QString::fromUtf16(a.text);
    auto* menu = ShellFixture::control<QMenu>(w, u"PopupMenu_DBGrid_Orders"_s);
    menu->findChild<QAction*>(retail ? u"MenuItem_Edit_LING_SHOU_JIA"_s : u"MenuItem_Edit_HUI_YUAN_JIA"_s)
        ->trigger();
    QCOMPARE(scripted.messages, said);
    const Money price = retail ? linesOf(w).at(0).LING_SHOU_JIA : linesOf(w).at(0).HUI_YUAN_JIA;
    QCOMPARE(price.toPlainString(), kept.value_or(before).toPlainString());
}

QTEST_MAIN(AmountPromptsTest)
#include "amount_prompts_test.moc"
