// The keys of the sales window's dialogs, pressed once through the window as a window system
// delivers them: each runs its command once. And the line editor's Enter, whose value must reach
// the line, the sale's total and the payment window alike.
#include "PaymentFixture.h"
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// How a dialog is opened from the sales window: a key in the barcode box ("Space", "Insert",
// "*", "F3", "F5", "F6", "Alt+S"), Space in the card box ("Card Space") or a button's click.
void openFrom(Tform_sales* w, const QString& opener) {
    if (opener == u"Card Space") {
        Press_Key(w->Edit_Card_Id, Qt::Key_Space);
    } else if (opener.startsWith(u"BitBtn_")) {
        w->findChild<QPushButton*>(opener)->click();
    } else if (opener == u"Alt+S") {
        Press_Key(w->Edit_Barcode, Qt::Key_S, Qt::AltModifier);
    } else if (opener.size() == 1) {
        Type_Keys(w->Edit_Barcode, opener);
    } else {
        static const QHash<QString, Qt::Key> keys{{u"Space"_s, Qt::Key_Space},
                                                  {u"Insert"_s, Qt::Key_Insert},
                                                  {u"F3"_s, Qt::Key_F3},
                                                  {u"F5"_s, Qt::Key_F5},
                                                  {u"F6"_s, Qt::Key_F6}};
        Press_Key(w->Edit_Barcode, keys.value(opener));
    }
}

}  // namespace

class SaleWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogKeysActOnce_data();
    void dialogKeysActOnce();
    void lineEditorEnterReachesThePayment_data();
    void lineEditorEnterReachesThePayment();
    void altSPicksTheSalesmanAndTypesNothing();

private:
    Tform_sales* ringUp();

    std::unique_ptr<PaymentFixture> m_f;
};

void SaleWindowKeysTest::init() {
    m_f = std::make_unique<PaymentFixture>();
    registerSaleDialogs(m_f->context);
}

void SaleWindowKeysTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

// One line of 3.00; a second item for the pickers; a salesman.
Tform_sales* SaleWindowKeysTest::ringUp() {
    m_f->addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 3, 1, 100, u"瓶"_s, u"550ml"_s);
    m_f->addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 5, 2, 50, u"袋"_s, u"105g"_s);
    m_f->t.db().exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHUANG_TAI) VALUES (30, 'S01', 1)"_s);
    m_f->t.db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHUANG_TAI) VALUES (5, 'VIP5', '李四', 1)"_s);
    Tform_sales* w = m_f->open();
    m_f->scan(u"6901234567892"_s);
    return w;
}

