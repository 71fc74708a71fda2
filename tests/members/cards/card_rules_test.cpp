/*
 * Checks the card rules by calling them directly, with no window or database. One part covers two
 * inputs that exclude each other, where typing a number into one may reset the other; the rest
 * covers the rows made for labels, with their title, code and face value or offer. Texts are
 * compared exactly, so the tests also fix rounding, trailing zeros and when a value is left null.
 */
#include "core/base/Money.h"
#include "members/cards/GiftCardRules.h"
#include "members/cards/PromoCodeRules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The gift card and promo code registers' own rules: the amount-or-rate rule and the label rows.
class CardRulesTest : public QObject {
    Q_OBJECT
private slots:
    void amountOrRate_data();
    void amountOrRate();
    void giftCardLabels_data();
    void giftCardLabels();
    void promoCodeLabels_data();
    void promoCodeLabels();
};

void CardRulesTest::amountOrRate_data() {
    // Only a typed number other than zero resets the other input, and a negative one counts. Zero,
    // an empty input or text that is no number leaves it as it stands, so a half-typed "-" does
    // not wipe the rate.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("otherAfter");
    QTest::newRow("an amount zeroes the rate") << u"5"_s << u"90.00"_s << u"0.00"_s;
    QTest::newRow("a fraction zeroes it too") << u"0.5"_s << u"90.00"_s << u"0.00"_s;
    QTest::newRow("zero keeps the other") << u"0.00"_s << u"90.00"_s << u"90.00"_s;
    QTest::newRow("empty keeps the other") << QString() << u"90.00"_s << u"90.00"_s;
    QTest::newRow("a lone minus keeps it") << u"-"_s << u"90.00"_s << u"90.00"_s;
    QTest::newRow("no number keeps it") << u"abc"_s << u"90.00"_s << u"90.00"_s;
    QTest::newRow("a negative amount zeroes it") << u"-3"_s << u"7"_s << u"0.00"_s;
}

void CardRulesTest::amountOrRate() {
    QFETCH(QString, typed);
    QFETCH(QString, other);
    QFETCH(QString, otherAfter);
    QCOMPARE(PromoCodeRules::Other_Input_After_Change(typed, other), otherAfter);
}

void CardRulesTest::giftCardLabels_data() {
    QTest::addColumn<QString>("card");
    // The amount travels as its raw integer and is turned back into Money in the test.
    QTest::addColumn<qint64>("amountRaw");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVariant>("faceValue");
    QTest::newRow("three labels of 100")
        << u"G100"_s << Money::fromUnits(100).raw() << 3 << 3 << QVariant(u"￥：100.00"_s);
    // An amount of zero or less still yields a label, but with a null face value instead of a
    // printed 0.00.
    QTest::newRow("no face value for 0") << u"G0"_s << qint64(0) << 1 << 1 << QVariant();
    QTest::newRow("no face value below 0") << u"G0"_s << Money::fromUnits(-5).raw() << 1 << 1 << QVariant();
    // The half cent is rounded up: 12.345 is shown as 12.35.
    QTest::newRow("rounded to cents")
        << u"g1"_s << Money::parse(u"12.345")->raw() << 2 << 2 << QVariant(u"￥：12.35"_s);
    QTest::newRow("none for 0") << u"G1"_s << qint64(0) << 0 << 0 << QVariant();
    // Rows are expected separately from the count because a negative count gives no rows rather
    // than -1.
    QTest::newRow("none below 0") << u"G1"_s << qint64(0) << -1 << 0 << QVariant();
}

void CardRulesTest::giftCardLabels() {
    QFETCH(QString, card);
    QFETCH(qint64, amountRaw);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(QVariant, faceValue);
    const MemDataset labels = GiftCardRules::Label_Rows(card, Money::fromRaw(amountRaw), count);
    // The fields are checked before the rows, so they must be present even when no label is made.
    QCOMPARE(labels.fieldCount(), 3);
    QCOMPARE(labels.field(0).name, u"BIAO_TI"_s);
    QCOMPARE(labels.field(1).name, u"MING_CHENG"_s);
    QCOMPARE(labels.field(2).name, u"MIAN_ZHI"_s);
    QCOMPARE(labels.rowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        QCOMPARE(labels.value(r, 0).toString(), u"礼品卡："_s + card);
        QCOMPARE(labels.value(r, 1).toString(), card);
        QCOMPARE(labels.value(r, 2), faceValue);
    }
}

void CardRulesTest::promoCodeLabels_data() {
    QTest::addColumn<QVariant>("condition");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QVariant>("offer");
    // The parsed result is dereferenced unchecked, so the rows may only use texts that are valid
    // amounts.
    auto m = [](const char* text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); };
    QTest::newRow("amount off") << m("100") << m("10") << m("0") << QVariant(u">=100 -10"_s);
    QTest::newRow("rate off") << m("100") << m("0") << m("90") << QVariant(u">=100 *90%"_s);
    QTest::newRow("plain numbers") << m("99.5") << m("12.25") << m("0") << QVariant(u">=99.5 -12.25"_s);
    // A rate other than zero wins over the amount: 10 and 85 give "*85%", and the 10 is not shown.
    QTest::newRow("the rate when both") << m("0") << m("10") << m("85") << QVariant(u">=0 *85%"_s);
    // A null condition leaves nothing after ">=", while a stored zero, as in the row above, is
    // printed as 0.
    QTest::newRow("no condition stored") << QVariant() << m("10") << QVariant() << QVariant(u">= -10"_s);
    QTest::newRow("neither") << m("100") << m("0") << m("0") << QVariant();
}

void CardRulesTest::promoCodeLabels() {
    QFETCH(QVariant, condition);
    QFETCH(QVariant, amount);
    QFETCH(QVariant, rate);
    QFETCH(QVariant, offer);
    const MemDataset labels = PromoCodeRules::Label_Rows(u"VIP10"_s, condition, amount, rate, 2);
    QCOMPARE(labels.field(2).name, u"YOU_HUI"_s);
    QCOMPARE(labels.rowCount(), 2);
    QCOMPARE(labels.value(1, 0).toString(), u"优惠码：VIP10"_s);
    QCOMPARE(labels.value(1, 1).toString(), u"VIP10"_s);
    // Row 1 is the second of the two labels, so this also shows that the copies after the first
    // are filled in.
    QCOMPARE(labels.value(1, 2), offer);
}

QTEST_GUILESS_MAIN(CardRulesTest)
#include "card_rules_test.moc"
