/*
 * Drives the search dialog by typing, clicking and pressing keys, then looks at the list behind
 * it. Qt Test calls init and cleanup around every data row, so each run has its own database, a
 * newly opened list and an empty record of prompts. A search that goes through changes the rows of
 * m_list itself, while a refusal leaves one message in m_prompts and the list as it was. The key
 * test replaces the buttons' actions with counters, so it checks only which button a key reaches
 * and where the focus goes.
 */
#include "core/base/UserPrompts.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_search.h"
#include "support/TestDb.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The search dialog over a list query: typed text, chosen columns, order, refusals, cancel.
class SearchDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchesChosenColumnsWithTheTypedText_data();
    void searchesChosenColumnsWithTheTypedText();
    void refusals_data();
    void refusals();
    void cancelLeavesTheList();
    void keysActOnceInEveryControl_data();
    void keysActOnceInEveryControl();

private:
    // Declared before m_list so that it is destroyed after it, as the list is built on this
    // database.
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TableQuery> m_list;
    ScriptedPrompts m_prompts;
};

// Adds three rows to the one the table already has in a TestDb, which is why the tests below
// expect 4 rows in an untouched list.
void SearchDialogTest::init() {
    m_t = std::make_unique<TestDb>();
    // The doubled quote is SQL for a single one, so the stored name is O'Brien.
    m_t->db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING) VALUES (20, 'c1', 'O''Brien')"));
    m_t->db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING) VALUES (21, 'c2', '张三')"));
    m_t->db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING) VALUES (22, 'c3', '张三三')"));
    m_list = std::make_unique<TableQuery>(m_t->db(), QStringLiteral("YUAN_GONG_BIAO"));
    m_list->setDisplayLabel(QStringLiteral("DAI_MA"), QStringLiteral("员工编号"));
    m_list->setDisplayLabel(QStringLiteral("XING_MING"), QStringLiteral("姓名"));
    // ID stands first, so addColumns(1) passes over it and the dialog offers two entries: 0 for
    // DAI_MA and 1 for XING_MING.
    m_list->setVisibleFields({QStringLiteral("ID"), QStringLiteral("DAI_MA"), QStringLiteral("XING_MING")});
    m_list->open();
    // The prompts are a plain member that lives through all tests, so messages of the run before
    // are dropped here.
    m_prompts = ScriptedPrompts();
}

void SearchDialogTest::cleanup() {
    // The list goes before the database it reads from.
    m_list.reset();
    m_t.reset();
}

// The IDs, codes and names of c2 and c3 all rise together, so the expected order does not depend
// on which of these columns sorts the list.
void SearchDialogTest::searchesChosenColumnsWithTheTypedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("uncheck");  // entry to uncheck, -1 for none
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("found");
    // Placed raw inside an SQL string, a lone quote would end it; here it has to be searched for
    // like any other character.
    QTest::newRow("quote") << u"'"_s << -1 << false << QStringList{u"c1"_s};
    QTest::newRow("chinese, ascending") << u"张三"_s << -1 << false << QStringList{u"c2"_s, u"c3"_s};
    QTest::newRow("chinese, descending") << u"张三"_s << -1 << true << QStringList{u"c3"_s, u"c2"_s};
    // Only XING_MING holds this text, so with entry 1 unchecked the search still goes through but
    // finds nothing.
    QTest::newRow("name column unchecked") << u"张三"_s << 1 << false << QStringList{};
}

void SearchDialogTest::searchesChosenColumnsWithTheTypedText() {
    QFETCH(QString, text);
    QFETCH(int, uncheck);
    QFETCH(bool, descending);
    QFETCH(QStringList, found);
    Tform_search dialog(*m_list, m_prompts);
    dialog.addColumns(1);
    QCOMPARE(dialog.CheckListBox1->count(), 2);
    if (uncheck >= 0)
        dialog.CheckListBox1->item(uncheck)->setCheckState(Qt::Unchecked);
    // Typed where the text is ASCII; an input method delivers Chinese text whole.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    // The two encodings give the same bytes only for ASCII text, so "'" is typed key by key and
    // "张三" is inserted whole.
    if (text.toLatin1() == text.toUtf8())
        Type_Keys(edit, text);
    else
        edit->insert(text);
    if (descending)
        dialog.findChild<QRadioButton*>(QStringLiteral("RadioButton_Desc"))->setChecked(true);
    // click() runs the connected slots before it returns, so the result and the list can be read
    // at once, without showing the dialog or running exec().
    dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_prompts.messages.isEmpty());
    // Collected in list order, so the comparison checks the sorting as well as the rows found.
    QStringList codes;
    for (int r = 0; r < m_list->rowCount(); ++r)
        codes << m_list->value(r, m_list->fieldIndex(QStringLiteral("DAI_MA"))).toString();
    QCOMPARE(codes, found);
}

