#include "core/db/CarriedUpdate.h"
#include "core/db/Database.h"
#include "core/db/StepProgress.h"
#include "core/lists/TableQuery.h"
#include "merchandise/taxes/TaxImport.h"
#include "merchandise/taxes/TaxStore.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Outcome = TaxStore::Outcome;

// The one tax store: saves with their refusals, the rename carried into the items, the tax
// mode.
class TaxStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void renameReachesTheItems();
    void renameReachesItemsInEveryRange();
    void refusals_data();
    void refusals();
    void rateAsTyped_data();
    void rateAsTyped();
    void taxMode();
    void importThroughTheStore_data();
    void importThroughTheStore();
    void importReadsRatesAsTyped_data();
    void importReadsRatesAsTyped();

private:
    Database& db() { return m_t->db(); }
    QVariant taxValue(qint64 id, const QString& column) {
        return db().scalar(u"SELECT "_s + column + u" FROM SHUI_LV_BIAO WHERE ID=?"_s, {id});
    }

    std::unique_ptr<TestDb> m_t;
    QDateTime m_now = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    qint64 m_vat = 0;
};

void TaxStoreTest::init() {
    m_t = std::make_unique<TestDb>();
    const TaxStore::Result saved = TaxStore::Save_Tax(db(), {0, u" VAT "_s, u"13"_s, u"增值税"_s}, m_now);
    QCOMPARE(saved.outcome, Outcome::Saved);
    m_vat = saved.id;
}

void TaxStoreTest::cleanup() {
    m_t.reset();
}

// VAT renamed to vat: every item holding VAT, Vat or vat in any of its three tax columns holds
// vat there; another tax and the sold lines stay.
void TaxStoreTest::renameReachesTheItems() {
    db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, SHUI_LV1, SHUI_LV2, SHUI_LV3) VALUES (1, 'VAT', 'Vat', 'GST')"_s);
    db().exec(u"INSERT INTO SHANG_PIN_BIAO (ID, SHUI_LV1, SHUI_LV2, SHUI_LV3) VALUES (2, NULL, '', 'vat')"_s);
    db().exec(u"INSERT INTO XIAO_SHOU_BIAO (ID, TAX_NAME1) VALUES (1, 'VAT')"_s);
    QCOMPARE(TaxStore::Save_Tax(db(), {m_vat, u"vat"_s, QString(), QString()}, m_now).outcome,
             Outcome::Saved);
    const QList<QVariantList> items =
        db().rows(u"SELECT SHUI_LV1, SHUI_LV2, SHUI_LV3 FROM SHANG_PIN_BIAO ORDER BY ID"_s);
    QCOMPARE(items.at(0), (QVariantList{u"vat"_s, u"vat"_s, u"GST"_s}));
    QVERIFY(items.at(1).at(0).isNull());
    QCOMPARE(items.at(1).mid(1), (QVariantList{QString(), u"vat"_s}));
    QCOMPARE(db().scalar(u"SELECT TAX_NAME1 FROM XIAO_SHOU_BIAO"_s).toString(), u"VAT"_s);
    // The blank rate kept the stored one; the name is stored trimmed.
    QCOMPARE(toMoney(taxValue(m_vat, u"SHUI_LV"_s)), Money::fromUnits(13));
    QCOMPARE(taxValue(m_vat, u"MING_CHENG"_s).toString(), u"vat"_s);
}

// The items are rewritten a range of IDs at a time: items far apart, in ranges of their own,
// and one above the items' generator (written with its own ID), all take the new name, and
// the progress ends at 100.
void TaxStoreTest::renameReachesItemsInEveryRange() {
    const qint64 range = CarriedUpdate::Ids_Per_Range;
    const QList<qint64> ids{7, range + 6, range + 7, 3 * range + 1, 9 * range};
    for (qint64 id : ids)
        db().exec(u"INSERT INTO SHANG_PIN_BIAO (ID, SHUI_LV2) VALUES (?, 'VAT')"_s, {id});
    db().exec(u"SET GENERATOR S_SHANG_PIN_BIAO_ID TO %1"_s.arg(4 * range));
    StepProgress progress;
    QCOMPARE(TaxStore::Save_Tax(db(), {m_vat, u"Vat"_s, QString(), QString()}, m_now, &progress).outcome,
             Outcome::Saved);
    QCOMPARE(db().column(u"SELECT SHUI_LV2 FROM SHANG_PIN_BIAO ORDER BY ID"_s),
             QVariantList(ids.size(), u"Vat"_s));
    QCOMPARE(progress.percent(), 100);
}