void SaleWindowKeysTest::dialogKeysActOnce_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");  // the control with the focus; empty: where the dialog puts it
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");      // clicked once by the key; empty: none
    QTest::addColumn<QString>("focusAfter");  // empty: not looked at
    QTest::addColumn<bool>("stays");          // the dialog is still open after the key

    const auto row = [](const char* name, const char* opener, const char* dialog, const char* control,
                        int key, const char* button, const char* focusAfter, bool stays) {
        QTest::newRow(name) << QString::fromLatin1(opener) << QString::fromLatin1(dialog)
                            << QString::fromLatin1(control) << key << QString::fromLatin1(button)
                            << QString::fromLatin1(focusAfter) << stays;
    };
    // Item picker.
    row("item picker End", "Space", "form_select_item", "", Qt::Key_End, "BitBtn_Select_All", "", false);
    row("item picker Insert", "Space", "form_select_item", "", Qt::Key_Insert, "BitBtn_OK", "", false);
    row("item picker F1", "Space", "form_select_item", "DBGrid_SHANG_PIN_BIAO", Qt::Key_F1, "",
        "Edit_Search_Text", true);
    row("item picker F12", "Space", "form_select_item", "", Qt::Key_F12, "BitBtn_Show_All", "", true);
    row("item picker F2", "Space", "form_select_item", "Edit_Search_Text", Qt::Key_F2, "BitBtn_Search", "",
        false);
    row("item picker Enter", "Space", "form_select_item", "Edit_Search_Text", Qt::Key_Return, "BitBtn_Search",
        "", false);
    row("item picker Esc", "Space", "form_select_item", "", Qt::Key_Escape, "BitBtn_Close", "", false);
    // Member picker.
    row("member picker Insert", "Card Space", "form_select_member", "", Qt::Key_Insert, "BitBtn_OK", "",
        false);
    row("member picker F1", "Card Space", "form_select_member", "DBGrid_HUI_YUAN_BIAO", Qt::Key_F1, "",
        "Edit_Search_Text", true);
    row("member picker F12", "Card Space", "form_select_member", "", Qt::Key_F12, "BitBtn_Show_All", "",
        true);
    row("member picker F2", "Card Space", "form_select_member", "Edit_Search_Text", Qt::Key_F2,
        "BitBtn_Search", "", false);
    row("member picker Enter", "Card Space", "form_select_member", "Edit_Search_Text", Qt::Key_Return,
        "BitBtn_Search", "", false);
    row("member picker Esc", "Card Space", "form_select_member", "", Qt::Key_Escape, "BitBtn_Close", "",
        false);
    // Member card entry.
    row("card entry Enter", "BitBtn_Select_Member_Card2", "form_select_member_card", "Edit_Card_Id",
        Qt::Key_Return, "BitBtn_OK", "", true);  // no card typed: asked for one
    row("card entry Esc", "BitBtn_Select_Member_Card2", "form_select_member_card", "Edit_Card_Id",
        Qt::Key_Escape, "BitBtn_Cancel", "", false);
    // Salesman picker.
    row("salesman picker F1", "Alt+S", "form_select_salesman", "BitBtn_OK1", Qt::Key_F1, "", "ListBox1",
        true);
    row("salesman picker Enter", "Alt+S", "form_select_salesman", "ListBox1", Qt::Key_Return, "BitBtn_OK1",
        "", false);
    row("salesman picker Esc", "Alt+S", "form_select_salesman", "ListBox1", Qt::Key_Escape, "BitBtn_Cancel",
        "", false);
    // Line editor: Esc cancels; Up and Down move between the inputs; Enter is the next test.
    row("line editor Esc", "Insert", "form_edit_sales_item", "Edit_Price", Qt::Key_Escape, "BitBtn_Cancel",
        "", false);
    row("line editor Down", "Insert", "form_edit_sales_item", "Edit_Quantity", Qt::Key_Down, "", "Edit_Price",
        true);
    row("line editor Up", "Insert", "form_edit_sales_item", "Edit_Amount", Qt::Key_Up, "", "Edit_Price",
        true);
    // Manual line.
    row("manual line Enter", "F6", "form_no_barcode_sales", "Edit_Quantity", Qt::Key_Return, "BitBtn_Ok", "",
        false);
    row("manual line Insert", "F6", "form_no_barcode_sales", "Edit_Price", Qt::Key_Insert, "BitBtn_Add_New",
        "", true);
    row("manual line Esc", "F6", "form_no_barcode_sales", "Edit_Price", Qt::Key_Escape, "BitBtn_Cancel", "",
        false);
    row("manual line Down", "F6", "form_no_barcode_sales", "Edit_Price", Qt::Key_Down, "", "Edit_Quantity",
        true);
    row("manual line Up", "F6", "form_no_barcode_sales", "Edit_Price", Qt::Key_Up, "", "Edit_Item_Name",
        true);
    // Quick member: Enter moves on, also out of the lists; End, Insert and Esc press their buttons.
    row("quick member End", "F5", "form_add_member", "Edit_XING_MING", Qt::Key_End, "BitBtn_Save", "", true);
    row("quick member Insert", "F5", "form_add_member", "Edit_XING_MING", Qt::Key_Insert, "BitBtn_Save_New",
        "", true);
    row("quick member Esc", "F5", "form_add_member", "Edit_XING_MING", Qt::Key_Escape, "BitBtn_Close", "",
        false);
    row("quick member Enter", "F5", "form_add_member", "Edit_KA_HAO", Qt::Key_Return, "", "Edit_MI_MA", true);
    row("quick member Enter in a list", "F5", "form_add_member", "ComboBox_XING_BIE", Qt::Key_Return, "",
        "ComboBox_YUE", true);
    row("quick member Down", "F5", "form_add_member", "Edit_DIAN_HUA", Qt::Key_Down, "", "Edit_DI_ZHI", true);
    row("quick member Up", "F5", "form_add_member", "Edit_DIAN_HUA", Qt::Key_Up, "", "Edit_YOU_XIANG", true);
    row("quick member Enter on the date", "F5", "form_add_member", "DateEdit_KAI_KA_RI_QI", Qt::Key_Return,
        "", "BitBtn_Save", true);
    // Shipping.
    row("shipping Insert", "F3", "form_shipping_information", "Edit_Name", Qt::Key_Insert, "BitBtn_Save", "",
        true);
    row("shipping End", "F3", "form_shipping_information", "Edit_Name", Qt::Key_End, "BitBtn_OK", "", true);
    row("shipping Esc", "F3", "form_shipping_information", "Edit_Name", Qt::Key_Escape, "BitBtn_Cancel", "",
        false);
    row("shipping Enter", "F3", "form_shipping_information", "Edit_Name", Qt::Key_Return, "", "Edit_Address",
        true);
    row("shipping Enter in a list", "F3", "form_shipping_information", "ComboBox_State", Qt::Key_Return, "",
        "ComboBox_City", true);
    row("shipping Enter in the e-mail", "F3", "form_shipping_information", "Edit_Email", Qt::Key_Return, "",
        "Edit_Send_Company", true);  // no member at the sale: the address button is hidden
    row("shipping Enter on the date", "F3", "form_shipping_information", "DateEdit_Send_Date", Qt::Key_Return,
        "", "BitBtn_OK", true);
    row("shipping Down", "F3", "form_shipping_information", "Edit_Zip", Qt::Key_Down, "", "Edit_Phone", true);
    row("shipping Up", "F3", "form_shipping_information", "Edit_Zip", Qt::Key_Up, "", "ComboBox_City", true);
}

