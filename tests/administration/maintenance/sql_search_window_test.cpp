/*
 * Drives the SQL search window the way a user does, with keys typed into its statement box and
 * actions from its menu, against a fixture database whose rate table is reset to three known rows
 * before each test. Statements run apart from the interface, so a test presses a key and waits for
 * the window to stop running before it reads the result. The fixture holds queued answers for
 * prompts and collects the messages shown, which the tests compare as whole lists. Tests may
 * destroy the window themselves, as it is held by a guarded pointer.
 */
#include "administration/maintenance/MaintenanceFixture.h"
#include "administration/maintenance/windows/Tform_sql_search.h"
#include "core/base/LegacyCodec.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// The SQL search window driven by its keys and menu: statements, refusals, the context menu
// only over rows, find, sort, export, and the admin password at the door.
class SqlSearchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyStatement();
    void enterRunsOnce();
    void refusalsEmptyTheGrid_data();
    void refusalsEmptyTheGrid();
    void menuOnlyOverRows();
    void findSortExport();
    void escapeCloses();
    void longQueryIsCancelled();
    void openerAsksForTheAdminPassword_data();
    void openerAsksForTheAdminPassword();
    void screenshots();

private:
    // Replaces the whole statement, since the selected old text is overwritten by the first key.
    // The focus stays in the statement box, which is where press() then sends its key.
    void type(const QString& sql) {
        QLineEdit* edit = MaintenanceFixture::child<QLineEdit>(m_window, u"Edit_SQL"_s);
        edit->setFocus();
        edit->selectAll();
        Type_Keys(edit, sql);
    }
    // Presses a key and waits until a statement it started has run (it runs in its own thread).
    void press(Qt::Key key) {
        Press_Key(QApplication::focusWidget(), key);
        // The null test covers a key that destroys the window, when the guarded pointer reads null
        // and the wait ends. A timeout is recorded as a failure but returns from this helper only,
        // so the calling test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window || !m_window->running(), 30000);
    }
    QString status() const {
        return MaintenanceFixture::child<QLabel>(m_window, u"StatusBar1_Panel1"_s)->text();
    }

    // The window is built on this fixture's context, so cleanup() deletes the window first and the
    // fixture after it.
    std::unique_ptr<MaintenanceFixture> m_f;
    // Becomes null as soon as the window is destroyed, so cleanup() may delete it again after a
    // test that did so itself.
    QPointer<Tform_sql_search> m_window;
};

// The rates 0, 13 and 9 are chosen so that the order by rate differs from the order by ID, and so
// that their sum, 22, shows whether a refused statement changed anything.
void SqlSearchWindowTest::init() {
    m_f = std::make_unique<MaintenanceFixture>();
    m_f->db().exec(u"DELETE FROM SHUI_LV_BIAO"_s);
    m_f->insert(u"SHUI_LV_BIAO"_s, {{u"ID"_s, 1}, {u"MING_CHENG"_s, u"零税率"_s}, {u"SHUI_LV"_s, 0}});
    m_f->insert(u"SHUI_LV_BIAO"_s, {{u"ID"_s, 2}, {u"MING_CHENG"_s, u"增值税"_s}, {u"SHUI_LV"_s, 13}});
    m_f->insert(u"SHUI_LV_BIAO"_s, {{u"ID"_s, 3}, {u"MING_CHENG"_s, u"低税率"_s}, {u"SHUI_LV"_s, 9}});
    m_window = new Tform_sql_search(m_f->context);
    m_window->resize(1000, 600);
    m_window->show();
    // press() sends its key to the focus widget, so the window has to be exposed and activated
    // before a test starts typing.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
}

void SqlSearchWindowTest::cleanup() {
    delete m_window;
    m_f.reset();
}

// Enter on a blank statement is silent, while F1 on the same text asks for a statement. Enter
// comes first because the message list keeps growing during a test.
void SqlSearchWindowTest::emptyStatement() {
    type(u"   "_s);
    press(Qt::Key_Return);
    QVERIFY(m_f->prompts.messages.isEmpty());
    press(Qt::Key_F1);
    QCOMPARE(m_f->prompts.messages, QStringList{u"请输入SQL查询语句。"_s});
}

