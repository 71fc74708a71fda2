/*
 * Checks the rules behind a register editor: saving a row into two different tables, working out
 * what an edited page writes, matching a locate answer, and handling counts in captions and
 * answers. Qt Test runs each test once per row of its _data partner and hands the columns over by
 * name through QFETCH, so both sides must agree on name and type. The tests that touch tables
 * build a TestDb of their own in each run and check the stored rows or the filtered list
 * afterwards. The others call RegisterRules on plain values and need no database.
 */
#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/RegisterStore.h"
#include "core/lists/TableQuery.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The register frame's rules: the save of an editor row, the locate filter, the caption and
// the label count.
class RegisterRulesTest : public QObject {
    Q_OBJECT
private slots:
    void saveRules_data();
    void saveRules();
    void editOfADeletedRowWritesNothing();
    void editedRow_data();
    void editedRow();
    void locateMatches_data();
    void locateMatches();
    void locateFiltersTheList();
    void captionWithCount_data();
    void captionWithCount();
    void labelCount_data();
    void labelCount();
};

// The cases rely on the two rows saveRules inserts first: ID 5 with key "ab1" and ID 6 with "XY2".
// Both tables get the same five cases, so a rule that held for one key column only would fail
// here.
void RegisterRulesTest::saveRules_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<bool>("edit");  // edits the first stored row (key "ab1")
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("stored");  // the key then stored in the row saved, if any
    using O = RegisterStore::Outcome;
    for (const auto& [table, key] :
         {std::pair{u"LI_PIN_KA_BIAO"_s, u"KA_HAO"_s}, std::pair{u"YOU_HUI_MA_BIAO"_s, u"MING_CHENG"_s}}) {
        const QByteArray t = table.toLatin1();
        // The tag is a temporary that lasts to the end of the statement, which is enough because
        // newRow copies it. The key is three blanks rather than an empty string, so it must be
        // trimmed before it is judged empty.
        QTest::newRow(QByteArray(t + ": empty key"))
            << table << key << false << u"   "_s << int(O::EmptyKey) << QString();
        QTest::newRow(QByteArray(t + ": duplicate in other case"))
            << table << key << false << u"AB1"_s << int(O::Duplicate) << QString();
        QTest::newRow(QByteArray(t + ": blanks trimmed"))
            << table << key << false << u"  c9  "_s << int(O::Saved) << u"c9"_s;
        // The row being edited must not count as its own duplicate: ID 5 may go from "ab1" to
        // "AB1", and the new case is what gets stored.
        QTest::newRow(QByteArray(t + ": own key on edit"))
            << table << key << true << u"AB1"_s << int(O::Saved) << u"AB1"_s;
        // Only the row's own ID is let through: "xy2" meets the "XY2" of ID 6 and is refused.
        QTest::newRow(QByteArray(t + ": other row's key on edit"))
            << table << key << true << u"xy2"_s << int(O::Duplicate) << QString();
    }
}