void SaleWindowKeysTest::dialogKeysActOnce() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, focusAfter);
    QFETCH(bool, stays);
    Tform_sales* w = ringUp();
    auto clicks = std::make_shared<int>(0);
    auto stayed = std::make_shared<bool>(false);
    auto focused = std::make_shared<QString>();
    auto ran = Run_On_Modal<QDialog>([=](QDialog* d) {
        QCOMPARE(d->objectName(), dialog);
        QWidget* focus = control.isEmpty() ? d->focusWidget() : d->findChild<QWidget*>(control);
        QVERIFY2(focus, qPrintable(control));
        if (!button.isEmpty()) {
            auto* b = d->findChild<QPushButton*>(button);
            QVERIFY2(b, qPrintable(button));
            QObject::connect(b, &QPushButton::clicked, d, [clicks] { ++*clicks; });
        }
        // A message the command shows goes through the scripted prompts: the dialog stays.
        Press_Key(focus, Qt::Key(key));
        *stayed = d->isVisible();
        if (QApplication::focusWidget())
            *focused = QApplication::focusWidget()->objectName();
        if (d->isVisible())
            d->reject();
    });
    openFrom(w, opener);
    QVERIFY(*ran);
    QCOMPARE(*clicks, button.isEmpty() ? 0 : 1);
    if (!focusAfter.isEmpty())
        QCOMPARE(*focused, focusAfter);
    QCOMPARE(*stayed, stays);
    QCOMPARE(w->Edit_Barcode->text(), QString());  // no key went on into the sales window
}

void SaleWindowKeysTest::lineEditorEnterReachesThePayment_data() {
    QTest::addColumn<QString>("command");  // typed into the empty barcode box
    QTest::addColumn<QString>("typed");    // into the input the editor focuses
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::newRow("quantity") << u"*"_s << u"6"_s << 6.0 << u"18.00"_s;
    QTest::newRow("price") << u"~"_s << u"2.5"_s << 1.0 << u"2.50"_s;
    QTest::newRow("amount, price changed") << u"$"_s << u"2"_s << 1.0 << u"2.00"_s;
    QTest::newRow("discount rate") << u"/"_s << u"10"_s << 1.0 << u"2.70"_s;
    QTest::newRow("discount") << u">"_s << u"0.5"_s << 1.0 << u"2.50"_s;
}

// A value typed into the line editor and Enter: the line, the total and the payment window agree.
void SaleWindowKeysTest::lineEditorEnterReachesThePayment() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(double, quantity);
    QFETCH(QString, amount);
    Tform_sales* w = ringUp();
    m_f->prompts.questionAnswers = {true};  // a new amount changes the price
    int opened = 0;
    auto ran = Run_On_Modal<QDialog>([&](QDialog* d) {
        ++opened;
        QCOMPARE(d->objectName(), u"form_edit_sales_item");
        Type_Keys(QApplication::focusWidget(), typed);
        Press_Key(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!d->isVisible());
    });
    w->Edit_Barcode->setFocus();
    Type_Keys(w->Edit_Barcode, command);
    QVERIFY(*ran);
    QCOMPARE(opened, 1);
    QCOMPARE(w->engine().lines().count(), 1);
    const SaleLine& line = w->engine().lines().at(0);
    QCOMPARE(line.SHU_LIANG, quantity);
    QCOMPARE(QString::number(line.SHI_SHOU_JIN_E, 'f', 2), amount);
    QCOMPARE(w->Edit_Total->text(), amount);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QString asked;
    auto paid = Run_On_Modal<Tform_payment>([&](Tform_payment* pay) {
        asked = pay->Edit_YING_SHOU_JIN_E->text();
        Press_Key(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    QVERIFY(*paid);
    QCOMPARE(asked, amount);
}

// Alt+S opens the salesman picker once and types no "s" into the barcode box, so the next scan
// is found.
void SaleWindowKeysTest::altSPicksTheSalesmanAndTypesNothing() {
    Tform_sales* w = ringUp();
    int opened = 0;
    auto ran = Run_On_Modal<QDialog>([&](QDialog* d) {
        ++opened;
        QCOMPARE(d->objectName(), u"form_select_salesman");
        Press_Key(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Press_Key(w->Edit_Barcode, Qt::Key_S, Qt::AltModifier);
    QVERIFY(*ran);
    QCOMPARE(opened, 1);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(w->focusWidget(), w->Edit_Barcode);
    // Alt+Shift+S as well.
    ran = Run_On_Modal<QDialog>([&](QDialog*) {
        ++opened;
        Press_Key(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Press_Key(w->Edit_Barcode, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    QVERIFY(*ran);
    QCOMPARE(opened, 2);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    m_f->scan(u"6920202888883"_s);
    QCOMPARE(w->engine().lines().count(), 2);
}

QTEST_MAIN(SaleWindowKeysTest)
#include "sale_window_keys_test.moc"