// Each case breaks one condition only: blanks with the columns left checked, then a usable text
// with every column unchecked.
void SearchDialogTest::refusals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("noColumns");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank text") << u"   "_s << false << u"请输入要查询的文字。"_s;
    QTest::newRow("no column") << u"c"_s << true << u"请选择要查询的列。"_s;
}

void SearchDialogTest::refusals() {
    QFETCH(QString, text);
    QFETCH(bool, noColumns);
    QFETCH(QString, message);
    Tform_search dialog(*m_list, m_prompts);
    dialog.addColumns(1);
    if (noColumns) {
        for (int i = 0; i < dialog.CheckListBox1->count(); ++i)
            dialog.CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    }
    dialog.Edit1->setText(text);
    dialog.BitBtn_OK->click();
    QCOMPARE(m_prompts.messages, QStringList{message});
    // The unchanged statement shows that no search was applied, which the row count alone would
    // not prove.
    QCOMPARE(m_list->sql(), m_list->defaultSql());
    QCOMPARE(m_list->rowCount(), 4);
}

void SearchDialogTest::cancelLeavesTheList() {
    // Moves off the first row beforehand, so the test also notices if cancelling resets the
    // current row. The text typed below would have narrowed the list to c1.
    QVERIFY(m_list->locate(QStringLiteral("ID"), 21));
    Tform_search dialog(*m_list, m_prompts);
    dialog.addColumns(1);
    dialog.Edit1->setText(QStringLiteral("c1"));
    Press_Key(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_list->rowCount(), 4);
    QCOMPARE(m_list->currentValue(QStringLiteral("DAI_MA")).toString(), QStringLiteral("c2"));
}

void SearchDialogTest::keysActOnceInEveryControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");      // clicked once; empty: none
    QTest::addColumn<QString>("focusAfter");  // empty: not looked at
    for (const char* control : {"Edit1", "CheckListBox1"}) {
        const QString c = QString::fromLatin1(control);
        // F1 leads to the text box and F2 to the column list, from either control, even when the
        // focus is already there.
        QTest::newRow(qPrintable(c + u" F1")) << c << int(Qt::Key_F1) << QString() << u"Edit1"_s;
        QTest::newRow(qPrintable(c + u" F2")) << c << int(Qt::Key_F2) << QString() << u"CheckListBox1"_s;
        QTest::newRow(qPrintable(c + u" Enter")) << c << int(Qt::Key_Return) << u"BitBtn_OK"_s << QString();
        QTest::newRow(qPrintable(c + u" Esc")) << c << int(Qt::Key_Escape) << u"BitBtn_Cancel"_s << QString();
    }
    // A focused button takes Enter itself.
    QTest::newRow("Cancel Enter") << u"BitBtn_Cancel"_s << int(Qt::Key_Return) << u"BitBtn_Cancel"_s
                                  << QString();
}

// Each key of the dialog, pressed once in each of its controls, acts once.
void SearchDialogTest::keysActOnceInEveryControl() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, focusAfter);
    Tform_search dialog(*m_list, m_prompts);
    dialog.addColumns(1);
    dialog.show();
    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // focus check at the end needs this wait.
    QVERIFY(Wait_Until_Active(&dialog));
    QMap<QString, int> clicks;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        // This has to come before the connect below, or it would remove the counter too. With the
        // dialog's own slots gone, a click on a button neither searches nor closes the dialog.
        b->disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // counted only
        connect(b, &QPushButton::clicked, &dialog, [&clicks, b] { ++clicks[b->objectName()]; });
    }
    auto* target = dialog.findChild<QWidget*>(control);
    QVERIFY(target);
    Press_Key(target, Qt::Key(key));
    // The whole map is compared: a key handled twice gives a count of 2, and a click on another
    // button adds an entry, so both fail. For F1 and F2 the map must stay empty.
    QMap<QString, int> expected;
    if (!button.isEmpty())
        expected.insert(button, 1);
    QCOMPARE(clicks, expected);
    if (!focusAfter.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

// The dialog is made of widgets, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(SearchDialogTest)
#include "search_dialog_test.moc"
