/*
 * Opens the barcode label window on a fresh fixture for each test, presses its buttons and keys,
 * and compares the label list, inputs, captions, status bar and files with expected values. A test
 * stores the result of open() in m_w first, because addLabels(), rows(), page() and status0() all
 * read that pointer. Dialog answers are queued in prompts() before the click that needs them, and
 * the messages, questions and input requests recorded there are checked afterwards. Tests about
 * the list itself often place rows straight into the model, while those about saving go through
 * the edit page.
 */
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/windows/Tform_main.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/labels/LabelFile.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/Tform_barcodes.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The barcode label window driven through its controls and keys.
class BarcodesWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after every test function, and for a data-driven
    // test around every data row, so no row sees labels or prompts left by another.
    void init();
    void cleanup();
    void openerPagesAndCaptions();
    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once per row and reads its columns with QFETCH.
    void saveRefusals_data();
    void saveRefusals();
    void addEditDelete();
    void commandsOnAnEmptyList_data();
    void commandsOnAnEmptyList();
    void emptyAsksFirst();
    void search_data();
    void search();
    void listFileRoundTrip();
    void refusedFileKeepsTheList_data();
    void refusedFileKeepsTheList();
    void sortEntriesAndCellEdits();
    void scanIsNoPriceInACell();
    void typeAheadKeepsUpAndDownInTheList();
    void pickerFillsTheInputs();
    void printing();
    void keysActOnce();
    void editPageKeysPressTheirButtonOnce_data();
    void editPageKeysPressTheirButtonOnce();
    void screenshots();

private:
    // Goes through the same opener the program uses, then looks the window up by object name.
    // Callers write QVERIFY(m_w = open()), which assigns the pointer and stops the test if it is
    // null.
    Tform_barcodes* open() {
        m_m->openers().Open_Barcodes_Window();
        return m_m->found<Tform_barcodes>(u"form_barcodes"_s);
    }
    // Answers must be queued before the action that asks. With no answer queued, a question counts
    // as No and an input or file dialog counts as cancelled; several tests below rely on this.
    ScriptedPrompts& prompts() { return m_m->prompts(); }
    // Adds `quantity` labels through the edit page and its save button.
    void addLabels(const QString& barcode, const QString& name, const QString& price,
                   const QString& quantity) {
        // The add button brings up the edit page in add mode, so this works from either page. If
        // the save is refused, the window stays on the edit page with the given texts, which
        // saveRefusals() depends on.
        m_w->SpeedButton_Add->click();
        m_w->Edit_Tiao_Ma->setText(barcode);
        m_w->Edit_Pin_Ming->setText(name);
        m_w->Edit_Ling_Shou_Jia->setText(price);
        m_w->Edit_Da_Yin_Shu_Liang->setText(quantity);
        m_w->BitBtn_Save->click();
    }
    // Gives the whole list as one string, such as "6901/可乐/3 6902/雪碧/2.5", so a single comparison
    // checks order, number and content of the rows. Prices appear as plain field text, without the
    // two decimals the status bar shows.
    QString rows() {
        QStringList out;
        const LabelList& l = m_w->labels().list();
        for (int r = 0; r < l.rows.size(); ++r)
            out << l.fieldText(r, u"TIAO_MA"_s) + u'/' + l.fieldText(r, u"PIN_MING"_s) + u'/' +
                       l.fieldText(r, u"LING_SHOU_JIA"_s);
        return out.join(u' ');
    }
    QWidget* page() { return m_w->PageControl1->currentWidget(); }
    QString status0() { return m_w->StatusBar1_Panel0->text(); }

    std::unique_ptr<MerchandiseFixture> m_m;
    // Not owned here. It is valid only while the window exists, so a test that closes the window
    // must set it back to null.
    Tform_barcodes* m_w = nullptr;
};

void BarcodesWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    registerSaleDialogs(m_m->f->context);
    // The three items share the start 690, so typing that much in the barcode input must offer all
    // of them.
    m_m->exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, DAN_WEI, ZHUANG_TAI) VALUES "
        u"(1, '6901', '可口可乐', 3, '瓶', 1)"_s);
    // A price of 2.5 shows whether a text is plain or in the money format, where it reads 2.50.
    m_m->exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, ZHUANG_TAI) VALUES "
        u"(2, '6902', '雪碧', 2.5, 1)"_s);
    // Neither name nor price is set, so both columns are null; typeAheadKeepsUpAndDownInTheList()
    // takes this item into the inputs to check the empty name and 0.00.
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, ZHUANG_TAI) VALUES (3, '6903', 1)"_s);
    // The previous test's window is gone together with its fixture, so the old pointer must not be
    // used again.
    m_w = nullptr;
}

void BarcodesWindowTest::cleanup() {
    m_m.reset();
}

