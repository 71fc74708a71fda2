/*
 * Checks the database side of members without a window: loading and saving through MemberStore,
 * card changes through MemberCards, and column resets and the admin password through MemberReset.
 * Each test has a new database, sets up its rows with plain SQL, calls the code under test and
 * reads the columns back, mostly with plain SQL again. Save_Member is steered by a SaveContext,
 * which adding and editing prepare for a new and a loaded member. Some tests make the database
 * refuse updates or change a row from a second connection, to require that a change is made whole
 * or not at all and that figures raised elsewhere survive it.
 */
#include "core/logic/ReferenceLists.h"
#include "members/store/MemberCards.h"
#include "members/store/MemberReset.h"
#include "members/store/MemberStore.h"
#include "support/TestDb.h"

#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

// Saves, card changes and column resets of members without a window.
class MemberStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void birthdayRoundTrip_data();
    void birthdayRoundTrip();
    void cardRequiredAndUniqueIgnoringCase_data();
    void cardRequiredAndUniqueIgnoringCase();
    void changedCardCarriedInAnyCase();
    void memberWithoutCardTakesNoSales();
    void failedSaveLeavesEveryTable();
    void editKeepsWhatTillsChanged();
    void photoWrittenOnlyWhenChanged();
    void blankRateGivesNoDiscount_data();
    void blankRateGivesNoDiscount();
    void newMemberStartsWithoutStoredValue();
    void levelsJoinTheReferenceList();
    void cardChangeRefusals_data();
    void cardChangeRefusals();
    void cardChangeCarriesHistoryKeepsBalance();
    void cardChangeRolledBackWhole();
    void memberLine();
    void resetTouchesOnlyListedMembers();
    void resetOfMoreMembersThanOneInList();
    void adminPassword();
    void discountLimit_data();
    void discountLimit();

private:
    Database& db() { return m_t->db(); }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values); }
    qint64 addMember(const QString& card, const QVariantMap& more = {});
    void addHistory(int id, const QString& card);
    MemberStore::SaveContext adding() const;
    MemberStore::SaveContext editing(const MemberRecord& loaded) const;
    void refuseMemberUpdates();

    std::unique_ptr<TestDb> m_t;
    const QDateTime m_now{QDate(2024, 5, 6), QTime(9, 30)};
};

void MemberStoreTest::init() {
    m_t = std::make_unique<TestDb>();
}

void MemberStoreTest::cleanup() {
    m_t.reset();
}

// Inserts past the checks of Save_Member, so a test can also set up rows that a save would refuse,
// such as a blank card. The keys of the map become column names in the statement, while the values
// are bound.
qint64 MemberStoreTest::addMember(const QString& card, const QVariantMap& more) {
    const qint64 id = db().Next_Generator_Id(u"HUI_YUAN_BIAO"_s);
    QStringList columns = {u"ID"_s, u"KA_HAO"_s};
    QVariantList values = {id, card};
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        columns << it.key();
        values << it.value();
    }
    // One placeholder for each column: with two extra columns the text is repeated four times and
    // loses its last comma, giving ?,?,?,?.
    db().exec(u"INSERT INTO HUI_YUAN_BIAO ("_s + columns.join(u',') + u") VALUES ("_s +
                  u"?,"_s.repeated(columns.size()).chopped(1) + u')',
              values);
    return id;
}

// A sold line, a payment and a points exchange on the card.
void MemberStoreTest::addHistory(int id, const QString& card) {
    // The same id is used in all three tables, so a test can tell its history rows apart by one
    // number and must not use that number twice while the rows exist.
    db().exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, HUI_YUAN_KA_HAO) VALUES (?, ?)"_s, {id, card});
    db().exec(u"INSERT INTO ZHI_FU_BIAO (ID, HUI_YUAN_KA_HAO) VALUES (?, ?)"_s, {id, card});
    db().exec(u"INSERT INTO JI_FEN_DUI_HUAN_BIAO (ID, KA_HAO) VALUES (?, ?)"_s, {id, card});
}

MemberStore::SaveContext MemberStoreTest::adding() const {
    MemberStore::SaveContext c;
    // Only the time is set, to a fixed value, so that dates derived from it can be compared
    // exactly. Everything else keeps the context's defaults.
    c.now = m_now;
    return c;
}

