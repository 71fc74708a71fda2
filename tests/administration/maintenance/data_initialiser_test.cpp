/*
 * Runs DataInitialiser against a real test database and reads back row counts and generator
 * values. Most tests start from fillEveryKind(), which leaves known rows in the tables and puts
 * the generators at 1000, far above the ids used, so that a cleared table and a generator set back
 * both show. They then call Clear() directly, or Initialise() when the prompts matter, with the
 * answers queued in the fixture beforehand. The test with a second program builds its own ServerDb
 * instead, because it needs several connections at once.
 */
#include "administration/maintenance/MaintenanceFixture.h"
#include "administration/maintenance/logic/DataInitialiser.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = DataInitialiser::Kind;

// Data initialisation against a real database: what each kind clears, which generators are
// set back and to what (only raised while another till is connected), the questions, and that a
// refusal half-way changes nothing.
class DataInitialiserTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Qt Test pairs a _data slot with its test by name and runs the test once per row, so both
    // names have to change together.
    void clearsEachKind_data();
    void clearsEachKind();
    void refusalHalfWayChangesNothing();
    void newItemLiesBeyondEveryItemInUse();
    void fullWipeRestartsAtOne();
    void generatorsAreOnlyRaisedBesideOtherTills();
    void undatedRowsStay();
    void administratorStays();
    void questions_data();
    void questions();
    void laterReceiptColumnsCount();

private:
    // One row per kind (id 5, dated 2024), items referenced by id 5 to 8 elsewhere, and
    // every generator at 1000.
    void fillEveryKind();
    // Adding 0 with GEN_ID reads a generator without moving it. The name is put into the SQL text
    // because an identifier cannot be bound as a parameter, so pass only real generator names.
    qint64 generator(const QString& name) {
        return m_f->db().scalar(u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
    }
    QStringList allGenerators() const;

    // Rebuilt by init() and released by cleanup(), so rows, dropped triggers or moved generators
    // never reach the next test or data row.
    std::unique_ptr<MaintenanceFixture> m_f;
    // A date inside the period that is cleared by default. Rows without it would survive, as
    // undatedRowsStay() shows.
    QDateTime m_dated{QDate(2024, 5, 1), QTime(10, 0)};
};

// Qt Test calls this before each test function and before each data row, which gives every run a
// new database.
void DataInitialiserTest::init() {
    m_f = std::make_unique<MaintenanceFixture>();
}

void DataInitialiserTest::cleanup() {
    m_f.reset();
}

// Joins the generator lists of the kinds. The cast from the loop index relies on the kinds being
// numbered without gaps from 0 up to Kind_Count. Names are not checked for duplicates, which does
// no harm to callers that only set or read each one.
QStringList DataInitialiserTest::allGenerators() const {
    QStringList all;
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k)
        all << DataInitialiser::Generators(Kind(k));
    return all;
}