void BarcodesWindowTest::openerPagesAndCaptions() {
    QVERIFY(m_w = open());
    QCOMPARE(page(), m_w->TabSheet_List);
    QCOMPARE(m_w->windowTitle(), u"条码列表"_s);
    // isHidden() tells whether the widget itself was hidden, whatever its parents do. The tab bar
    // stays hidden because pages are changed by the buttons.
    QVERIFY(m_w->PageControl1->tabBar()->isHidden());
    QCOMPARE(status0(), u"信息提示："_s);
    m_w->SpeedButton_Add->click();
    QCOMPARE(page(), m_w->TabSheet_Add);
    QCOMPARE(m_w->windowTitle(), u"添加条码"_s);
    QVERIFY(!m_w->Edit_Da_Yin_Shu_Liang->isHidden());
    QVERIFY(!m_w->Label7->isHidden());
    // Pressed while the add page is still open and the list is empty: the window changes to edit
    // mode all the same. The quantity and its label disappear, since an edit replaces one row and
    // makes no copies.
    m_w->SpeedButton_Edit->click();
    QCOMPARE(m_w->windowTitle(), u"编辑条码"_s);
    QVERIFY(m_w->Edit_Da_Yin_Shu_Liang->isHidden());
    QVERIFY(m_w->Label7->isHidden());
    QVERIFY(m_w->RadioButton_Bian_Ji->isChecked());
    // The opener again: the same window, on its list, in add mode.
    m_m->openers().Open_Barcodes_Window();
    QCOMPARE(m_m->f->context.windows().find(u"form_barcodes"_s), m_w);
    QCOMPARE(page(), m_w->TabSheet_List);
    QCOMPARE(m_w->windowTitle(), u"条码列表"_s);
    QVERIFY(m_w->RadioButton_Tian_Jia->isChecked());
}

// The inputs stand in the order of addLabels(): barcode, name, price, quantity. Every row has one
// faulty input, so the expected message and focus can come from that input alone.
void BarcodesWindowTest::saveRefusals_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A single space counts as no barcode, in line with addEditDelete(), where " 6901 " is stored
    // as "6901".
    QTest::newRow("no barcode") << QStringList{u" "_s, u"茶"_s, u"1"_s, u"1"_s} << u"请输入条码。"_s
                                << u"Edit_Tiao_Ma"_s;
    QTest::newRow("no name") << QStringList{u"6901"_s, u""_s, u"1"_s, u"1"_s} << u"请输入品名。"_s
                             << u"Edit_Pin_Ming"_s;
    QTest::newRow("no price") << QStringList{u"6901"_s, u"茶"_s, u""_s, u"1"_s} << u"请输入零售价。"_s
                              << u"Edit_Ling_Shou_Jia"_s;
    // A lone point is not empty, so it gets past the check for a missing price and must be caught
    // by the number check, which has its own message quoting the text.
    QTest::newRow("price no number") << QStringList{u"6901"_s, u"茶"_s, u"."_s, u"1"_s}
                                     << u"零售价“.”不是有效的数字，请重新输入。"_s << u"Edit_Ling_Shou_Jia"_s;
    QTest::newRow("no quantity") << QStringList{u"6901"_s, u"茶"_s, u"1"_s, u""_s} << u"请输入打印数量。"_s
                                 << u"Edit_Da_Yin_Shu_Liang"_s;
    // "00" is not empty but its value is 0. With two characters it also lets saveRefusals() check
    // that the whole text is selected, not just one digit.
    QTest::newRow("quantity 0") << QStringList{u"6901"_s, u"茶"_s, u"1"_s, u"00"_s}
                                << u"请输入大于0的数字。"_s << u"Edit_Da_Yin_Shu_Liang"_s;
}

// A refused save keeps the page and what was typed, with the focus on the input to fix.
void BarcodesWindowTest::saveRefusals() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QVERIFY(m_w = open());
    QVERIFY(Wait_Until_Active(m_w));
    addLabels(inputs[0], inputs[1], inputs[2], inputs[3]);
    QCOMPARE(prompts().messages, QStringList{message});
    QCOMPARE(page(), m_w->TabSheet_Add);
    // Asks the window for its own focus child; the name is compared because the data row can hold
    // a text but no pointer to a widget that does not exist yet.
    QCOMPARE(m_w->focusWidget()->objectName(), focus);
    QCOMPARE(m_w->Edit_Pin_Ming->text(), inputs[1]);
    QCOMPARE(m_w->labels().rowCount(), 0);
    // Applies to the "00" row alone: the missing quantity also puts the focus here but leaves
    // nothing to select.
    if (focus == u"Edit_Da_Yin_Shu_Liang" && !inputs[3].isEmpty())
        QCOMPARE(m_w->Edit_Da_Yin_Shu_Liang->selectedText(), inputs[3]);
}