void RegisterRulesTest::saveRules() {
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(bool, edit);
    QFETCH(QString, key);
    QFETCH(int, outcome);
    QFETCH(QString, stored);
    TestDb t;
    Database& db = t.db();
    // Table and column names cannot be bound as SQL parameters, so they are joined into the text,
    // while ID and key are bound. BEI_ZHU and SHI_JIAN are left out, and the checks below count on
    // them being NULL until a save fills them.
    const QString insert = u"INSERT INTO "_s + table + u" (ID, "_s + keyColumn + u") VALUES (?, ?)"_s;
    db.exec(insert, {5, u"ab1"_s});
    db.exec(insert, {6, u"XY2"_s});
    RegisterRow row;
    // ID 0 marks a new row; 5 is the first row inserted above.
    row.id = edit ? 5 : 0;
    row.key = key;
    row.values = {{u"BEI_ZHU"_s, u"note"_s}};
    const QDateTime now(QDate(2024, 3, 1), QTime(9, 30));
    const RegisterStore::Result r = RegisterStore::Save_Row(db, table, keyColumn, row, now);
    QCOMPARE(int(r.outcome), outcome);
    const int rows = db.scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
    // An empty expected key stands for a refused save. Two rows rule out an insert, and no BEI_ZHU
    // in the table rules out an update of either row, as only the saved row carries a note.
    if (stored.isEmpty()) {
        QCOMPARE(rows, 2);
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE BEI_ZHU IS NOT NULL"_s).toInt(), 0);
        return;
    }
    QCOMPARE(rows, edit ? 2 : 3);
    // Reads back by the ID in the result, so a wrong ID fails here even when the row itself was
    // written.
    const QList<QVariantList> saved =
        db.rows(u"SELECT "_s + keyColumn + u", BEI_ZHU, SHI_JIAN FROM "_s + table + u" WHERE ID=?"_s, {r.id});
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0][0].toString(), stored);
    QCOMPARE(saved[0][1].toString(), u"note"_s);
    // A new row gets its id from the generator and the time given; an edit keeps both.
    if (edit) {
        QCOMPARE(r.id, qint64(5));
        QVERIFY(saved[0][2].isNull());
    } else {
        // Holds only while nothing else draws from this table's generator between the save and
        // this read.
        QCOMPARE(r.id, db.Current_Generator_Id(table));
        QCOMPARE(saved[0][2].toDateTime(), now);
    }
}

// Covers an ID that is not 0 but is no longer stored. The save has to report Gone, neither
// inserting the card again nor passing off an update of no rows as saved.
void RegisterRulesTest::editOfADeletedRowWritesNothing() {
    TestDb t;
    Database& db = t.db();
    db.exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (7, 'g7', 100)"_s);
    // Another till deletes the card while the editor is open on it.
    Database other(u"other-till"_s);
    // The delete goes through a second connection opened like the first, so the connection used by
    // the save has no part in it.
    QString error;
    QVERIFY2(other.openLike(db, &error), qPrintable(error));
    other.exec(u"DELETE FROM LI_PIN_KA_BIAO WHERE ID=7"_s);
    // Save_Row takes a further step as its last argument. The flag shows that the step is not run
    // once the row turns out to be gone.
    bool stepRan = false;
    RegisterRow row{7, u"g7"_s, {{u"JIN_E"_s, moneyValue(Money::fromUnits(80))}}};
    const RegisterStore::Result r =
        RegisterStore::Save_Row(db, u"LI_PIN_KA_BIAO"_s, u"KA_HAO"_s, row, QDateTime::currentDateTime(),
                                [&](Database&, const RegisterRow&) { stepRan = true; });
    QCOMPARE(int(r.outcome), int(RegisterStore::Outcome::Gone));
    QVERIFY(!stepRan);
    // The count would be 1 if the save had put the card back.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM LI_PIN_KA_BIAO"_s).toInt(), 0);
}