// Counts the opened signals to see that one key press leads to one run: 1 after Enter, 2 after F1
// in the statement box, 3 after F1 in the grid. A key handled twice would show as a higher count.
void SqlSearchWindowTest::enterRunsOnce() {
    TableQuery& result = m_window->result();
    int opened = 0;
    connect(&result, &TableQuery::opened, this, [&] { ++opened; });
    type(u"select * from SHUI_LV_BIAO"_s);
    press(Qt::Key_Return);
    QCOMPARE(opened, 1);
    QCOMPARE(result.rowCount(), 3);
    press(Qt::Key_F1);
    QCOMPARE(opened, 2);
    // F1 runs the statement once from the result list too.
    QTableView* grid = MaintenanceFixture::child<QTableView>(m_window, u"DBGrid1"_s);
    Press_Key(grid, Qt::Key_F1);
    // The key went straight to the grid and not through press(), so the wait for the running
    // statement is repeated here.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->running(), 30000);
    QCOMPARE(opened, 3);
    QVERIFY(m_f->prompts.messages.isEmpty());
    // The money column shows two decimals, right aligned.
    const int column = result.fieldIndex(u"SHUI_LV"_s);
    QCOMPARE(grid->model()->index(1, column).data().toString(), u"13.00"_s);
    // The alignment role holds combined flags, so the mask picks out the horizontal part and
    // ignores the vertical one.
    QCOMPARE(grid->model()->index(1, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             Qt::AlignRight);
    QCOMPARE(
        grid->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
        Qt::AlignRight);
}

// Three kinds of refusal: a table name that does not exist, a statement that changes rows, and a
// select that would advance a generator through gen_id although it looks like a plain query.
void SqlSearchWindowTest::refusalsEmptyTheGrid_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("misspelt table") << u"select * from SHUI_LV_BIA"_s;
    QTest::newRow("update") << u"update SHUI_LV_BIAO set SHUI_LV=1"_s;
    QTest::newRow("generator") << u"select gen_id(S_SHUI_LV_BIAO_ID,1) from rdb$database"_s;
}

// A good result is opened first, so that the test sees the refused statement clear it and does not
// merely find a grid that was empty from the start.
void SqlSearchWindowTest::refusalsEmptyTheGrid() {
    QFETCH(QString, sql);
    type(u"select * from SHUI_LV_BIAO"_s);
    press(Qt::Key_F1);
    QCOMPARE(m_window->result().rowCount(), 3);
    type(sql);
    press(Qt::Key_F1);
    QCOMPARE(m_f->prompts.messages, QStringList{u"SQL语句错误。"_s});
    QVERIFY(!m_window->result().isOpen());
    QCOMPARE(MaintenanceFixture::child<QTableView>(m_window, u"DBGrid1"_s)->model()->rowCount(), 0);
    QVERIFY(!m_window->contextMenu());
    // 0 + 13 + 9 = 22. Had the update run, each of the three rates would be 1 and the sum 3.
    QCOMPARE(m_f->db().scalar(u"SELECT SUM(SHUI_LV) FROM SHUI_LV_BIAO"_s).toDouble(), 22.0);
}

void SqlSearchWindowTest::menuOnlyOverRows() {
    type(u"select * from SHUI_LV_BIAO where ID > 100"_s);
    press(Qt::Key_F1);
    QVERIFY(m_window->result().isOpen());
    QCOMPARE(m_window->result().rowCount(), 0);
    // The result is open here but has no rows, so the menu depends on the rows and not on whether
    // a statement ran.
    QVERIFY(!m_window->contextMenu());
    type(u"select * from SHUI_LV_BIAO"_s);
    press(Qt::Key_F1);
    QMenu* menu = m_window->contextMenu();
    QVERIFY(menu);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{u"查找内容"_s, u"导出数据"_s, u"数据排序"_s}));
}

// The steps build on each other: sorting reorders three rows, find narrows them to one, and export
// writes what is left.
void SqlSearchWindowTest::findSortExport() {
    type(u"select ID, MING_CHENG, SHUI_LV from SHUI_LV_BIAO"_s);
    press(Qt::Key_F1);
    TableQuery& result = m_window->result();
    // Sort by the rate through its menu item.
    auto* sort = m_window->findChild<QAction*>(u"MenuItem_Sort1__SHUI_LV"_s);
    QVERIFY(sort);
    sort->trigger();
    // Ascending rates 0, 9, 13 give the IDs 1, 3, 2, which differs from the inserted order 1, 2,
    // 3.
    QCOMPARE(result.value(0, 0).toLongLong(), 1);
    QCOMPARE(result.value(1, 0).toLongLong(), 3);
    QCOMPARE(result.value(2, 0).toLongLong(), 2);
    // Find: an empty answer is refused, a rate keeps its row.
    m_f->prompts.inputAnswers = {u"  "_s, u"13"_s};
    // Takes the first queued answer, which is blank; the second call below takes the 13.
    m_window->MenuItem_FindClick();
    QCOMPARE(m_f->prompts.messages, QStringList{u"输入不能为空。"_s});
    QCOMPARE(result.rowCount(), 3);
    m_window->MenuItem_FindClick();
    QCOMPARE(result.rowCount(), 1);
    QCOMPARE(result.value(0, 1).toString(), u"增值税"_s);
    // Export writes what is shown.
    const QString file = m_f->t.folder() + u"/rates.csv"_s;
    m_f->prompts.fileAnswers = {file};
    m_window->MenuItem_ExportClick();
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = LegacyCodec().decode(csv.readAll());
    // The row hidden by the find must be missing from the file, so export follows the filtered
    // result and not the table.
    QVERIFY2(text.contains(u"增值税"_s) && !text.contains(u"低税率"_s), qPrintable(text));
}

