/*
 * Tests writing a MemDataset to a CSV or tab text file and reading CSV back, through
 * Save_Dataset_CSV, Save_Dataset_Tab_Text and Load_Dataset_CSV. The tests check exact bytes, round
 * trips, the Chinese message for each kind of refused file, progress and stopping, and the
 * piecewise parser beneath the loader. Saving returns an empty string on success, and loading
 * returns a CsvLoadResult whose message is empty on success. The loader first checks the whole
 * file and then appends, so most refusals must leave the target dataset empty. Tests that touch
 * the disk create their own QTemporaryDir, so no files or state pass between them.
 */
#include "core/base/CsvExchange.h"
#include "core/base/CsvReader.h"
#include "core/base/Money.h"
#include "support/DamagedFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The field order matters, because the tests address values by index: 1 is the barcode text, 2 the
// name, 3 the quantity, 4 the amount, 5 the flag, 6 the time and 7 the photo. ID at index 0 has no
// title and is left out of the files. That leaves seven file columns, and the cases about too many
// columns depend on this number.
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

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// expected text fails instead of crashing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in, so this helper has to be void. The QFile
// destructor closes the file, which flushes the bytes before the caller starts loading it.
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
        // The 1 is the first field to write, which skips ID, and false means hidden fields are not
        // left out. In the expected text a tab precedes each value except the quantity, quantities
        // show at least two decimals (2.0 becomes 2.00), amounts show four (5 becomes 5.0000), and
        // the empty photo still takes up a column holding just its tab.
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());
        const QString expected = QStringLiteral(
            "条码,品名,数量,金额,打折,时间,图片\r\n"
            "\t6901,\t可乐,2.00,\t5.0000,\tTrue,\t2026-12-12 09:30:00,\t\r\n");
        QCOMPARE(readAll(path), LegacyCodec().encode(expected));
    }

    void roundTripsAwkwardValues() {
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        // One value holds a comma, double quotes and a CR LF, so it survives only if the writer
        // quotes it, doubles its inner quotes, and the parser does not end the row at the line
        // break inside.
        const QString awkward = QStringLiteral("苹果, \"红富士\"\r\n第二行");
        ds.appendRow({1, QStringLiteral("A,1"), awkward, 1.375,
                      QVariant::fromValue(*Money::parse(u"-12.3456")), false,
                      QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QByteArray("jpeg")});
        ds.appendRow({2, QStringLiteral("  lead"), QStringLiteral("普通"), 0.5, QVariant::fromValue(Money()),
                      true, QVariant(), QVariant()});
        const QString path = dir.filePath(QStringLiteral("b.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());

        MemDataset back(saleFields());
        // The file carries no ids, so the loader asks the callback for one per row. Counting up
        // from 100 gives 101 and 102, which cannot be mistaken for the original ids 1 and 2.
        qint64 nextId = 100;
        const CsvLoadResult r = Load_Dataset_CSV(
            back, path, [&] { return ++nextId; }, false);
        QCOMPARE(r.message, QString());
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.value(0, 0).toLongLong(), 101);
        QCOMPARE(back.value(0, 1).toString(), QStringLiteral("A,1"));
        QCOMPARE(back.value(0, 2).toString(), awkward);
        // Two decimals are a minimum in the export, not a rounding: 1.375 has to come back with
        // all three.
        QCOMPARE(back.value(0, 3).toDouble(), 1.375);
        QCOMPARE(back.value(0, 4).value<Money>(), *Money::parse(u"-12.3456"));
        QCOMPARE(back.value(0, 5).toBool(), false);
        QCOMPARE(back.value(0, 6).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QVERIFY(back.value(0, 7).isNull());  // photos never come from a file
        QCOMPARE(back.value(1, 0).toLongLong(), 102);
        QCOMPARE(back.value(1, 1).toString(), QStringLiteral("lead"));  // values are trimmed
        QVERIFY(back.value(1, 6).isNull());
    }

    // In the second row a tab stands between the comma and the quote. A quote that is not the
    // first character of a cell is plain text, so the value keeps both its quotes after the tab is
    // trimmed. The empty id callback leaves ID null.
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
        // With the name hidden, the file's second column is the quantity. Loading must use the
        // same visible-only flag as saving: the 4.00 then goes to field 3 and field 2 stays null,
        // whereas counting hidden fields would put it into the name.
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

    // Qt Test pairs this with importMessages by the _data suffix and runs that test once per row.
    // Most headers here are a single "h" or "a" above wider lines, which is accepted: a line may
    // have more values than the header, up to the table's columns, but not fewer. The expected
    // texts leave out the file name, which importMessages puts in front.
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
        // A line with fewer values than the header: the columns after them would be empty.
        QTest::newRow("line with fewer columns than the header")
            << QByteArray("条码,品名,数量\r\n\t1,\tok\r\n\t2,\tok,1.00\r\n")
            << QStringLiteral("第2行只有2列，少于标题行的3列（文件可能不完整），导入停止。");
        // What a number box refuses: an exponent, "nan".
        QTest::newRow("quantity with an exponent")
            << QByteArray("h\r\n\t1,\tok,1e3\r\n") << QStringLiteral("第2行“数量”不是数字，导入停止。");
        QTest::newRow("quantity that is nan")
            << QByteArray("h\r\n\t1,\tok,nan\r\n") << QStringLiteral("第2行“数量”不是数字，导入停止。");
        // The second name has 11 characters against the limit of 10 that importMessages sets on
        // field 2. The valid line before it must not be appended either.
        QTest::newRow("text too long for its field")
            << QByteArray("h\r\n\t1,\tok\r\n\t2,\t12345678901\r\n")
            << QStringLiteral("第3行“品名”的值超过10个字，导入停止。");
    }
    // Quantities and amounts in the forms a spreadsheet or a price list shows read as a number
    // box reads them; a plain decimal keeps every digit it has.
    void numbersReadAsTyped_data() {
        // Both texts are pasted unchanged into a CSV line, so a number with a comma must bring its
        // own quotes. Without them, 1,280.5 would split into the cells 1 and 280.5 and shift the
        // amount one column to the right.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("quantityRead");
        QTest::addColumn<QString>("amountRead");
        QTest::newRow("plain, six decimals") << u"1.375125"_s << u"5.5"_s << 1.375125 << u"5.5"_s;
        QTest::newRow("thousands separators")
            << u"\"1,280.5\""_s << u"\"¥1,000.00\""_s << 1280.5 << u"1000"_s;
        // Full-width digits and the full-width yuan sign are separate Unicode characters from the
        // ASCII digits and the half-width sign, so the reader has to map them before it converts:
        // １２ must give 12.
        QTest::newRow("full-width digits") << u"１２"_s << u"￥３.５"_s << 12.0 << u"3.5"_s;
        QTest::newRow("yuan after") << u"2"_s << u"100元"_s << 2.0 << u"100"_s;
    }
    void numbersReadAsTyped() {
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("n.csv"));
        // The line is written as UTF-8 without a byte order mark, so this test also relies on the
        // loader recognising the encoding from the bytes.
        writeFile(path, (u"h\r\n\t1,\tok,"_s + quantity + u',' + amount + u"\r\n"_s).toUtf8());
        MemDataset back(saleFields());
        QCOMPARE(Load_Dataset_CSV(back, path, {}, false).message, QString());
        QCOMPARE(back.rowCount(), 1);
        QTEST(back.value(0, 3).toDouble(), "quantityRead");
        QTEST(back.value(0, 4).value<Money>().toPlainString(), "amountRead");
    }
    // Each content must be refused with the exact message, prefixed by the file's name, and with
    // no row appended, even where earlier lines of the file are valid.
    void importMessages() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        writeFile(path, content);
        QVector<FieldDef> fields = saleFields();
        // The length limit exists just in this test's copy of the fields. The longest name in the
        // other cases is far below 10 characters, so they are not affected.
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
        // Dropping the final CR LF leaves a last line with all its values, which must still read.
        // A missing line end alone is therefore no sign of a cut file, unlike the cut cases below.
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
        // The appended line has eight values, counting the empty ones, against the seven columns
        // after ID. The two valid lines before it must not be appended.
        QTest::newRow("wrong column count")
            << (text + u"\t6903,\t芬达,1.00,\t3,\tTrue,\t,\t,\t多余\r\n"_s).toUtf8()
            << u"第4行的列数多于表格的列数，导入停止。"_s;
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // The name holds Chinese characters and a space, which checks that such a path opens and
        // that the message repeats the name unchanged.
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
            // The hook refuses a row by returning a non-empty text, and an empty one lets it pass.
            // It acts when a row is posted, after the check of the file, so unlike the bad values
            // above this refusal can come when earlier rows are already in the dataset.
            return row.at(2).toString() == u"refused" ? QStringLiteral("不能保存。") : QString();
        };
        const QString path = dir.filePath(QStringLiteral("bad.csv"));
        writeFile(path, "h\r\n\t1,\tok,1.00\r\n\t2,\trefused,2\r\n");
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false);
        QCOMPARE(r.message, QStringLiteral("文件“bad.csv”：第3行导入失败：不能保存。"));
        QCOMPARE(r.rowsAdded, 1);  // the caller's transaction takes the first row back
    }

    // A file bigger than the pieces it is read in: values with commas, quotes, line ends and
    // Chinese text cross the pieces' borders and come back whole, in either encoding.
    void bigFileReadInPieces_data() {
        QTest::addColumn<QByteArray>("codec");
        QTest::newRow("GB18030") << QByteArrayLiteral("GB18030");
        QTest::newRow("UTF-8") << QByteArrayLiteral("UTF-8");
    }
    // The rows are saved with the codec under test but loaded without naming it, so the loader
    // must find the encoding itself and decode correctly across piece borders.
    void bigFileReadInPieces() {
        QFETCH(QByteArray, codec);
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        // Every third name needs quoting and spans two lines, and the varying row lengths move the
        // piece borders to different places within the rows. Eighths have an exact binary value
        // and at most three decimals, such as 3 / 8 = 0.375, so quantities can be compared without
        // tolerance.
        for (int i = 0; i < 24000; ++i) {
            const QString name = i % 3 == 0 ? QStringLiteral("苹果%1, \"红富士\"\r\n第二行").arg(i)
                                            : QStringLiteral("商品名称很长的一个商品%1").arg(i);
            ds.appendRow({i, QString::number(690000 + i), name, i / 8.0,
                          QVariant::fromValue(Money::fromUnits(i)), i % 2 == 0,
                          QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QVariant()});
        }
        const QString path = dir.filePath(QStringLiteral("big.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false, LegacyCodec(codec)), QString());
        // Guards the test's purpose: a file larger than two pieces needs at least three, so at
        // least two borders fall inside the data. If Piece_Bytes grows, the row count above has to
        // grow with it.
        QVERIFY(QFileInfo(path).size() > 2 * CsvFileReader::Piece_Bytes);
        MemDataset back(saleFields());
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false);
        QCOMPARE(r.message, QString());
        QCOMPARE(back.rowCount(), ds.rowCount());
        for (int row = 0; row < ds.rowCount(); ++row) {
            // Fields 1 to 6 are compared. ID stays null without an id callback, and photos are not
            // loaded.
            for (int field = 1; field < 7; ++field) {
                if (back.value(row, field) != ds.value(row, field))
                    QFAIL(qPrintable(QStringLiteral("row %1 field %2: %3")
                                         .arg(row)
                                         .arg(field)
                                         .arg(back.value(row, field).toString())));
            }
        }
    }

    // Text given in two pieces, cut anywhere (inside a quoted value, between CR and LF, between
    // two quotes), is read as the whole text is.
    void piecesCutAnywhereReadAsTheWhole() {
        const QString text =
            QStringLiteral("a,\"b,\"\"c\"\"\r\nd\",e\r\n\r\n\"\",\"x\"\"\"\rf,g\n苹果,\"未结束\r\nh");
        const CsvRows whole = parseCsvText(text);
        QCOMPARE(whole.rows.size(), 5);  // the blank line is a row of one empty value
        // Both ends are included, so the first or the last piece is empty in turn. The true marks
        // the end of the text and must complete the last row even with an empty piece. Where a
        // piece ends in CR or in a quote, the parser cannot decide before the next piece: CR and
        // LF split by the cut are still one line end, and two split quotes are still one literal
        // quote.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            CsvParser parser;
            parser.feed(QStringView(text).left(cut), false);
            parser.feed(QStringView(text).mid(cut), true);
            QCOMPARE(qsizetype(parser.rows().size()), whole.rows.size());
            for (qsizetype r = 0; r < whole.rows.size(); ++r) {
                QCOMPARE(parser.rows()[size_t(r)].cells, whole.rows[r]);
                QCOMPARE(parser.rows()[size_t(r)].line, whole.lines[r]);
            }
            QCOMPARE(parser.openQuoteLine(), whole.openQuoteLine);
        }
        QCOMPARE(whole.openQuoteLine, 6);  // a CR alone ends a line too
    }

    // The progress goes from 0 to 100; a stop, while the file is checked or while rows are
    // appended, ends the import as stopped part way.
    void progressAndStop_data() {
        // stopAt is the percentage from which the callback asks to stop, and -1 lets the import
        // finish. Checking fills the first half of the scale and appending the second, so 1 stops
        // before a row is added and 75 stops among the rows.
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("to the end") << -1 << false;
        QTest::newRow("stopped while checking") << 1 << true;
        QTest::newRow("stopped while appending") << 75 << true;
    }
    void progressAndStop() {
        QFETCH(int, stopAt);
        QFETCH(bool, stopped);
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        for (int i = 0; i < 400; ++i)
            ds.appendRow({i, QString::number(i), QStringLiteral("品名"), 1.0, QVariant::fromValue(Money()),
                          true, QVariant(), QVariant()});
        const QString path = dir.filePath(QStringLiteral("p.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());
        QList<int> steps;
        CsvLoadOptions options;
        options.progress = [&](int percent) {
            steps << percent;
            // Returning false stops the import. The percentage is recorded first, so the last step
            // is the one that caused the stop.
            return stopAt < 0 || percent < stopAt;
        };
        MemDataset back(saleFields());
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false, LegacyCodec(), options);
        QCOMPARE(r.stopped, stopped);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        if (stopped) {
            QCOMPARE(r.message, Csv_Messages::Import_Cancelled);
            QVERIFY(steps.last() >= stopAt && steps.last() < 100);
            // Stopped while checking, nothing was appended; later, what was appended is
            // the caller's to undo.
            QCOMPARE(back.rowCount(), r.rowsAdded);
            // Ties the phase to the result: at 1 both sides are false, at 75 both are true.
            QCOMPARE(r.rowsAdded > 0, stopAt > 50);
        } else {
            QCOMPARE(r.message, QString());
            QCOMPARE(steps.last(), 100);
            QCOMPARE(back.rowCount(), 400);
        }
    }

    // More rows than the caller takes: refused before anything is appended.
    void tooManyRowsAreRefusedFirst() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("n.csv"));
        writeFile(path, "h\r\n\t1,\ta\r\n\t2,\tb\r\n\t3,\tc\r\n");
        CsvLoadOptions options;
        // The file has three data rows, one above the limit, and the header does not count. In the
        // message %1 becomes the number of rows found and %2 the limit, giving "3 > 2".
        options.maxRows = 2;
        options.tooManyRows = QStringLiteral("%1 > %2");
        MemDataset back(saleFields());
        const CsvLoadResult r = Load_Dataset_CSV(back, path, {}, false, LegacyCodec(), options);
        QCOMPARE(r.message, u"文件“n.csv”：3 > 2"_s);
        // A refusal is not a stop: stopped is reserved for imports ended through the progress
        // callback.
        QVERIFY(!r.stopped);
        QCOMPARE(back.rowCount(), 0);
    }

    void exportOfEmptyDatasetIsHeaderOnly() {
        QTemporaryDir dir;
        MemDataset ds(saleFields());
        const QString path = dir.filePath(QStringLiteral("e.csv"));
        QCOMPARE(Save_Dataset_CSV(ds, path, 1, false), QString());
        // The one CR LF is the header's, so an empty dataset still gives a file with its column
        // titles.
        QCOMPARE(readAll(path).count("\r\n"), 1);
        QCOMPARE(Save_Dataset_CSV(ds, dir.filePath(QStringLiteral("no/such/folder/x.csv")), 1, false),
                 QStringLiteral("要导出的文件正在使用，请关闭文件后重新导入。"));
    }

    // The tab format differs from the CSV one: a tab follows each value instead of a comma
    // separating them, data values start with an apostrophe, and the header ends with a lone CR
    // while the text ends with CR LF. The comparison covers the whole text, so a change to any of
    // these shows up here.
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

// The generated main creates a QCoreApplication, so the tests run without a display. As the
// Q_OBJECT class is defined in a .cpp file, its moc output has to be included after it, or the
// program does not link.
QTEST_GUILESS_MAIN(CsvExchangeTest)
#include "csv_exchange_test.moc"
