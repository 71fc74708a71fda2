/*
 * Pins down how money may be split over the tenders of a sale or a refund, and the texts printed
 * on a sales order and a recharge receipt. Most tests are driven by tables: a slot ending in _data
 * fills rows, and Qt Test runs the slot of the same name once per row. The tests follow a payment
 * through its stages: a suggested amount on entering a tender, a check on leaving it, and a last
 * check of the raw texts at finish. A negative due means a refund, where tender amounts are
 * negative too. The helpers build fresh inputs on each call, so the tests share no state and can
 * run in any order.
 */
#include "checkout/posting/FinishChecks.h"
#include "checkout/posting/RechargeRequest.h"
#include "checkout/posting/SalesOrder.h"
#include "checkout/posting/TenderRules.h"

#include <QtTest>

namespace {

// Goes through Latin-1, so it suits plain ASCII number literals only.
Money m(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

// The order is due, cash, credit card, stored value. Tenders not named here keep what a fresh
// PaymentAmounts holds, and the expected results count on that being zero.
PaymentAmounts amounts(const char* due, const char* cash, const char* card = "0", const char* stored = "0") {
    PaymentAmounts a;
    a.due = m(due);
    a[Tender::Cash] = m(cash);
    a[Tender::CreditCard] = m(card);
    a[Tender::StoredValue] = m(stored);
    return a;
}

// Builds input for Check_Finish, which takes texts rather than Money, so rows can also hold
// entries that are not numbers.
PaymentTexts texts(const QString& due, const QString& cash, const QString& card = QStringLiteral("0.00"),
                   const QString& stored = QStringLiteral("0.00")) {
    PaymentTexts t;
    t.due = due;
    // Must run before the three assignments below, or it would overwrite them. It gives tenders
    // without a parameter, such as the cheque, a well-formed amount.
    for (QString& s : t.tenders)
        s = QStringLiteral("0.00");
    t.tender(Tender::Cash) = cash;
    t.tender(Tender::CreditCard) = card;
    t.tender(Tender::StoredValue) = stored;
    return t;
}

// A null pointer gives an empty optional, which differs from "0", a present value of zero.
std::optional<Money> opt(const char* text) {
    return text ? std::optional<Money>(m(text)) : std::nullopt;
}

}  // namespace

// Q_OBJECT and the private slots section are what let Qt Test find the tests by reflection; a
// method moved out of that section would no longer run.
class TenderRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The due is fixed at 100, so the cash alone sets the sign of the change: 120 gives 20 and
    // green, 80 gives -20 and blue, 100 gives 0 and black. Only the negative case offers the
    // credit button.
    void changeColorAndCreditButton_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<int>("color");
        QTest::addColumn<bool>("creditShown");
        QTest::newRow("paid with change") << "120" << int(ChangeColor::Green) << false;
        QTest::newRow("short") << "80" << int(ChangeColor::Blue) << true;
        QTest::newRow("exact") << "100" << int(ChangeColor::Black) << false;
    }
    void changeColorAndCreditButton() {
        QFETCH(QString, cash);
        PaymentAmounts a = amounts("100", "0");
        // Replaces the "0" passed above, because amounts() takes C strings while the row delivers
        // a QString.
        a[Tender::Cash] = Money::parseOrZero(cash);
        // QTEST compares with the column of the given name in the current row. The enum is cast
        // because that column holds an int.
        QTEST(int(Change_Color(a.change())), "color");
        QTEST(Credit_Button_Shown(a.due, a.change()), "creditShown");
    }

    void creditCardEntry_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("zeroAll");
        QTest::addColumn<bool>("copyDue");
        QTest::addColumn<QString>("amount");  // empty: unchanged
        // 100 due less 30 cash suggests 70.00.
        QTest::newRow("rest after cash") << "100"
                                         << "30"
                                         << "0" << false << false << "70.00";
        // On a sale the card's present amount counts as paid: 100 - 30 - 70 leaves 0.00. On a
        // refund it is left out instead, as refundEntry shows.
        QTest::newRow("own amount counts") << "100"
                                           << "30"
                                           << "70" << false << false << "0.00";
        // 100 - 130 would be -30; the suggestion stops at 0.00 instead of turning into a payout.
        QTest::newRow("change positive") << "100"
                                         << "130"
                                         << "0" << false << false << "0.00";
        // With no other tender paying back, the result carries two flags and no amount: clear
        // every tender, then copy the due into this one.
        QTest::newRow("refund") << "-30"
                                << "0"
                                << "0" << true << true << "";
        // A due of zero leaves the field as it is, even with 5 in cash, so the amount is unset
        // rather than 0.00.
        QTest::newRow("zero due") << "0"
                                  << "5"
                                  << "0" << false << false << "";
    }
    void creditCardEntry() {
        QFETCH(QString, due);
        QFETCH(QString, cash);
        QFETCH(QString, card);
        PaymentAmounts a;
        a.due = Money::parseOrZero(due);
        a[Tender::Cash] = Money::parseOrZero(cash);
        a[Tender::CreditCard] = Money::parseOrZero(card);
        const CreditCardEntry e = Credit_Card_Entry(a);
        QTEST(e.zeroAll, "zeroAll");
        QTEST(e.copyDue, "copyDue");
        // An unset amount becomes a null QString, which Qt treats as equal to the empty text in
        // the row. That keeps "leave the field alone" apart from "write 0.00".
        QTEST(e.amount ? e.amount->toString(2) : QString(), "amount");
    }

    // Both ends of the range are allowed: up to the due on a sale, from the due to 0 on a refund.
    // 100.01 against 100 is refused for one cent, and -40 against -30 for going past the refund. A
    // due of zero sets no upper limit here, so 500 passes.
    void creditCardLimits_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("up to the due") << "100"
                                       << "100" << true;
        QTest::newRow("above the due") << "100"
                                       << "100.01" << false;
        QTest::newRow("refund inside") << "-30"
                                       << "-30" << true;
        QTest::newRow("refund positive") << "-30"
                                         << "10" << false;
        QTest::newRow("refund beyond") << "-30"
                                       << "-40" << false;
        QTest::newRow("zero due") << "0"
                                  << "500" << true;
    }
    void creditCardLimits() {
        QFETCH(QString, due);
        // The amount comes first and the due second; both are Money, so the compiler would not
        // notice a swap.
        QFETCH(QString, amount);
        QTEST(Credit_Card_Amount_Allowed(Money::parseOrZero(amount), Money::parseOrZero(due)), "allowed");
    }

    void storedValueEntry_data() {
        QTest::addColumn<bool>("saleMode");
        QTest::addColumn<QString>("balance");  // empty: no member
        QTest::addColumn<bool>("overdraft");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("amount");
        // The suggestion is the smaller of the balance and what is still owed: 50 against 80 gives
        // 50.00, while in the next row 80 - 60 = 20 is below the balance and gives 20.00.
        QTest::newRow("balance below due") << true << "50" << false << "80"
                                           << "0" << true << "50.00";
        QTest::newRow("rest below balance") << true << "50" << false << "80"
                                            << "60" << true << "20.00";
        // Nothing is left to pay, so no amount is suggested, yet the field stays editable.
        QTest::newRow("already paid") << true << "50" << false << "80"
                                      << "80" << true << "";
        // With overdraft the balance of 50 no longer caps the suggestion, and the full 80 is
        // offered.
        QTest::newRow("overdraft takes the due") << true << "50" << true << "80"
                                                 << "0" << true << "80.00";
        QTest::newRow("no member") << true << "" << false << "80"
                                   << "0" << false << "";
        // A balance of 0 without overdraft locks the field on a sale just as a missing member
        // does. On a refund a balance of 0 still accepts money back, as refundEntry shows.
        QTest::newRow("empty card") << true << "0" << false << "80"
                                    << "0" << false << "";
        // Outside sale mode the field is locked although the member has a balance of 50.
        QTest::newRow("recharge") << false << "50" << false << "80"
                                  << "0" << false << "";
    }
    void storedValueEntry() {
        QFETCH(bool, saleMode);
        QFETCH(QString, balance);
        QFETCH(bool, overdraft);
        QFETCH(QString, due);
        QFETCH(QString, cash);
        // The fields are filled by position: sale mode, balance, overdraft. An empty text must
        // become an empty optional here, since "no member" and "balance 0" are different cases.
        StoredValueContext c{saleMode, balance.isEmpty() ? std::nullopt : Money::parse(balance), overdraft};
        PaymentAmounts a;
        a.due = Money::parseOrZero(due);
        a[Tender::Cash] = Money::parseOrZero(cash);
        const StoredValueEntry e = Stored_Value_Entry(a, c);
        QTEST(e.editable, "editable");
        QTEST(e.amount ? e.amount->toString(2) : QString(), "amount");
    }

    void storedValueExit_data() {
        QTest::addColumn<bool>("overdraft");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("newAmount");
        QTest::addColumn<bool>("keepFocus");
        // These rows run against a balance of 50 and a due of 80, set in the test below. 60
        // exceeds the balance, so it is refused and focus stays in the field, but the typed amount
        // is not replaced.
        QTest::newRow("within") << false << "50" << true << ""
                                << "" << false;
        QTest::newRow("above balance") << false << "60" << false << "会员储值卡余额不足。"
                                       << "" << true;
        QTest::newRow("zero") << false << "0" << true << ""
                              << "" << false;
        // The result is valid and still carries a message: 90 is above the due of 80, so the
        // amount is cut to 80.00 and the user is told, without being held in the field.
        QTest::newRow("overdraft above due") << true << "90" << true << "会员卡支付金额不能大于应收。"
                                             << "80.00" << false;
        // 70 is above the balance of 50 but within the due, so overdraft lets it pass without a
        // message.
        QTest::newRow("overdraft within due") << true << "70" << true << ""
                                              << "" << false;
    }
    void storedValueExit() {
        QFETCH(bool, overdraft);
        QFETCH(QString, amount);
        const StoredValueContext c{true, m("50"), overdraft};
        PaymentAmounts a = amounts("80", "0");
        a[Tender::StoredValue] = Money::parseOrZero(amount);
        const InputExit x = Stored_Value_Exit(a, c);
        QTEST(x.valid, "valid");
        QTEST(x.message, "message");
        QTEST(x.amount ? x.amount->toString(2) : QString(), "newAmount");
        QTEST(x.keepFocus, "keepFocus");
    }

    // The balance of 500 covers the 90, so only the due of 80 can cause the refusal. Without
    // overdraft the amount goes back to zero and the exit is invalid, whereas the overdraft row
    // above corrects it to the due and passes.
    void storedValueAboveDueWithinBalance() {
        const StoredValueContext c{true, m("500"), false};
        PaymentAmounts a = amounts("80", "0");
        a[Tender::StoredValue] = m("90");
        const InputExit x = Stored_Value_Exit(a, c);
        QVERIFY(!x.valid);
        QCOMPARE(x.message, QStringLiteral("会员卡支付金额不能大于应收金额。"));
        // Compares with an optional that holds zero; an empty optional would mean that the field
        // is left alone and would fail here.
        QCOMPARE(x.amount, std::optional<Money>(Money()));
    }

    // Entering a card tender on a refund: the part the other tenders leave to pay back; 0.00
    // when a split among them pays back all; the whole refund, the others at 0, when the cash
    // alone holds it or the others pay nothing of it.
    void refundEntry_data() {
        QTest::addColumn<int>("tender");
        QTest::addColumn<QString>("balance");  // the member's; empty: no member
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("own");    // the tender's amount on entry
        QTest::addColumn<QString>("other");  // the other card tender's (stored value, credit card)
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("whole");      // every tender to 0, the tender takes the due
        QTest::addColumn<QString>("amount");  // empty: unchanged
        const int card = int(Tender::CreditCard), stored = int(Tender::StoredValue);
        // Worked from the rows: -196 due with -146 in cash leaves -50.00, and an own amount of -20
        // does not change that. Cash of -96 plus -100 stored value covers -196, so 0.00 is left.
        // Cash of -30 on a due of -30 holds everything alone, so the whole refund moves to the
        // entered tender. A refund held entirely by the other card is not moved: the result is
        // 0.00.
        const struct {
            const char* name;
            int tender;
            const char *balance, *due, *cash, *own, *other;
            bool editable, whole;
            const char* amount;
        } rows[] = {
            {"card: the rest after cash", card, "", "-196", "-146", "0", "0", true, false, "-50.00"},
            {"card: own amount left out", card, "", "-196", "-146", "-20", "0", true, false, "-50.00"},
            {"card: the rest after cash and stored value", card, "", "-196", "-46", "0", "-100", true, false,
             "-50.00"},
            {"card: a split pays all back", card, "", "-196", "-96", "0", "-100", true, false, "0.00"},
            {"card: cash holds the whole refund", card, "", "-30", "-30", "0", "0", true, true, ""},
            {"card: cash pays back too much", card, "", "-30", "-40", "0", "0", true, true, ""},
            {"card: cash taken in", card, "", "-30", "20", "0", "0", true, true, ""},
            {"stored: the rest after cash", stored, "50", "-196", "-96", "0", "0", true, false, "-100.00"},
            {"stored: a balance of 0 takes it back", stored, "0", "-196", "-96", "0", "0", true, false,
             "-100.00"},
            {"stored: cash holds the whole refund", stored, "50", "-196", "-196", "0", "0", true, true, ""},
            {"stored: the whole refund on the card", stored, "50", "-196", "0", "0", "-196", true, false,
             "0.00"},
            {"stored: no member", stored, "", "-196", "-96", "0", "0", false, false, ""},
        };
        // The streaming order must match the addColumn order above. Qt Test stores a streamed C
        // string as a QString, which is why the const char* members fit the QString columns.
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.tender << r.balance << r.due << r.cash << r.own << r.other
                                  << r.editable << r.whole << r.amount;
    }
    void refundEntry() {
        QFETCH(int, tender);
        QFETCH(QString, balance);
        QFETCH(QString, due);
        QFETCH(QString, cash);
        QFETCH(QString, own);
        QFETCH(QString, other);
        QFETCH(bool, whole);
        PaymentAmounts a;
        a.due = Money::parseOrZero(due);
        a[Tender::Cash] = Money::parseOrZero(cash);
        a[Tender(tender)] = Money::parseOrZero(own);
        // Of the two card tenders, the one not being entered receives the other amount.
        a[Tender(tender) == Tender::CreditCard ? Tender::StoredValue : Tender::CreditCard] =
            Money::parseOrZero(other);
        // Card rows leave here early, so their balance and editable columns are not used.
        if (Tender(tender) == Tender::CreditCard) {
            const CreditCardEntry e = Credit_Card_Entry(a);
            // On a refund both flags go together: clearing the tenders without copying the due
            // would lose the refund, and copying without clearing would pay it back twice.
            QCOMPARE(e.zeroAll, whole);
            QCOMPARE(e.copyDue, whole);
            QTEST(e.amount ? e.amount->toString(2) : QString(), "amount");
            return;
        }
        const StoredValueContext c{true, balance.isEmpty() ? std::nullopt : Money::parse(balance), false};
        // Each stored value row must give the same result with and without overdraft, because
        // money going back to the card does not draw on the balance.
        for (const bool overdraft : {false, true}) {
            StoredValueContext withOverdraft = c;
            withOverdraft.overdraft = overdraft;
            const StoredValueEntry e = Stored_Value_Entry(a, withOverdraft);
            QTEST(e.editable, "editable");
            QCOMPARE(e.zeroAll, whole);
            QCOMPARE(e.copyDue, whole);
            QTEST(e.amount ? e.amount->toString(2) : QString(), "amount");
        }
    }

    // Leaving a tender on a refund: anything between the due and 0 passes, whatever the
    // member's balance or the gift card's value; beyond the due or above 0 is refused with a
    // message that says so.
    void refundExit_data() {
        QTest::addColumn<int>("tender");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        const int card = int(Tender::CreditCard), stored = int(Tender::StoredValue),
                  gift = int(Tender::GiftCard);
        // The expected range is written with the due of -186 set in refundExit, shown with two
        // decimals. Changing that due means changing these three texts as well.
        const QString storedText = QStringLiteral("退款时会员卡金额应在 -186.00 到 0.00 之间。");
        const QString cardText = QStringLiteral("退款时信用卡金额应在 -186.00 到 0.00 之间。");
        const QString giftText = QStringLiteral("退款时礼品卡金额应在 -186.00 到 0.00 之间。");
        QTest::newRow("stored: part of the refund") << stored << "-100" << true << "";
        QTest::newRow("stored: the whole refund") << stored << "-186" << true << "";
        // One cent past the due is enough for a refusal, while exactly -186 passes in the row
        // above.
        QTest::newRow("stored: beyond the due") << stored << "-186.01" << false << storedText;
        QTest::newRow("stored: charged in a refund") << stored << "20" << false << storedText;
        QTest::newRow("card: part of the refund") << card << "-50" << true << "";
        QTest::newRow("card: beyond the due") << card << "-200" << false << cardText;
        QTest::newRow("card: charged in a refund") << card << "10" << false << cardText;
        QTest::newRow("gift: part of the refund") << gift << "-50" << true << "";
        QTest::newRow("gift: beyond the due") << gift << "-190" << false << giftText;
        QTest::newRow("gift: charged in a refund") << gift << "5" << false << giftText;
    }
    void refundExit() {
        QFETCH(int, tender);
        QFETCH(QString, amount);
        QFETCH(bool, valid);
        PaymentAmounts a = amounts("-186", "0");
        a[Tender(tender)] = Money::parseOrZero(amount);
        InputExit x;
        if (Tender(tender) == Tender::CreditCard) {
            x = Credit_Card_Exit(a[Tender::CreditCard], a.due);
        } else if (Tender(tender) == Tender::StoredValue) {
            for (const bool overdraft : {false, true}) {
                // The balance of 10 is far smaller than the refunds in the rows, so a balance
                // limit applied by mistake would make the -100 and -186 rows fail.
                x = Stored_Value_Exit(a, StoredValueContext{true, m("10"), overdraft});
                QCOMPARE(x.valid, valid);
            }
        } else {
            // A gift card value of 10 must not limit a refund of -50, in the same way as the
            // member's balance above.
            x = Gift_Card_Exit(a[Tender::GiftCard], m("10"), a.due);
        }
        QCOMPARE(x.valid, valid);
        QTEST(x.message, "message");
        // A refused amount is reset to 0.00; an accepted one is left untouched, so no new amount
        // is returned.
        QCOMPARE(x.amount ? x.amount->toString(2) : QString(), valid ? QString() : QStringLiteral("0.00"));
    }

    // What the finishing buttons accept on a refund: the tenders together pay back the due
    // exactly, each of them between the due and 0, the hidden ones too.
    void refundAtFinish_data() {
        QTest::addColumn<int>("tender");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("refused");  // the tender refused
        // -100 and -86 add up to the due of -186. The last column is 0 in accepted rows and is not
        // read for them.
        QTest::newRow("stored value and cash") << int(Tender::StoredValue) << "-100"
                                               << "-86"
                                               << "" << 0;
        QTest::newRow("debit card and cash") << int(Tender::DebitCard) << "-100"
                                             << "-86"
                                             << "" << 0;
        QTest::newRow("all in the cheque") << int(Tender::Cheque) << "-186"
                                           << "0"
                                           << "" << 0;
        QTest::newRow("electronic account and cash") << int(Tender::ElectronicAccount) << "-1"
                                                     << "-185"
                                                     << "" << 0;
        QTest::newRow("stored value beyond the due")
            << int(Tender::StoredValue) << "-200"
            << "0"
            << "退款时会员卡金额应在 -186.00 到 0.00 之间。" << int(Tender::StoredValue);
        // The sum, 14 - 186 = -172, misses the due as well, but the range message is expected: the
        // range of a single tender is reported ahead of the total.
        QTest::newRow("debit card charged")
            << int(Tender::DebitCard) << "14"
            << "-186"
            << "退款时借记卡金额应在 -186.00 到 0.00 之间。" << int(Tender::DebitCard);
        // 14 - 200 is exactly -186, so checking the total alone would accept it. Both tenders are
        // out of range, and cash is the one reported.
        QTest::newRow("cash beyond the due")
            << int(Tender::Cheque) << "14"
            << "-200"
            << "退款时现金金额应在 -186.00 到 0.00 之间。" << int(Tender::Cash);
        // Each amount is within range but the sum is only -180, so the general short payment text
        // appears and points to cash.
        QTest::newRow("not all paid back") << int(Tender::StoredValue) << "-100"
                                           << "-80" << Short_Payment_Text << int(Tender::Cash);
    }
    void refundAtFinish() {
        QFETCH(int, tender);
        QFETCH(QString, amount);
        QFETCH(QString, cash);
        QFETCH(QString, message);
        PaymentTexts t = texts(QStringLiteral("-186.00"), cash);
        // Overwrites the "0.00" that texts() put in every tender. This is how tenders such as the
        // debit card or the cheque, which have no parameter there, get an amount.
        t.tender(Tender(tender)) = amount;
        PaymentAmounts a;
        const auto refusal = Check_Finish(t, false, &a);
        QCOMPARE(refusal ? refusal->message : QString(), message);
        if (refusal)
            QTEST(int(refusal->tender), "refused");
        else
            QCOMPARE(a.received(), a.due);
    }

    // With nothing due, no tender may take money in one tender and pay it out in another.
    void nothingDueMovesNoMoney() {
        // Cash of -50 and stored value of 50 add up to the due of 0, so the sum alone looks right.
        // The sign rule for single tenders is what refuses it.
        const auto refusal = Check_Finish(texts(QStringLiteral("0.00"), QStringLiteral("-50"),
                                                QStringLiteral("0.00"), QStringLiteral("50")),
                                          false, nullptr);
        QVERIFY(refusal);
        QCOMPARE(refusal->message, QStringLiteral("现金金额不能为负数。"));
    }

    void giftCardExit() {
        // Spending the full value of 20 is allowed; 20.01 is refused and asks for the field to be
        // cleared. With no known value, as in the last check, 99 passes against a due of 100.
        QVERIFY(Gift_Card_Exit(m("20"), opt("20"), m("50")).valid);
        const InputExit x = Gift_Card_Exit(m("20.01"), opt("20"), m("50"));
        QVERIFY(!x.valid);
        QVERIFY(x.clear);
        QCOMPARE(x.message, QStringLiteral("礼品卡余额不足。"));
        QVERIFY(Gift_Card_Exit(m("99"), std::nullopt, m("100")).valid);
    }

    void finishChecks_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusDue");
        QTest::addColumn<int>("tender");
        QTest::newRow("paid") << "100"
                              << "120"
                              << "0" << false << "" << false << 0;
        // A due of only blanks counts as empty and gets its own message, not the one for an
        // invalid number.
        QTest::newRow("empty due") << " "
                                   << "120"
                                   << "0" << false << "请输入应收金额。" << true << 0;
        QTest::newRow("due not a number")
            << "1x"
            << "0"
            << "0" << false << "应付金额“1x”不是有效的金额，不能结账。" << true << 0;
        QTest::newRow("cash not a number")
            << "100"
            << "12..5"
            << "0" << false << "现金金额“12..5”不是有效的金额，不能结账。" << false << int(Tender::Cash);
        // 80 against 100 is refused while credit is off. The next row has the same amounts with
        // credit on and is accepted.
        QTest::newRow("short") << "100"
                               << "80"
                               << "0" << false << Short_Payment_Text << false << int(Tender::Cash);
        QTest::newRow("short on credit") << "100"
                                         << "80"
                                         << "0" << true << "" << false << 0;
        QTest::newRow("refund exact") << "-30"
                                      << "-30"
                                      << "0" << false << "" << false << 0;
        // Nothing is paid back, so the change would be +30. On a sale that would be fine, but a
        // refund must match exactly, so it counts as a short payment.
        QTest::newRow("refund with change")
            << "-30"
            << "0"
            << "0" << false << Short_Payment_Text << false << int(Tender::Cash);
        // 150 - 50 equals the due of 100, so the total hides the fault; the negative card amount
        // is refused by itself.
        QTest::newRow("negative tender")
            << "100"
            << "150"
            << "-50" << false << "信用卡金额不能为负数。" << false << int(Tender::CreditCard);
        // Change may only come out of cash, so a card payment one cent above the due is refused.
        // The focus goes to cash, not to the card.
        QTest::newRow("card change") << "100"
                                     << "0"
                                     << "100.01" << false
                                     << "非现金付款金额不能大于应收金额，找零只能是现金。" << false
                                     << int(Tender::Cash);
        // A sale with nothing due can be finished without any payment.
        QTest::newRow("all given away") << "0"
                                        << "0"
                                        << "0" << false << "" << false << 0;
    }
    void finishChecks() {
        QFETCH(QString, due);
        QFETCH(QString, cash);
        QFETCH(QString, card);
        QFETCH(bool, credit);
        QFETCH(QString, message);
        PaymentAmounts a;
        const auto refusal = Check_Finish(texts(due, cash, card), credit, &a);
        QCOMPARE(refusal ? refusal->message : QString(), message);
        if (refusal) {
            QTEST(refusal->focusDue, "focusDue");
            // The tender is only compared when focus does not go to the due field, so the 0 in the
            // due rows is a filler.
            if (!refusal->focusDue)
                QTEST(int(refusal->tender), "tender");
            // Of the refusals in this table, only the short payment one sounds the beep.
            QCOMPARE(refusal->beep, message == Short_Payment_Text);
        } else {
            QCOMPARE(a.due, Money::parseOrZero(due));
        }
    }

    void salesOrderMemos_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("customer");
        // Without a card or a member the label is still printed, with nothing after it. A found
        // member's name takes precedence over the card number, and a card without a member is
        // shown by its number, trimmed.
        QTest::newRow("no member") << "" << false << " 客户名称：";
        QTest::newRow("member found") << "V001" << true << " 客户名称：张三";
        QTest::newRow("card without member") << " V009 " << false << " 客户名称：V009";
    }
    void salesOrderMemos() {
        QFETCH(QString, card);
        QFETCH(bool, member);
        SalesOrderValues v;
        v.companyName = QStringLiteral("测试超市");
        // The blanks here, and the one after the cashier below, are deliberate: the address and
        // cashier memos are expected trimmed.
        v.companyAddress = QStringLiteral(" 解放路1号 ");
        v.companyPhone = QStringLiteral("0571-1234567");
        v.receiptMessage = QStringLiteral("谢谢惠顾");
        v.documentNumber = 42;
        v.saleDate = QStringLiteral("2026-06-18");
        v.cashier = QStringLiteral("admin ");
        v.total = QStringLiteral("1234.50");
        v.cardBox = card;
        if (member)
            v.memberName = QStringLiteral("张三");
        QMap<QString, QString> memos;
        // Collecting by name makes the checks independent of the order of the memos. A repeated
        // name would keep its last text only, so the size check at the end counts distinct names.
        for (const auto& [name, text] : Sales_Order_Memos(v))
            memos.insert(name, text);
        // 1234.50 in formal Chinese numerals: 1234 yuan and 5 jiao. The zero fen add nothing at
        // the end.
        QCOMPARE(memos.value(QStringLiteral("Memo_DA_XIE")),
                 QStringLiteral(" 合计(大写)：壹仟贰佰叁拾肆元伍角"));
        QCOMPARE(memos.value(QStringLiteral("Memo_XIAO_XIE")), QStringLiteral(" 合计(小写)：1234.50"));
        QCOMPARE(memos.value(QStringLiteral("Memo_Title")), QStringLiteral("测试超市销售单"));
        QCOMPARE(memos.value(QStringLiteral("Memo_DAN_JU_BIAN_HAO")), QStringLiteral(" 单据编号：42"));
        QCOMPARE(memos.value(QStringLiteral("Memo_GONG_HUO_RI_QI")), QStringLiteral(" 供货日期：2026-06-18"));
        // The company name is used for the title and also as the delivering store.
        QCOMPARE(memos.value(QStringLiteral("Memo_CHU_HUO_CANG_KU")), QStringLiteral(" 出货门店：测试超市"));
        QCOMPARE(memos.value(QStringLiteral("Memo_JING_SHOU_REN1")), QStringLiteral("admin"));
        QCOMPARE(memos.value(QStringLiteral("Memo_DI_ZHI1")), QStringLiteral("解放路1号"));
        QCOMPARE(memos.value(QStringLiteral("Memo_XIN_XI")), QStringLiteral("谢谢惠顾"));
        QTEST(memos.value(QStringLiteral("Memo_KE_HU_MING_CHENG")), "customer");
        // Adding or removing a memo changes this number, so it has to be updated along with
        // Sales_Order_Memos.
        QCOMPARE(memos.size(), 24);
    }

    void rechargeReceipt() {
        RechargeResult r;
        r.card = QStringLiteral("V001");
        r.balance = m("170");
        r.uses = m("3");
        r.points = m("12.5");
        // The recharged amount is passed as text and the time as a fixed value, which keeps the
        // receipt the same on every run.
        const QString text = Recharge_Receipt_Text(r, QStringLiteral("100.00"),
                                                   QDateTime(QDate(2026, 6, 18), QTime(10, 20, 30)));
        const QString rule = QStringLiteral("---------------------------");
        // Compares the receipt character by character, including the CRLF line ends and the two
        // blank lines at the end. Balance, uses and points are all printed with two decimals, so 3
        // becomes 3.00 and 12.5 becomes 12.50.
        QCOMPARE(text,
                 QStringLiteral("会员充值\r\n") + rule +
                     QStringLiteral("\r\n会员卡号：V001\r\n本次充值：100.00\r\n") + rule +
                     QStringLiteral("\r\n当前卡金额：170.00\r\n当前卡次数：3.00\r\n当前卡积分：12.50\r\n") +
                     rule + QStringLiteral("\r\n2026-06-18 10:20:30\r\n\r\n\r\n"));
    }
};

// Runs the tests without a GUI application object, so code reached from here must not need widgets
// or fonts. The moc file included below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TenderRulesTest)
#include "tender_rules_test.moc"
