/*
 * Runs the Code 128 encoder over small data tables, checking the exact symbol width and kept text
 * of accepted input, and the error of refused input.
 */
#include "core/report/Code128Barcode.h"

#include <QTest>

class Code128BarcodeTest : public QObject {
    Q_OBJECT
private slots:
    // Start (11 modules) + 11 per symbol + check (11) + stop (13): digits pair up in code set
    // C unless code set B is asked for.
    void encodesInTheAskedCodeSet_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<int>("modules");
        // Six digits make three pairs in set C, so the width is 11 + 33 + 11 + 13 = 68 modules;
        // the set B row below needs six symbols and 101.
        QTest::newRow("auto packs digits") << "123456"
                                           << "code128" << 11 + 3 * 11 + 11 + 13;
        QTest::newRow("set B one per digit") << "123456"
                                             << "code128b" << 11 + 6 * 11 + 11 + 13;
        QTest::newRow("letters") << "ABC-1"
                                 << "code128b" << 11 + 5 * 11 + 11 + 13;
    }
    void encodesInTheAskedCodeSet() {
        QFETCH(QString, data);
        QFETCH(QString, symbology);
        QFETCH(int, modules);
        const Code128Barcode b = Code128Barcode::encode(data, symbology);
        // Checked before the width, so a refused input fails with the encoder's own message.
        QVERIFY2(b.isValid(), qPrintable(b.error()));
        QCOMPARE(b.modules(), modules);
        QCOMPARE(b.text(), data);
    }

    void refusesWhatCode128CannotHold_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << "可乐";
    }
    void refusesWhatCode128CannotHold() {
        QFETCH(QString, data);
        const Code128Barcode b = Code128Barcode::encode(data, QStringLiteral("code128b"));
        // A refusal needs both signs: an invalid result and a text saying why.
        QVERIFY(!b.isValid());
        QVERIFY(!b.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(Code128BarcodeTest)
#include "code128_barcode_test.moc"
