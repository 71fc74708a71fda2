/*
 * Walks seven register windows from their editor page back to the list and checks that the
 * keyboard still works there. The Registers table supplies the opener, form name and key column,
 * and the data function pairs it with the two ways out, End and Escape. A row then types into the
 * page, leaves it, compares the grid with the TableQuery behind it, and opens the grid's menu by
 * key. init() and cleanup() give each row its own ShellFixture.
 */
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
#include <QMenu>
#include <QTableView>
#include <QtTest>

#include <iterator>

using namespace Qt::StringLiterals;

// Every window of the register frame, opened on its editor page as its 添加 entry in the menus
// opens it, then saved or cancelled by keys: back on the list, the grid has the focus.
class RegistersBackOnTheListTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theGridHasTheFocusOnTheRow_data();
    void theGridHasTheFocusOnTheRow();

private:
    std::unique_ptr<ShellFixture> m_f;
};

void RegistersBackOnTheListTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    registerEmployeeWindows(m_f->context);
    registerMerchandiseWindows(m_f->context);
    registerMemberWindows(m_f->context);
    registerCardWindows(m_f->context);
}

// The window is closed before the fixture, because m_f.reset() destroys the context it was
// registered with.
void RegistersBackOnTheListTest::cleanup() {
    if (QWidget* w = QApplication::activeWindow())
        w->close();
    m_f.reset();
}

namespace {

struct Register {
    const char* form;
    const char* key;  // the key column, which the editor page opens on
    void (Openers::*add)();
};

// An index into this table is the "window" value of a data row, so seven entries make 14 rows.
const Register Registers[] = {
    {"form_items", "TIAO_MA", &Openers::Open_Items_Add},
    {"form_suppliers", "MING_CHENG", &Openers::Open_Suppliers_Add},
    {"form_taxes", "MING_CHENG", &Openers::Open_Taxes_Add},
    {"form_members", "KA_HAO", &Openers::Open_Members_Add},
    {"form_gift_cards", "KA_HAO", &Openers::Open_Gift_Cards_Add},
    {"form_promo_codes", "MING_CHENG", &Openers::Open_Promo_Codes_Add},
    {"form_employees", "DAI_MA", &Openers::Open_Employees_Add},
};

}  // namespace

void RegistersBackOnTheListTest::theGridHasTheFocusOnTheRow_data() {
    QTest::addColumn<int>("window");  // in Registers
    QTest::addColumn<int>("leave");   // End saves, Esc cancels
    for (int i = 0; i < int(std::size(Registers)); ++i) {
        const QString form = QString::fromLatin1(Registers[i].form);
        QTest::newRow(qPrintable(form + u" saved"_s)) << i << int(Qt::Key_End);
        QTest::newRow(qPrintable(form + u" cancelled"_s)) << i << int(Qt::Key_Escape);
    }
}

// The key typed, Enter, a name typed (into the next input), and the page left by its key.
void RegistersBackOnTheListTest::theGridHasTheFocusOnTheRow() {
    QFETCH(int, window);
    QFETCH(int, leave);
    const Register& r = Registers[window];
    Openers openers(m_f->context);
    (openers.*r.add)();
    auto* w = qobject_cast<RegisterWindow*>(m_f->context.windows().find(QString::fromLatin1(r.form)));
    QVERIFY(w);
    w->resize(1000, 620);
    QVERIFY(Wait_Until_Active(w));
    // The typed keys follow the focus, so it must be inside this window before K7001 is sent.
    QWidget* input = QApplication::focusWidget();
    QVERIFY(input && w->isAncestorOf(input));
    Type_At_Focus(u"K7001"_s);
    Press_At_Focus(Qt::Key_Return);
    Type_At_Focus(u"名称"_s);
    Press_At_Focus(Qt::Key(leave));
    // Neither way out may raise a message, so K7001 and one further input must be enough to save
    // any of these pages.
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grid()));
    TableQuery& list = w->list();
    // The grid's highlighted row and the query's current row must agree; otherwise a command on
    // the list could act on a different record from the one shown.
    QCOMPARE(w->grid()->currentIndex().row(), list.currentRow());
    // After a save the list stands on the new record. A cancelled page stored none, so there is no
    // key to compare.
    if (leave == Qt::Key_End)
        QCOMPARE(list.currentValue(QString::fromLatin1(r.key)).toString(), u"K7001"_s);
    // The Menu key goes to the focused widget, so getting PopupMenu_DBGrid shows that the grid
    // really receives keys.
    Press_At_Focus(Qt::Key_Menu);
    QWidget* menu = QApplication::activePopupWidget();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PopupMenu_DBGrid"_s);
    Press_At_Focus(Qt::Key_Escape);
    // Waits until the popup has gone, so that it is not still open when cleanup() looks for the
    // active window.
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(RegistersBackOnTheListTest)
#include "registers_back_on_the_list_test.moc"
