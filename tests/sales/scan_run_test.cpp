// A long run of scans at a scanner's pace, their keys' stamps jittered as a loaded display stamps
// them, into whatever is up at the till: the barcode box, "找不到此商品。" (one to three scans
// while it is up), a number box of the sale. After each box the cashier goes on at random: Enter,
// the next scan, End and the payment, F2, F7, or scans into the payment window first. After every
// step each code scanned is in the sale it was scanned for, once, or waits in that sale's pending
// scans in the order scanned; a paid sale stores exactly its codes, and the next sale starts
// empty.
#include "checkout/payment/PaymentFixture.h"
#include "core/app/PendingScans.h"
#include "core/windows/WidgetPrompts.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Where a scan goes.
enum class Into { BarcodeBox, Message, NumberBox };
// What the cashier does after a box.
enum class Then { Enter, Scan, End, F2, F7, ScansIntoThePayment };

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

// Codes with doubled digits, the keys a repeat was once told by.
const QStringList Codes{u"6901002000013"_s, u"6920202888883"_s, u"6900112233445"_s};
const QString Unknown = u"777"_s;

}  // namespace

class ScanRunTest : public QObject {
    Q_OBJECT
private slots:
    void aThousandScansLoseNoCode_data();
    void aThousandScansLoseNoCode();

private:
    // The sale's lines, as codes counted.
    QMap<QString, int> lines() const;
    // The codes stored with the receipt shown as the last sale's.
    QMap<QString, int> stored() const;
    // Scans `codes` into the focused control, as `what` describes them.
    void scan(const QStringList& codes, const QString& into);

    std::unique_ptr<PaymentFixture> m_f;
    QRandomGenerator m_random;
    QStringList m_what;  // the steps so far, for a failure's message
};

QMap<QString, int> ScanRunTest::lines() const {
    QMap<QString, int> counted;
    const SaleLineTable& table = m_f->window->engine().lines();
    for (int i = 0; i < table.count(); ++i)
        counted[table.at(i).TIAO_MA] += qRound(table.at(i).SHU_LIANG);
    return counted;
}

QMap<QString, int> ScanRunTest::stored() const {
    QMap<QString, int> counted;
    const QVariantList receipt{m_f->window->Edit_Receipt_Id->text().toLongLong()};
    const auto rows =
        m_f->t.db().rows(u"SELECT TIAO_MA, SHU_LIANG FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s, receipt);
    for (const QVariantList& row : rows)
        counted[row.at(0).toString()] += qRound(row.at(1).toDouble());
    return counted;
}

void ScanRunTest::scan(const QStringList& codes, const QString& into) {
    QStringList described;
    for (const QString& code : codes) {
        const Scan_Timing timing = Jittered(m_random, code.size());
        described << u"%1 (%2)"_s.arg(code, Describe(timing, code.size()));
        Scan_At_Focus(code, timing);
    }
    m_what << u"scan %1 into %2"_s.arg(described.join(u", "), into);
}

void ScanRunTest::aThousandScansLoseNoCode_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 20240601") << quint32(20240601);
    QTest::newRow("seed 90") << quint32(90);
}