MemberStore::SaveContext MemberStoreTest::editing(const MemberRecord& loaded) const {
    MemberStore::SaveContext c = adding();
    c.editMode = true;
    // The points as loaded, against which the save judges whether the user changed them. The
    // context must be made before a test alters JI_FEN; made afterwards, both values would agree
    // and the new points would not be written.
    c.pointsShown = loaded.JI_FEN;
    c.photoChanged = false;
    return c;
}

// Makes the database raise an error on every update of a member row. Inserts still work, and so do
// changes to the other tables, so a save can get part of its work done before it fails.
void MemberStoreTest::refuseMemberUpdates() {
    db().exec(u"CREATE EXCEPTION E_REFUSED 'refused'"_s);
    db().exec(u"CREATE TRIGGER T_REFUSE FOR HUI_YUAN_BIAO BEFORE UPDATE AS BEGIN EXCEPTION E_REFUSED; END"_s);
}

void MemberStoreTest::birthdayRoundTrip_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("lunar");
    QTest::addColumn<QString>("stored");
    QTest::newRow("solar") << u"03"_s << u"15"_s << false << u"03-15"_s;
    QTest::newRow("lunar") << u"08"_s << u"15"_s << true << u"农历 08-15"_s;
    // February 30 is stored as given: month and day are only joined, not checked against a
    // calendar.
    QTest::newRow("no calendar check") << u"02"_s << u"30"_s << false << u"02-30"_s;
    // With the day missing, neither the new month nor the lunar mark may reach the table, so 12-24
    // remains.
    QTest::newRow("day blank keeps the stored text") << u"05"_s << QString() << true << u"12-24"_s;
}

// The birthday goes in as month-day with "农历 " for a lunar date and comes back the same;
// with a part blank the stored birthday stays.
void MemberStoreTest::birthdayRoundTrip() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(bool, lunar);
    QFETCH(QString, stored);
    const qint64 id = addMember(u"B1"_s, {{u"SHENG_RI"_s, u"12-24"_s}});
    // The loaded record is changed and saved as an edit, so the birthday 12-24 from the insert is
    // what a blank part has to leave in place.
    MemberRecord r = *MemberStore::Load_Member(db(), id);
    r.birthMonth = month;
    r.birthDay = day;
    r.lunarBirthday = lunar;
    QVERIFY(MemberStore::Save_Member(db(), r, editing(r)).refused.isEmpty());
    QCOMPARE(scalar(u"SELECT SHENG_RI FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toString(), stored);
    const MemberRecord back = *MemberStore::Load_Member(db(), id);
    QCOMPARE(back.birthdayText().value_or(QString()), stored);
}

void MemberStoreTest::cardRequiredAndUniqueIgnoringCase_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("editSelf");
    QTest::addColumn<QString>("refused");
    QTest::newRow("blank") << u"  "_s << false << MemberStore::Card_Blank;
    // The blanks around the card and its lower case must both be ignored for it to match A01.
    QTest::newRow("another member's in other case") << u" a01 "_s << false << MemberStore::Card_Taken;
    QTest::newRow("another member's on an edit") << u"A01"_s << true << MemberStore::Card_Taken;
    // A member may change the letter case of its own card, so the search for a taken card has to
    // leave out the member being saved.
    QTest::newRow("own card in other case") << u"b02"_s << true << QString();
    QTest::newRow("new card") << u"C03"_s << false << QString();
}

void MemberStoreTest::cardRequiredAndUniqueIgnoringCase() {
    QFETCH(QString, card);
    QFETCH(bool, editSelf);
    QFETCH(QString, refused);
    addMember(u"A01"_s);
    const qint64 own = addMember(u"B02"_s);
    const int before = scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt();
    MemberRecord r = editSelf ? *MemberStore::Load_Member(db(), own) : MemberRecord();
    r.KA_HAO = card;
    const MemberStore::SaveResult saved = MemberStore::Save_Member(db(), r, editSelf ? editing(r) : adding());
    QCOMPARE(saved.refused, refused);
    // Only an accepted new member adds a row; an edit and a refusal both leave the count as it
    // was.
    const int added = editSelf || !refused.isEmpty() ? 0 : 1;
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO"_s).toInt(), before + added);
    if (refused.isEmpty())
        QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"_s, {saved.id}).toString(),
                 card.trimmed());
}

