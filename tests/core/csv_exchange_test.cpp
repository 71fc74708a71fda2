#include "core/base/CsvExchange.h"
#include "core/base/Money.h"
#include "support/DamagedFiles.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVector<FieldDef> saleFields() {
    return {{QStringLiteral("ID"), QString(), FieldKind::Integer, true},
            {QStringLiteral("TIAO_MA"), QStringLiteral("条码"), FieldKind::Text, true},
            {QStringLiteral("PIN_MING"), QStringLiteral("品名"), FieldKind::Text, true},
            {QStringLiteral("SHU_LIANG"), QStringLiteral("数量"), FieldKind::Float, true},
            {QStringLiteral("ZONG_JIN_E"), QStringLiteral("金额"), FieldKind::Currency, true},
            {QStringLiteral("CAN_YU_DA_ZHE"), QStringLiteral("打折"), FieldKind::Boolean, true},
            {QStringLiteral("SHI_JIAN"), QStringLiteral("时间"), FieldKind::DateTime, true},
            {QStringLiteral("TU_PIAN"), QStringLiteral("图片"), FieldKind::Blob, true}};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class CsvExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void writesThePlainFormat() {
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        ds.appendRow({1, QStringLiteral("6901"), QStringLiteral("可乐"), 2.0,
                      QVariant::fromValue(*Money::parse(u"5")), true,
                      QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)), QVariant()});
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());
        const QString expected = QStringLiteral(
            "条码,品名,数量,金额,打折,时间,图片\r\n"
            "\t6901,\t可乐,2.00,\t5.0000,\tTrue,\t2026-12-12 09:30:00,\t\r\n");
        QCOMPARE(readAll(path), LegacyCodec().encode(expected));
    }

    void roundTripsAwkwardValues() {
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        const QString awkward = QStringLiteral("苹果, \"红富士\"\r\n第二行");
        ds.appendRow({1, QStringLiteral("A,1"), awkward, 1.375,
                      QVariant::fromValue(*Money::parse(u"-12.3456")), false,
                      QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QByteArray("jpeg")});
        ds.appendRow({2, QStringLiteral("  lead"), QStringLiteral("普通"), 0.5, QVariant::fromValue(Money()),
                      true, QVariant(), QVariant()});
        const QString path = dir.filePath(QStringLiteral("b.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());

        MemDataset back(saleFields());
        qint64 nextId = 100;
        const CsvLoadResult r = Load_Dataset_CSV(
            back, path, [&] { return ++nextId; }, false);
        QCOMPARE(r.message, QString());
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.value(0, 0).toLongLong(), 101);
        QCOMPARE(back.value(0, 1).toString(), QStringLiteral("A,1"));
        QCOMPARE(back.value(0, 2).toString(), awkward);
        QCOMPARE(back.value(0, 3).toDouble(), 1.375);
        QCOMPARE(back.value(0, 4).value<Money>(), *Money::parse(u"-12.3456"));
        QCOMPARE(back.value(0, 5).toBool(), false);
        QCOMPARE(back.value(0, 6).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QVERIFY(back.value(0, 7).isNull());  // photos never come from a file
        QCOMPARE(back.value(1, 0).toLongLong(), 102);
        QCOMPARE(back.value(1, 1).toString(), QStringLiteral("lead"));  // values are trimmed
        QVERIFY(back.value(1, 6).isNull());
    }

    void readsOldFilesWithoutQuotes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.csv"));
        writeFile(path, LegacyCodec().encode(QStringLiteral(
                            "条码,品名,数量\r\n\t690,\t雪碧,3.00\r\n\t691,\t\"引号\",1.50\r\n")));
        MemDataset back({{QStringLiteral("ID"), {}, FieldKind::Integer, true},
                         {QStringLiteral("TIAO_MA"), {}, FieldKind::Text, true},
                         {QStringLiteral("PIN_MING"), {}, FieldKind::Text, true},
                         {QStringLiteral("SHU_LIANG"), {}, FieldKind::Float, true}});
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false);
        QCOMPARE(r.message, QString());
        QCOMPARE(back.rowCount(), 2);
        QVERIFY(back.value(0, 0).isNull());  // no table, no id
        QCOMPARE(back.value(0, 2).toString(), QStringLiteral("雪碧"));
        QCOMPARE(back.value(1, 2).toString(), QStringLiteral("\"引号\""));
        QCOMPARE(back.value(1, 3).toDouble(), 1.5);
    }

    void visibleOnlyMapsColumnsToVisibleFields() {
        QTemporaryDir dir;
        QVector<FieldDef> fields = saleFields();
        fields[2].visible = false;
        MemDataset ds(fields);
        ds.appendRow({1, QStringLiteral("1"), QStringLiteral("hidden"), 4.0, QVariant::fromValue(Money()),
                      true, QVariant(), QVariant()});
        const QString path = dir.filePath(QStringLiteral("v.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, true), QString());
        QVERIFY(!readAll(path).contains(LegacyCodec().encode(QStringLiteral("hidden"))));
        MemDataset back(fields);
        QCOMPARE(Load_Dataset_CSV(back, path, {}, true).message, QString());
        QVERIFY(back.value(0, 2).isNull());
        QCOMPARE(back.value(0, 3).toDouble(), 4.0);
    }

    void importMessages_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("header only") << QByteArray("a,b\r\n") << QStringLiteral("要导入的文件为空。");
        QTest::newRow("blank") << QByteArray("  \r\n\r\n") << QStringLiteral("要导入的文件为空。");
        QTest::newRow("too many columns") << QByteArray("a\r\n1,2,3,4,5,6,7,8,9\r\n")
                                          << QStringLiteral("第2行的列数多于表格的列数，导入停止。");
        // What the value should be is said; the value itself is not quoted.
        QTest::newRow("date that is no date") << QByteArray("h\r\n\t1,\ta,1.00,\t2.5,\tTrue,\t31.02.2026\r\n")
                                              << QStringLiteral("第2行“时间”不是日期时间，导入停止。");
        QTest::newRow("flag that is no flag") << QByteArray("h\r\n\t1,\ta,1.00,\t2.5,\tja\r\n")
                                              << QStringLiteral("第2行“打折”不是True或False，导入停止。");
        // A quote that never closes would swallow the rest of the file into one value.
        QTest::newRow("unterminated quote")
            << QByteArray("h\r\n\t1,\ta\r\n\t2,\"b\r\n\t3,\tc\r\n\t4,\td\r\n\t5,\te\r\n")
            << QStringLiteral("第3行的引号没有结束，导入停止。");
        // Nothing is appended when a later line is bad: every line is checked first.
        QTest::newRow("bad last line") << QByteArray("h\r\n\t1,\tok,1.00\r\n\r\n\t2,\tbad,abc\r\n")
                                       << QStringLiteral("第4行“数量”不是数字，导入停止。");
        QTest::newRow("text too long for its field")
            << QByteArray("h\r\n\t1,\tok\r\n\t2,\t12345678901\r\n")
            << QStringLiteral("第3行“品名”的值超过10个字，导入停止。");
    }
    void importMessages() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        writeFile(path, content);
        QVector<FieldDef> fields = saleFields();
        fields[2].length = 10;
        MemDataset back(fields);
        QCOMPARE(Load_Dataset_CSV(back, path, {}, false).message, u"文件“m.csv”："_s + message);
        QCOMPARE(back.rowCount(), 0);
    }

    // Files in the two encodings read; every other file is refused with its name and what is
    // wrong, never with characters read from it.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");  // after the file's name; empty when the file reads
        const QString text = u"条码,品名,数量\r\n\t6901,\t可口可乐,2.00\r\n\t6902,\t雪碧€,1.50\r\n"_s;
        const QString utf16 = u"UTF-16（Unicode）编码的文本不能读取，请另存为UTF-8或GB18030（ANSI）编码。"_s;
        const QString cut = u"不完整，第3行在中途中断，导入停止。"_s;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << QString();
        QTest::newRow("UTF-8 without BOM") << text.toUtf8() << QString();
        QTest::newRow("GB18030") << LegacyCodec().encode(text) << QString();
        QTest::newRow("GB18030 without the last line end")
            << LegacyCodec().encode(text.chopped(2)) << QString();
        QTest::newRow("random bytes") << DamagedFiles::Random_Bytes(600)
                                      << u"其中有无法识别的字符，不是UTF-8或GB18030编码的文本，不能读取。"_s;
        QTest::newRow("UTF-16 LE") << DamagedFiles::Utf16(text, true) << utf16;
        QTest::newRow("UTF-16 BE") << DamagedFiles::Utf16(text, false) << utf16;
        QTest::newRow("UTF-16 LE without BOM") << DamagedFiles::Utf16(text, true, false) << utf16;
        QTest::newRow("cut inside a character") << DamagedFiles::Cut_In_Character(text) << cut;
        QTest::newRow("cut inside a line") << DamagedFiles::Cut_In_Line(text).toUtf8() << cut;
        QTest::newRow("GB18030 cut inside a line")
            << LegacyCodec().encode(DamagedFiles::Cut_In_Line(text)) << cut;
        QTest::newRow("wrong column count")
            << (text + u"\t6903,\t芬达,1.00,\t3,\tTrue,\t,\t,\t多余\r\n"_s).toUtf8()
            << u"第4行的列数多于表格的列数，导入停止。"_s;
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("盘点 5月.csv"));
        writeFile(path, bytes);
        MemDataset back(saleFields());
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false);
        if (!problem.isEmpty()) {
            QCOMPARE(r.message, u"文件“盘点 5月.csv”："_s + problem);
            QCOMPARE(back.rowCount(), 0);
            return;
        }
        QCOMPARE(r.message, QString());
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.value(0, 2).toString(), QStringLiteral("可口可乐"));
        QCOMPARE(back.value(1, 2).toString(), QStringLiteral("雪碧€"));
        QCOMPARE(back.value(1, 3).toDouble(), 1.5);
    }

    void missingFileAndBadValue() {
        QTemporaryDir dir;
        MemDataset back(saleFields());
        QCOMPARE(Load_Dataset_CSV(back, dir.filePath(QStringLiteral("none.csv")), {}, false).message,
                 QStringLiteral("文件“none.csv”：要导入的文件不存在,请重新选择文件。"));
        // A row the dataset refuses stops the import with its line.
        back.beforePost = [](const QVector<QVariant>& row) {
            return row.at(2).toString() == u"refused" ? QStringLiteral("不能保存。") : QString();
        };
        const QString path = dir.filePath(QStringLiteral("bad.csv"));
        writeFile(path, "h\r\n\t1,\tok,1.00\r\n\t2,\trefused,2\r\n");
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false);
        QCOMPARE(r.message, QStringLiteral("文件“bad.csv”：第3行导入失败：不能保存。"));
        QCOMPARE(r.rowsAdded, 1);  // the caller's transaction takes the first row back
    }

    void exportOfEmptyDatasetIsHeaderOnly() {
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        const QString path = dir.filePath(QStringLiteral("e.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());
        QCOMPARE(readAll(path).count("\r\n"), 1);
        QCOMPARE(Save_Dataset_CSV(ds, dir.filePath(QStringLiteral("no/such/folder/x.csv")), 1, false),
                 QStringLiteral("要导出的文件正在使用，请关闭文件后重新导入。"));
    }

    void tabText() {
        QTemporaryDir dir;
        MemDataset ds({{QStringLiteral("ID"), {}, FieldKind::Integer, true},
                       {QStringLiteral("MING_CHENG"), QStringLiteral("名称"), FieldKind::Text, true},
                       {QStringLiteral("SHUI_LV"), QStringLiteral("税率"), FieldKind::Float, true}});
        ds.appendRow({1, QStringLiteral("增值税"), 13.0});
        const QString path = dir.filePath(QStringLiteral("t.txt"));
        QCOMPARE(Save_Dataset_Tab_Text(ds, path, 1, false), QString());
        QCOMPARE(LegacyCodec().decode(readAll(path)), QStringLiteral("名称\t税率\t\r'增值税\t'13.00\t\r\n"));
    }
};

QTEST_GUILESS_MAIN(CsvExchangeTest)
#include "csv_exchange_test.moc"
