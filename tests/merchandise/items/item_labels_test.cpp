/*
 * Checks barcode label printing from the items window and the printed item list. Items are
 * inserted by SQL, mostly before the window opens, since an open window shows later ones only
 * after a show-all. Menu entries are triggered by object name, the count prompt is answered from a
 * prepared queue, and the print preview is caught and closed by a handler set up beforehand. The
 * later tests skip the preview and read the text or the barcodes of the printed output instead.
 */
#include "core/lists/TableQuery.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/items/Tform_items.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/LabelSheetPrinting.h"

#include <QAction>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Barcode labels of the item list's current item and the printout of the listed items.
class ItemLabelsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menusNameTheLayouts();
    void labelCount_data();
    void labelCount();
    void emptyListAndMissingTemplates();
    void itemWithoutNameOrPriceGetsLabels();
    void printoutOfTheFoundItems();

private:
    Tform_items* open() {
        m_m->openers().Open_Items_Window();
        return m_m->found<Tform_items>(u"form_items"_s);
    }
    // Name and price are variants so that a test can store NULL. Purchase price 2, stock 24 and
    // sold quantity 3 are fixed, and the printout test looks for the last two as 24.00 and 3.00.
    void addItem(int id, const QString& barcode, const QVariant& name, const QVariant& price) {
        m_m->exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, LING_SHOU_JIA, JIN_JIA, "
            u"KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG) VALUES (?, ?, ?, '饮料', ?, 2, 24, 3)"_s,
            {id, barcode, name, price});
    }
    QAction* action(const QString& name) { return m_w->findChild<QAction*>(name); }

    std::unique_ptr<MerchandiseFixture> m_m;
    // Not owned: the window belongs to the fixture's application, so the pointer is cleared for
    // every test along with a new fixture.
    Tform_items* m_w = nullptr;
};

void ItemLabelsTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    m_w = nullptr;
}

void ItemLabelsTest::cleanup() {
    m_m.reset();
}

// The grid's "打印条码" names the three layouts; each entry clicks the print entry of its layout.
void ItemLabelsTest::menusNameTheLayouts() {
    addItem(1, u"6901"_s, u"可乐"_s, 3);
    // The assignment is meant: it keeps the window for action() and fails the test if none was
    // found.
    QVERIFY(m_w = open());
    QMenu* submenu = m_w->menuItem(u"MenuItem_Print_Barcode"_s)->menu();
    QVERIFY(submenu);
    QCOMPARE(m_w->menuItem(u"MenuItem_Print_Barcode"_s)->text(), u"打印条码"_s);
    QStringList names, captions;
    for (QAction* a : submenu->actions()) {
        names << a->objectName();
        captions << a->text();
    }
    QCOMPARE(names, (QStringList{u"MenuItem_Barcodes_3_8"_s, u"MenuItem_Barcodes_5_13"_s,
                                 u"MenuItem_Barcodes_5_9"_s}));
    QCOMPARE(captions, (QStringList{u"A4-3列*8行=24个 (最长可打印13位条码)"_s,
                                    u"A4-5列*13行=65个 (最长可打印9位条码)"_s,
                                    u"A4-5列*9行=45个(最长可打印9位条码)"_s}));
    int clicked = 0;
    // Two names one letter apart: MenuItem_Barcode_5_9 is the print entry being watched,
    // MenuItem_Barcodes_5_9 the grid entry triggered below.
    connect(action(u"MenuItem_Barcode_5_9"_s), &QAction::triggered, this, [&clicked] { ++clicked; });
    action(u"MenuItem_Barcodes_5_9"_s)->trigger();  // the count is asked and cancelled
    QCOMPARE(clicked, 1);
    QCOMPARE(m_m->prompts().inputs, QStringList{u"请输入要打印的条码数量："_s});
    QCOMPARE(m_m->prompts().inputsNumber, QList<bool>{true});  // a box no scan answers
    QCOMPARE(m_w->toolButton(u"SpeedButton_Print"_s)->text(), u"打印报表(&R)"_s);
}

void ItemLabelsTest::labelCount_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("pages");
    // Pages are the count divided by the labels on a sheet, rounded up: 25 / 24 gives 2, 65 / 65
    // gives 1, 46 / 45 gives 2.
    QTest::newRow("25 on 24 a sheet") << u"25"_s << u"MenuItem_Barcode_3_8"_s << 2;
    QTest::newRow("65 on 65 a sheet") << u"65"_s << u"MenuItem_Barcode_5_13"_s << 1;
    QTest::newRow("46 on 45 a sheet") << u" 46 "_s << u"MenuItem_Barcode_5_9"_s << 2;
    QTest::newRow("letters count as one") << u"abc"_s << u"MenuItem_Barcode_3_8"_s << 1;
    // A null answer makes the test queue nothing, which the prompt takes as a cancel.
    QTest::newRow("cancelled") << QString() << u"MenuItem_Barcode_3_8"_s << 0;
}

