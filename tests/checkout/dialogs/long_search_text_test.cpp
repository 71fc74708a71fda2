#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "checkout/dialogs/windows/Tform_select_member.h"
#include "checkout/dialogs/windows/Tform_select_member_card.h"
#include "sales/SalesFixture.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// A text longer than the column a box searches (a long QR code scanned into it) is not found,
// with the box's own message, in every search box of the till.
class LongSearchTextTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void notFound_data();
    void notFound();

private:
    std::unique_ptr<SalesFixture> m_f;
};

void LongSearchTextTest::init() {
    m_f = std::make_unique<SalesFixture>();
    registerSaleDialogs(m_f->context);
    m_f->setUpStation();
    // An item and a member whose codes are the first 255 characters of the long texts: a cut
    // text would find them.
    m_f->addItem(1, QString(255, u'6'), u"矿泉水"_s);
    m_f->t.db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHUANG_TAI) VALUES (1, ?, '张三', 1)"_s,
        {QString(255, u'8')});
}

void LongSearchTextTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

void LongSearchTextTest::notFound_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString item = u"找不到此商品。"_s;
    const QString member = u"找不到此会员。"_s;
    for (int length : {256, 300, 2000}) {
        QTest::addRow("barcode box, %d digits", length) << "Edit_Barcode" << QString(length, u'6') << item;
        QTest::addRow("member box, %d digits", length) << "Edit_Card_Id" << QString(length, u'8') << member;
        QTest::addRow("item picker, %d digits", length)
            << "form_select_item" << QString(length, u'6') << item;
        QTest::addRow("member picker, %d digits", length)
            << "form_select_member" << QString(length, u'8') << member;
        QTest::addRow("member card dialog, %d digits", length)
            << "form_select_member_card" << QString(length, u'8') << member;
    }
    QTest::newRow("barcode box, Chinese") << "Edit_Barcode" << QString(300, u'码') << item;
    QTest::newRow("member box, Chinese") << "Edit_Card_Id" << QString(300, u'张') << member;
}

void LongSearchTextTest::notFound() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Tform_sales* w = m_f->open();
    // Typed at scanner speed, as a QR code reader types, then Enter.
    const auto search = [&text](QLineEdit* edit) {
        edit->setFocus();
        edit->selectAll();
        Type_Keys(edit, text);
        Press_Key(edit, Qt::Key_Return);
    };
    if (box == u"Edit_Barcode") {
        search(w->Edit_Barcode);
    } else if (box == u"Edit_Card_Id") {
        search(w->Edit_Card_Id);
    } else if (box == u"form_select_item") {
        const auto ran = Run_On_Modal<Tform_select_item>([&](Tform_select_item* d) {
            search(d->Edit_Search_Text);
            QCOMPARE(d->items().rowCount(), 0);
            Press_Key(d->Edit_Search_Text, Qt::Key_Escape);
        });
        w->Edit_Barcode->setFocus();
        Press_Key(w->Edit_Barcode, Qt::Key_Space);
        QVERIFY(*ran);
    } else if (box == u"form_select_member_card") {
        const auto ran = Run_On_Modal<Tform_select_member_card>(
            [&](Tform_select_member_card* d) { search(d->Edit_Card_Id); });
        // Its button is kept hidden; the sales window offers no key for it.
        w->BitBtn_Select_Member_Card2->click();
        QVERIFY(*ran);
    } else {
        const auto ran = Run_On_Modal<Tform_select_member>([&](Tform_select_member* d) {
            search(d->Edit_Search_Text);
            Press_Key(d->Edit_Search_Text, Qt::Key_Escape);
        });
        w->Edit_Card_Id->setFocus();
        Press_Key(w->Edit_Card_Id, Qt::Key_Space);
        QVERIFY(*ran);
    }
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QVERIFY(w->engine().lines().isEmpty());
    QCOMPARE(w->Edit_Card_Id->text(), QString());
}

QTEST_MAIN(LongSearchTextTest)
#include "long_search_text_test.moc"