// The row counts and generator values expected by the tests are derived from the numbers inserted
// here. Changing an id or a receipt number means changing the expectations in
// clearsEachKind_data() as well.
void DataInitialiserTest::fillEveryKind() {
    MaintenanceFixture& f = *m_f;
    // Emptying the tables first makes the later count exactly one row per table, whatever rows the
    // new database came with.
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        const QString table = QString::fromLatin1(DataInitialiser::step(Kind(k)).table);
        // The employee with the lowest id is the administrator and has to survive, so this table
        // ends with two rows: that one and row 5.
        if (table == u"YUAN_GONG_BIAO")
            f.db().exec(u"DELETE FROM YUAN_GONG_BIAO WHERE ID<>(SELECT MIN(ID) FROM YUAN_GONG_BIAO)"_s);
        else
            f.db().exec(u"DELETE FROM "_s + table);
    }
    // These tables need nothing beyond an id and a date. The ones below carry further numbers that
    // some generator must stay above.
    const QVariantMap dated{{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}};
    for (const char* t : {"SHANG_PIN_BIAO", "HUI_YUAN_BIAO", "YUAN_GONG_BIAO", "GONG_YING_SHANG_BIAO",
                          "YOU_HUI_MA_BIAO", "LI_PIN_KA_BIAO", "SHUI_LV_BIAO", "RI_ZHI_BIAO", "JIAO_BAN_BIAO",
                          "SHOU_ZHI_BIAO", "JI_SHI_BIAO", "JI_FEN_DUI_HUAN_BIAO"})
        f.insert(QString::fromLatin1(t), dated);
    // Sale and payment share receipt 70. Clearing the sales removes both, so 70 no longer holds
    // the receipt generator up.
    f.insert(u"XIAO_SHOU_BIAO"_s,
             {{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}, {u"LIU_SHUI_HAO"_s, 70}, {u"ID1"_s, 5}});
    f.insert(u"ZHI_FU_BIAO"_s, {{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}, {u"LIU_SHUI_HAO"_s, 70}});
    // Receipt 71 is used by a delivery only, so it stays taken after the sales are gone.
    f.insert(u"SONG_HUO_BIAO"_s, {{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}, {u"LIU_SHUI_HAO"_s, 71}});
    // The receipt number is stored as text here. As 72 is the highest one left after the sales go,
    // the expected value is reached only if this text is counted as a number.
    f.insert(u"QIAN_ZHANG_BIAO"_s, {{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}, {u"YE_WU_HAO_MA"_s, u"72"_s}});
    // Batch number 80 differs from line id 5, so the two generators of this table cannot be
    // mistaken for each other. The line names item 6.
    f.insert(u"JIN_HUO_BIAO"_s,
             {{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}, {u"PI_CI_RI_QI"_s, 80}, {u"ID1"_s, 6}});
    // Sheet number 90 and line id 5 are likewise kept apart, and the line names item 7.
    f.insert(u"PAN_DIAN_BIAO"_s, {{u"ID"_s, 5},
                                  {u"SHI_JIAN"_s, m_dated},
                                  {u"RI_QI"_s, m_dated.date()},
                                  {u"DAN_HAO"_s, 90},
                                  {u"ID1"_s, 7}});
    // Item 8 is the highest item named anywhere, which makes it the value expected when only the
    // items are cleared.
    f.insert(u"YI_DONG_BIAO"_s, {{u"ID"_s, 5}, {u"SHI_JIAN"_s, m_dated}, {u"ID1"_s, 8}});
    // This row has no id and no date, yet the kind is still expected to be cleared. Its cell holds
    // two entries separated by a line break.
    f.insert(u"SHU_XING_BIAO"_s, {{u"DAN_WEI"_s, u"个\n箱"_s}});
    // Comes last, so that the inserts above cannot leave a generator at some other value. 1000
    // lies above every number inserted, so an untouched generator is easy to tell from one set
    // back.
    for (const QString& g : allGenerators())
        f.db().exec(u"SET GENERATOR %1 TO 1000"_s.arg(g));
}