// The count asked becomes that many labels of the current item in the preview; a second
// print starts from no labels again.
void ItemLabelsTest::labelCount() {
    QFETCH(QString, answer);
    QFETCH(QString, entry);
    QFETCH(int, pages);
    addItem(1, u"6901"_s, u"可乐"_s, 3);
    QVERIFY(m_w = open());
    // The second round would show labels left over from the first: 65 kept and 65 added would fill
    // two sheets instead of one.
    for (int round = 0; round < 2; ++round) {
        if (answer.isNull()) {
            action(entry)->trigger();
            // After a cancelled count the trigger returns with no preview open.
            QVERIFY(!QApplication::activeModalWidget());
            continue;
        }
        m_m->prompts().inputAnswers = {answer};
        int shownPages = 0;
        // Set up before the trigger, because the preview is modal and the trigger returns only
        // once the handler has rejected it.
        auto shown = Run_On_Modal<QPrintPreviewDialog>([&shownPages](QPrintPreviewDialog* d) {
            // The preview may lay out its pages after it appears, so the page count is waited for.
            QTRY_VERIFY(d->findChild<QPrintPreviewWidget*>()->pageCount() > 0);
            shownPages = d->findChild<QPrintPreviewWidget*>()->pageCount();
            d->reject();
        });
        action(entry)->trigger();
        QVERIFY(*shown);
        QCOMPARE(shownPages, pages);
    }
    // The count is asked once in each round, cancelled or not.
    QCOMPARE(m_m->prompts().inputs, QStringList(2, u"请输入要打印的条码数量："_s));
    QVERIFY(m_m->prompts().messages.isEmpty());
    const QList<LabelRow> three = m_w->currentItemLabels(3);
    QCOMPARE(three.size(), 3);
    // The last of the three rows is compared, so the copies after the first carry the item's data
    // too.
    QCOMPARE(three.at(2), LabelList::makeRow(u"6901"_s, u"可乐"_s, 3.0));
}

void ItemLabelsTest::emptyListAndMissingTemplates() {
    QVERIFY(m_w = open());
    m_m->prompts().inputAnswers = {u"2"_s};
    action(u"MenuItem_Barcodes_3_8"_s)->trigger();
    QCOMPARE(m_m->prompts().messages, QStringList{u"请添加要打印的条码。"_s});
    // With no current item the refusal comes before the count is asked, so the queued answer stays
    // unused.
    QVERIFY(m_m->prompts().inputs.isEmpty());
    addItem(1, u"6901"_s, u"可乐"_s, 3);
    // The item was added behind the open window; show-all reads it into the list.
    m_w->toolButton(u"SpeedButton_All"_s)->click();
    for (const LabelSheet& s : Label_Sheets())
        QVERIFY(QFile::remove(m_m->f->context.paths().path(u"reports/"_s + s.itemTemplate)));
    QVERIFY(QFile::remove(m_m->f->context.paths().path(u"reports/product.lrf"_s)));
    // One answer for each of the three sheets, since the count is asked before the missing
    // template is reported.
    m_m->prompts().inputAnswers = {u"2"_s, u"2"_s, u"2"_s};
    for (const LabelSheet& s : Label_Sheets())
        action(s.itemMenuItem)->trigger();
    m_m->click(u"SpeedButton_Print"_s);
    // One message from the empty list, three from the label sheets in the order of Label_Sheets(),
    // and the last from the list printout, which asks for no count.
    QCOMPARE(m_m->prompts().messages,
             (QStringList{u"请添加要打印的条码。"_s, u"找不到报表文件barcode_code128b.lrf。"_s,
                          u"找不到报表文件barcode_code128b_5_13.lrf。"_s,
                          u"找不到报表文件barcode_code128b_5_9.lrf。"_s, u"找不到报表文件product.lrf。"_s}));
    QCOMPARE(m_m->prompts().inputs.size(), 3);
    QVERIFY(!QApplication::activeModalWidget());
}

// An item stored without name and price still gets its labels: empty name, 0.00, its barcode.
void ItemLabelsTest::itemWithoutNameOrPriceGetsLabels() {
    addItem(1, u"6901234567892"_s, QVariant(), QVariant());
    QVERIFY(m_w = open());
    // currentItemLabels() works on the list's current row, so the item is made current first.
    QVERIFY(m_w->list().locate(u"ID"_s, 1));
    LabelListModel labels;
    labels.replaceRows(m_w->currentItemLabels(2));
    QCOMPARE(labels.list().rows.first(), LabelList::makeRow(u"6901234567892"_s, QString(), 0.0));
    Report report;
    QVERIFY(Prepare_Label_Sheet(report, m_m->f->context.paths(), m_m->prompts(), u"barcode_code128b.lrf"_s,
                                labels.dataset()));
    const QString pdf = m_m->f->t.folder() + u"/item.pdf"_s;
    QString error;
    QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
    QStringList codes = PdfTools::decodedBarcodes(pdf, m_m->f->t.folder());
    // Two labels carry the same barcode; the repeats are dropped so that only the value is
    // compared. The price text below is counted instead and must come twice.
    codes.removeDuplicates();
    QCOMPARE(codes, QStringList{u"6901234567892"_s});
    QCOMPARE(PdfTools::squeezed(PdfTools::pdfText(pdf)).count(u"零售价:0.00"_s), 2);
}

// The printout names its columns and lists exactly the rows shown, here a find's result.
void ItemLabelsTest::printoutOfTheFoundItems() {
    addItem(1, u"6901"_s, u"可口可乐"_s, 3);
    addItem(2, u"6902"_s, u"雪碧"_s, 2.5);
    QVERIFY(m_w = open());
    // The find is by barcode and narrows the list to the second item before printing.
    m_m->prompts().inputAnswers = {u"6902"_s};
    m_m->click(u"SpeedButton_Locate"_s);
    QCOMPARE(m_w->list().count(), 1);
    const QString text = m_m->printedList(m_w);
    for (const QString& expected : {u"商品资料表"_s, u"时间:"_s, u"类别"_s, u"条码"_s, u"商品名称"_s,
                                    u"成本价"_s, u"零售价"_s, u"销售数量"_s, u"库存数量"_s, u"6902"_s,
                                    u"雪碧"_s, u"2.50"_s, u"24.00"_s, u"3.00"_s, u"第1页共1页"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    // The first item is stored but not listed, so its name must be missing from the page.
    QVERIFY(!text.contains(u"可口可乐"_s));
}

QTEST_MAIN(ItemLabelsTest)
#include "item_labels_test.moc"
