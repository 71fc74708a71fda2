#include "SalesFixture.h"
#include "core/app/PendingScans.h"
#include "core/windows/Tform_main.h"
#include "core/windows/WidgetPrompts.h"
#include "sales/windows/SaleDocument.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The member picker of the sale dialogs, standing in: records its search and hands over the
// member it is told to.
class FakeMemberPicker : public QDialog, public MemberPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog MemberPicker)
public:
    static inline QStringList searches;
    static inline QString choose;
    void setTarget(SaleDocument& sale) override { m_sale = &sale; }
    void search(const QString& text) override { searches << text; }
    int exec() override {
        if (!choose.isEmpty())
            m_sale->findMember(choose);
        return QDialog::Accepted;
    }
    SaleDocument* m_sale = nullptr;
};

// The sale-line editor, standing in: records the requests it was opened with.
class FakeEditor : public QDialog, public SaleLineEditor {
    Q_OBJECT
    Q_INTERFACES(SaleDialog SaleLineEditor)
public:
    static inline QList<LineEditRequest> requests;
    void setTarget(SaleDocument&) override {}
    void setRequest(const LineEditRequest& r) override { requests << r; }
    int exec() override { return QDialog::Accepted; }
};

}  // namespace

// The sales window's prices, discounts, promo codes, total menu, line commands and the member
// at the till, driven as a cashier does, with the prompts scripted.
class PricingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void memberAtTheTill_data();
    void memberAtTheTill();
    void severalMembersOpenThePicker();
    void memberLeaves();
    void escTakesTheMemberOffAndTheNextScanSells();
    void aScanLeftOutByTheMembersMessageWaits_data();
    void aScanLeftOutByTheMembersMessageWaits();
    void aScanIntoAnAmountBoxWaitsInTheBarcodeBox_data();
    void aScanIntoAnAmountBoxWaitsInTheBarcodeBox();
    void priceTypeListFromTheKeyboard();
    void orderDiscountBoxes();
    void pastedOrderDiscount_data();
    void pastedOrderDiscount();
    void totalBoxAndMenu();
    void promoCodeBox();
    void lineCommands();
    void countCard();
    void screenshots();

private:
    Tform_sales* openWithItems(int width = 1366, int height = 768);
    void addMember(const QString& card, const QString& name, const QString& phone,
                   const QString& password = {}, double rate = 10, int taxFree = 1, double uses = 0);
    void findMember(const QString& text);
    void enterInBox(QLineEdit* box, const QString& text);
    const SaleLine& line(int row) { return m_f->window->engine().lines().at(row); }
    std::unique_ptr<SalesFixture> m_f;
};

void PricingWindowTest::init() {
    m_f = std::make_unique<SalesFixture>();
    FakeMemberPicker::searches.clear();
    FakeMemberPicker::choose.clear();
    FakeEditor::requests.clear();
    m_f->context.windows().registerWindow(u"form_select_member"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext&) { return new FakeMemberPicker; });
    m_f->context.windows().registerWindow(u"form_edit_sales_item"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext&) { return new FakeEditor; });
}

void PricingWindowTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

Tform_sales* PricingWindowTest::openWithItems(int width, int height) {
    m_f->setUpStation();
    Database& db = m_f->t.db();
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, 'VAT', 10, 1)"_s);
    m_f->addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 10, 5, 100, u"瓶"_s, u"550ml"_s);
    m_f->addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 20, 12, 48, u"袋"_s, u"105g"_s);
    db.exec(
        u"UPDATE SHANG_PIN_BIAO SET HUI_YUAN_JIA = LING_SHOU_JIA - 2, SHUI_LV1 = 'VAT', CAN_YU_DA_ZHE = 1, "
        u"CAN_YU_JI_FEN = 1, CAN_YU_TI_CHENG = 1"_s);
    Tform_sales* w = m_f->open(width, height);
    m_f->context.settings().User_Discount_Limit = Money();
    return w;
}