void BarcodesWindowTest::addEditDelete() {
    QVERIFY(m_w = open());
    QVERIFY(Wait_Until_Active(m_w));
    // Save and add: three identical rows, the page stays empty for the next label.
    m_w->SpeedButton_Add->click();
    m_w->Edit_Tiao_Ma->setText(u" 6901 "_s);
    m_w->Edit_Pin_Ming->setText(u"可口可乐"_s);
    m_w->Edit_Ling_Shou_Jia->setText(u"3.5"_s);
    // The quantity is the number of rows to add: 3 gives three equal rows in the list, not one row
    // with a count.
    m_w->Edit_Da_Yin_Shu_Liang->setText(u"3"_s);
    m_w->BitBtn_Save_New->click();
    QCOMPARE(page(), m_w->TabSheet_Add);
    QCOMPARE(m_w->windowTitle(), u"添加条码"_s);
    QVERIFY(m_w->Edit_Tiao_Ma->text().isEmpty() && m_w->Edit_Da_Yin_Shu_Liang->text().isEmpty());
    QCOMPARE(m_w->focusWidget(), m_w->Edit_Tiao_Ma);
    // A name longer than 40 bytes is kept to its first 13 characters.
    m_w->Edit_Tiao_Ma->setText(u"6902"_s);
    // These 18 characters take 3 bytes each in UTF-8, 54 in all. 13 characters make 39 bytes and
    // fit into 40, a 14th would make 42, so the name ends after 点.
    m_w->Edit_Pin_Ming->setText(u"雪碧柠檬味汽水特大瓶装二点五升家庭装"_s);
    m_w->Edit_Ling_Shou_Jia->setText(u"6"_s);
    m_w->Edit_Da_Yin_Shu_Liang->setText(u"1"_s);
    m_w->BitBtn_Save->click();
    QCOMPARE(page(), m_w->TabSheet_List);
    QCOMPARE(m_w->windowTitle(), u"条码列表"_s);
    QCOMPARE(rows(),
             u"6901/可口可乐/3.5 6901/可口可乐/3.5 6901/可口可乐/3.5 6902/雪碧柠檬味汽水特大瓶装二点/6"_s);
    // A label typed by hand belongs to no stored item, so its id stays null.
    QVERIFY(m_w->labels().list().rows.first().id.isNull());
    // Column 0 is the running number, counted from 1, so row 3 shows 4. Columns 1 and 3 hold the
    // barcode and the price, as the later tests use them.
    QCOMPARE(m_w->DBGrid_TIAO_MA->model()->index(3, 0).data().toString(), u"4"_s);
    QCOMPARE(status0(), u"共计：4 项  "_s);
    // The cursor has moved to the label added last, and this panel formats its price as 6.00 where
    // rows() gives 6.
    QCOMPARE(m_w->StatusBar1_Panel1->text(),
             u"  序号：4    条码：6902    品名：雪碧柠檬味汽水特大瓶装二点    零售价：6.00"_s);
    // Edit replaces the current row only; its inputs show the row's plain texts.
    m_w->DBGrid_TIAO_MA->selectRow(1);
    m_w->SpeedButton_Edit->click();
    QCOMPARE(m_w->Edit_Ling_Shou_Jia->text(), u"3.5"_s);
    m_w->Edit_Pin_Ming->setText(u"零度可乐"_s);
    m_w->BitBtn_Save_New->click();  // disabled in effect: edit mode always returns to the list
    QCOMPARE(page(), m_w->TabSheet_List);
    QCOMPARE(rows(),
             u"6901/可口可乐/3.5 6901/零度可乐/3.5 6901/可口可乐/3.5 6902/雪碧柠檬味汽水特大瓶装二点/6"_s);
    // Delete asks; No keeps the row, Yes deletes the current one; the Delete key does the same.
    m_w->SpeedButton_Delete->click();
    QCOMPARE(m_w->labels().rowCount(), 4);
    // One answer is queued for one question. The row just edited is still the current one, so 零度可乐
    // is the label that must go.
    prompts().questionAnswers = {true};
    m_w->SpeedButton_Delete->click();
    QCOMPARE(rows(), u"6901/可口可乐/3.5 6901/可口可乐/3.5 6902/雪碧柠檬味汽水特大瓶装二点/6"_s);
    prompts().questionAnswers = {true};
    m_m->key(u"DBGrid_TIAO_MA"_s, Qt::Key_Delete);
    QCOMPARE(m_w->labels().rowCount(), 2);
    // Three questions in total: the one left unanswered, the confirmed button click and the
    // confirmed Delete key.
    QCOMPARE(prompts().questions, QStringList(3, u"删除记录 ？"_s));
    // Cancel leaves without saving and empties the inputs.
    m_w->SpeedButton_Add->click();
    m_w->Edit_Tiao_Ma->setText(u"9"_s);
    m_w->BitBtn_Close1->click();
    QCOMPARE(page(), m_w->TabSheet_List);
    QCOMPARE(m_w->labels().rowCount(), 2);
    QVERIFY(m_w->Edit_Tiao_Ma->text().isEmpty());
    QVERIFY(prompts().messages.isEmpty());
}

// The messages column holds what the window must say and the inputs column which keywords it must
// ask for. The latter is empty in all rows: even the search does not ask when there is nothing to
// find.
void BarcodesWindowTest::commandsOnAnEmptyList_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("save") << u"SpeedButton_Save"_s << QStringList{u"条码列为空，不能保存。"_s}
                          << QStringList();
    QTest::newRow("search") << u"SpeedButton_Search"_s << QStringList() << QStringList();
    QTest::newRow("delete") << u"SpeedButton_Delete"_s << QStringList() << QStringList();
    QTest::newRow("edit") << u"SpeedButton_Edit"_s << QStringList() << QStringList();
}