// A01 becomes B02: the sold lines, payments and points exchanges on A01 in any letter case
// follow; another card's history stays.
void MemberStoreTest::changedCardCarriedInAnyCase() {
    const qint64 id = addMember(u"A01"_s);
    addHistory(1, u"a01"_s);
    addHistory(2, u"A01"_s);
    // A011 begins with A01, so it catches a match on the start of the card instead of the whole.
    addHistory(3, u"A011"_s);
    MemberRecord r = *MemberStore::Load_Member(db(), id);
    r.KA_HAO = u" B02 "_s;
    QVERIFY(MemberStore::Save_Member(db(), r, editing(r)).refused.isEmpty());
    // Each entry holds a table and the name of its card column, split at the blank, since the
    // exchange table names that column differently.
    for (const QString& table : {u"XIAO_SHOU_BIAO HUI_YUAN_KA_HAO"_s, u"ZHI_FU_BIAO HUI_YUAN_KA_HAO"_s,
                                 u"JI_FEN_DUI_HUAN_BIAO KA_HAO"_s}) {
        const QStringList t = table.split(u' ');
        // The rows with a01 and A01 both become B02, which makes 2. The card was typed with blanks
        // around it, and the history must receive the trimmed form that the member row gets.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM %1 WHERE %2='B02'"_s.arg(t[0], t[1])).toInt(), 2);
        QCOMPARE(scalar(u"SELECT %2 FROM %1 WHERE ID=3"_s.arg(t[0], t[1])).toString(), u"A011"_s);
    }
    QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toString(), u"B02"_s);
}

// A member stored without a card (an old import) is given one: the sales without a member,
// whatever their card's form, are not carried to it.
void MemberStoreTest::memberWithoutCardTakesNoSales() {
    // Runs once with an empty card and once with one made of blanks, each against sales whose card
    // is empty or a single blank. If blank cards were matched like others, every sale without a
    // member would pass to B02.
    for (const QString& stored : {u""_s, u"  "_s}) {
        const qint64 id = addMember(stored);
        addHistory(1, u""_s);
        addHistory(2, u" "_s);
        MemberRecord r = *MemberStore::Load_Member(db(), id);
        r.KA_HAO = u"B02"_s;
        QVERIFY(MemberStore::Save_Member(db(), r, editing(r)).refused.isEmpty());
        QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toString(), u"B02"_s);
        for (const QString& table : {u"XIAO_SHOU_BIAO HUI_YUAN_KA_HAO"_s, u"ZHI_FU_BIAO HUI_YUAN_KA_HAO"_s,
                                     u"JI_FEN_DUI_HUAN_BIAO KA_HAO"_s}) {
            const QStringList t = table.split(u' ');
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM %1 WHERE %2='B02'"_s.arg(t[0], t[1])).toInt(), 0);
            // Clears the history so that ids 1 and 2 are free for the second round.
            db().exec(u"DELETE FROM %1"_s.arg(t[0]));
        }
        db().exec(u"DELETE FROM HUI_YUAN_BIAO"_s);
    }
}

