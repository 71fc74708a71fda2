#include "administration/windows/SetupsTaxPage.h"
#include "administration/windows/SetupsWindows.h"
#include "administration/windows/Tform_setups.h"
#include "core/base/LegacyCodec.h"
#include "core/base/Money.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_search.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "merchandise/taxes/Tform_add_tax.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The tax page of the settings window driven through its tool bar, grid menu and dialogs:
// the list and its status line, adding and renaming through the tax-rate dialog, deleting,
// moving, show-all, sorting, searching, exporting, importing and printing.
class SetupsTaxPageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listAndStatusLine();
    void addAndRenameThroughTheDialog();
    void deleteAsksFirst();
    void movingWrapsAfterTheEnd();
    void allKeepsTheCurrentRow();
    void searchWithAQuote();
    void sortMenus();
    void exportWritesTabText();
    void importGoesThroughTheStore();
    void printout();
    void keysAndTaxMode();
    void screenshots();

private:
    SetupsTaxPage* open();
    TableQuery& list() { return m_page->list(); }
    void click(const QString& button) { ShellFixture::control<QToolButton>(m_window, button)->click(); }
    QString status(int panel) {
        return ShellFixture::control<QLabel>(m_window, u"StatusBar1_Panel%1"_s.arg(panel))->text();
    }
    QString currentName() { return list().currentValue(u"MING_CHENG"_s).toString(); }
    int taxCount() { return m_f->context.db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(); }
    void addTax(int id, const QString& name, const QString& rate, const QString& note = QString()) {
        m_f->context.db().exec(
            u"INSERT INTO SHUI_LV_BIAO (ID, SHI_JIAN, MING_CHENG, SHUI_LV, BEI_ZHU) VALUES "
            "(?, '2024-05-01 09:30:00', ?, ?, ?)"_s,
            {id, name, rate.isEmpty() ? QVariant() : QVariant(rate.toDouble()), note});
    }
    // Runs `step` on the modal dialog the next command shows, from inside its event loop; a
    // dialog the step leaves open is cancelled, so a failed check cannot hang the test.
    static std::shared_ptr<bool> onNextModal(std::function<void(QDialog*)> step) {
        auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, qApp, [ran, step] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                *ran = true;
                step(dialog);
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        return ran;
    }

    std::unique_ptr<ShellFixture> m_f;
    QPointer<Tform_setups> m_window;
    SetupsTaxPage* m_page = nullptr;
};

void SetupsTaxPageTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    installDefaultReports(m_f->context.paths());
    registerSetupWindows(m_f->context, [](const QString&) {});
    addTax(1, u"VAT"_s, u"13"_s, u"增值税"_s);
    addTax(2, u"GST"_s, u"6.5"_s);
    addTax(3, u"O'Neil"_s, QString());
    m_f->context.db().exec(u"SET GENERATOR S_SHUI_LV_BIAO_ID TO 3"_s);
}

void SetupsTaxPageTest::cleanup() {
    delete m_window;
    m_f.reset();
}

SetupsTaxPage* SetupsTaxPageTest::open() {
    Openers(m_f->context).Open_Setups_Window(4);
    m_window = qobject_cast<Tform_setups*>(m_f->context.windows().find(u"form_setups"_s));
    if (!m_window)
        return nullptr;
    m_window->resize(1000, 600);
    m_window->show();
    m_page = ShellFixture::control<SetupsTaxPage>(m_window, u"TabSheet_Tax"_s);
    return m_page;
}