// Nothing to save, find or delete: the specified message or nothing, and no question.
void BarcodesWindowTest::commandsOnAnEmptyList() {
    QFETCH(QString, button);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, inputs);
    QVERIFY(m_w = open());
    // This answer is there to be left over. A file dialog would take it out of the queue, so
    // finding it still there at the end proves that saving an empty list opens no dialog.
    prompts().fileAnswers = {m_m->f->t.folder() + u"/never.lst"_s};
    m_m->click(button);
    QCOMPARE(prompts().messages, messages);
    QCOMPARE(prompts().inputs, inputs);
    QVERIFY(prompts().questions.isEmpty());
    QCOMPARE(prompts().fileAnswers.size(), 1);  // no file dialog
    QVERIFY(!QFile::exists(m_m->f->t.folder() + u"/never.lst"_s));
}

void BarcodesWindowTest::emptyAsksFirst() {
    QVERIFY(m_w = open());
    addLabels(u"6901"_s, u"可乐"_s, u"3"_s, u"2"_s);
    // No answer is queued, so the question counts as No and both labels must remain.
    m_w->SpeedButton_Empty->click();
    QCOMPARE(m_w->labels().rowCount(), 2);
    prompts().questionAnswers = {true};
    m_w->SpeedButton_Empty->click();
    // Both clicks asked, so the question stands in the record twice although just one was
    // confirmed.
    QCOMPARE(prompts().questions, QStringList(2, u"清空条码 ？"_s));
    QCOMPARE(m_w->labels().rowCount(), 0);
    QCOMPARE(status0(), u"信息提示："_s);
    // The list takes new labels after it was emptied.
    addLabels(u"6902"_s, u"雪碧"_s, u"2.5"_s, u"1"_s);
    QCOMPARE(rows(), u"6902/雪碧/2.5"_s);
}

// The row column is where the cursor must end. The cursor starts on row 0, so 0 means nothing was
// found, and the keywords that do match lead to rows 1, 2 and 3.
void BarcodesWindowTest::search_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("row");
    QTest::newRow("barcode, name and price") << u"6902;雪碧;2.5"_s << 2;
    // The comparison uses the plain price text: the row holds 2.5, so 2.50 does not match it.
    QTest::newRow("a price in the money format") << u"6902;雪碧;2.50"_s << 0;
    QTest::newRow("another letter case") << u"abc;芬达;4"_s << 0;
    // Parts left out count as empty. "7000" matches row 3, whose name and price are empty, while
    // "6902" alone fails in the row further down because row 2 has both.
    QTest::newRow("a single word finds a row without name and price") << u"7000"_s << 3;
    QTest::newRow("barcode only") << u"6902"_s << 0;
    QTest::newRow("letter case as stored") << u"ABC;芬达;4"_s << 1;
    // A null string stands for a cancelled dialog; search() then queues no answer.
    QTest::newRow("cancelled") << QString() << 0;
}

// The first row whose three texts are exactly the keyword's parts; otherwise the cursor stays.
void BarcodesWindowTest::search() {
    QFETCH(QString, keyword);
    QFETCH(int, row);
    QVERIFY(m_w = open());
    // The rows go straight into the model because the edit page refuses a label without name or
    // price, and the last row needs to have neither.
    m_w->labels().replaceRows({LabelList::makeRow(u"6901"_s, u"可乐"_s, 3),
                               LabelList::makeRow(u"ABC"_s, u"芬达"_s, 4),
                               LabelList::makeRow(u"6902"_s, u"雪碧"_s, 2.5),
                               LabelRow{QString(), u"7000"_s, QString(), std::nullopt}});
    m_w->DBGrid_TIAO_MA->selectRow(0);
    if (!keyword.isNull())
        prompts().inputAnswers = {keyword};
    m_w->SpeedButton_Search->click();
    // The keyword is asked for once in every case, the cancelled one included.
    QCOMPARE(prompts().inputs, QStringList{u"请输入查询关键词："_s});
    QCOMPARE(m_w->currentRow(), row);
}

// Saved through the window, the file holds the label list byte for byte; opened again it
// replaces the list in its order.
void BarcodesWindowTest::listFileRoundTrip() {
    QVERIFY(m_w = open());
    addLabels(u"6901"_s, u"可口可乐"_s, u"3.5"_s, u"2"_s);
    addLabels(u"ABC-9"_s, u"散装花生米（五香）"_s, u"12"_s, u"1"_s);
    // Keeps its own copy of the rows, so the label added later does not change what the opened
    // file is compared with.
    const QList<LabelRow> saved = m_w->labels().list().rows;
    const QString file = m_m->f->t.folder() + u"/labels.lst"_s;
    prompts().fileAnswers = {file};
    m_w->SpeedButton_Save->click();
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, Write_Label_File(saved));
    // The sum is 399 bytes: 3 * 95 = 285 for the three labels and 114 for the rest. The labels
    // count the same although their names differ in length, so a longer text must not make the
    // file longer.
    QCOMPARE(bytes.size(),
             4 * 2 + (4 + 2 + 12) + (4 + 7 + 12) + (4 + 8 + 12) + (4 + 13 + 12) + 4 * 2 + 3 * 95 + 4);
    // A fourth label makes the list differ from the file. If opening added to the list instead of
    // replacing it, seven rows would result.
    addLabels(u"1"_s, u"另一个"_s, u"1"_s, u"1"_s);
    // Saving has used up the first answer, so the path is queued again for opening.
    prompts().fileAnswers = {file};
    m_w->SpeedButton_Open->click();
    QCOMPARE(m_w->labels().list().rows, saved);
    QCOMPARE(m_w->currentRow(), 0);
    QCOMPARE(status0(), u"共计：3 项  "_s);
    QVERIFY(prompts().messages.isEmpty());
    // A cancelled dialog changes nothing.
    m_w->SpeedButton_Open->click();
    m_w->SpeedButton_Save->click();
    QCOMPARE(m_w->labels().list().rows, saved);
}