// The statement is typed but not run, so Escape has nothing to cancel and closes the window.
// During a run the same key only cancels, as longQueryIsCancelled() shows.
void SqlSearchWindowTest::escapeCloses() {
    type(u"select 1 from rdb$database"_s);
    press(Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
}

// A long statement runs while the window answers keys, says that it runs, and Esc cancels it
// in the engine; the next statement runs as before. The statement would run for hours.
void SqlSearchWindowTest::longQueryIsCancelled() {
    // A cross join of one system table with itself four times: n rows make n^4 combinations, so
    // 500 rows would already give 62.5 billion.
    const QString endless =
        u"select count(*) from rdb$relation_fields a, rdb$relation_fields b, rdb$relation_fields c, "
        "rdb$relation_fields d"_s;
    type(endless);
    QLineEdit* edit = MaintenanceFixture::child<QLineEdit>(m_window, u"Edit_SQL"_s);
    // Not press(), which would wait for the statement to end.
    Press_Key(edit, Qt::Key_F1);
    QVERIFY(m_window->running());
    QVERIFY2(status().startsWith(u"正在查询"_s), qPrintable(status()));
    // The window answers: the statement box takes keys, and the running time is counted.
    Type_Keys(edit, u" -- x"_s);
    QVERIFY(edit->text().endsWith(u" -- x"_s));
    // The first digit has to be 1 to 9, so a count still at 0 does not match and the wait lasts
    // until time has visibly been counted.
    static const QRegularExpression counting(u"已用[1-9][0-9]*秒"_s);
    QTRY_VERIFY(status().contains(counting));
    // The program's own connection keeps working meanwhile (a till keeps selling): its
    // statement ends while the long one still runs.
    QCOMPARE(m_f->db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 3);
    // Checked after the other statement returned, which shows that the two really overlapped.
    QVERIFY(m_window->running());
    Press_Key(edit, Qt::Key_Escape);
    QTRY_VERIFY(!m_window->running());
    QCOMPARE(status(), u"查询已取消。"_s);
    // Escape was used up by the cancel: the window stays, no result is open, and a cancelled
    // statement is not reported as an error.
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->result().isOpen());
    QVERIFY(m_f->prompts.messages.isEmpty());
    type(u"select * from SHUI_LV_BIAO"_s);
    press(Qt::Key_F1);
    QCOMPARE(m_window->result().rowCount(), 3);
    // Closing the window while a statement runs ends it: the window goes long before the
    // statement would have ended (the bound only tells the two apart).
    type(endless);
    Press_Key(edit, Qt::Key_F1);
    QVERIFY(m_window->running());
    QElapsedTimer closing;
    closing.start();
    delete m_window;
    QVERIFY2(closing.elapsed() < 120000, qPrintable(QString::number(closing.elapsed())));
    QCOMPARE(m_f->db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 3);
}

// An invalid answer means that nothing is queued for the prompt. For the clerk that is a cancelled
// prompt, while admin is not asked at all, so the two rows end differently.
void SqlSearchWindowTest::openerAsksForTheAdminPassword_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("admin needs no password") << u"admin"_s << QVariant() << true << QStringList();
    QTest::newRow("right password") << u"clerk"_s << QVariant(u"946"_s) << true << QStringList();
    QTest::newRow("wrong password") << u"clerk"_s << QVariant(u"945"_s) << false
                                    << QStringList{u"admin密码错误。"_s};
    QTest::newRow("cancelled") << u"clerk"_s << QVariant() << false << QStringList();
}

void SqlSearchWindowTest::openerAsksForTheAdminPassword() {
    QFETCH(QString, user);
    QFETCH(QVariant, answer);
    QFETCH(bool, opens);
    QFETCH(QStringList, messages);
    // The window from init() goes first, so that the one found by name below can only come from
    // Open_SQL_Search().
    delete m_window;
    m_f->context.session().Current_User_Code = user;
    if (answer.isValid())
        m_f->prompts.inputAnswers << answer.toString();
    Openers(m_f->context).Open_SQL_Search();
    QPointer<QWidget> opened = m_f->context.windows().find(u"form_sql_search"_s);
    QCOMPARE(bool(opened), opens);
    // One entry for each input prompt, true when its text is masked: none for admin, exactly one
    // masked prompt for the clerk.
    QCOMPARE(m_f->prompts.inputsMasked, user == u"admin" ? QList<bool>() : QList<bool>{true});
    QCOMPARE(m_f->prompts.messages, messages);
    delete opened;
}

void SqlSearchWindowTest::screenshots() {
    type(u"select * from SHUI_LV_BIAO"_s);
    press(Qt::Key_F1);
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        m_window->resize(size);
        // The new size reaches the layout through events, which have to be processed before the
        // geometry is read.
        QCoreApplication::processEvents();
        QPushButton* search = MaintenanceFixture::child<QPushButton>(m_window, u"BitBtn_Search"_s);
        // QRect::right() is x + width - 1, so a button that ends flush with a parent 800 wide has
        // 799 here and still passes.
        QVERIFY(search->geometry().right() < search->parentWidget()->width());
        ShellFixture::screenshot(m_window, u"sql_search_%1x%2"_s.arg(size.width()).arg(size.height()));
    }
}

QTEST_MAIN(SqlSearchWindowTest)
#include "sql_search_window_test.moc"