// Labels, the hidden note, the other columns under their own names, row numbers, the rate
// with two decimals and the status line.
void SetupsTaxPageTest::listAndStatusLine() {
    QVERIFY(open());
    QTableView* grid = m_page->grid();
    QCOMPARE(grid->objectName(), u"DBGrid_SHUI_LV_BIAO"_s);
    QStringList shown;
    for (int c = 0; c < list().fieldCount(); ++c) {
        if (!grid->isColumnHidden(c))
            shown << list().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QCOMPARE(shown, (QStringList{u"编号"_s, u"时间"_s, u"名称"_s, u"税率"_s, u"ZHUANG_TAI"_s}));
    const int rate = list().fieldIndex(u"SHUI_LV"_s);
    QCOMPARE(list().data(list().index(1, rate), Qt::DisplayRole).toString(), u"6.50"_s);
    QCOMPARE(list().data(list().index(2, 0), Qt::DisplayRole).toString(), u"3"_s);
    QVERIFY(list().headerData(rate, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // The shares of the grid's width: 名称 and 税率 each three times 编号.
    const int idWidth = grid->columnWidth(0);
    QVERIFY2(qAbs(grid->columnWidth(list().fieldIndex(u"MING_CHENG"_s)) - 3 * idWidth) <= 3,
             qPrintable(QString::number(idWidth)));
    QCOMPARE(status(0), u"共计：3 项  "_s);
    QVERIFY2(status(1).startsWith(u"编号：1    名称：VAT    时间：2024"_s), qPrintable(status(1)));
    click(u"SpeedButton_Last"_s);
    QVERIFY2(status(1).startsWith(u"编号：3    名称：O'Neil    时间："_s), qPrintable(status(1)));
    // Another page shows the hint again; back on the tax page the list's line returns.
    ShellFixture::control<QPushButton>(m_window, u"SpeedButton_Company_Info"_s)->click();
    QCOMPARE(status(0), u"信息提示："_s);
    Openers(m_f->context).Open_Setups_Window(4);
    QCOMPARE(status(0), u"共计：3 项  "_s);
}

// The tax-rate dialog adds and edits the page's list: a name another tax has in another case
// is refused, a tax renamed in its own case is saved, and the list shows the saved row.
void SetupsTaxPageTest::addAndRenameThroughTheDialog() {
    QVERIFY(open());
    auto type = [](QDialog* d, const QString& name, const QString& rate) {
        auto* dialog = static_cast<Tform_add_tax*>(d);
        dialog->Edit_MING_CHENG->setText(name);
        dialog->Edit_SHUI_LV->setText(rate);
        dialog->BitBtn_OK->click();
    };
    auto ran = onNextModal([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), u"添加税率"_s);
        QVERIFY(!static_cast<Tform_add_tax*>(d)->CheckBox_Not_Close->isHidden());
        type(d, u"vat"_s, u"5"_s);
        QVERIFY(d->isVisible());  // refused, still open
        type(d, u"PST"_s, u"7"_s);
    });
    click(u"SpeedButton_Add"_s);
    QVERIFY(*ran);
    QCOMPARE(m_f->prompts.messages, QStringList{u"此税率已存在，请重新输入。"_s});
    QCOMPARE(taxCount(), 4);
    QCOMPARE(currentName(), u"PST"_s);
    QCOMPARE(
        m_f->context.db().scalar(u"SELECT ZHUANG_TAI FROM SHUI_LV_BIAO WHERE MING_CHENG='PST'"_s).toInt(), 1);
    // Edit from the grid menu on VAT: its own name in another case is allowed.
    QVERIFY(list().locate(u"ID"_s, 1));
    ran = onNextModal([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), u"编辑税率"_s);
        QCOMPARE(static_cast<Tform_add_tax*>(d)->Edit_MING_CHENG->text(), u"VAT"_s);
        type(d, u"vat"_s, QString());
    });
    ShellFixture::control<QAction>(m_window, u"MenuItem_Edit"_s)->trigger();
    QVERIFY(*ran);
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QCOMPARE(m_f->context.db().scalar(u"SELECT MING_CHENG FROM SHUI_LV_BIAO WHERE ID=1"_s).toString(),
             u"vat"_s);
    QCOMPARE(toMoney(m_f->context.db().scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE ID=1"_s)),
             Money::fromUnits(13));
    QCOMPARE(currentName(), u"vat"_s);
}

void SetupsTaxPageTest::deleteAsksFirst() {
    QVERIFY(open());
    QVERIFY(list().locate(u"ID"_s, 2));
    m_f->prompts.questionAnswers = {false, true};
    click(u"SpeedButton_Delete"_s);
    QCOMPARE(taxCount(), 3);
    ShellFixture::control<QAction>(m_window, u"MenuItem_Delete"_s)->trigger();
    QCOMPARE(m_f->prompts.questions, (QStringList{u"删除记录 ？"_s, u"删除记录 ？"_s}));
    QCOMPARE(m_f->context.db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO WHERE ID=2"_s).toInt(), 0);
    QCOMPARE(status(0), u"共计：2 项  "_s);
    // An empty list asks nothing.
    m_f->context.db().exec(u"DELETE FROM SHUI_LV_BIAO"_s);
    click(u"SpeedButton_All"_s);
    click(u"SpeedButton_Delete"_s);
    QCOMPARE(m_f->prompts.questions.size(), 2);
}

// Each button pressed once moves once; 下一 on the last row marks the end, the next press
// goes round to the first row.
void SetupsTaxPageTest::movingWrapsAfterTheEnd() {
    QVERIFY(open());
    const QList<std::pair<QString, QString>> steps = {
        {u"SpeedButton_Down"_s, u"GST"_s},    {u"SpeedButton_Down"_s, u"O'Neil"_s},
        {u"SpeedButton_Down"_s, u"O'Neil"_s}, {u"SpeedButton_Down"_s, u"VAT"_s},
        {u"SpeedButton_Last"_s, u"O'Neil"_s}, {u"SpeedButton_Up"_s, u"GST"_s},
        {u"SpeedButton_First"_s, u"VAT"_s},   {u"SpeedButton_Up"_s, u"VAT"_s},
    };
    for (const auto& [button, name] : steps) {
        click(button);
        QVERIFY2(currentName() == name, qPrintable(button + u' ' + currentName()));
        QCOMPARE(m_page->grid()->currentIndex().row(), list().currentRow());
    }
}

void SetupsTaxPageTest::allKeepsTheCurrentRow() {
    QVERIFY(open());
    QVERIFY(list().locate(u"ID"_s, 3));
    m_f->context.db().exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG) VALUES (4, 'HST')"_s);
    click(u"SpeedButton_All"_s);
    QCOMPARE(list().rowCount(), 4);
    QCOMPARE(currentName(), u"O'Neil"_s);
    // After a search that found nothing, all rows come back with the first one current.
    list().setSql(u"select * from SHUI_LV_BIAO where ID<0"_s);
    list().open();
    ShellFixture::control<QAction>(m_window, u"MenuItem_Show_All"_s)->trigger();
    QCOMPARE(list().rowCount(), 4);
    QCOMPARE(currentName(), u"VAT"_s);
}