void BarcodesWindowTest::refusedFileKeepsTheList_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // A valid file with one label is the starting point, so a damaged copy differs from it in one
    // respect and the message can be traced to that.
    const QByteArray good = Write_Label_File({LabelList::makeRow(u"1"_s, u"茶"_s, 1)});
    // Changing the copy leaves good as it was; the cut file below is still made from the intact
    // bytes.
    QByteArray marker = good;
    marker[0] = 5;
    const QString refused = u"条码列表文件“bad.lst”无法打开："_s;
    QTest::newRow("wrong marker") << marker << refused + u"不是条码列表文件（开头的标记是5，应为1）。"_s;
    // The message names the number of bytes found, so the expected text is worked out from the
    // shortened size and follows if the format grows.
    QTest::newRow("cut end") << good.left(good.size() - 2)
                             << refused +
                                    u"文件不完整：只有%1字节，在中途中断了（可能复制或保存时中断了）。"_s.arg(
                                        good.size() - 2);
    QTest::newRow("empty file") << QByteArray() << refused + u"文件是空的。"_s;
}

void BarcodesWindowTest::refusedFileKeepsTheList() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(m_w = open());
    addLabels(u"6901"_s, u"可乐"_s, u"3"_s, u"2"_s);
    // The message names the file without its folder, so the name must be the bad.lst used in the
    // data rows.
    const QString file = m_m->f->t.folder() + u"/bad.lst"_s;
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out what is still buffered; otherwise the window could read a file shorter
    // than intended.
    f.close();
    prompts().fileAnswers = {file};
    m_w->SpeedButton_Open->click();
    QCOMPARE(prompts().messages, QStringList{message});
    QCOMPARE(rows(), u"6901/可乐/3 6901/可乐/3"_s);
}

void BarcodesWindowTest::sortEntriesAndCellEdits() {
    QVERIFY(m_w = open());
    // Barcodes 3, 1, 2 and names 丙, 乙, 甲 give different orders when sorted, so one menu entry
    // cannot pass for the other.
    m_w->labels().replaceRows({LabelList::makeRow(u"3"_s, u"丙"_s, 10),
                               LabelList::makeRow(u"1"_s, u"乙"_s, 9),
                               LabelList::makeRow(u"2"_s, u"甲"_s, 8)});
    auto* byBarcode = m_w->findChild<QAction*>(u"MenuItem_Sort__TIAO_MA"_s);
    auto* byName = m_w->findChild<QAction*>(u"MenuItem_Sort__PIN_MING"_s);
    QVERIFY(byBarcode && byName);
    byBarcode->trigger();
    QCOMPARE(rows(), u"1/乙/9 2/甲/8 3/丙/10"_s);
    // A sort by pinyin would put 甲 (jia) before 乙 (yi); the expected order has 乙 first, as the
    // bytes do.
    byName->trigger();  // UTF-8 bytes: 丙 E4B899, 乙 E4B999, 甲 E794B2
    QCOMPARE(rows(), u"3/丙/10 1/乙/9 2/甲/8"_s);
    // Cell edits only in edit mode; a price that is no number is refused with a message.
    QAbstractItemModel* grid = m_w->DBGrid_TIAO_MA->model();
    QVERIFY(!(grid->flags(grid->index(0, 3)) & Qt::ItemIsEditable));
    m_w->MenuItem_Edit_Mode->trigger();
    QVERIFY(m_w->MenuItem_Edit_Mode->isChecked());
    // The model itself refuses the value by returning false, so the old price stays.
    QVERIFY(!grid->setData(grid->index(0, 3), u"12元5"_s));
    QCOMPARE(prompts().messages, QStringList{u"零售价“12元5”不是有效的数字，请重新输入。"_s});
    // The status panel describes the current row, so the cursor must be on the edited row for its
    // new price to appear there.
    m_w->DBGrid_TIAO_MA->setCurrentIndex(grid->index(0, 3));
    QVERIFY(grid->setData(grid->index(0, 3), u"12"_s));
    QCOMPARE(m_w->StatusBar1_Panel1->text().right(5), u"12.00"_s);
    m_w->MenuItem_Edit_Mode->trigger();
    QVERIFY(!(grid->flags(grid->index(0, 3)) & Qt::ItemIsEditable));
}