// Values and changes are spelled as text and compared whole, so their order counts: JIN_E,
// BEI_ZHU, then ZHUANG_TAI.
void RegisterRulesTest::editedRow_data() {
    QTest::addColumn<bool>("stored");   // the page loaded a stored row
    QTest::addColumn<QString>("card");  // the page's texts as typed
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("values");   // the columns written, as COLUMN=value;...
    QTest::addColumn<QString>("changes");  // the posted changes, as COLUMN:shown>typed
    QTest::addColumn<bool>("keyKept");
    // Loaded: card G1, amount 50.00, note n, enabled.
    QTest::newRow("new row: every input") << false << u"G1"_s << u"50.00"_s << u"n"_s << true
                                          << u"JIN_E=50;BEI_ZHU=n;ZHUANG_TAI=1"_s << QString() << false;
    QTest::newRow("nothing changed") << true << u"G1"_s << u"50.00"_s << u"n"_s << true << QString()
                                     << QString() << true;
    // Amounts are compared as numbers, not as text: "50" typed over "50.00" is no change.
    QTest::newRow("amount retyped the same")
        << true << u"G1"_s << u"50"_s << u"n"_s << true << QString() << QString() << true;
    // JIN_E is a Posted input, so on a stored row its new amount stays out of the values and
    // appears as a change holding both the amount shown and the one typed.
    QTest::newRow("amount changed") << true << u"G1"_s << u"80"_s << u"n"_s << true << QString()
                                    << u"JIN_E:50>80"_s << true;
    // Text that is no number is taken as 0, so this is a change from 50 to 0 and not an ignored
    // input.
    QTest::newRow("amount no number")
        << true << u"G1"_s << u"abc"_s << u"n"_s << true << QString() << u"JIN_E:50>0"_s << true;
    // The key travels in row.key, so a rename shows as keyKept being false and adds nothing to the
    // values.
    QTest::newRow("card renamed") << true << u"G2"_s << u"50.00"_s << u"n"_s << true << QString() << QString()
                                  << false;
    // A cleared state is written as 0, not left out.
    QTest::newRow("note and state changed") << true << u"G1"_s << u"50.00"_s << u"m"_s << false
                                            << u"BEI_ZHU=m;ZHUANG_TAI=0"_s << QString() << true;
}

// The row an editor saves: a new row whole; of a stored one only what the user changed, a
// posted value as the change typed, the key kept when unchanged.
void RegisterRulesTest::editedRow() {
    QFETCH(bool, stored);
    QFETCH(QString, card);
    QFETCH(QString, amount);
    QFETCH(QString, note);
    QFETCH(bool, enabled);
    QFETCH(QString, values);
    QFETCH(QString, changes);
    QFETCH(bool, keyKept);
    // The key input is listed with the others although its column must not turn up in the values.
    // ZHUANG_TAI has no input here; its value follows the page's enabled flag.
    RegisterSpec spec;
    spec.keyColumn = u"KA_HAO"_s;
    spec.keyInput = u"Edit_KA_HAO"_s;
    spec.inputs = {{u"Edit_KA_HAO"_s, {}, u"KA_HAO"_s},
                   {u"Edit_JIN_E"_s, {}, u"JIN_E"_s, RegisterInput::Amount, true, {}, RegisterInput::Posted},
                   {u"Edit_BEI_ZHU"_s, {}, u"BEI_ZHU"_s}};
    RegisterPage loaded{
        {{u"Edit_KA_HAO"_s, u"G1"_s}, {u"Edit_JIN_E"_s, u"50.00"_s}, {u"Edit_BEI_ZHU"_s, u"n"_s}}, true};
    const RegisterPage page{{{u"Edit_KA_HAO"_s, card}, {u"Edit_JIN_E"_s, amount}, {u"Edit_BEI_ZHU"_s, note}},
                            enabled};
    // A new row passes ID 0 and no loaded page. With nothing to compare against, every input is
    // written and the key cannot count as kept.
    const RegisterRow row = RegisterRules::Edited_Row(spec, stored ? 7 : 0, page, stored ? &loaded : nullptr);
    QCOMPARE(row.id, stored ? 7 : 0);
    QCOMPARE(row.key, card);
    QCOMPARE(row.keyKept, keyKept);
    QStringList written;
    for (const auto& [column, value] : row.values)
        written << column + u'=' +
                       (value.metaType().id() == QMetaType::Double ? toMoney(value).toPlainString()
                                                                   : value.toString());
    QCOMPARE(written.join(u';'), values);
    QStringList changed;
    for (const RegisterChange& c : row.changes)
        changed << c.column + u':' + c.shown.toPlainString() + u'>' + c.typed.toPlainString();
    QCOMPARE(changed.join(u';'), changes);
}