// The search dialog offers every column shown and finds a name with a quote in it.
void SetupsTaxPageTest::searchWithAQuote() {
    QVERIFY(open());
    auto ran = onNextModal([](QDialog* d) {
        auto* search = static_cast<Tform_search*>(d);
        QStringList columns;
        for (int i = 0; i < search->CheckListBox1->count(); ++i)
            columns << search->CheckListBox1->item(i)->text();
        QCOMPARE(columns, (QStringList{u"编号"_s, u"时间"_s, u"名称"_s, u"税率"_s, u"ZHUANG_TAI"_s}));
        QCOMPARE(search->ComboBox1->currentText(), u"SHUI_LV_BIAO"_s);
        search->Edit1->setText(u"'ne"_s);
        search->BitBtn_OK->click();
    });
    click(u"SpeedButton_Search"_s);
    QVERIFY(*ran);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(list().rowCount(), 1);
    QCOMPARE(currentName(), u"O'Neil"_s);
    QCOMPARE(status(0), u"共计：1 项  "_s);
}

// Both sort menus list the columns shown (not the note) and sort in the list.
void SetupsTaxPageTest::sortMenus() {
    QVERIFY(open());
    QStringList items;
    for (const QAction* a : ShellFixture::control<QMenu>(m_window, u"PopupMenu_Sort"_s)->actions())
        items << a->objectName();
    QCOMPARE(items, (QStringList{u"MenuItem_Sort__ID"_s, u"MenuItem_Sort__SHI_JIAN"_s,
                                 u"MenuItem_Sort__MING_CHENG"_s, u"MenuItem_Sort__SHUI_LV"_s,
                                 u"MenuItem_Sort__ZHUANG_TAI"_s}));
    QCOMPARE(ShellFixture::control<QMenu>(m_window, u"MenuItem_Sort"_s)->actions().size(), 5);
    ShellFixture::control<QAction>(m_window, u"MenuItem_Sort1__MING_CHENG"_s)->trigger();
    QStringList names;
    for (int r = 0; r < list().rowCount(); ++r)
        names << list().value(r, list().fieldIndex(u"MING_CHENG"_s)).toString();
    QCOMPARE(names, (QStringList{u"GST"_s, u"O'Neil"_s, u"VAT"_s}));
    ShellFixture::control<QAction>(m_window, u"MenuItem_Sort__SHUI_LV"_s)->trigger();
    QCOMPARE(list().value(0, list().fieldIndex(u"MING_CHENG"_s)).toString(), u"O'Neil"_s);  // no rate first
}

// Tab-separated text of the columns shown after 编号, each value after a "'".
void SetupsTaxPageTest::exportWritesTabText() {
    QVERIFY(open());
    const QString file = m_f->t.folder() + u"/taxes.txt"_s;
    m_f->prompts.fileAnswers = {std::nullopt, file};
    click(u"SpeedButton_Export"_s);
    QVERIFY(!QFile::exists(file));
    click(u"SpeedButton_Export"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = LegacyCodec().decode(f.readAll());  // the system code page
    QVERIFY(text.endsWith(u"\r\n"_s));
    text.chop(2);
    const QStringList lines = text.split(u'\r');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0).split(u'\t', Qt::SkipEmptyParts),
             (QStringList{u"时间"_s, u"名称"_s, u"税率"_s, u"ZHUANG_TAI"_s}));
    QVERIFY2(lines.at(2).contains(u"\t'GST\t'6.5000\t'1\t"_s), qPrintable(lines.at(2)));
    QVERIFY(!lines.join(u' ').contains(u"增值税"_s));  // the hidden note
}