// In the edit mode a scan typed into a price cell is no price: the price stays and nothing is
// said; a person's digits are the price. A barcode cell takes the scan.
void BarcodesWindowTest::scanIsNoPriceInACell() {
    QVERIFY(m_w = open());
    QVERIFY(Wait_Until_Active(m_w));
    m_w->labels().replaceRows({LabelList::makeRow(u"6901"_s, u"可乐"_s, 3)});
    m_w->MenuItem_Edit_Mode->trigger();
    QTableView* grid = m_w->DBGrid_TIAO_MA;
    grid->setCurrentIndex(grid->model()->index(0, 3));
    // The scan consists of digits and would make a valid price, so its content cannot give it
    // away; the pace of the keys is what differs from typing.
    Scan_Keys(grid, u"69012345"_s);
    QCOMPARE(rows(), u"6901/可乐/3"_s);
    QCOMPARE(prompts().messages, QStringList());
    // The line break at the end commits the cell. The change may arrive with a later event, which
    // is why the comparison after it retries.
    Type_At_Focus(u"12\n"_s, Person_Hold_Ms);
    QTRY_COMPARE(rows(), u"6901/可乐/12"_s);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    Scan_Keys(grid, u"6920202888883"_s);
    QTRY_COMPARE(rows(), u"6920202888883/可乐/12"_s);
    QCOMPARE(prompts().messages, QStringList());
}

// Typed by hand the barcode opens the list of items; Up and Down stay inside it, Enter takes
// the item into the inputs. A scanner's keys open nothing.
void BarcodesWindowTest::typeAheadKeepsUpAndDownInTheList() {
    QVERIFY(m_w = open());
    QVERIFY(Wait_Until_Active(m_w));
    m_w->SpeedButton_Add->click();
    QLineEdit* box = m_w->Edit_Tiao_Ma;
    QListWidget* list = m_w->ListBox_Barcodes;
    // The same text is typed twice and just the last argument differs: 10 stands for a scanner's
    // pace, 60 for a person's.
    Type_Keys(box, u"690"_s, 10);
    QVERIFY(!list->isVisible());
    // Starting from an empty box keeps the second run from turning into 690690, which fits no
    // item.
    box->clear();
    Type_Keys(box, u"690"_s, 60);
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->count(), 3);
    QVERIFY2(list->item(0)->text().contains(u"6901  可口可乐"_s), qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(0)->text().endsWith(u"3.00 >"_s), qPrintable(list->item(0)->text()));
    // Keys go to the input, not to the list: the input keeps the focus and moves the list's cursor
    // from there, as the focus check below confirms.
    const auto press = [box](Qt::Key key) { Press_Key(box, key); };
    press(Qt::Key_Down);
    QCOMPARE(list->currentRow(), 0);
    press(Qt::Key_Up);
    QCOMPARE(list->currentRow(), 0);
    // From row 0, four presses in a list of three must stop at row 2 and neither wrap round nor
    // leave the list.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(list->isVisible());
    ShellFixture::screenshot(m_w, u"barcodes_type_ahead"_s);
    // The last item has neither name nor price: empty name, 0.00.
    press(Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(box->text(), u"6903"_s);
    QCOMPARE(m_w->Edit_Pin_Ming->text(), QString());
    QCOMPARE(m_w->Edit_Ling_Shou_Jia->text(), u"0.00"_s);
    // Barcode, name and price are filled in, so the quantity is the next thing to type.
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Da_Yin_Shu_Liang);
    // Chosen with the mouse.
    box->setFocus();
    box->clear();
    Type_Keys(box, u"6902"_s, 60);
    QTRY_VERIFY(list->isVisible());
    list->setCurrentRow(0);
    // The signal is sent directly in place of a mouse click, after setting the current row as a
    // real click would.
    emit list->itemClicked(list->item(0));
    QCOMPARE(m_w->Edit_Pin_Ming->text(), u"雪碧"_s);
    QCOMPARE(m_w->Edit_Ling_Shou_Jia->text(), u"2.50"_s);
    QVERIFY(!list->isVisible());
    // Taking an item fills the inputs; a label is added to the list by a save and not before.
    QCOMPARE(m_w->labels().rowCount(), 0);
}

void BarcodesWindowTest::pickerFillsTheInputs() {
    QVERIFY(m_w = open());
    QVERIFY(Wait_Until_Active(m_w));
    m_w->SpeedButton_Add->click();
    // The picker must leave this quantity alone, and afterwards it should be selected so that
    // typing replaces it.
    m_w->Edit_Da_Yin_Shu_Liang->setText(u"4"_s);
    // The handler has to be in place before the click, because the dialog is modal and the code
    // after the click continues when it has closed. A failed QVERIFY inside leaves just the
    // lambda, so the test checks *picked as well.
    auto picked = onNextModal([](QDialog* d) {
        auto* picker = qobject_cast<Tform_select_item*>(d);
        QVERIFY(picker);
        picker->Edit_Search_Text->setText(u"6902"_s);
        picker->BitBtn_Search->click();
        picker->grid->selectRow(0);
        picker->BitBtn_OK->click();
    });
    m_w->BitBtn_Select_Item->click();
    QVERIFY(*picked);
    QCOMPARE(m_w->Edit_Tiao_Ma->text(), u"6902"_s);
    QCOMPARE(m_w->Edit_Pin_Ming->text(), u"雪碧"_s);
    QCOMPARE(m_w->Edit_Ling_Shou_Jia->text(), u"2.50"_s);
    QCOMPARE(m_w->focusWidget(), m_w->Edit_Da_Yin_Shu_Liang);
    QCOMPARE(m_w->Edit_Da_Yin_Shu_Liang->selectedText(), u"4"_s);
    QVERIFY(!m_w->ListBox_Barcodes->isVisible());
    QCOMPARE(m_w->labels().rowCount(), 0);
}