// One row per kind. A generator left out of the last column is expected to stay at 1000, so the
// column also states what a kind must not touch.
void DataInitialiserTest::clearsEachKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QVariantMap>("generators");  // the generators set back, with their values
    const auto row = [](const char* name, Kind kind, QStringList cleared, QVariantMap generators) {
        QTest::newRow(name) << int(kind) << cleared << generators;
    };
    // The items' generator stays above the items that sold, purchase, stock-taking and
    // movement lines still name.
    row("items", Kind::Items, {u"SHANG_PIN_BIAO"_s}, {{u"S_SHANG_PIN_BIAO_ID"_s, 8}});
    // With id 5 gone nothing is in use, so the generator returns to 0 and the next id drawn is 1.
    row("members", Kind::Members, {u"HUI_YUAN_BIAO"_s}, {{u"S_HUI_YUAN_BIAO_ID"_s, 0}});
    // The administrator's row stays, and with it its id.
    row("employees", Kind::Employees, {}, {{u"S_YUAN_GONG_BIAO_ID"_s, 1}});
    // The payments go with the sales; receipt numbers still used by deliveries and
    // receivables stay taken; the payments' own generator is not touched.
    row("sales", Kind::Sales, {u"XIAO_SHOU_BIAO"_s, u"ZHI_FU_BIAO"_s},
        {{u"S_XIAO_SHOU_BIAO_ID"_s, 0}, {u"S_LIU_SHUI_HAO_ID"_s, 72}});
    // Line ids and batch numbers both start again, since id 5 and batch 80 went with the same row.
    row("purchases", Kind::Purchases, {u"JIN_HUO_BIAO"_s},
        {{u"S_JIN_HUO_BIAO_ID"_s, 0}, {u"S_PI_CI_ID"_s, 0}});
    row("suppliers", Kind::Suppliers, {u"GONG_YING_SHANG_BIAO"_s}, {{u"S_GONG_YING_SHANG_BIAO_ID"_s, 0}});
    row("deliveries", Kind::Deliveries, {u"SONG_HUO_BIAO"_s}, {{u"S_SONG_HUO_BIAO_ID"_s, 0}});
    // Only the payments' own generator moves. The receipt generator stays at 1000 although a row
    // with receipt 70 is deleted.
    row("payments", Kind::Payments, {u"ZHI_FU_BIAO"_s}, {{u"S_ZHI_FU_BIAO_ID"_s, 0}});
    row("promo codes", Kind::Promo_Codes, {u"YOU_HUI_MA_BIAO"_s}, {{u"S_YOU_HUI_MA_BIAO_ID"_s, 0}});
    row("gift cards", Kind::Gift_Cards, {u"LI_PIN_KA_BIAO"_s}, {{u"S_LI_PIN_KA_BIAO_ID"_s, 0}});
    // No generator is expected to move for this kind.
    row("reference lists", Kind::Properties, {u"SHU_XING_BIAO"_s}, {});
    row("movements", Kind::Movements, {u"YI_DONG_BIAO"_s}, {{u"S_YI_DONG_BIAO_ID"_s, 0}});
    row("tax rates", Kind::Tax_Rates, {u"SHUI_LV_BIAO"_s}, {{u"S_SHUI_LV_BIAO_ID"_s, 0}});
    // The receivable with receipt 72 goes, but receipt numbers are set back only with the sales,
    // so that generator is not listed.
    row("receivables", Kind::Debts, {u"QIAN_ZHANG_BIAO"_s}, {{u"S_QIAN_ZHANG_BIAO_ID"_s, 0}});
    row("log", Kind::Log, {u"RI_ZHI_BIAO"_s}, {{u"S_RI_ZHI_BIAO_ID"_s, 0}});
    row("hand-overs", Kind::Handovers, {u"JIAO_BAN_BIAO"_s}, {{u"S_JIAO_BAN_BIAO_ID"_s, 0}});
    row("income and expense", Kind::Income_Expense, {u"SHOU_ZHI_BIAO"_s}, {{u"S_SHOU_ZHI_BIAO_ID"_s, 0}});
    row("shop notes", Kind::Shop_Notes, {u"JI_SHI_BIAO"_s}, {{u"S_JI_SHI_BIAO_ID"_s, 0}});
    row("points exchanges", Kind::Points_Exchanges, {u"JI_FEN_DUI_HUAN_BIAO"_s},
        {{u"S_JI_FEN_DUI_HUAN_BIAO_ID"_s, 0}});
    // The sheet numbers start again from the sheets left, not from the line ids.
    row("stock taking", Kind::Stock_Taking, {u"PAN_DIAN_BIAO"_s},
        {{u"S_PAN_DIAN_BIAO_ID"_s, 0}, {u"S_PAN_DIAN_DAN_HAO_ID"_s, 0}});
}