// The member row refuses the change after the history was carried: everything stays.
void MemberStoreTest::failedSaveLeavesEveryTable() {
    const qint64 id = addMember(u"A01"_s, {{u"XING_MING"_s, u"张三"_s}});
    addHistory(1, u"A01"_s);
    // The trigger is added only after the setup, just before the save that it has to break.
    refuseMemberUpdates();
    MemberRecord r = *MemberStore::Load_Member(db(), id);
    r.KA_HAO = u"B02"_s;
    r.LEI_XING = u"金卡"_s;
    QVERIFY_THROWS_EXCEPTION(DbError, MemberStore::Save_Member(db(), r, editing(r)));
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
    QCOMPARE(scalar(u"SELECT KA_HAO FROM JI_FEN_DUI_HUAN_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
    QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toString(), u"A01"_s);
    // The new level is part of the same save, so it must not stay behind in the reference list
    // when the member row fails.
    QVERIFY(!ReferenceLists::Read_List(db(), u"LEI_XING"_s).contains(u"金卡"_s));
}

// Another till raises the balance, the uses and the points while the editor is open: the
// save keeps all three (points the user did not change are not written; changed points are).
void MemberStoreTest::editKeepsWhatTillsChanged() {
    // The other till's update turns 10, 3 and 7 into 15, 4 and 9, while the record r still holds
    // the old figures. Writing r back in full would undo that update.
    const qint64 id = addMember(u"A01"_s, {{u"JIN_E"_s, 10}, {u"CI_SHU"_s, 3}, {u"JI_FEN"_s, 7}});
    MemberRecord r = *MemberStore::Load_Member(db(), id);
    // A second connection to the same database plays the other till; the random part keeps its
    // name apart from those of other connections.
    Database other(u"other-till-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QVERIFY(other.openLike(db()));
    other.exec(u"UPDATE HUI_YUAN_BIAO SET JIN_E=JIN_E+5, CI_SHU=CI_SHU+1, JI_FEN=JI_FEN+2 WHERE ID=?"_s,
               {id});
    r.XING_MING = u"李四"_s;
    // The points in r are 7 and so are the points shown, so the save takes them as unchanged and
    // leaves the 9 in the table.
    QVERIFY(MemberStore::Save_Member(db(), r, editing(r)).refused.isEmpty());
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(15));
    QCOMPARE(toMoney(scalar(u"SELECT CI_SHU FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(4));
    QCOMPARE(toMoney(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(9));
    // Taken before the points are edited, so the context still says 7 were shown. The 100 then
    // counts as the user's change and replaces the 9.
    MemberStore::SaveContext c = editing(r);
    r.JI_FEN = Money::fromUnits(100);
    QVERIFY(MemberStore::Save_Member(db(), r, c).refused.isEmpty());
    QCOMPARE(toMoney(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(100));
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(15));
}

void MemberStoreTest::photoWrittenOnlyWhenChanged() {
    // The length of 10 takes in four leading bytes, five characters and the closing null byte of
    // the literal. The photo must come back whole, with bytes that are not text and a zero among
    // them.
    const QByteArray photo("\xFF\xD8\xFF\xE0 jpeg", 10);
    const qint64 id = addMember(u"A01"_s, {{u"TU_PIAN"_s, photo}});
    MemberRecord r = *MemberStore::Load_Member(db(), id);
    QCOMPARE(r.photo, photo);
    // The record has lost its photo but the context says that it was not changed, so the stored
    // picture must stay.
    r.photo.clear();
    QVERIFY(MemberStore::Save_Member(db(), r, editing(r)).refused.isEmpty());
    QCOMPARE(scalar(u"SELECT TU_PIAN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toByteArray(), photo);
    MemberStore::SaveContext deleted = editing(r);
    // The same empty photo now counts as a change, which means a deletion, and the column becomes
    // NULL.
    deleted.photoChanged = true;
    QVERIFY(MemberStore::Save_Member(db(), r, deleted).refused.isEmpty());
    QVERIFY(scalar(u"SELECT TU_PIAN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).isNull());
}

void MemberStoreTest::blankRateGivesNoDiscount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("neutral");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("priceRule");
    // The rate that gives no discount depends on how a rate is read: 0 where it is taken off the
    // price, 100 where it is the share to pay. A blank input must store whichever of the two the
    // context names.
    QTest::newRow("blank, rate taken off") << QString() << 0 << u"0"_s << false;
    QTest::newRow("blank, share paid") << QString() << 100 << u"100"_s << false;
    QTest::newRow("95 sets the member price rule") << u"95"_s << 0 << u"95"_s << true;
    QTest::newRow("zero leaves the rule") << u"0"_s << 0 << u"0"_s << false;
}

// A blank rate stores the rate that gives no discount (the column's default 100 would give
// everything away); a real rate switches the till to retail price times member discount.
void MemberStoreTest::blankRateGivesNoDiscount() {
    QFETCH(QString, typed);
    QFETCH(int, neutral);
    QFETCH(QString, stored);
    QFETCH(bool, priceRule);
    // Starts from 1, so that a switch to 0 can be told from a setting that was left alone.
    db().exec(u"UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING=1"_s);
    MemberRecord r;
    r.KA_HAO = u"R1"_s;
    // For a blank input the rate is not set at all, which lets the save tell blank from a typed 0.
    if (!typed.isEmpty())
        r.ZHE_KOU_LV = Money::parseOrZero(typed);
    MemberStore::SaveContext c = adding();
    c.neutralRate = Money::fromUnits(neutral);
    const MemberStore::SaveResult saved = MemberStore::Save_Member(db(), r, c);
    QCOMPARE(toMoney(scalar(u"SELECT ZHE_KOU_LV FROM HUI_YUAN_BIAO WHERE ID=?"_s, {saved.id})),
             Money::parseOrZero(stored));
    // The result has to agree with the table: it reports the switch for the typed 95, and for a
    // blank or a 0 the setting stays at 1.
    QCOMPARE(saved.memberPriceRuleSet, priceRule);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_JIA_GE_LEI_XING FROM SHOU_YIN_TAI_SHE_ZHI_BIAO"_s).toInt(),
             priceRule ? 0 : 1);
}

// A new member gets no stored value nor uses, whatever the hidden inputs held, and the
// design states it was given; its opening date defaults to today.
void MemberStoreTest::newMemberStartsWithoutStoredValue() {
    MemberRecord r;
    r.KA_HAO = u"N1"_s;
    // The record asks for a balance of 500 and 9 uses, which must both be dropped on a new member.
    // The 12 points are an ordinary input and are kept.
    r.JIN_E = Money::fromUnits(500);
    r.CI_SHU = Money::fromUnits(9);
    r.JI_FEN = Money::fromUnits(12);
    const qint64 id = MemberStore::Save_Member(db(), r, adding()).id;
    const MemberRecord back = *MemberStore::Load_Member(db(), id);
    QCOMPARE(back.JIN_E, Money());
    QCOMPARE(back.CI_SHU, Money());
    QCOMPARE(back.JI_FEN, Money::fromUnits(12));
    QVERIFY(back.ZHUANG_TAI);
    QVERIFY(!back.MIAN_SHUI);
    // The record has no opening date, so the date part of the context's time is used. The creation
    // time below keeps the hour as well.
    QCOMPARE(back.KAI_KA_RI_QI, std::optional<QDate>(m_now.date()));
    QCOMPARE(scalar(u"SELECT SHI_JIAN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toDateTime(), m_now);
}

void MemberStoreTest::levelsJoinTheReferenceList() {
    ReferenceLists::Save_List(db(), u"LEI_XING"_s, {u"银卡"_s});
    MemberRecord r;
    r.KA_HAO = u"L1"_s;
    // The blanks around the level must be gone in the list, where it is added behind the entry
    // already there.
    r.LEI_XING = u" 金卡 "_s;
    r.XING_BIE = u"女"_s;
    MemberStore::Save_Member(db(), r, adding());
    QCOMPARE(ReferenceLists::Read_List(db(), u"LEI_XING"_s), (QStringList{u"银卡"_s, u"金卡"_s}));
    // Only its presence is asked for, so other entries in this list do not matter.
    QVERIFY(ReferenceLists::Read_List(db(), u"XING_BIE"_s).contains(u"女"_s));
}

void MemberStoreTest::cardChangeRefusals_data() {
    QTest::addColumn<QString>("oldCard");
    QTest::addColumn<QString>("newCard");
    QTest::addColumn<int>("refusal");
    using R = MemberCards::ChangeResult;
    QTest::newRow("old blank") << u" "_s << u"X9"_s << int(R::OldBlank);
    QTest::newRow("old unknown") << u"Z99"_s << u"X9"_s << int(R::OldUnknown);
    QTest::newRow("new blank") << u"A01"_s << u"  "_s << int(R::NewBlank);
    // Here the member's own card in another letter case counts as taken, unlike in Save_Member,
    // which accepts it on an edit.
    QTest::newRow("new is the old in other case") << u"A01"_s << u"a01"_s << int(R::NewTaken);
    QTest::newRow("new is another member's") << u"A01"_s << u"c03"_s << int(R::NewTaken);
}

void MemberStoreTest::cardChangeRefusals() {
    QFETCH(QString, oldCard);
    QFETCH(QString, newCard);
    QFETCH(int, refusal);
    addMember(u"A01"_s);
    addMember(u"C03"_s);
    addHistory(1, u"A01"_s);
    // A refusal comes back as a result with a message and not as an exception. The member and the
    // sale on A01 must then be untouched.
    const MemberCards::ChangeResult r = MemberCards::Change_Card(db(), oldCard, newCard);
    QCOMPARE(int(r.refusal), refusal);
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE KA_HAO='A01'"_s).toInt(), 1);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
}

// The old card matched in any case and both cards trimmed; the member keeps its balance,
// points and uses, also a raise another till made meanwhile.
void MemberStoreTest::cardChangeCarriesHistoryKeepsBalance() {
    const qint64 id = addMember(u"A01"_s, {{u"JIN_E"_s, 20}, {u"JI_FEN"_s, 3}, {u"CI_SHU"_s, 2}});
    addHistory(1, u"a01"_s);
    addHistory(2, u"A01"_s);
    Database other(u"other-till-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QVERIFY(other.openLike(db()));
    // Raises the balance from 20 to 25 before the card is changed. The change may write only the
    // card, or the 5 added here could be lost.
    other.exec(u"UPDATE HUI_YUAN_BIAO SET JIN_E=JIN_E+5 WHERE ID=?"_s, {id});
    // The old card is typed in lower case with blanks and still has to find A01. The history holds
    // both a01 and A01, so 2 rows in each table must end up on B02.
    const MemberCards::ChangeResult r = MemberCards::Change_Card(db(), u" a01 "_s, u" B02 "_s);
    QCOMPARE(int(r.refusal), int(MemberCards::ChangeResult::None));
    QCOMPARE(r.id, id);
    QCOMPARE(scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id}).toString(), u"B02"_s);
    QCOMPARE(toMoney(scalar(u"SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(25));
    QCOMPARE(toMoney(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {id})), Money::fromUnits(3));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE HUI_YUAN_KA_HAO='B02'"_s).toInt(), 2);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE HUI_YUAN_KA_HAO='B02'"_s).toInt(), 2);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM JI_FEN_DUI_HUAN_BIAO WHERE KA_HAO='B02'"_s).toInt(), 2);
}

void MemberStoreTest::cardChangeRolledBackWhole() {
    addMember(u"A01"_s);
    addHistory(1, u"A01"_s);
    refuseMemberUpdates();
    // A failure in the database comes out as DbError, separate from the refusals that ChangeResult
    // describes. The three history rows must then be back on A01, so their update and that of the
    // member belong to one transaction.
    QVERIFY_THROWS_EXCEPTION(DbError, MemberCards::Change_Card(db(), u"A01"_s, u"B02"_s));
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
    QCOMPARE(scalar(u"SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
    QCOMPARE(scalar(u"SELECT KA_HAO FROM JI_FEN_DUI_HUAN_BIAO WHERE ID=1"_s).toString(), u"A01"_s);
}

void MemberStoreTest::memberLine() {
    addMember(u"A01"_s, {{u"XING_MING"_s, u"张三"_s}, {u"JIN_E"_s, 12.5}, {u"CI_SHU"_s, 3}});
    // Balance and uses are both written with two decimals, so 12.5 shows as 12.50 and 3 uses as
    // 3.00. The card is found despite its blanks and lower case.
    QCOMPARE(MemberCards::Member_Line(db(), u" a01 "_s),
             u"会员姓名：张三      卡内余额：12.50      剩余次数：3.00"_s);
    // An unknown card gives an empty line and raises no error.
    QCOMPARE(MemberCards::Member_Line(db(), u"nobody"_s), QString());
}

void MemberStoreTest::resetTouchesOnlyListedMembers() {
    const qint64 a = addMember(u"A"_s, {{u"JI_FEN"_s, 5}, {u"ZHE_KOU_LV"_s, 90}});
    const qint64 b = addMember(u"B"_s, {{u"JI_FEN"_s, 6}, {u"ZHE_KOU_LV"_s, 90}});
    const qint64 c = addMember(u"C"_s, {{u"JI_FEN"_s, 7}});
    // The result is the number of members reset. B is not in the list and keeps its 6 points, and
    // A keeps its discount rate, since only the named column may change.
    QCOMPARE(MemberReset::Reset_Column(db(), u"JI_FEN"_s, {a, c}), 2);
    QCOMPARE(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {a}).toInt(), 0);
    QCOMPARE(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {b}).toInt(), 6);
    QCOMPARE(scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID=?"_s, {c}).toInt(), 0);
    QCOMPARE(scalar(u"SELECT ZHE_KOU_LV FROM HUI_YUAN_BIAO WHERE ID=?"_s, {a}).toInt(), 90);
    // The card column cannot be reset: the call throws std::invalid_argument instead of emptying
    // the cards.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MemberReset::Reset_Column(db(), u"KA_HAO"_s, {a}));
}

// More members than one IN list takes (1,500) are reset in one transaction.
void MemberStoreTest::resetOfMoreMembersThanOneInList() {
    // Inserts 1700 members with the IDs 1 to 1700 inside the server in one statement, which spares
    // a round trip for each row.
    db().exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1700) DO BEGIN "
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XIAO_FEI_CI_SHU) VALUES (:I, 'K' || :I, 3); I = I + 1; "
        "END END"_s);
    QVector<qint64> ids;
    for (qint64 id = 1; id <= 1600; ++id)
        ids << id;
    // 1600 IDs need more than one list, so the result must be the sum over the lists and not the
    // count of the last one. Members 1601 to 1700 were not asked for and keep their 3.
    QCOMPARE(MemberReset::Reset_Column(db(), u"XIAO_FEI_CI_SHU"_s, ids), 1600);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE XIAO_FEI_CI_SHU=0"_s).toInt(), 1600);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE XIAO_FEI_CI_SHU=3"_s).toInt(), 100);
}

void MemberStoreTest::adminPassword() {
    db().exec(u"UPDATE YUAN_GONG_BIAO SET MI_MA=' abc ' WHERE DAI_MA='admin'"_s);
    const std::optional<QString> stored = MemberReset::Admin_Password(db());
    // The stored ' abc ' is handed back trimmed and in upper case. The typed text is compared in
    // the same way, so ' aBc  ' matches as well.
    QCOMPARE(stored, std::optional<QString>(u"ABC"_s));
    QVERIFY(MemberReset::Password_Matches(*stored, u" aBc  "_s));
    QVERIFY(!MemberReset::Password_Matches(*stored, u"abd"_s));
    // Only the code "admin" as written counts.
    db().exec(u"UPDATE YUAN_GONG_BIAO SET DAI_MA='ADMIN' WHERE DAI_MA='admin'"_s);
    // Without a row for that exact code the answer is an empty optional, which a caller has to
    // check before it compares a password.
    QCOMPARE(MemberReset::Admin_Password(db()), std::nullopt);
}

void MemberStoreTest::discountLimit_data() {
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("limit");
    // The code is looked up without regard to letter case, since the row is stored as clerk. A
    // rate within range is returned as it is.
    QTest::newRow("own rate") << QVariant(40) << u"CLERK"_s << 40;
    // Zero, a rate above 100, NULL and an unknown employee all fall back to 100, so the result in
    // these cases is not the stored figure.
    QTest::newRow("zero") << QVariant(0) << u"clerk"_s << 100;
    QTest::newRow("above 100") << QVariant(150) << u"clerk"_s << 100;
    QTest::newRow("NULL") << QVariant() << u"clerk"_s << 100;
    QTest::newRow("no such employee") << QVariant(40) << u"nobody"_s << 100;
}

void MemberStoreTest::discountLimit() {
    QFETCH(QVariant, rate);
    QFETCH(QString, code);
    QFETCH(int, limit);
    // For the row without a rate a null that carries the int type is bound, because an invalid
    // QVariant has no type to pass on.
    db().exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHE_KOU_LV) VALUES (50, 'clerk', ?)"_s,
              {rate.isValid() ? rate : QVariant(QMetaType::fromType<int>())});
    QCOMPARE(MemberStore::Discount_Limit(db(), code), Money::fromUnits(limit));
}

// Runs with a QCoreApplication only: nothing here creates a widget, so no display is needed.
QTEST_GUILESS_MAIN(MemberStoreTest)
#include "member_store_test.moc"
