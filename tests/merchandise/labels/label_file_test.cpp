/*
 * Pins down the binary label file format from both sides. Builder assembles the expected bytes by
 * hand, and the tests compare them with what Write_Label_File produces and feed them, whole or
 * damaged, to Read_Label_File. Two_Rows and Two_Rows_File are the same list as rows and as bytes,
 * so most tests start from that pair. The disk tests add Save_Label_File and Load_Label_File,
 * whose read errors also name the file, and check that an oversized file is refused without using
 * much memory.
 */
#include "merchandise/labels/LabelFile.h"
#include "support/BigFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The file format put together field by field, independent of the writer.
struct Builder {
    QByteArray bytes;
    // Writes little-endian on any host and returns the builder so that calls can be chained.
    Builder& i32(qint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    // The name is stored with a length in front and no terminator, so "ID" takes 4 + 2 + 12 = 18
    // bytes.
    Builder& def(const QByteArray& name, qint32 width, qint32 type, qint32 required) {
        i32(qint32(name.size()));
        bytes.append(name);
        return i32(width).i32(type).i32(required);
    }
    // Start marker 1, then the field count 4, then the definitions: 8 + 18 + 23 + 24 + 29 = 102
    // bytes in all.
    Builder& labelDefs() {
        return i32(1)
            .i32(4)
            .def("ID", 15, 1, 1)
            .def("TIAO_MA", 20, 1, 1)
            .def("PIN_MING", 40, 1, 0)
            .def("LING_SHOU_JIA", 15, 6, 0);
    }
    // Texts sit at fixed offsets and are copied without a bounds check, so a barcode must stay
    // within 20 bytes and a name within 40 to leave room for the terminator.
    static QByteArray record(quint8 present, const QByteArray& barcode, const QByteArray& name,
                             double price) {
        // The zero fill supplies the text terminators, the empty ID and the last 8 bytes. Barcode
        // starts at 17, name at 38 (17 + 20 + 1), price at 79 (38 + 40 + 1) and the bookkeeping at
        // 87.
        QByteArray r(95, '\0');
        r[0] = char(present);
        std::memcpy(r.data() + 17, barcode.constData(), size_t(barcode.size()));
        std::memcpy(r.data() + 38, name.constData(), size_t(name.size()));
        qToLittleEndian(price, r.data() + 79);
        return r;
    }
};

// The second row covers the edge cases: a name that is empty and no price at all.
QList<LabelRow> Two_Rows() {
    return {LabelList::makeRow(u"6901234567892"_s, u"可乐"_s, 3.5),
            LabelList::makeRow(u"123"_s, QString(u""_s), std::nullopt)};
}

QByteArray Two_Rows_File() {
    Builder b;
    // 190 is the byte length of the two 95-byte records. With the 102 bytes of definitions and
    // these two numbers, the records start at 110 and the whole file has 304 bytes.
    b.labelDefs().i32(2).i32(190);
    // The present bits follow the field order from bit 0. 0x0E sets barcode, name and price; 0x06
    // below leaves out the price bit, which tells a missing price from 0.0. Bit 0, the ID, is
    // clear in both, matching the null id.
    b.bytes += Builder::record(0x0E, "6901234567892", "可乐", 3.5);
    b.bytes += Builder::record(0x06, "123", "", 0.0);
    return b.i32(0).bytes;
}

}  // namespace

class LabelFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheLayoutByteForByte();
    void readsBackEqual();
    void ignoresBookkeepingAndBytesAfterTheTerminator();
    void longNameIsCutWhole();
    void refusedFiles_data();
    void refusedFiles();
    void savesAndLoadsThroughDisk();
    void refusedFileIsNamed();
    void oversizedFileIsRefusedUnread();
};

void LabelFileTest::writesTheLayoutByteForByte() {
    // Compared with the hand-built bytes, because a mistake shared by writer and reader would go
    // unnoticed in a round trip.
    QCOMPARE(Write_Label_File(Two_Rows()), Two_Rows_File());
}

void LabelFileTest::readsBackEqual() {
    const LabelFileRead read = Read_Label_File(Two_Rows_File());
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.rows, Two_Rows());
    QVERIFY(read.rows.at(0).id.isNull());
    // A list without rows still has definitions and an end marker, so it reads back fine, unlike
    // the zero-byte file refused below.
    QVERIFY(Read_Label_File(Write_Label_File({})).ok);
}

void LabelFileTest::ignoresBookkeepingAndBytesAfterTheTerminator() {
    QByteArray file = Two_Rows_File();
    // Counted back from the end marker: 304 - 4 - 190 = 110, the start of the first record.
    const qsizetype first = file.size() - 4 - 190;
    file[first + 87] = 'x';       // bookkeeping
    // The 13 digits fill offsets 17 to 29 and the terminator is at 30, so this changes offset 31,
    // which the reader must ignore.
    file[first + 17 + 14] = 'y';  // after the barcode's terminator
    const LabelFileRead read = Read_Label_File(file);
    QVERIFY(read.ok);
    QCOMPARE(read.rows, Two_Rows());
}