// Clears a single kind, then checks all tables and all generators, so a side effect on another
// kind fails the row too.
void DataInitialiserTest::clearsEachKind() {
    QFETCH(int, kind);
    QFETCH(QStringList, cleared);
    QFETCH(QVariantMap, generators);
    fillEveryKind();
    DataInitialiser(m_f->db()).Clear({Kind(kind)}, {});
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        const QString table = QString::fromLatin1(DataInitialiser::step(Kind(k)).table);
        // The employees never appear in the cleared list, because their table keeps a row; the
        // next condition handles them.
        int expected = cleared.contains(table) ? 0 : 1;
        if (table == u"YUAN_GONG_BIAO")  // the administrator's row and row 5
            expected = kind == Kind::Employees ? 1 : 2;
        // The table name is the failure message, as the loop alone would not tell which kind went
        // wrong.
        QVERIFY2(m_f->count(table) == expected, qPrintable(table));
    }
    for (const QString& g : allGenerators()) {
        // For the sales row this gives 0 and 72 for the two listed generators and 1000 for the
        // rest, the payments' generator included.
        const qint64 expected = generators.contains(g) ? generators.value(g).toLongLong() : 1000;
        QVERIFY2(generator(g) == expected, qPrintable(g + u" = "_s + QString::number(generator(g))));
    }
}

// Lets a trigger fail the third of four kinds, so that deletions have already run when the error
// comes, and expects rows, quantities and generators as before.
void DataInitialiserTest::refusalHalfWayChangesNothing() {
    fillEveryKind();
    m_f->db().exec(u"UPDATE SHANG_PIN_BIAO SET XIAO_SHOU_SHU_LIANG=3"_s);
    // The gift cards come after the items and the sales: a trigger refuses their deletion.
    m_f->db().exec(u"CREATE EXCEPTION E_KEEP_CARDS 'cards stay'"_s);
    m_f->db().exec(
        u"CREATE TRIGGER T_KEEP_CARDS FOR LI_PIN_KA_BIAO BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_CARDS; END"_s);
    ScriptedPrompts& prompts = m_f->prompts;
    // Three confirmations, then yes to zeroing the sold quantity and no to the other three
    // questions. The yes adds an update that has to be undone as well.
    prompts.questionAnswers = {true, true, true, true, false, false, false};
    DataInitialiser initialiser(m_f->db());
    QCOMPARE(initialiser.Initialise(prompts, {Kind::Items, Kind::Sales, Kind::Gift_Cards, Kind::Log}),
             DataInitialiser::Outcome::Failed);
    // The user gets exactly one message. Only its beginning is compared, since the engine's error
    // text follows it.
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(prompts.messages.first().startsWith(u"数据初始化失败，数据没有改变："_s));
    for (const char* t : {"SHANG_PIN_BIAO", "XIAO_SHOU_BIAO", "ZHI_FU_BIAO", "LI_PIN_KA_BIAO", "RI_ZHI_BIAO"})
        QCOMPARE(m_f->count(QString::fromLatin1(t)), 1);
    // Had the zeroing or the deletion of the item survived the failure, the 3 would be lost.
    QCOMPARE(m_f->db().scalar(u"SELECT XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO"_s).toDouble(), 3.0);
    // A rollback does not bring back a generator moved with GEN_ID, so a generator changed before
    // the failure would show here.
    for (const QString& g : allGenerators())
        QCOMPARE(generator(g), 1000);
}

// The sold line now names item 42, above the 6, 7 and 8 of the other tables. The generator must
// therefore stand at 42 and hand out 43, or a new item would inherit the old lines.
void DataInitialiserTest::newItemLiesBeyondEveryItemInUse() {
    fillEveryKind();
    m_f->db().exec(u"UPDATE XIAO_SHOU_BIAO SET ID1=42"_s);
    DataInitialiser(m_f->db()).Clear({Kind::Items}, {});
    QCOMPARE(m_f->count(u"SHANG_PIN_BIAO"_s), 0);
    QCOMPARE(m_f->db().Next_Generator_Id(u"SHANG_PIN_BIAO"_s), 43);
}