void TaxStoreTest::refusals_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << false << u"  "_s << u"5"_s << int(Outcome::EmptyName)
                                << u"请输入税率名称。"_s;
    QTest::newRow("another letter case")
        << false << u"Vat"_s << u"5"_s << int(Outcome::Duplicate) << u"此税率已存在，请重新输入。"_s;
    QTest::newRow("renamed onto another")
        << true << u"gst"_s << u"5"_s << int(Outcome::Duplicate) << u"此税率已存在，请重新输入。"_s;
    QTest::newRow("plus alone") << false << u"New"_s << u"+"_s << int(Outcome::BadRate)
                                << u"请输入正确的税率。"_s;
    QTest::newRow("two points") << true << u"VAT2"_s << u"1.2.3"_s << int(Outcome::BadRate)
                                << u"请输入正确的税率。"_s;
    QTest::newRow("letters") << false << u"New"_s << u"12%"_s << int(Outcome::BadRate)
                             << u"请输入正确的税率。"_s;
}

// A refused save writes nothing: no row, no rename of the items.
void TaxStoreTest::refusals() {
    QFETCH(bool, edit);
    QFETCH(QString, name);
    QFETCH(QString, rate);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    TaxStore::Save_Tax(db(), {0, u"GST"_s, u"6"_s, QString()}, m_now);
    db().exec(u"INSERT INTO SHANG_PIN_BIAO (ID, SHUI_LV1) VALUES (1, 'VAT')"_s);
    const TaxStore::Result r = TaxStore::Save_Tax(db(), {edit ? m_vat : 0, name, rate, QString()}, m_now);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(TaxStore::Message(r.outcome), message);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 2);
    QCOMPARE(taxValue(m_vat, u"MING_CHENG"_s).toString(), u"VAT"_s);
    QCOMPARE(db().scalar(u"SELECT SHUI_LV1 FROM SHANG_PIN_BIAO"_s).toString(), u"VAT"_s);
}

void TaxStoreTest::rateAsTyped_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("stored");  // empty for NULL
    QTest::newRow("whole") << u"17"_s << u"17"_s;
    QTest::newRow("decimals") << u" 6.5 "_s << u"6.5"_s;
    QTest::newRow("leading plus") << u"+5"_s << u"5"_s;
    QTest::newRow("blank stores none") << u""_s << QString();
}

// A new tax stores the rate typed (none when blank) and is enabled for the till.
void TaxStoreTest::rateAsTyped() {
    QFETCH(QString, rate);
    QFETCH(QString, stored);
    const TaxStore::Result r = TaxStore::Save_Tax(db(), {0, u"New"_s, rate, QString()}, m_now);
    QCOMPARE(r.outcome, Outcome::Saved);
    const QVariant value = taxValue(r.id, u"SHUI_LV"_s);
    QCOMPARE(value.isNull() ? QString() : toMoney(value).toPlainString(), stored);
    QCOMPARE(taxValue(r.id, u"ZHUANG_TAI"_s).toInt(), 1);
    QCOMPARE(taxValue(r.id, u"SHI_JIAN"_s).toDateTime(), m_now);
}

void TaxStoreTest::taxMode() {
    QCOMPARE(TaxStore::Read_Tax_Mode(db()), std::optional<int>(0));
    TaxStore::Write_Tax_Mode(db(), 1);
    QCOMPARE(TaxStore::Read_Tax_Mode(db()), std::optional<int>(1));
    db().exec(u"DELETE FROM SHUI_LV_SHE_ZHI_BIAO"_s);
    QCOMPARE(TaxStore::Read_Tax_Mode(db()), std::nullopt);
    TaxStore::Write_Tax_Mode(db(), 1);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_SHE_ZHI_BIAO"_s).toInt(), 1);
    QCOMPARE(TaxStore::Read_Tax_Mode(db()), std::optional<int>(1));
}