void PricingWindowTest::addMember(const QString& card, const QString& name, const QString& phone,
                                  const QString& password, double rate, int taxFree, double uses) {
    static int id = 0;
    m_f->t.db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, MI_MA, XING_MING, XING_BIE, LEI_XING, DIAN_HUA, "
        u"ZHE_KOU_LV, MIAN_SHUI, CI_SHU, JI_FEN, JIN_E, ZHUANG_TAI) "
        u"VALUES (?, ?, ?, ?, '女', '金卡', ?, ?, ?, ?, 120, 300, 1)"_s,
        {++id, card, password, name, phone, rate, taxFree, uses});
}

void PricingWindowTest::findMember(const QString& text) {
    Tform_sales* w = m_f->window;
    w->Edit_Card_Id->setFocus();
    w->Edit_Card_Id->setText(text);
    Press_Key(w->Edit_Card_Id, Qt::Key_Return);
}

void PricingWindowTest::memberAtTheTill_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QVariant>("typed");  // the password typed; invalid: cancelled
    QTest::addColumn<bool>("memberPrices");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("taxFree");
    const QString rateQ = u"对当前会员应用 10 折扣？"_s, priceQ = u"应用会员价 ？"_s,
                  taxQ = u"对当前会员免税？"_s;
    QTest::newRow("rate and tax, yes") << QString() << QVariant() << false << false << QList<bool>{true, true}
                                       << QStringList{rateQ, taxQ} << QString() << u"9"_s << true;
    QTest::newRow("password, no to both")
        << u"123"_s << QVariant(u" 123 "_s) << false << false << QList<bool>{false, false}
        << QStringList{rateQ, taxQ} << QString() << u"10"_s << false;
    QTest::newRow("wrong password") << u"123"_s << QVariant(u"12"_s) << false << false << QList<bool>{}
                                    << QStringList{} << u"会员卡密码错误，请重新刷卡输入！"_s << u"10"_s
                                    << false;
    QTest::newRow("password cancelled")
        << u"123"_s << QVariant() << false << false << QList<bool>{} << QStringList{}
        << u"会员卡密码错误，请重新刷卡输入！"_s << u"10"_s << false;
    QTest::newRow("member prices") << QString() << QVariant() << true << false << QList<bool>{true, false}
                                   << QStringList{priceQ, taxQ} << QString() << u"8"_s << false;
    QTest::newRow("a lock item asks nothing") << QString() << QVariant() << false << true << QList<bool>{}
                                              << QStringList{} << QString() << u"10"_s << false;
}

void PricingWindowTest::memberAtTheTill() {
    QFETCH(QString, password);
    QFETCH(QVariant, typed);
    QFETCH(bool, memberPrices);
    QFETCH(bool, locked);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, message);
    QFETCH(QString, price);
    QFETCH(bool, taxFree);
    Tform_sales* w = openWithItems();
    addMember(u"C001"_s, u"张三"_s, u"13800000001"_s, password);
    StationSettings& s = m_f->context.settings();
    s.Use_Member_Price = memberPrices;
    s.Use_Sales_Price_And_Discount = !memberPrices;
    w->Edit_Tax->show();
    if (locked)
        w->menuItem(u"MenuItem_Lock_Price_Type"_s)->trigger();
    m_f->scan(u"6901234567892"_s);
    m_f->prompts.inputAnswers = {typed.isValid() ? std::optional<QString>(typed.toString()) : std::nullopt};
    m_f->prompts.questionAnswers = answers;
    findMember(u"13800000001"_s);

    QCOMPARE(m_f->prompts.inputs, password.isEmpty() ? QStringList() : QStringList{u"请输入会员卡密码: "_s});
    QCOMPARE(m_f->prompts.questions, questions);
    QCOMPARE(m_f->prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    const bool attached = message.isEmpty();
    QCOMPARE(w->Edit_Card_Id->text(), attached ? u"C001"_s : QString());
    QCOMPARE(line(0).HUI_YUAN_KA_HAO, attached ? u"C001"_s : QString());
    QCOMPARE(w->Label_Member_Information->text().startsWith(u"姓名: 张三 性别:女 等级:金卡"_s), attached);
    QCOMPARE(Money::fromDouble(line(0).SHOU_JIA), Money::parseOrZero(price));
    QCOMPARE(line(0).BEI_ZHU == u"免税", taxFree);
    QCOMPARE(line(0).Tax_Value1.isZero(), taxFree);
    QCOMPARE(QApplication::focusWidget(), attached ? w->Edit_Barcode : w->Edit_Card_Id);
    // The member's later lines follow the sale: the card, and the exemption when accepted.
    m_f->scan(u"6920202888883"_s);
    QCOMPARE(line(1).HUI_YUAN_KA_HAO, line(0).HUI_YUAN_KA_HAO);
    QCOMPARE(line(1).BEI_ZHU == u"免税", taxFree);
}