// With every kind cleared no row is left to refer to an item or a receipt, so these generators
// drop to 0 and give 1 next. The employees are not in the list, because the administrator's id
// stays in use.
void DataInitialiserTest::fullWipeRestartsAtOne() {
    fillEveryKind();
    QList<Kind> every;
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k)
        every << Kind(k);
    DataInitialiser(m_f->db()).Clear(every, {});
    for (const char* g : {"SHANG_PIN_BIAO", "XIAO_SHOU_BIAO", "LIU_SHUI_HAO", "PI_CI", "PAN_DIAN_DAN_HAO",
                          "HUI_YUAN_BIAO", "JIAO_BAN_BIAO"})
        QVERIFY2(m_f->db().Next_Generator_Id(QString::fromLatin1(g)) == 1, g);
    QCOMPARE(m_f->count(u"YUAN_GONG_BIAO"_s), 1);
}

// Another program is connected to the database (a till on the server, which may hold the
// numbers drawn last, its sale not stored yet): no generator goes back, and the numbers of the
// sales deleted stay taken. This program's own other connections do not count. Once the other
// program has gone, the numbers start again from the largest in use.
void DataInitialiserTest::generatorsAreOnlyRaisedBesideOtherTills() {
    // Declared before the connections, so it is destroyed after them.
    ServerDb shop;
    const std::unique_ptr<Database> db = shop.connectTill(u"initialising"_s);
    // Never used for a query; it is there to show that a second connection of the same process
    // does not block setting back.
    const std::unique_ptr<Database> own = shop.connectTill(u"own-side-connection"_s);
    // Hides the member of the same name, which would read the fixture's database instead of this
    // one.
    const auto generator = [&](const QString& name) {
        return db->scalar(u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
    };
    // Stands for a receipt number already handed out. It has to survive the first Clear() and go
    // with the second.
    db->exec(u"INSERT INTO LIU_SHUI_HAO_BIAO (LIU_SHUI_HAO) VALUES (999)"_s);
    for (const QString& g : allGenerators())
        db->exec(u"SET GENERATOR %1 TO 1000"_s.arg(g));
    // Another program: the engine's own query tool, attached until it is told to quit.
    QProcess other;
    // Without a script isql waits on its standard input and so keeps its connection open. The test
    // needs the isql-fb program on the path and a server on the local machine.
    other.start(u"isql-fb"_s, {u"-q"_s, u"-user"_s, Db_Credentials::User, u"-password"_s,
                               Db_Credentials::Password, u"127.0.0.1:"_s + shop.file()});
    QVERIFY2(other.waitForStarted(), qPrintable(other.errorString()));
    // The flag leaves out the engine's own system attachments.
    const auto attachments = [&] {
        return db->scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"_s).toInt();
    };
    // Two connections of this process plus isql make 3. A started process is not yet a connected
    // one, so the test has to wait before it clears.
    QTRY_COMPARE_WITH_TIMEOUT(attachments(), 3, 30000);
    QList<Kind> every;
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k)
        every << Kind(k);
    DataInitialiser(*db).Clear(every, {});
    // The tables are empty by now, so a generator below 1000 would mean it had been set back
    // despite the other program.
    for (const QString& g : allGenerators())
        QVERIFY2(generator(g) == 1000, qPrintable(g));
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LIU_SHUI_HAO_BIAO"_s).toInt(), 1);

    other.write("quit;\n");
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
    // The server may notice the lost connection only after the process has ended, so the count is
    // polled until just the two own connections remain.
    QTRY_COMPARE_WITH_TIMEOUT(attachments(), 2, 30000);
    DataInitialiser(*db).Clear({Kind::Sales}, {});
    // 0 although 999 was recorded as taken: once no other program is connected, that record goes
    // too and does not hold the generator up.
    QCOMPARE(generator(u"S_LIU_SHUI_HAO_ID"_s), 0);
    QCOMPARE(generator(u"S_XIAO_SHOU_BIAO_ID"_s), 0);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LIU_SHUI_HAO_BIAO"_s).toInt(), 0);
}

