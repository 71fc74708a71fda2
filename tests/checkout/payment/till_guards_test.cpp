#include "PaymentFixture.h"
#include "core/base/IniFile.h"
#include "support/LockAnswerer.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The till's guards at the sales and payment windows: the drawer opens without a paid sale
// only with the operator's password, and a key held down never pays.
class TillGuardsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawerAsksThePassword_data();
    void drawerAsksThePassword();
    void heldEndNeverPays();

private:
    Database& db() { return m_f->context.db(); }
    int payments() { return db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(); }

    std::unique_ptr<PaymentFixture> m_f;
};

void TillGuardsTest::init() {
    m_f = std::make_unique<PaymentFixture>();
    m_f->ringUp(25);
}

void TillGuardsTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

void TillGuardsTest::drawerAsksThePassword_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("byPassword");  // Privates\cashier.ini OpenByPassword, invalid: missing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("opened");
    for (const QString& path : {u"sales F10"_s, u"sales button"_s, u"payment F10"_s}) {
        QTest::addRow("%s, right password", qPrintable(path)) << path << QVariant() << u"946"_s << 1 << 1;
        QTest::addRow("%s, wrong password", qPrintable(path)) << path << QVariant(true) << u"945"_s << 1 << 0;
        QTest::addRow("%s, no password asked", qPrintable(path))
            << path << QVariant(false) << u"946"_s << 0 << 1;
    }
}

// End, F10 and Esc in the payment window open the drawer as F10 in the sales window does:
// after the password, and nothing is stored.
void TillGuardsTest::drawerAsksThePassword() {
    QFETCH(QString, path);
    QFETCH(QVariant, byPassword);
    QFETCH(QString, typed);
    QFETCH(int, asked);
    QFETCH(int, opened);
    if (byPassword.isValid())
        IniFile(m_f->t.paths().path(u"Privates\\cashier.ini"_s))
            .writeBool(u"CashBox"_s, u"OpenByPassword"_s, byPassword.toBool());
    LockAnswerer answerer(typed);
    Tform_sales* w = m_f->window;
    if (path == u"sales F10") {
        Press_Key(w->Edit_Barcode, Qt::Key_F10);
    } else if (path == u"sales button") {
        w->BitBtn_Open_Cash_Drawer->click();
    } else {
        const auto ran = Run_On_Modal<Tform_payment>([](Tform_payment* pay) {
            PaymentFixture::key(pay, Qt::Key_F10);
            QVERIFY(pay->isVisible());
            PaymentFixture::key(pay, Qt::Key_Escape);
        });
        Press_Key(w->Edit_Barcode, Qt::Key_End);
        QVERIFY(*ran);
    }
    QCOMPARE(answerer.shown, asked);
    QCOMPARE(m_f->drawerOpened, opened);
    QCOMPARE(payments(), 0);
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(m_f->prompts.messages,
             typed == u"946" ? QStringList() : QStringList{u"密码错误,请重新输入。"_s});
}

// End held down with the cash set to the amount due: the first press opens the payment window,
// the keyboard's repeats reach it and pay nothing; the window waits for the cashier.
void TillGuardsTest::heldEndNeverPays() {
    m_f->printReceipts();
    m_f->tillOption("XIAN_JIN_DENG_YING_FU", true);
    m_f->context.Load_Station_Settings();
    const auto ran = Run_On_Modal<Tform_payment>([this](Tform_payment* pay) {
        QTRY_COMPARE(Keys_Held(), 0);
        QVERIFY(pay->isVisible());
        QCOMPARE(pay->Edit_XIAN_JIN_JIN_E->text(), u"25.00"_s);
        QCOMPARE(payments(), 0);
        PaymentFixture::key(pay, Qt::Key_Escape);
    });
    Hold_Key(m_f->window->Edit_Barcode, Qt::Key_End, 6);
    QVERIFY(*ran);
    QCOMPARE(payments(), 0);
    QCOMPARE(m_f->drawerOpened, 0);
    QCOMPARE(m_f->window->engine().lines().count(), 1);
    QVERIFY(!m_f->context.windows().find(u"form_payment"_s));
}

QTEST_MAIN(TillGuardsTest)
#include "till_guards_test.moc"