// The three layouts on the print button's menu; a missing template is only named, an
// existing one is shown in the preview over the list.
void BarcodesWindowTest::printing() {
    QVERIFY(m_w = open());
    // 30 labels are more than the 24 of one sheet in the first layout, so the preview must have
    // two pages, with 24 and 6 labels.
    addLabels(u"6901"_s, u"可口可乐"_s, u"3"_s, u"30"_s);
    const QList<QAction*> entries = m_w->PopupMenu_Print_Barcodes->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->objectName(), u"MenuItem_Barcode_3_8"_s);
    QCOMPARE(entries.at(0)->text(), u"A4-3列*8行=24个 (最长可打印13位条码)"_s);
    QCOMPARE(entries.at(1)->text(), u"A4-5列*13行=65个 (最长可打印9位条码)"_s);
    QCOMPARE(entries.at(2)->text(), u"A4-5列*9行=45个(最长可打印9位条码)"_s);
    int pages = 0;
    auto shown = Run_On_Modal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* d) {
        // The preview may lay out its pages after it is shown, so the count is read once it is
        // above 0. Rejecting the dialog then lets the trigger() call return.
        QTRY_VERIFY(d->findChild<QPrintPreviewWidget*>()->pageCount() > 0);
        pages = d->findChild<QPrintPreviewWidget*>()->pageCount();
        d->reject();
    });
    entries.at(0)->trigger();
    QVERIFY(*shown);
    QCOMPARE(pages, 2);  // 30 labels, 24 a sheet
    // remove() fails for a file that does not exist, so this also proves that all three templates
    // were there before they are missed on purpose.
    for (const char* file : {"code128b.lrf", "code128b_5_13.lrf", "code128b_5_9.lrf"})
        QVERIFY(QFile::remove(m_m->f->context.paths().path(u"reports/"_s + QLatin1String(file))));
    for (QAction* entry : entries)
        entry->trigger();
    QCOMPARE(prompts().messages,
             (QStringList{u"找不到报表文件code128b.lrf。"_s, u"找不到报表文件code128b_5_13.lrf。"_s,
                          u"找不到报表文件code128b_5_9.lrf。"_s}));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_w->labels().rowCount(), 30);
}

// Every key of the window, pressed once in the main window, acts once.
void BarcodesWindowTest::keysActOnce() {
    // Built on the fixture's context and local to the test, so the main window is destroyed before
    // cleanup() releases the fixture.
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    main.openers().Open_Barcodes_Window();
    m_w = m_m->found<Tform_barcodes>(u"form_barcodes"_s);
    QVERIFY(m_w);
    QVERIFY(Wait_Until_Active(&main));
    // Sends an Alt key to whatever has the focus. After a popup or page change nothing may have
    // it, so the helper waits for the main window and falls back on the grid.
    const auto alt = [&](Qt::Key key) {
        if (!QApplication::focusWidget())
            QVERIFY(Wait_Until_Active(&main));
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_w->DBGrid_TIAO_MA;
        Press_Key(focus, key, Qt::AltModifier);  // returns once the mnemonic's button has clicked
    };
    const auto key = [](Qt::Key k) { Press_Key(QApplication::focusWidget(), k); };
    m_w->DBGrid_TIAO_MA->setFocus();
    alt(Qt::Key_A);
    QCOMPARE(page(), m_w->TabSheet_Add);
    // The main window's menu entry carries the caption of the label window and changes with its
    // page.
    QCOMPARE(main.menuItem(u"MenuItem_Barcode_Window"_s)->text(), u"添加条码"_s);
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Tiao_Ma);
    Type_Keys(m_w->Edit_Tiao_Ma, u"6901"_s);
    // Enter moves on through the inputs, Up goes back; Enter in the quantity goes to the save.
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Pin_Ming);
    m_w->Edit_Pin_Ming->insert(u"可乐"_s);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Ling_Shou_Jia);
    // Typed keys pass through the input's own filter, whereas setText() puts a text in unchecked.
    // That is why the letters are tested with keys here.
    Type_Keys(m_w->Edit_Ling_Shou_Jia, u"3a.5"_s);  // the letter is dropped
    QCOMPARE(m_w->Edit_Ling_Shou_Jia->text(), u"3.5"_s);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Da_Yin_Shu_Liang);
    Type_Keys(m_w->Edit_Da_Yin_Shu_Liang, u"2x"_s);
    QCOMPARE(m_w->Edit_Da_Yin_Shu_Liang->text(), u"2"_s);
    // Up returns to the price; Down then leads forward to the quantity again, from where Enter
    // reaches the save button.
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Ling_Shou_Jia);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_w->BitBtn_Save);
    // Insert saves and stays for the next label, End saves and returns to the list.
    key(Qt::Key_Insert);
    QCOMPARE(m_w->labels().rowCount(), 2);
    QCOMPARE(page(), m_w->TabSheet_Add);
    QCOMPARE(QApplication::focusWidget(), m_w->Edit_Tiao_Ma);
    Type_Keys(m_w->Edit_Tiao_Ma, u"6902"_s);
    m_w->Edit_Pin_Ming->setText(u"雪碧"_s);
    m_w->Edit_Ling_Shou_Jia->setText(u"2.5"_s);
    m_w->Edit_Da_Yin_Shu_Liang->setText(u"1"_s);
    key(Qt::Key_End);
    QCOMPARE(m_w->labels().rowCount(), 3);
    QCOMPARE(page(), m_w->TabSheet_List);
    // Esc on the edit page cancels, once: the window stays.
    alt(Qt::Key_E);
    QCOMPARE(page(), m_w->TabSheet_Add);
    key(Qt::Key_Escape);
    QCOMPARE(page(), m_w->TabSheet_List);
    QVERIFY(m_w->isVisible());
    // The list's commands, each asking once.
    m_w->DBGrid_TIAO_MA->setFocus();
    // Neither this question nor the one for emptying the list has an answer queued, so both count
    // as No and the three rows are still there for the file keys.
    key(Qt::Key_Delete);
    QCOMPARE(prompts().questions, QStringList{u"删除记录 ？"_s});
    alt(Qt::Key_M);
    QCOMPARE(prompts().questions.size(), 2);
    alt(Qt::Key_S);
    QCOMPARE(prompts().inputs, QStringList{u"请输入查询关键词："_s});
    const QString file = m_m->f->t.folder() + u"/keys.lst"_s;
    prompts().fileAnswers = {file};
    alt(Qt::Key_T);
    QVERIFY(QFile::exists(file));
    // Two answers for one key press: exactly one must be left, which shows that the file dialog
    // opened once. The single answer for saving could not show that.
    prompts().fileAnswers = {file, file};
    alt(Qt::Key_O);
    QCOMPARE(prompts().fileAnswers.size(), 1);
    QCOMPARE(m_w->labels().rowCount(), 3);
    alt(Qt::Key_P);
    // The menu opens without blocking the test, so its appearance is waited for, and it is closed
    // before the next key, which it would otherwise receive.
    QTRY_VERIFY(m_w->PopupMenu_Print_Barcodes->isVisible());
    m_w->PopupMenu_Print_Barcodes->close();
    alt(Qt::Key_A);
    alt(Qt::Key_L);
    QCOMPARE(page(), m_w->TabSheet_List);
    QVERIFY(prompts().messages.isEmpty());
    // Esc on the list closes the window.
    QPointer<Tform_barcodes> w = m_w;
    m_w->DBGrid_TIAO_MA->setFocus();
    key(Qt::Key_Escape);
    QTRY_VERIFY(!w);
    m_w = nullptr;
}