void LabelFileTest::longNameIsCutWhole() {
    // 14 characters of 3 bytes: 42 bytes, cut to 13 characters (39 bytes), never mid-character.
    const QString name = u"超长的中文商品名称一二三四五"_s;
    const LabelRow row = LabelList::makeRow(u"1"_s, name, 1.0);
    // makeRow itself does the cutting, so the list already holds the name that the file will give
    // back.
    QCOMPARE(row.name, name.left(13));
    const LabelFileRead read = Read_Label_File(Write_Label_File({row}));
    QCOMPARE(read.rows.at(0).name, name.left(13));
}

// A damaged file is refused with what is wrong with it, in Chinese.
void LabelFileTest::refusedFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    const QByteArray good = Two_Rows_File();
    // The message reports the bytes that are there, so the expected text follows from the length
    // each row keeps.
    const auto cut = [](qsizetype size) {
        return u"文件不完整：只有%1字节，在中途中断了（可能复制或保存时中断了）。"_s.arg(size);
    };
    QTest::newRow("wrong first marker")
        << Builder().i32(7).bytes + good.mid(4) << u"不是条码列表文件（开头的标记是7，应为1）。"_s;
    // The last four bytes are swapped for a 3, so the length is right and only the marker at
    // position 300 is wrong.
    QTest::newRow("no end marker") << good.left(good.size() - 4) + Builder().i32(3).bytes
                                   << u"文件已损坏（位置%1的标记是3，应为0）。"_s.arg(good.size() - 4);
    // This cut leaves 254 bytes and the next 152, both inside the records; the third leaves 302,
    // half of the end marker.
    QTest::newRow("cut inside the records") << good.left(good.size() - 50) << cut(good.size() - 50);
    QTest::newRow("cut in half") << good.left(good.size() / 2) << cut(good.size() / 2);
    QTest::newRow("cut in the end marker") << good.left(good.size() - 2) << cut(good.size() - 2);
    QTest::newRow("empty file") << QByteArray() << u"文件是空的。"_s;
    // Complete from start to end marker, so the refusal can only come from the field definitions.
    QTest::newRow("other definitions") << Builder().i32(1).i32(1).def("NAME", 10, 1, 0).i32(2).i32(20).bytes +
                                              QByteArray(20, '\0') + Builder().i32(0).bytes
                                       << u"文件中的字段不是条码列表的字段。"_s;
    // Position 8 follows the marker and the field count. The data ends right after the length, yet
    // the error must be about the length and not about an incomplete file.
    QTest::newRow("negative name length")
        << Builder().i32(1).i32(1).i32(-5).bytes << u"文件已损坏（位置8的长度-5无效）。"_s;
}

void LabelFileTest::refusedFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const LabelFileRead read = Read_Label_File(file);
    QVERIFY(!read.ok);
    QCOMPARE(read.error, error);
}

void LabelFileTest::savesAndLoadsThroughDisk() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"标签.lst"_s);
    // An empty string means the save worked; otherwise the result is the error text, as for the
    // empty path below.
    QCOMPARE(Save_Label_File(path, Two_Rows()), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Two_Rows_File());
    QCOMPARE(Load_Label_File(path).rows, Two_Rows());
    QVERIFY(!Load_Label_File(dir.filePath(u"missing.lst"_s)).ok);
    QCOMPARE(Save_Label_File(QString(), Two_Rows()), u"Filename must not be empty."_s);
}

// The message names the file, whatever is wrong with it.
void LabelFileTest::refusedFileIsNamed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"货架.lst"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 100 bytes end inside the last definition, two short of the 102 that the definitions need.
    f.write(Two_Rows_File().left(100));
    // Closing flushes the buffered bytes to disk before the file is loaded.
    f.close();
    const LabelFileRead read = Load_Label_File(path);
    QVERIFY(!read.ok);
    QCOMPARE(
        read.error,
        u"条码列表文件“货架.lst”无法打开：文件不完整：只有100字节，在中途中断了（可能复制或保存时中断了）。"_s);
    QVERIFY(Load_Label_File(dir.filePath(u"missing.lst"_s))
                .error.startsWith(u"条码列表文件“missing.lst”无法打开："_s));
}

// A label list far larger than any shop prints is refused with its name and size before it is
// read: it never takes the till's memory.
void LabelFileTest::oversizedFileIsRefusedUnread() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.lst"_s);
    const QByteArray file = Two_Rows_File();
    const qsizetype records = file.size() - 4 - 190;
    // Passes the 110 bytes before the records, one 190-byte block of records and a size of 100
    // MiB, far above the 8 MB limit.
    QVERIFY(BigFiles::Write_Big_File(path, file.left(records), file.mid(records, 190), qint64(100) << 20));
    LabelFileRead read;
    // Only the load runs inside the measurement; read is declared outside so that its error can be
    // checked afterwards.
    const qint64 growth = BigFiles::Peak_Growth([&] { read = Load_Label_File(path); });
    QVERIFY(!read.ok);
    QVERIFY2(read.error.startsWith(u"条码列表文件“big.lst”无法打开：大小为10"_s) &&
                 read.error.contains(u" MB，超过了条码列表文件的上限8 MB"_s),
             qPrintable(read.error));
    // Holding the whole file would take about 100 MiB, so growth below 16 MiB shows that it was
    // not read in. A negative result fails as well.
    QVERIFY2(growth >= 0 && growth < (qint64(16) << 20), qPrintable(QString::number(growth)));
}

QTEST_GUILESS_MAIN(LabelFileTest)
#include "label_file_test.moc"