void PricingWindowTest::severalMembersOpenThePicker() {
    Tform_sales* w = openWithItems();
    addMember(u"C001"_s, u"李四"_s, u"1"_s);
    addMember(u"C002"_s, u"李四"_s, u"2"_s);
    m_f->scan(u"6901234567892"_s);
    FakeMemberPicker::choose = u"C002"_s;
    m_f->prompts.questionAnswers = {false};
    findMember(u"李四"_s);
    QCOMPARE(FakeMemberPicker::searches, QStringList{u"李四"_s});
    QCOMPARE(w->Edit_Card_Id->text(), u"C002");
    QCOMPARE(line(0).HUI_YUAN_KA_HAO, u"C002");
    // Nobody by that text: the box is emptied.
    findMember(u"王五"_s);
    QCOMPARE(m_f->prompts.messages.last(), u"找不到此会员。");
    QCOMPARE(w->Edit_Card_Id->text(), QString());
    findMember(u"  "_s);
    QCOMPARE(m_f->prompts.messages.last(), u"请输入会员卡号。");
}

void PricingWindowTest::memberLeaves() {
    Tform_sales* w = openWithItems();
    addMember(u"C001"_s, u"张三"_s, u"1"_s);
    m_f->context.settings().Use_Member_Price = true;
    m_f->context.settings().Use_Sales_Price_And_Discount = false;
    m_f->scan(u"6901234567892"_s);
    m_f->prompts.questionAnswers = {true};
    findMember(u"C001"_s);
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 1);
    QCOMPARE(line(0).SHOU_JIA, 8.0);
    QCOMPARE(w->Edit_Discount_Rate->text(), u"20.00");
    // The card box emptied: retail prices, the neutral rate, no card on the lines.
    w->Edit_Card_Id->setFocus();
    w->Edit_Card_Id->clear();
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 0);
    QCOMPARE(line(0).SHOU_JIA, 10.0);
    QCOMPARE(w->Edit_Discount_Rate->text(), u"0.00");
    QCOMPARE(line(0).HUI_YUAN_KA_HAO, QString());
    QVERIFY(!w->engine().member());
    QCOMPARE(w->Label_Member_Information->text(), QString());
}

// Esc in the empty barcode box takes the member off the sale (and the member's rate with it); the
// barcode box keeps the focus, so the next scan is an item, not a member's card.
void PricingWindowTest::escTakesTheMemberOffAndTheNextScanSells() {
    Tform_sales* w = openWithItems();
    addMember(u"C001"_s, u"张三"_s, u"1"_s, {}, 10, 0);
    m_f->context.settings().Use_Member_Price = false;
    m_f->context.settings().Use_Sales_Price_And_Discount = true;
    m_f->scan(u"6901234567892"_s);
    m_f->prompts.questionAnswers = {true};
    findMember(u"C001"_s);
    QCOMPARE(w->Edit_Discount_Rate->text(), u"10.00");
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    Tap_Key(w->Edit_Barcode, Qt::Key_Escape);
    QCOMPARE(w->Edit_Card_Id->text(), QString());
    QVERIFY(!w->engine().member());
    QCOMPARE(w->Edit_Discount_Rate->text(), u"0.00");
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    Scan_At_Focus(u"6920202888883"_s);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(line(1).TIAO_MA, u"6920202888883"_s);
    QCOMPARE(w->Edit_Card_Id->text(), QString());
}