// The control's object name serves as both the row's name and its value, so a failure names the
// control at once.
void BarcodesWindowTest::editPageKeysPressTheirButtonOnce_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"Edit_Tiao_Ma", "Edit_Pin_Ming", "Edit_Ling_Shou_Jia",
                                "Edit_Da_Yin_Shu_Liang", "BitBtn_Select_Item"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// On the edit page End, Insert and Esc press their button once from each control.
void BarcodesWindowTest::editPageKeysPressTheirButtonOnce() {
    QFETCH(QString, control);
    QVERIFY(m_w = open());
    m_w->SpeedButton_Add->click();
    QWidget* input = m_m->child<QWidget>(control);
    const std::pair<Qt::Key, QPushButton*> buttons[] = {{Qt::Key_End, m_w->BitBtn_Save},
                                                        {Qt::Key_Insert, m_w->BitBtn_Save_New},
                                                        {Qt::Key_Escape, m_w->BitBtn_Close1}};
    // Each key must give one click on its own button, whichever control has the focus; the
    // button's name is printed if the count is wrong.
    for (const auto& [key, button] : buttons)
        QVERIFY2(Clicks_Of(button, input, key) == 1, qPrintable(button->objectName()));
    // An executed save with empty inputs would have brought a message and an executed cancel would
    // have returned to the list. Neither happened, so the clicks are counted without running their
    // actions, and the three keys can be tried in a row.
    QCOMPARE(page(), m_w->TabSheet_Add);
    QCOMPARE(prompts().messages, QStringList());
}

void BarcodesWindowTest::screenshots() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    // Looks the window up instead of using m_w, which this test leaves null. Rows are added if the
    // list is empty, so calling it again does not replace what is there.
    const auto fill = [this] {
        auto* w = qobject_cast<Tform_barcodes*>(m_m->f->context.windows().find(u"form_barcodes"_s));
        if (w && w->labels().rowCount() == 0)
            w->labels().replaceRows({LabelList::makeRow(u"6901234567890"_s, u"可口可乐 500ml"_s, 3),
                                     LabelList::makeRow(u"6901234567890"_s, u"可口可乐 500ml"_s, 3),
                                     LabelList::makeRow(u"6920000000001"_s, u"乐事薯片 原味 75克"_s, 7.5)});
    };
    // Besides the step that opens and fills the window, it gets the button that leads to the edit
    // page and the one that leads back. The returned list must be empty; its entries become the
    // failure text.
    const QStringList outside = shootPages(
        main, m_m->f->context, u"form_barcodes"_s,
        [&] {
            main.openers().Open_Barcodes_Window();
            fill();
        },
        u"SpeedButton_Add"_s, u"BitBtn_Close1"_s, u"barcodes"_s);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
}

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is declared
// in a .cpp file, so its generated .moc has to be included after it.
QTEST_MAIN(BarcodesWindowTest)
#include "barcodes_window_test.moc"