void TaxStoreTest::importThroughTheStore_data() {
    QTest::addColumn<QByteArray>("lines");  // after the header
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");  // a part of it; empty for none
    QTest::newRow("new taxes, enabled, without rate")
        << QByteArray(",GST,6,0\r\n,PST,,\r\n") << 2 << QString();
    QTest::newRow("name exists in another case")
        << QByteArray(",GST,6,\r\n,vat,5,\r\n") << 0 << u"第3行导入失败：此税率已存在，请重新输入。"_s;
    QTest::newRow("one name twice in the file")
        << QByteArray(",GST,6,\r\n,gst,7,\r\n") << 0 << u"第3行导入失败：此税率已存在，请重新输入。"_s;
    QTest::newRow("no name") << QByteArray(", ,6,\r\n") << 0 << u"第2行导入失败：请输入税率名称。"_s;
    QTest::newRow("rate not a number") << QByteArray(",GST,6%,\r\n") << 0 << u"第2行“税率”不是数字"_s;
}

// A tax file goes in as the dialog saves taxes, all lines or none: the name trimmed and unique
// without regard to letter case, the tax enabled whatever the file says.
void TaxStoreTest::importThroughTheStore() {
    QFETCH(QByteArray, lines);
    QFETCH(int, added);
    QFETCH(QString, message);
    const QString path = m_t->folder() + u"/taxes.csv"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("时间,名称,税率,ZHUANG_TAI\r\n" + lines);
    file.close();
    TableQuery list(db(), TaxStore::Table);
    list.setDisplayLabel(u"SHUI_LV"_s, u"税率"_s);
    list.setVisibleFields({u"ID"_s, u"SHI_JIAN"_s, u"MING_CHENG"_s, u"SHUI_LV"_s, u"ZHUANG_TAI"_s});
    const CsvLoadResult result = Load_Taxes_CSV(db(), list, path);
    QVERIFY2(message.isEmpty() ? result.message.isEmpty() : result.message.contains(message),
             qPrintable(result.message));
    QCOMPARE(result.rowsAdded, added);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 1 + added);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO WHERE ZHUANG_TAI=1"_s).toInt(), 1 + added);
    QCOMPARE(list.rowCount(), 1 + added);
    if (added > 0)
        QVERIFY(db().scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE MING_CHENG='PST'"_s).isNull());
}

// A tax file saved in UTF-8 or the legacy code page: a rate in full-width digits or with
// thousands separators is read; a line whose rate is no number is left out and named, the
// others are saved.
void TaxStoreTest::importReadsRatesAsTyped_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8") << true;
    QTest::newRow("GB18030") << false;
}

void TaxStoreTest::importReadsRatesAsTyped() {
    QFETCH(bool, utf8);
    const QString path = m_t->folder() + u"/taxes.csv"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString text =
        u"时间,名称,税率,ZHUANG_TAI\r\n,增值税,１３,\r\n,消费税,百分之五,\r\n,关税,\"1,000.5\",\r\n"_s;
    file.write(utf8 ? text.toUtf8() : LegacyCodec().encode(text));
    file.close();
    TableQuery list(db(), TaxStore::Table);
    list.setDisplayLabel(u"SHUI_LV"_s, u"税率"_s);
    list.setVisibleFields({u"ID"_s, u"SHI_JIAN"_s, u"MING_CHENG"_s, u"SHUI_LV"_s, u"ZHUANG_TAI"_s});
    const CsvLoadResult result = Load_Taxes_CSV(db(), list, path);
    QCOMPARE(result.message, u"文件“taxes.csv”：以下各行的数据不能读取，没有导入：\n第3行“税率”不是数字"_s);
    QCOMPARE(result.rowsAdded, 2);
    QCOMPARE(toMoney(db().scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE MING_CHENG='增值税'"_s)),
             Money::fromUnits(13));
    QCOMPARE(toMoney(db().scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE MING_CHENG='关税'"_s)),
             *Money::parse(u"1000.5"));
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO WHERE MING_CHENG='消费税'"_s).toInt(), 0);
}

QTEST_GUILESS_MAIN(TaxStoreTest)
#include "tax_store_test.moc"