void ScanRunTest::aThousandScansLoseNoCode() {
    QFETCH(quint32, seed);
    m_f = std::make_unique<PaymentFixture>();
    const auto done = qScopeGuard([this] {
        delete m_f->window;
        m_f.reset();
    });
    m_random.seed(seed);
    m_what.clear();
    for (int i = 0; i < Codes.size(); ++i)
        m_f->addItem(i + 1, Codes.at(i), u"商品%1"_s.arg(i + 1), 2, 1, 1000000);
    Tform_sales* w = m_f->open();
    QVERIFY(w);
    QLineEdit* box = w->Edit_Barcode;
    PendingScans& pending = w->pendingScans();
    // What the sale on screen holds and what waits for it, as the cashier's steps give them.
    QMap<QString, int> sale;
    QStringList waiting;
    int sales = 0;
    const auto enterWaiting = [&] {
        for (const QString& code : std::as_const(waiting))
            sale[code] += 1;
        waiting.clear();
    };
    const auto check = [&] {
        const QByteArray what = m_what.mid(qMax(0, int(m_what.size()) - 4)).join(u"; ").toUtf8();
        QVERIFY2(lines() == sale, what.constData());
        QVERIFY2(pending.codes() == waiting, what.constData());
        QVERIFY2(box->text().isEmpty(), what.constData());
    };
    // End: what waits is entered, and the payment window pays it all (cash); the stored sale holds
    // exactly its codes and the next sale starts empty.
    const auto pay = [&] {
        if (sale.isEmpty() && waiting.isEmpty())
            return;
        const auto paid = Run_On_Modal<Tform_payment>([](Tform_payment* payment) {
            PaymentFixture::enter(payment->Edit_XIAN_JIN_JIN_E, u"10000"_s);
            PaymentFixture::key(payment, Qt::Key_Return);
        });
        box->setFocus();
        Press_Key(box, Qt::Key_End);
        m_what << u"End"_s;
        enterWaiting();
        QVERIFY2(*paid, "no payment window");
        QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
        QVERIFY2(stored() == sale, m_what.last().toUtf8().constData());
        sale.clear();
        ++sales;
    };
    for (int n = 0; n < 1000;) {
        const auto into = Into(m_random.bounded(3));
        QStringList scanned;
        for (int k = into == Into::Message ? m_random.bounded(1, 4) : 1; k > 0; --k)
            scanned << Codes.at(m_random.bounded(int(Codes.size())));
        n += int(scanned.size());
        switch (into) {
            case Into::BarcodeBox:
                box->setFocus();
                scan(scanned, u"the barcode box"_s);
                enterWaiting();
                sale[scanned.first()] += 1;
                break;
            case Into::Message: {
                WidgetPrompts boxes;
                m_f->prompts.showMessagesIn = &boxes;
                const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
                    scan(scanned, u"找不到此商品。"_s);
                    QVERIFY(Run_Queued_Events());
                    QVERIFY2(message->isVisible(), "a scan answered the message");
                    Tap_At_Focus(Qt::Key_Return, Person_Hold_Ms);
                    QTRY_VERIFY(!message->isVisible());
                });
                m_f->scan(Unknown);
                m_f->prompts.showMessagesIn = nullptr;
                QVERIFY(*ran);
                // What waited was entered before the unknown code, which stopped the run; behind
                // them, it is named.
                const QString told =
                    waiting.isEmpty() ? u"找不到此商品。"_s : u"找不到此商品。\n"_s + Unknown;
                enterWaiting();
                QCOMPARE(m_f->prompts.messages.takeLast(), told);
                waiting << scanned;
                break;
            }
            case Into::NumberBox:
                w->Edit_Total->setFocus();
                QApplication::processEvents();  // entering the box selects its text
                scan(scanned, u"合计"_s);
                waiting << scanned;
                break;
        }
        check();
        if (QTest::currentTestFailed())
            return;
        if (into == Into::BarcodeBox)
            continue;
        switch (Then(m_random.bounded(6))) {
            case Then::Enter:
                box->setFocus();
                if (waiting.isEmpty())
                    continue;
                Press_Key(box, Qt::Key_Return);
                m_what << u"Enter"_s;
                enterWaiting();
                break;
            case Then::Scan: {
                box->setFocus();
                const QString next = Codes.at(m_random.bounded(int(Codes.size())));
                scan({next}, u"the barcode box"_s);
                ++n;
                enterWaiting();
                sale[next] += 1;
                break;
            }
            case Then::End:
                pay();
                break;
            case Then::F2:
                box->setFocus();
                Press_Key(box, Qt::Key_F2);
                m_what << u"F2"_s;
                QCOMPARE(w->Edit_Card_Id->text(), QString());
                break;
            case Then::F7:
                if (waiting.isEmpty())
                    continue;
                box->setFocus();
                Press_Key(box, Qt::Key_F7);
                m_what << u"F7"_s;
                QCOMPARE(m_f->prompts.messages.takeLast(), PendingScans::Waiting_Text(waiting));
                QVERIFY(m_f->prompts.inputs.isEmpty());
                break;
            case Then::ScansIntoThePayment: {
                // The payment refuses while they wait, and is closed; End enters them and pays.
                QStringList typed;
                for (int k = m_random.bounded(1, 3); k > 0; --k)
                    typed << Codes.at(m_random.bounded(int(Codes.size())));
                n += int(typed.size());
                const auto refused = Run_On_Modal<Tform_payment>([&](Tform_payment* payment) {
                    payment->Edit_XIAN_JIN_JIN_E->setFocus();
                    scan(typed, u"the payment window"_s);
                    QVERIFY(Run_Queued_Events());
                    PaymentFixture::key(payment, Qt::Key_Return);
                    QVERIFY(payment->isVisible());
                    PaymentFixture::key(payment, Qt::Key_Escape);
                    QTRY_VERIFY(!payment->isVisible());
                });
                box->setFocus();
                Press_Key(box, Qt::Key_End);
                enterWaiting();
                QVERIFY(*refused);
                QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
                waiting << typed;
                QCOMPARE(m_f->prompts.messages.takeLast(), PendingScans::Waiting_Text(waiting));
                check();
                pay();
                break;
            }
        }
        check();
        if (QTest::currentTestFailed())
            return;
    }
    pay();
    check();
    QVERIFY(sales > 1);
}

QTEST_MAIN(ScanRunTest)
#include "scan_run_test.moc"