void RegisterRulesTest::locateMatches_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("matches");
    const int text = int(FieldKind::Text);
    const int money = int(FieldKind::Currency);
    const QVariant fifty = QVariant::fromValue(Money::fromUnits(50));
    QTest::newRow("text as typed") << text << QVariant(u"ab1"_s) << u"ab1"_s << true;
    QTest::newRow("text with a blank typed before") << text << QVariant(u"ab1"_s) << u" ab1"_s << false;
    QTest::newRow("text in other case") << text << QVariant(u"ab1"_s) << u"AB1"_s << false;
    QTest::newRow("a quote is plain text") << text << QVariant(u"o'k"_s) << u"o'k"_s << true;
    // An empty answer does not find a NULL text, just as "0" does not find a NULL amount in the
    // last case.
    QTest::newRow("NULL text") << text << QVariant() << QString() << false;
    QTest::newRow("amount as typed") << money << fifty << u"50"_s << true;
    QTest::newRow("amount with decimals") << money << fifty << u"50.00"_s << true;
    QTest::newRow("other amount") << money << fifty << u"50.01"_s << false;
    QTest::newRow("letters against an amount") << money << fifty << u"abc"_s << false;
    // The quote is not skipped over: "5'0" is no number, so it must not match 50.
    QTest::newRow("a quote against an amount") << money << fifty << u"5'0"_s << false;
    QTest::newRow("NULL amount") << money << QVariant() << u"0"_s << false;
}

void RegisterRulesTest::locateMatches() {
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, answer);
    QFETCH(bool, matches);
    QCOMPARE(RegisterRules::Locate_Matches(FieldKind(kind), value, answer), matches);
}

void RegisterRulesTest::locateFiltersTheList() {
    TestDb t;
    Database& db = t.db();
    // The rows make "50" hit a different column each time: the card number of ID 1 and the amount
    // of ID 2. The 50.5 of ID 3 would slip in if amounts were matched by their beginning or cut to
    // whole units.
    db.exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, '50', 20)"_s);
    db.exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (2, 'g2', 50)"_s);
    db.exec(u"INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (3, 'g3', 50.5)"_s);
    TableQuery list(db, u"LI_PIN_KA_BIAO"_s);
    list.open();
    // A card numbered 50 and a card holding 50.00 both match "50".
    RegisterRules::Locate(list, {u"KA_HAO"_s, u"JIN_E"_s}, u"50"_s);
    QCOMPARE(list.rowCount(), 2);
    // The filter for "50" had hidden ID 3, so finding it now shows that a new locate replaces the
    // previous filter instead of narrowing it.
    RegisterRules::Locate(list, {u"KA_HAO"_s, u"JIN_E"_s}, u"50.5"_s);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue(u"KA_HAO"_s).toString(), u"g3"_s);
}

void RegisterRulesTest::captionWithCount_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first save") << u"添加礼品卡"_s << u"添加礼品卡 - 3"_s;
    // A count already in the caption gives way to the new one; the text must not grow to "- 2 -
    // 3".
    QTest::newRow("next save") << u"添加礼品卡 - 2"_s << u"添加礼品卡 - 3"_s;
}

void RegisterRulesTest::captionWithCount() {
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(RegisterRules::Caption_With_Count(caption, 3), expected);
}

// Whole numbers come back as they are, even 0 and -2, so a caller has to be ready for counts below
// one. The empty, lettered and fractional answers each give 1.
void RegisterRulesTest::labelCount_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("count");
    QTest::newRow("three") << u"3"_s << 3;
    QTest::newRow("blanks around") << u" 4 "_s << 4;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("negative") << u"-2"_s << -2;
    QTest::newRow("empty counts as one") << QString() << 1;
    QTest::newRow("letters count as one") << u"abc"_s << 1;
    QTest::newRow("a fraction counts as one") << u"2.5"_s << 1;
}

void RegisterRulesTest::labelCount() {
    QFETCH(QString, answer);
    QFETCH(int, count);
    QCOMPARE(RegisterRules::Label_Count(answer), count);
}

QTEST_GUILESS_MAIN(RegisterRulesTest)
#include "register_rules_test.moc"