// Three members: id 5 dated 2024, id 9 without a date and id 3 from 1998, the day before the
// earliest date of the dialog. Only id 5 is deleted, and the generator stops at 9, the highest id
// left.
void DataInitialiserTest::undatedRowsStay() {
    fillEveryKind();
    m_f->insert(u"HUI_YUAN_BIAO"_s, {{u"ID"_s, 9}});
    m_f->insert(u"HUI_YUAN_BIAO"_s,
                {{u"ID"_s, 3}, {u"SHI_JIAN"_s, QDateTime(QDate(1998, 12, 31), QTime(23, 0))}});
    DataInitialiser(m_f->db()).Clear({Kind::Members}, {});
    QCOMPARE(m_f->db().column(u"SELECT ID FROM HUI_YUAN_BIAO ORDER BY ID"_s), (QVariantList{3, 9}));
    QCOMPARE(generator(u"S_HUI_YUAN_BIAO_ID"_s), 9);
}

// Shows that the administrator need not have id 1. Of ids 4 and 6 the lower one stays, and the
// generator goes back to 4.
void DataInitialiserTest::administratorStays() {
    Database& db = m_f->db();
    db.exec(u"DELETE FROM YUAN_GONG_BIAO"_s);
    m_f->insert(u"YUAN_GONG_BIAO"_s, {{u"ID"_s, 4}, {u"DAI_MA"_s, u"boss"_s}, {u"SHI_JIAN"_s, m_dated}});
    m_f->insert(u"YUAN_GONG_BIAO"_s, {{u"ID"_s, 6}, {u"DAI_MA"_s, u"clerk"_s}, {u"SHI_JIAN"_s, m_dated}});
    DataInitialiser(db).Clear({Kind::Employees}, {});
    QCOMPARE(db.column(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s), QVariantList{u"boss"_s});
    QCOMPARE(generator(u"S_YUAN_GONG_BIAO_ID"_s), 4);
}

// Three confirmations come first and a no ends the run at once, so the number of questions asked
// equals the position of that no. After three yeses, four zeroing questions follow, which makes 7.
// Quantity and visits start at 3 and 4 and become 0 only where their own question was answered
// yes.
void DataInitialiserTest::questions_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("questionsAsked");
    QTest::addColumn<bool>("salesGone");
    QTest::addColumn<double>("soldQuantity");
    QTest::addColumn<double>("visits");
    using O = DataInitialiser::Outcome;
    QTest::newRow("no at the first") << QList<bool>{false} << int(O::Declined) << 1 << false << 3.0 << 4.0;
    QTest::newRow("no at the second")
        << QList<bool>{true, false} << int(O::Declined) << 2 << false << 3.0 << 4.0;
    QTest::newRow("no at the third") << QList<bool>{true, true, false} << int(O::Declined) << 3 << false
                                     << 3.0 << 4.0;
    QTest::newRow("no zeroing") << QList<bool>{true, true, true, false, false, false, false} << int(O::Done)
                                << 7 << true << 3.0 << 4.0;
    QTest::newRow("sold quantity only") << QList<bool>{true, true, true, true, false, false, false}
                                        << int(O::Done) << 7 << true << 0.0 << 4.0;
    QTest::newRow("member visits only") << QList<bool>{true, true, true, false, true, false, false}
                                        << int(O::Done) << 7 << true << 3.0 << 0.0;
}