void PricingWindowTest::aScanLeftOutByTheMembersMessageWaits_data() {
    QTest::addColumn<Scan_Timing>("timing");  // of the scan 6920202888883 and its Enter (13)
    QTest::addColumn<bool>("enter");          // the scan ends in Enter
    QTest::addColumn<int>("closeAfterMs");    // the person's Enter after the scan's last key; -1 later
    QTest::newRow("a scan") << Scan_Timing() << true << -1;
    QTest::newRow("a scan, a key held 50 ms") << Scan_Timing{{4, Scanned_Key{4, 50}}} << true << -1;
    // "88": the second pressed with the first's release stamp, as X may stamp a scanner's.
    QTest::newRow("a scan, a doubled character on one stamp")
        << Scan_Timing{{10, Scanned_Key{0, 4}}} << true << -1;
    QTest::newRow("a scan, the person's Enter 20 ms after its Enter") << Scan_Timing() << true << 16;
    QTest::newRow("a scan's characters, the person's Enter 250 ms after") << Scan_Timing() << false << 250;
}

// A message asked from the card box ("找不到此会员。", as the member's questions are) leaves
// out a scan that comes while it is up, however its keys are stamped; the scan joins the sale's
// pending scans, as after every box, never the card box or the barcode box. So do a scan's
// characters that the person's Enter closing the message came before its own Enter.
void PricingWindowTest::aScanLeftOutByTheMembersMessageWaits() {
    QFETCH(Scan_Timing, timing);
    QFETCH(bool, enter);
    QFETCH(int, closeAfterMs);
    WidgetPrompts boxes;
    m_f->prompts.showMessagesIn = &boxes;
    const auto scripted = qScopeGuard([this] { m_f->prompts.showMessagesIn = nullptr; });
    Tform_sales* w = openWithItems();
    m_f->scan(u"6901234567892"_s);
    QString told;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        told = message->text();
        Scan_At_Focus(u"6920202888883"_s, timing, enter);
        if (enter) {
            QVERIFY(Run_Queued_Events());
            QVERIFY2(message->isVisible(), "the scan closed the message");
        }
        Tap_At_Focus(Qt::Key_Return, 25, closeAfterMs);
        QTRY_VERIFY(!message->isVisible());
    });
    findMember(u"C999"_s);
    QVERIFY(*ran);
    QCOMPARE(told, u"找不到此会员。"_s);
    QCOMPARE(w->pendingScans().codes(), QStringList{u"6920202888883"_s});
    QCOMPARE(w->Label_Pending_Scans->text(), u"待录入1个：6920202888883"_s);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(w->Edit_Card_Id->text(), QString());
    QCOMPARE(w->engine().lines().count(), 1);
    Tap_Key(w->Edit_Barcode, Qt::Key_Return);
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(line(1).TIAO_MA, u"6920202888883"_s);
}

void PricingWindowTest::aScanIntoAnAmountBoxWaitsInTheBarcodeBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("slowKey");  // the scan's key held 50 ms; -1 none
    QTest::newRow("合计") << u"Edit_Total"_s << -1;
    QTest::newRow("合计, a key in the middle held 50 ms") << u"Edit_Total"_s << 6;
    QTest::newRow("合计, its Enter held 50 ms") << u"Edit_Total"_s << 13;
    QTest::newRow("积分") << u"Edit_Point"_s << -1;
    QTest::newRow("折扣率") << u"Edit_Discount_Rate"_s << -1;
    QTest::newRow("折扣") << u"Edit_Discount"_s << -1;
    QTest::newRow("运费") << u"Edit_Shipping"_s << -1;
}

