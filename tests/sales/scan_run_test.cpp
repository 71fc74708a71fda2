// A long run of scans at a scanner's pace, its keys' stamps jittered as a loaded display stamps
// them, into whatever is up at the till: the barcode box, "找不到此商品。" (one to three scans
// while it is up), a number box of the sale. Not one code is lost: after each scan the code is
// sold, or waits in the barcode box, in the order scanned, and is sold by the cashier's Enter.
#include "SalesFixture.h"
#include "core/windows/WidgetPrompts.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Where a scan goes.
enum class Into { BarcodeBox, Message, NumberBox };

// A scanner's keys 3 to 12 ms apart, each held 1 to 4 ms; now and then one key held 50 ms, a key
// pressed with the stamp of the release before it, a key released with its press's stamp, or a
// pause of 50 ms before the Enter.
Scan_Timing Jittered(QRandomGenerator& random, qsizetype keys) {
    Scan_Timing timing;
    for (qsizetype i = 0; i <= keys; ++i)
        timing.insert(i, Scanned_Key{random.bounded(3, 13), random.bounded(1, 5)});
    const auto anyKey = [&] { return qsizetype(random.bounded(int(keys) + 1)); };
    if (random.bounded(100) < 8)
        timing[anyKey()].holdMs = 50;
    if (random.bounded(100) < 8)
        timing[1 + qsizetype(random.bounded(int(keys)))].afterMs = 0;
    if (random.bounded(100) < 4)
        timing[anyKey()].holdMs = 0;
    if (random.bounded(100) < 4)
        timing[keys].afterMs = 50;
    return timing;
}

QString Describe(const Scan_Timing& timing, qsizetype keys) {
    QStringList parts;
    for (qsizetype i = 0; i <= keys; ++i)
        parts << u"+%1/%2"_s.arg(timing.value(i).afterMs).arg(timing.value(i).holdMs);
    return parts.join(u' ');
}

}  // namespace

class ScanRunTest : public QObject {
    Q_OBJECT
private slots:
    void aThousandScansLoseNoCode();
};

void ScanRunTest::aThousandScansLoseNoCode() {
    SalesFixture f;
    WidgetPrompts boxes;
    f.prompts.showMessagesIn = &boxes;
    const auto scripted = qScopeGuard([&f] { f.prompts.showMessagesIn = nullptr; });
    f.setUpStation();
    // Codes with doubled digits, the keys a repeat was once told by.
    const QStringList codes{u"6901002000013"_s, u"6920202888883"_s, u"6900112233445"_s};
    for (int i = 0; i < codes.size(); ++i)
        f.addItem(i + 1, codes.at(i), u"商品%1"_s.arg(i + 1), 2, 1, 1000000);
    Tform_sales* w = f.open();
    QVERIFY(w);
    const auto soldOf = [w](const QString& code) {
        double quantity = 0;
        const SaleLineTable& lines = w->engine().lines();
        for (int i = 0; i < lines.count(); ++i) {
            if (lines.at(i).TIAO_MA == code)
                quantity += lines.at(i).SHU_LIANG;
        }
        return quantity;
    };
    QHash<QString, double> sold;
    QRandomGenerator random(20240601);
    for (int n = 0; n < 1000;) {
        const auto into = Into(random.bounded(3));
        QStringList scanned;
        QList<Scan_Timing> timings;
        QStringList described;
        for (int k = into == Into::Message ? random.bounded(1, 4) : 1; k > 0; --k) {
            scanned << codes.at(random.bounded(int(codes.size())));
            timings << Jittered(random, scanned.last().size());
            described << u"%1 (%2)"_s.arg(scanned.last(), Describe(timings.last(), scanned.last().size()));
        }
        const QByteArray what =
            u"scan %1 of %2 into %3"_s.arg(n).arg(described.join(u", ")).arg(int(into)).toUtf8();
        n += int(scanned.size());
        const QString& code = scanned.first();
        const Scan_Timing& timing = timings.first();
        switch (into) {
            case Into::BarcodeBox:
                w->Edit_Barcode->setFocus();
                Scan_At_Focus(code, timing);
                break;
            case Into::Message: {
                const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
                    for (qsizetype i = 0; i < scanned.size(); ++i) {
                        Scan_At_Focus(scanned.at(i), timings.at(i));
                        QVERIFY(Run_Queued_Events());
                        QVERIFY2(message->isVisible(), what.constData());
                    }
                    QVERIFY2(message->informativeText() == u"未录入的扫描："_s + scanned.join(u'、'),
                             what.constData());
                    Tap_At_Focus(Qt::Key_Return, 25);
                    QTRY_VERIFY(!message->isVisible());
                });
                f.scan(u"777"_s);
                QVERIFY2(*ran, what.constData());
                break;
            }
            case Into::NumberBox:
                w->Edit_Total->setFocus();
                QApplication::processEvents();  // entering the box selects its text
                Scan_At_Focus(code, timing);
                break;
        }
        for (const QString& each : std::as_const(scanned)) {
            if (into != Into::BarcodeBox) {
                // Each code waits in the barcode box in turn, selected; the cashier's Enter sells it.
                QTRY_VERIFY2(w->Edit_Barcode->text() == each, what.constData());
                QVERIFY2(w->Edit_Barcode->selectedText() == each, what.constData());
                Tap_Key(w->Edit_Barcode, Qt::Key_Return);
            }
            sold[each] += 1;
            QVERIFY2(soldOf(each) == sold.value(each), what.constData());
        }
        QVERIFY2(w->Edit_Barcode->text().isEmpty(), what.constData());
    }
}

QTEST_MAIN(ScanRunTest)
#include "scan_run_test.moc"