// A file of new taxes is imported through the tax store; one holding a name that exists
// already, in any case, imports nothing.
void SetupsTaxPageTest::importGoesThroughTheStore() {
    QVERIFY(open());
    auto write = [this](const QString& name, const QByteArray& text) {
        const QString path = m_f->t.folder() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    };
    m_f->prompts.fileAnswers = {write(u"bad.csv"_s, "时间,名称,税率,ZHUANG_TAI\r\n,HST,5,\r\n,gst,1,0\r\n"),
                                write(u"good.csv"_s, "时间,名称,税率,ZHUANG_TAI\r\n,HST,5,0\r\n,QST,,\r\n")};
    click(u"SpeedButton_Import"_s);
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY2(m_f->prompts.messages.at(0).contains(u"此税率已存在，请重新输入。"_s),
             qPrintable(m_f->prompts.messages.at(0)));
    QVERIFY(m_f->prompts.messages.at(0).contains(u"没有导入任何记录。"_s));
    QCOMPARE(taxCount(), 3);
    click(u"SpeedButton_Import"_s);
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QCOMPARE(taxCount(), 5);
    QCOMPARE(
        m_f->context.db().scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO WHERE ZHUANG_TAI=1 AND ID>3"_s).toInt(),
        2);
    QVERIFY(m_f->context.db().scalar(u"SELECT SHUI_LV FROM SHUI_LV_BIAO WHERE MING_CHENG='QST'"_s).isNull());
    QCOMPARE(list().rowCount(), 5);
    // Cancel in the file dialog does nothing.
    click(u"SpeedButton_Import"_s);
    QCOMPARE(m_f->prompts.messages.size(), 1);
}

void SetupsTaxPageTest::printout() {
    QVERIFY(open());
    Report report;
    QVERIFY(m_page->prepareReport(report));
    const QString pdf = m_f->t.folder() + u"/taxes.pdf"_s;
    QString error;
    QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
    const QString text = PdfTools::squeezed(PdfTools::pdfText(pdf));
    for (const QString& expected : {u"税率表"_s, u"名称"_s, u"税率"_s, u"VAT"_s, u"13.00"_s, u"6.50"_s,
                                    u"O'Neil"_s, u"2024-05-0109:30:00"_s, u"第1页"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    QVERIFY(!text.contains(u"共1页"_s));
    QFile::remove(m_f->context.paths().path(u"reports\\taxes.lrf"_s));
    click(u"SpeedButton_Print"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{u"找不到报表文件taxes.lrf。"_s});
}

// On the tax page a key pressed once acts once: Down in the grid moves one row, End saves
// with the tax mode chosen, Esc closes after saving.
void SetupsTaxPageTest::keysAndTaxMode() {
    QVERIFY(open());
    m_window->activateWindow();
    QVERIFY(Wait_Until_Active(m_window));
    QTableView* grid = m_page->grid();
    grid->setFocus();
    Press_Key(grid, Qt::Key_Down);
    QCOMPARE(currentName(), u"GST"_s);
    ShellFixture::control<QRadioButton>(m_window, u"RadioButton_Tax_Mode1"_s)->click();
    Press_Key(grid, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{u"系统设置保存成功,请重启[销售开单]。"_s});
    QCOMPARE(m_f->context.db().scalar(u"SELECT SHUI_LV_MO_SHI FROM SHUI_LV_SHE_ZHI_BIAO"_s).toInt(), 1);
    ShellFixture::control<QRadioButton>(m_window, u"RadioButton_Tax_mode0"_s)->click();
    Press_Key(grid, Qt::Key_Escape);
    QTRY_VERIFY(!m_window);
    QCOMPARE(m_f->context.db().scalar(u"SELECT SHUI_LV_MO_SHI FROM SHUI_LV_SHE_ZHI_BIAO"_s).toInt(), 0);
    QCOMPARE(m_f->prompts.messages.size(), 1);
}

// Pictures of the tax page inside the main window, when asked for.
void SetupsTaxPageTest::screenshots() {
    if (qEnvironmentVariableIsEmpty("POS_SCREENSHOT_DIR"))
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    main.showNormal();
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        main.resize(size);
        main.openers().Open_Setups_Window(4);
        QVERIFY(Run_Queued_Events());  // the layout settled
        ShellFixture::screenshot(&main, u"setups-tax-%1x%2"_s.arg(size.width()).arg(size.height()));
    }
}

QTEST_MAIN(SetupsTaxPageTest)
#include "setups_tax_page_test.moc"