// A barcode scanned into a box of the sale's amounts is no amount: the box, the total and the
// points stay as they were, and the scan joins the sale's pending scans for Enter.
void PricingWindowTest::aScanIntoAnAmountBoxWaitsInTheBarcodeBox() {
    QFETCH(QString, box);
    QFETCH(int, slowKey);
    Tform_sales* w = openWithItems();
    m_f->t.db().exec(u"UPDATE SHANG_PIN_BIAO SET SHUI_LV1 = NULL"_s);
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    auto* amount = w->findChild<QLineEdit*>(box);
    QVERIFY(amount);
    const QString before = amount->text();
    const QString total = w->Edit_Total->text();
    const QString points = w->Edit_Point->text();
    QCOMPARE(total, u"30.00"_s);
    amount->setFocus();
    QApplication::processEvents();  // entering the box selects its text
    Scan_Keys(amount, u"6901234567892"_s, slowKey);
    QCOMPARE(w->pendingScans().codes(), QStringList{u"6901234567892"_s});
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(amount->text(), before);
    QCOMPARE(w->Edit_Total->text(), total);
    QCOMPARE(w->Edit_Point->text(), points);
    QCOMPARE(m_f->prompts.messages, QStringList());
    // Enter enters the scan waiting: a third line, and the total goes on from the lines.
    Tap_Key(w->Edit_Barcode, Qt::Key_Return);
    double quantity = 0;
    for (int i = 0; i < w->engine().lines().count(); ++i)
        quantity += line(i).SHU_LIANG;
    QCOMPARE(quantity, 3.0);
    QCOMPARE(w->Edit_Total->text(), u"40.00"_s);
}

// The price type box entered from the keyboard drops its list down, the first time too, and
// keeps it open: the arrow keys walk the list and Enter picks the type, which prices the lines.
void PricingWindowTest::priceTypeListFromTheKeyboard() {
    Tform_sales* w = openWithItems();
    m_f->scan(u"6901234567892"_s);
    Press_Key(w->Edit_Barcode, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWidget* list = QApplication::activePopupWidget();
    QVERIFY(w->ComboBox_Price_Type->view()->hasFocus());
    Press_Key(list, Qt::Key_Down);
    Press_Key(list, Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 1);
    QCOMPARE(line(0).SHOU_JIA, 8.0);
}

// Typed over the box's whole text, then Return.
void PricingWindowTest::enterInBox(QLineEdit* box, const QString& text) {
    box->setFocus();
    QApplication::processEvents();  // entering the box selects its text
    box->selectAll();
    Type_Keys(box, text);
    Press_Key(box, Qt::Key_Return);
}

void PricingWindowTest::orderDiscountBoxes() {
    Tform_sales* w = openWithItems();
    m_f->context.settings().User_Discount_Limit = Money::fromUnits(20);
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    // 3 off 30 by amount.
    enterInBox(w->Edit_Discount, u"3"_s);
    QCOMPARE(w->Edit_Discount_Rate->text(), u"10.00");
    QCOMPARE(w->Edit_Discount->text(), u"3.00");
    QCOMPARE(w->Edit_Total->text(), u"29.70");  // 27 + 2.70 tax
    QCOMPARE(line(1).SHOU_JIA, 18.0);
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    // A rate above the limit: refused, the boxes as the lines carry them, back in the box.
    enterInBox(w->Edit_Discount_Rate, u"20.01"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{u"打折比率不能超过20。"_s});
    QCOMPARE(w->Edit_Discount_Rate->text(), u"10.00");
    QCOMPARE(w->Edit_Discount->text(), u"3.00");
    QCOMPARE(line(1).SHOU_JIA, 18.0);
    QVERIFY(!w->Sale_Has_Lines);
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit_Discount_Rate);
    // 20 passes.
    w->Edit_Discount_Rate->selectAll();
    Type_Keys(w->Edit_Discount_Rate, u"20"_s);
    Press_Key(w->Edit_Discount_Rate, Qt::Key_Return);
    QCOMPARE(line(1).SHOU_JIA, 16.0);
    QCOMPARE(w->Edit_Discount->text(), u"6.00");
    QVERIFY(w->Sale_Has_Lines);
}

