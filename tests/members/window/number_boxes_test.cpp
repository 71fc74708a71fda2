/*
 * Drives the editor pages of five register windows by clipboard and keys, then compares the
 * database, the prompts and the focus with what the data row expects. pastedTextSaved crosses the
 * Boxes table with the Texts table and adds a new record through openAdd() and paste(), while
 * giftCardEditedByPaste changes a card that is already stored. init() builds a new ShellFixture
 * before a data row runs and cleanup() destroys it afterwards, so rows can reuse the same keys.
 * Most keys go to whatever has the focus, so a page must be active before typing starts.
 */
#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "core/employees/EmployeeWindows.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "members/cards/CardWindows.h"
#include "members/window/MemberWindows.h"
#include "merchandise/MerchandiseWindows.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <iterator>

using namespace Qt::StringLiterals;

// The money, rate and points boxes of the item, member, gift card, promo code and employee
// pages: a text pasted into a box (the clipboard, Ctrl+V through the window) and saved with End
// while the box has the focus. The forms shops copy are stored as the number they show; any
// other text, or a number its column cannot hold, is refused with a message naming the box,
// which keeps the focus, and nothing is stored.
class NumberBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pastedTextSaved_data();
    void pastedTextSaved();
    void giftCardEditedByPaste_data();
    void giftCardEditedByPaste();

private:
    RegisterWindow* openAdd(void (Openers::*add)(), const char* form);
    void paste(QLineEdit* box, const QString& text);
    std::unique_ptr<ShellFixture> m_f;
};

// A failed QVERIFY2 here makes Qt Test skip the test function, so the tests can count on an open
// connection. The windows are registered before openAdd() looks one up by its form name.
void NumberBoxesTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    registerEmployeeWindows(m_f->context);
    registerMerchandiseWindows(m_f->context);
    registerMemberWindows(m_f->context);
    registerCardWindows(m_f->context);
}

// The windows are closed while the context they were registered with still exists; m_f.reset()
// destroys it, so the two steps keep this order.
void NumberBoxesTest::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    m_f.reset();
}

namespace {

// How to open a page and where its record lands: the window is found under form, and table with
// keyColumn picks out the saved record, for example SHANG_PIN_BIAO where TIAO_MA is 'N7001'.
struct Page {
    const char* form;
    void (Openers::*add)();
    const char* table;
    const char* keyColumn;
    const char* nameInput;  // a second input the save needs, or nullptr
};

// Boxes refers to these entries by position, so inserting or reordering a page means renumbering
// the page values there.
const Page Pages[] = {
    {"form_items", &Openers::Open_Items_Add, "SHANG_PIN_BIAO", "TIAO_MA", "Edit_Pin_Ming"},
    {"form_members", &Openers::Open_Members_Add, "HUI_YUAN_BIAO", "KA_HAO", nullptr},
    {"form_gift_cards", &Openers::Open_Gift_Cards_Add, "LI_PIN_KA_BIAO", "KA_HAO", nullptr},
    {"form_promo_codes", &Openers::Open_Promo_Codes_Add, "YOU_HUI_MA_BIAO", "MING_CHENG", nullptr},
    {"form_employees", &Openers::Open_Employees_Add, "YUAN_GONG_BIAO", "DAI_MA", nullptr},
};

struct Box {
    int page;  // in Pages
    const char* input;
    const char* column;
    // Goes into the expected refusal word for word: 零售价 gives 请输入正确的零售价。 The same input name can
    // carry another caption on another page, as Edit_JIN_E does on pages 2 and 3.
    const char16_t* caption;
};

const Box Boxes[] = {
    {0, "Edit_Ling_Shou_Jia", "LING_SHOU_JIA", u"零售价"},
    {0, "Edit_Hui_Yuan_Jia", "HUI_YUAN_JIA", u"会员价"},
    {0, "Edit_Pi_Fa_Jia", "PI_FA_JIA", u"批发价"},
    {0, "Edit_Jin_Jia", "JIN_JIA", u"进价"},
    {0, "Edit_Ti_Cheng", "TI_CHENG", u"销售提成"},
    {0, "Edit_Ji_Fen", "JI_FEN", u"积分"},
    {0, "Edit_Shu_Liang", "KU_CUN_SHU_LIANG", u"库存数量"},
    {0, "Edit_Ku_Cun_Xia_Xian", "KU_CUN_XIA_XIAN", u"库存下限"},
    {1, "Edit_ZHE_KOU_LV", "ZHE_KOU_LV", u"折扣率"},
    {1, "Edit_JI_FEN_BI", "JI_FEN_BI", u"积分比例"},
    {1, "Edit_JI_FEN", "JI_FEN", u"当前积分"},
    {2, "Edit_JIN_E", "JIN_E", u"金额"},
    {3, "Edit_TIAO_JIAN", "TIAO_JIAN", u"优惠条件"},
    {3, "Edit_JIN_E", "JIN_E", u"优惠金额"},
    {3, "Edit_ZHE_KOU_LV", "ZHE_KOU_LV", u"折扣率"},
    {4, "Edit_YONG_JIN_LV", "YONG_JIN_LV", u"销售提成"},
    {4, "Edit_ZHE_KOU_LV", "ZHE_KOU_LV", u"最高折扣率"},
};

// A pasted text and the number stored for it; nothing when the save refuses it.
struct Pasted {
    const char* row;
    const char16_t* text;
    std::optional<double> stored;
};

// Each text is tried in each box, so an accepted number must fit the columns of all of them, the
// rates included. The comma in 1,000.00 separates thousands, but 1,5 is refused rather than read
// as 15 or 1.5.
const Pasted Texts[] = {
    {"thousands", u"1,000.00", 1000.0},
    {"yen sign", u"¥100", 100.0},
    {"yuan", u"100元", 100.0},
    {"full width", u"￥１２.５", 12.5},
    {"letters", u"abc", std::nullopt},
    {"20 digits", u"12345678901234567890", std::nullopt},
    {"15 digits", u"123456789012345", std::nullopt},
    {"comma as point", u"1,5", std::nullopt},
};

}  // namespace

