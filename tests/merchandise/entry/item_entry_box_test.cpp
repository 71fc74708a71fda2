/*
 * Tests the item entry box at two levels: ItemEntryBox as a widget fed with keys, and
 * Find_Entry_Items, which turns an entered text into items. The two meet in the "@-" form:
 * choosing a list entry emits "@-12", and the lookup reads that text as the id 12. init() stores
 * one item that the tests share, and box() builds a fresh host with an edit and a list for the
 * settings under test.
 */
#include "core/windows/ShellFixture.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/entry/ItemEntryLookup.h"
#include "support/WindowKeys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// The item entry box with the settings of its three windows: the figure each list shows,
// Smart_Hints, the command characters and the key1.txt tooltip.
class ItemEntryBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_f.reset(); }
    void figures_data();
    void figures();
    void labelListSettings();
    void keyFileTooltip();
    void lookup_data();
    void lookup();

private:
    // Replaces m_host, which deletes the edit and list of the box made before, so an earlier
    // ItemEntryBox must not be used after a second call. The list is left out of the layout, which
    // places the edit alone.
    ItemEntryBox* box(ItemEntrySettings settings) {
        m_host = std::make_unique<QWidget>();
        m_host->resize(600, 400);
        auto* edit = new QLineEdit(m_host.get());
        auto* list = new QListWidget(m_host.get());
        auto* l = new QVBoxLayout(m_host.get());
        l->addWidget(edit);
        l->addStretch();
        m_host->show();
        edit->setFocus();
        return new ItemEntryBox(m_f->context, edit, list, std::move(settings));
    }

    std::unique_ptr<ShellFixture> m_f;
    std::unique_ptr<QWidget> m_host;
};

void ItemEntryBoxTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    // The three figures differ (3.5, 9.9 and -2), so the number in a list entry tells which column
    // it came from. The stock is negative to show that the sign is kept.
    m_f->context.db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, GUI_GE, JIN_JIA, LING_SHOU_JIA, "
        "KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (12, 'A-12', '毛巾', '大号', 3.5, 9.9, -2, 1)"_s);
}

void ItemEntryBoxTest::figures_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("entry");
    QTest::newRow("purchase price") << u"JIN_JIA"_s << u"  12 < A-12  毛巾  大号  3.50 >"_s;
    QTest::newRow("stock") << u"KU_CUN_SHU_LIANG"_s << u"  12 < A-12  毛巾  大号  -2.00 >"_s;
    QTest::newRow("retail price") << u"LING_SHOU_JIA"_s << u"  12 < A-12  毛巾  大号  9.90 >"_s;
}

void ItemEntryBoxTest::figures() {
    QFETCH(QString, column);
    QFETCH(QString, entry);
    ItemEntrySettings s;
    // The chosen column supplies the last figure of the entry, written with two decimals: JIN_JIA
    // holds 3.5 and shows as 3.50.
    s.valueColumn = column;
    ItemEntryBox* b = box(s);
    // Lower-case a-1 is the start of the barcode A-12, so the list has to match without regard to
    // case.
    Type_Keys(b->box(), u"a-1"_s, 50);
    QVERIFY(b->list()->isVisible());
    QCOMPARE(b->list()->count(), 1);
    QCOMPARE(b->list()->item(0)->text(), entry);
    QSignalSpy chosen(b, &ItemEntryBox::entryChosen);
    QVERIFY(!b->listKey(Qt::Key_Return));  // nothing selected: Enter is the window's
    // Down selects the first entry, after which Enter belongs to the list: it emits the entry's id
    // once and hides the list.
    QVERIFY(b->listKey(Qt::Key_Down));
    QVERIFY(b->listKey(Qt::Key_Return));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), u"@-12"_s);
    QVERIFY(!b->list()->isVisible());
}

void ItemEntryBoxTest::labelListSettings() {
    // Switched off for both boxes below, so the difference between them comes from their settings
    // alone. The fixture is rebuilt for the next test, so the change does not carry over.
    m_f->context.settings().Smart_Hints = false;
    ItemEntrySettings s;
    s.valueColumn = u"LING_SHOU_JIA"_s;
    s.followsSmartHints = false;
    s.emptiesCommandCharacters = false;
    ItemEntryBox* b = box(s);
    Type_Keys(b->box(), u"*"_s, 10);
    QCOMPARE(b->box()->text(), u"*"_s);
    // The "*" was kept, so it has to go before the next text, or the box would search for "*a-".
    b->box()->clear();
    Type_Keys(b->box(), u"a-"_s, 50);
    QVERIFY(b->list()->isVisible());
    // The purchase settings follow Smart_Hints and drop a lone command character.
    ItemEntryBox* p = box(ItemEntrySettings{});
    Type_Keys(p->box(), u"*"_s, 10);
    QVERIFY(p->box()->text().isEmpty());
    Type_Keys(p->box(), u"a-"_s, 50);
    QVERIFY(!p->list()->isVisible());
}

void ItemEntryBoxTest::keyFileTooltip() {
    QFile file(m_f->context.paths().path(u"key1.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"F1 条码\nF2 单号"_s.toUtf8());
    // Closing writes out the buffered text, so the file is complete before the box reads it.
    file.close();
    ItemEntryBox* b = box(ItemEntrySettings{});
    // box() sets the focus before the ItemEntryBox exists, so the event is sent by hand here
    // rather than left to window activation.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(b->box(), &in);
    QCOMPARE(b->box()->toolTip(), u"F1 条码\nF2 单号"_s);
}

void ItemEntryBoxTest::lookup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("byId");
    QTest::newRow("id") << u"@-12"_s << 1 << true;
    // An id that matches no item still counts as an id and finds nothing, whereas "@-1a" is no
    // number and is looked up as plain text.
    QTest::newRow("id of nothing") << u"@-13"_s << 0 << true;
    QTest::newRow("not a number: a barcode") << u"@-1a"_s << 0 << false;
    QTest::newRow("barcode in any case") << u"a-12"_s << 1 << false;
    QTest::newRow("whole name") << u"毛巾"_s << 1 << false;
    // The lookup needs the whole name, unlike the list, which already offers the item for the
    // start of its barcode.
    QTest::newRow("part of a name") << u"毛"_s << 0 << false;
}

void ItemEntryBoxTest::lookup() {
    QFETCH(QString, text);
    QFETCH(int, found);
    QFETCH(bool, byId);
    // Calls the lookup directly on the catalogue, with no widget involved, so a failure here lies
    // outside the key handling.
    const EntryItems items = Find_Entry_Items(ItemCatalog(m_f->context.db()), text);
    QCOMPARE(items.items.size(), found);
    QCOMPARE(items.byId, byId);
}

QTEST_MAIN(ItemEntryBoxTest)
#include "item_entry_box_test.moc"