void PricingWindowTest::pastedOrderDiscount_data() {
    QTest::addColumn<bool>("rateBox");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    const QString rateMessage = u"请输入正确的折扣率。"_s;
    const QString discountMessage = u"请输入正确的折扣。"_s;
    QTest::newRow("rate letters") << true << u"abc"_s << u"10.00"_s << u"3.00"_s << rateMessage;
    QTest::newRow("rate Chinese") << true << u"十五"_s << u"10.00"_s << u"3.00"_s << rateMessage;
    QTest::newRow("rate exponent") << true << u"1e1"_s << u"10.00"_s << u"3.00"_s << rateMessage;
    QTest::newRow("rate full-width") << true << u"１５"_s << u"15.00"_s << u"4.50"_s << QString();
    QTest::newRow("rate blanks") << true << u"  15 "_s << u"15.00"_s << u"4.50"_s << QString();
    QTest::newRow("discount letters") << false << u"abc"_s << u"10.00"_s << u"3.00"_s << discountMessage;
    QTest::newRow("discount 30 digits")
        << false << u"123456789012345678901234567890"_s << u"10.00"_s << u"3.00"_s << discountMessage;
    QTest::newRow("discount yuan sign") << false << u"¥4.50"_s << u"15.00"_s << u"4.50"_s << QString();
    QTest::newRow("discount full-width") << false << u"４.５元"_s << u"15.00"_s << u"4.50"_s << QString();
}