// Gives null both when no RegisterWindow has that form name and when the window does not become
// active in time; the caller turns either into a test failure.
RegisterWindow* NumberBoxesTest::openAdd(void (Openers::*add)(), const char* form) {
    Openers openers(m_f->context);
    (openers.*add)();
    auto* w = qobject_cast<RegisterWindow*>(m_f->context.windows().find(QString::fromLatin1(form)));
    if (!w)
        return nullptr;
    w->resize(1000, 620);
    return Wait_Until_Active(w) ? w : nullptr;
}

// The whole text selected with Ctrl+A and replaced by the clipboard with Ctrl+V, both through
// the window.
void NumberBoxesTest::paste(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    // Without the selection the clipboard would be inserted beside what the box already shows,
    // such as the 50.00 of the edited gift card.
    Press_Key(box, Qt::Key_A, Qt::ControlModifier);
    Press_Key(box, Qt::Key_V, Qt::ControlModifier);
}

void NumberBoxesTest::pastedTextSaved_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("text");
    // The 17 boxes and 8 texts make 136 rows, named like "form_items Edit_Ling_Shou_Jia yen sign".
    // A row carries two indexes, which pastedTextSaved() resolves in the tables.
    for (int b = 0; b < int(std::size(Boxes)); ++b) {
        for (int t = 0; t < int(std::size(Texts)); ++t)
            QTest::newRow(qPrintable(QString::fromLatin1(Pages[Boxes[b].page].form) + u' ' +
                                     QString::fromLatin1(Boxes[b].input) + u' ' +
                                     QString::fromLatin1(Texts[t].row)))
                << b << t;
    }
}