// The answers have to be queued before Initialise() runs, because it asks while it works.
void DataInitialiserTest::questions() {
    QFETCH(QList<bool>, answers);
    QFETCH(int, outcome);
    QFETCH(int, questionsAsked);
    QFETCH(bool, salesGone);
    QFETCH(double, soldQuantity);
    QFETCH(double, visits);
    fillEveryKind();
    m_f->db().exec(u"UPDATE SHANG_PIN_BIAO SET XIAO_SHOU_SHU_LIANG=3"_s);
    m_f->db().exec(u"UPDATE HUI_YUAN_BIAO SET XIAO_FEI_CI_SHU=4, XIAO_FEI_JIN_E=50"_s);
    ScriptedPrompts& prompts = m_f->prompts;
    prompts.questionAnswers = answers;
    QCOMPARE(int(DataInitialiser(m_f->db()).Initialise(prompts, {Kind::Sales})), outcome);
    QCOMPARE(prompts.questions.size(), questionsAsked);
    QCOMPARE(prompts.questions.first(), u"确认要清空数据(必须连续3次确认才能执行) ？"_s);
    // A declined run never reaches the zeroing questions, so their wording and order are compared
    // only when all 7 were asked.
    if (questionsAsked == 7)
        QCOMPARE(prompts.questions.mid(3),
                 (QStringList{u"同步清零商品数据中的已售数量 ？"_s, u"同步清零会员数据中的消费次数 ？"_s,
                              u"同步清零会员数据中的消费数量 ？"_s, u"同步清零会员数据中的消费金额 ？"_s}));
    QCOMPARE(m_f->count(u"XIAO_SHOU_BIAO"_s) == 0, salesGone);
    QCOMPARE(m_f->count(u"ZHI_FU_BIAO"_s) == 0, salesGone);
    // The payments are deleted along with the sales, but their generator is left alone.
    QCOMPARE(generator(u"S_ZHI_FU_BIAO_ID"_s), 1000);
    QCOMPARE(m_f->db().scalar(u"SELECT XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO"_s).toDouble(), soldQuantity);
    QCOMPARE(m_f->db().scalar(u"SELECT XIAO_FEI_CI_SHU FROM HUI_YUAN_BIAO"_s).toDouble(), visits);
    // No data row agrees to zero the amount, so it keeps its 50 throughout.
    QCOMPARE(m_f->db().scalar(u"SELECT XIAO_FEI_JIN_E FROM HUI_YUAN_BIAO"_s).toDouble(), 50.0);
    // Initialise() reports neither success nor refusal itself; the closing message is expected in
    // the dialog's test.
    QVERIFY(prompts.messages.isEmpty());
}

// Columns added later for receipt numbers and sold lines (the receipt and the line a returned
// line came from) keep their numbers taken as soon as they exist.
void DataInitialiserTest::laterReceiptColumnsCount() {
    fillEveryKind();
    // The columns are added only where the database does not have them yet, as adding an existing
    // column would fail.
    for (const QString& column : {u"YUAN_LIU_SHUI_HAO"_s, u"YUAN_XIAO_SHOU_ID"_s}) {
        if (!m_f->db().Field_Exists(column, u"XIAO_SHOU_BIAO"_s))
            m_f->db().exec(u"ALTER TABLE XIAO_SHOU_BIAO ADD "_s + column + u" INTEGER"_s);
    }
    m_f->insert(u"XIAO_SHOU_BIAO"_s, {{u"ID"_s, 6},
                                      {u"LIU_SHUI_HAO"_s, 75},
                                      {u"YUAN_LIU_SHUI_HAO"_s, 500},
                                      {u"YUAN_XIAO_SHOU_ID"_s, 900}});
    DataInitialiser(m_f->db()).Clear({Kind::Sales}, {});
    QCOMPARE(m_f->count(u"XIAO_SHOU_BIAO"_s), 1);
    QCOMPARE(generator(u"S_LIU_SHUI_HAO_ID"_s), 500);
    QCOMPARE(generator(u"S_XIAO_SHOU_BIAO_ID"_s), 900);
}

// The test class is declared in a source file, so its generated moc code has to be included below
// it.
QTEST_MAIN(DataInitialiserTest)
#include "data_initialiser_test.moc"