// A text pasted into the order's rate or discount box that reads as no number leaves the sale
// as it was and says so, back in the box; the forms shops copy read as the number they show.
void PricingWindowTest::pastedOrderDiscount() {
    QFETCH(bool, rateBox);
    QFETCH(QString, pasted);
    Tform_sales* w = openWithItems();
    m_f->context.settings().User_Discount_Limit = Money::fromUnits(20);
    m_f->t.db().exec(u"UPDATE SHANG_PIN_BIAO SET SHUI_LV1 = NULL"_s);
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    enterInBox(w->Edit_Discount_Rate, u"10"_s);
    QCOMPARE(w->Edit_Discount->text(), u"3.00");
    QLineEdit* box = rateBox ? w->Edit_Discount_Rate : w->Edit_Discount;
    box->setFocus();
    QApplication::processEvents();
    QApplication::clipboard()->setText(pasted);
    Press_Key(box, Qt::Key_A, Qt::ControlModifier);
    Press_Key(box, Qt::Key_V, Qt::ControlModifier);
    Press_Key(box, Qt::Key_Return);
    QTEST(w->Edit_Discount_Rate->text(), "rate");
    QTEST(w->Edit_Discount->text(), "discount");
    QFETCH(QString, message);
    QCOMPARE(m_f->prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTRY_COMPARE(QApplication::focusWidget(), message.isEmpty() ? w->Edit_Barcode : box);
}

void PricingWindowTest::totalBoxAndMenu() {
    Tform_sales* w = openWithItems();
    m_f->t.db().exec(u"UPDATE SHANG_PIN_BIAO SET SHUI_LV1 = NULL"_s);
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    QCOMPARE(w->Edit_Total->text(), u"30.00");
    enterInBox(w->Edit_Total, u"27"_s);
    QCOMPARE(w->Edit_Discount_Rate->text(), u"10.00");
    QCOMPARE(w->Edit_Total->text(), u"27.00");
    QCOMPARE(line(0).SHOU_JIA, 9.0);
    // Leaving it again as it is changes nothing.
    w->Edit_Total->setFocus();
    w->Edit_Barcode->setFocus();
    QCOMPARE(line(0).SHOU_JIA, 9.0);
    // 四舍五入到元 of 27.00 is 27; restoring gives 30 back.
    w->menuItem(u"MenuItem_SiShe_Yuan"_s)->trigger();
    QCOMPARE(w->Edit_Total->text(), u"27.00");
    w->menuItem(u"MenuItem_HuiFu_JinE"_s)->trigger();
    QCOMPARE(w->Edit_Total->text(), u"30.00");
    QCOMPARE(w->Edit_Discount_Rate->text(), u"0.00");
    QCOMPARE(line(0).SHOU_JIA, 10.0);
    // 抹零 of a total with odd fen.
    w->Edit_Total->setFocus();
    QApplication::processEvents();  // entering the box selects its text
    w->Edit_Total->selectAll();
    Type_Keys(w->Edit_Total, u"29.47"_s);
    w->Edit_Barcode->setFocus();
    QCOMPARE(w->Edit_Total->text(), u"29.47");
    w->menuItem(u"MenuItem_MoLing_JIao"_s)->trigger();
    QCOMPARE(w->Edit_Total->text(), u"29.40");
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void PricingWindowTest::promoCodeBox() {
    Tform_sales* w = openWithItems();
    m_f->t.db().exec(
        u"INSERT INTO YOU_HUI_MA_BIAO (ID, MING_CHENG, TIAO_JIAN, JIN_E, ZHE_KOU_LV, ZHUANG_TAI) "
        u"VALUES (1, 'SPRING', 10, 1, 0, 1)"_s);
    m_f->scan(u"6920202888883"_s);
    m_f->scan(u"6920202888883"_s);
    QCOMPARE(w->Edit_Total->text(), u"44.00");
    m_f->prompts.questionAnswers = {true};
    w->Edit_Promo_Code->setFocus();
    Type_Keys(w->Edit_Promo_Code, u"spring"_s);
    Press_Key(w->Edit_Promo_Code, Qt::Key_Return);
    QCOMPARE(m_f->prompts.questions, QStringList{u"对当前商品应用 4　元优惠？"_s});
    QCOMPARE(w->Edit_Discount->text(), u"4.00");
    QCOMPARE(line(0).YOU_HUI_MA, u"spring");
    QCOMPARE(line(0).BEI_ZHU, u"spring");
    QCOMPARE(w->Edit_Promo_Code->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    w->Edit_Promo_Code->setFocus();
    Type_Keys(w->Edit_Promo_Code, u"AUTUMN"_s);
    Press_Key(w->Edit_Promo_Code, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{u"无效的优惠码。"_s});
}

void PricingWindowTest::lineCommands() {
    Tform_sales* w = openWithItems();
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    // The grid's "+" key, then 设为赠品 on the current (second) line.
    w->DBGrid_Sales->setFocus();
    w->DBGrid_Sales->selectRow(0);
    Press_Key(w->DBGrid_Sales, Qt::Key_Plus);
    QCOMPARE(line(0).SHU_LIANG, 2.0);
    QCOMPARE(line(0).KU_CUN_SHU_LIANG, Money::fromUnits(98));
    // The command characters of the empty barcode box act once each.
    w->Edit_Barcode->setFocus();
    Type_Keys(w->Edit_Barcode, u"+"_s);
    QCOMPARE(line(0).SHU_LIANG, 3.0);
    Type_Keys(w->Edit_Barcode, u"-"_s);
    QCOMPARE(line(0).SHU_LIANG, 2.0);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    w->DBGrid_Sales->selectRow(1);
    w->menuItem(u"MenuItem_Set_Gift"_s)->trigger();
    QCOMPARE(line(1).SHOU_JIA, 0.0);
    QCOMPARE(line(1).BEI_ZHU, u"赠品");
    QCOMPARE(w->Edit_Total->text(), u"22.00");
    w->menuItem(u"MenuItem_Cancel_Gift"_s)->trigger();
    QCOMPARE(line(1).SHOU_JIA, 20.0);
    // The edit commands open the line editor on the current line.
    w->menuItem(u"MenuItem_Edit_Price"_s)->trigger();
    QCOMPARE(FakeEditor::requests.size(), 1);
    const LineEditRequest& r = FakeEditor::requests.first();
    QCOMPARE(r.row, 1);
    QCOMPARE(r.focus, EditFocus::Price);
    QCOMPARE(r.caption, u"编辑商品");
    QCOMPARE(r.targetName, u"memdataset_sales");
    QCOMPARE(r.price, Money::fromUnits(20));
    QCOMPARE(r.salesmen.size(), w->ComboBox_Salesman->count());
    w->menuItem(u"MenuItem_Select_Salesman"_s)->trigger();
    QCOMPARE(FakeEditor::requests.last().focus, EditFocus::Salesman);
    QVERIFY(FakeEditor::requests.last().caption.isEmpty());
    // Insert: the edit-line button, on the quantity.
    w->DBGrid_Sales->setFocus();
    Press_Key(w->DBGrid_Sales, Qt::Key_Insert);
    QCOMPARE(FakeEditor::requests.size(), 3);
    QCOMPARE(FakeEditor::requests.last().focus, EditFocus::Quantity);
    QCOMPARE(FakeEditor::requests.last().caption, u"编辑商品");
    // A paid sale: nothing, not even the salesman command.
    w->engine().setLocked(true);
    for (const char* item : {"MenuItem_Quantity_Add", "MenuItem_Edit_Quantity", "MenuItem_Select_Salesman"})
        w->menuItem(QString::fromLatin1(item))->trigger();
    QCOMPARE(FakeEditor::requests.size(), 3);
    QCOMPARE(line(0).SHU_LIANG, 2.0);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void PricingWindowTest::countCard() {
    Tform_sales* w = openWithItems();
    addMember(u"C001"_s, u"张三"_s, u"1"_s, QString(), 0, 0, 5);
    findMember(u"C001"_s);
    QAction* reduce = w->menuItem(u"MenuItem_Reduce_Times"_s);
    m_f->prompts.inputAnswers = {u"2"_s, u"abc"_s, u"-1"_s, u"4"_s, u"3"_s};
    for (int i = 0; i < 5; ++i)
        reduce->trigger();
    QCOMPARE(m_f->prompts.inputs.size(), 5);
    QCOMPARE(m_f->prompts.inputsNumber, QList<bool>(5, true));  // boxes no scan answers
    QCOMPARE(m_f->prompts.messages,
             (QStringList{u"扣减数数不正确，请重新操作!"_s, u"扣减数数不正确，请重新操作!"_s,
                          u"扣减次数大于会员可用次数，请重新操作!"_s}));
    QCOMPARE(m_f->t.db().scalar(u"SELECT CI_SHU FROM HUI_YUAN_BIAO WHERE KA_HAO='C001'"_s).toDouble(), 0.0);
    QVERIFY(w->Label_Member_Information->text().contains(u"卡内余额:300.00 可用次数:0.00"_s));
    reduce->trigger();
    QCOMPARE(m_f->prompts.messages.last(), u"会员可用次数小于等于0，不能扣减。");
    // A card box that no longer names the member: nothing.
    w->Edit_Card_Id->setText(u"C00"_s);
    reduce->trigger();
    QCOMPARE(m_f->prompts.messages.size(), 4);
}

void PricingWindowTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    openWithItems();
    delete m_f->window;
    addMember(u"8800123"_s, u"王小丽"_s, u"13912345678"_s);
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{800, 600}}) {
        // The window as the cashier sees it, embedded in the main window: a member's sale with
        // the member's rate and the total cut to yuan.
        Tform_main main(m_f->context);
        main.resize(width, height);
        main.show();
        Tform_sales* w = m_f->open(width, height);
        QVERIFY(w && w->parentWidget());
        m_f->context.settings().User_Discount_Limit = Money();
        m_f->scan(u"6901234567892"_s);
        m_f->scan(u"6920202888883"_s);
        m_f->scan(u"6901234567892"_s);
        m_f->prompts.questionAnswers = {true};
        findMember(u"13912345678"_s);
        w->menuItem(u"MenuItem_MoLing_Yuan"_s)->trigger();
        QApplication::processEvents();
        QVERIFY2(main.width() <= width && main.height() <= height, "the main window grew past the screen");
        main.grab().save(dir + u"/pricing_%1x%2.png"_s.arg(width).arg(height));
        delete m_f->window;
    }
}

QTEST_MAIN(PricingWindowTest)
#include "pricing_window_test.moc"