void NumberBoxesTest::pastedTextSaved() {
    QFETCH(int, box);
    QFETCH(int, text);
    const Box& b = Boxes[box];
    const Page& p = Pages[b.page];
    const Pasted& pasted = Texts[text];
    RegisterWindow* w = openAdd(p.add, p.form);
    QVERIFY(w);
    // The page is expected to open with the focus in its key input; the check keeps N7001 from
    // being typed outside the window.
    QWidget* key = QApplication::focusWidget();
    QVERIFY(key && w->isAncestorOf(key));
    Type_At_Focus(u"N7001"_s);
    if (p.nameInput)
        Type_Keys(ShellFixture::control<QLineEdit>(w, QString::fromLatin1(p.nameInput)), u"名称"_s);
    auto* edit = ShellFixture::control<QLineEdit>(w, QString::fromLatin1(b.input));
    paste(edit, QString::fromUtf16(pasted.text));
    // The box must take the text unchanged. Had it dropped characters on the way in, the save
    // would be judged on a different text.
    QCOMPARE(edit->text(), QString::fromUtf16(pasted.text));
    Press_At_Focus(Qt::Key_End);

    const QString table = QString::fromLatin1(p.table);
    const QString where =
        u" FROM "_s + table + u" WHERE "_s + QString::fromLatin1(p.keyColumn) + u" = 'N7001'"_s;
    Database& db = m_f->context.db();
    if (pasted.stored) {
        // An accepted text saves without any message. The column is then compared as Money, so the
        // way the database writes the number does not matter: ￥１２.５ has to come back as 12.5.
        QCOMPARE(m_f->prompts.messages, QStringList());
        QCOMPARE(toMoney(db.scalar(u"SELECT "_s + QString::fromLatin1(b.column) + where)),
                 Money::fromDouble(*pasted.stored));
    } else {
        QCOMPARE(m_f->prompts.messages,
                 QStringList{u"请输入正确的"_s + QString::fromUtf16(b.caption) + u"。"_s});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        // The refused text stays in the box, wholly selected, so that typing a correction replaces
        // it.
        QCOMPARE(edit->selectedText(), QString::fromUtf16(pasted.text));
        // Counting by key also catches a record that was stored without the refused number.
        QCOMPARE(db.scalar(u"SELECT COUNT(*)"_s + where).toInt(), 0);
    }
}

void NumberBoxesTest::giftCardEditedByPaste_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");  // the card's amount after the save
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("thousands") << u"1,000.00"_s << u"1000.00"_s << QStringList();
    QTest::newRow("yen sign") << u"¥100"_s << u"100.00"_s << QStringList();
    QTest::newRow("yuan") << u"100元"_s << u"100.00"_s << QStringList();
    // The refused text leaves the amount the card had before, 50.00; the accepted rows expect the
    // new amount with two decimals and no separator, as toString(2) writes it.
    QTest::newRow("letters") << u"abc"_s << u"50.00"_s << QStringList{u"请输入正确的金额。"_s};
}

// The card holding 50.00 is edited: the amount pasted and End pressed in the box.
void NumberBoxesTest::giftCardEditedByPaste() {
    QFETCH(QString, text);
    QFETCH(QString, held);
    QFETCH(QStringList, messages);
    // The card is stored before the window opens, so that the list has G001 to locate.
    m_f->insert(u"LI_PIN_KA_BIAO"_s,
                {{u"ID"_s, 1}, {u"KA_HAO"_s, u"G001"_s}, {u"JIN_E"_s, 50}, {u"ZHUANG_TAI"_s, 1}});
    Openers(m_f->context).Open_Gift_Cards_Window();
    auto* w = qobject_cast<RegisterWindow*>(m_f->context.windows().find(u"form_gift_cards"_s));
    QVERIFY(w);
    w->resize(1000, 620);
    QVERIFY(Wait_Until_Active(w));
    // Alt+E edits the current row of the grid, so the card has to be made current first.
    QVERIFY(w->list().locate(u"KA_HAO"_s, u"G001"_s));
    Press_Key(w->grid(), Qt::Key_E, Qt::AltModifier);
    auto* amount = ShellFixture::control<QLineEdit>(w, u"Edit_JIN_E"_s);
    QTRY_VERIFY(amount->isVisible());
    // Shows that the editor has loaded the stored card before the paste overwrites it.
    QCOMPARE(amount->text(), u"50.00"_s);
    paste(amount, text);
    Press_At_Focus(Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, messages);
    QCOMPARE(
        toMoney(m_f->context.db().scalar(u"SELECT JIN_E FROM LI_PIN_KA_BIAO WHERE ID = 1"_s)).toString(2),
        held);
    // The focus is checked for the refused text, where the user still has to correct the box.
    if (!messages.isEmpty())
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(amount));
}

QTEST_MAIN(NumberBoxesTest)
#include "number_boxes_test.moc"
