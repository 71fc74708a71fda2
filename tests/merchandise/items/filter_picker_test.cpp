/*
 * Opens the filter picker through the fixture's window openers and checks what it lists and how
 * its picks act on a members list. init() fills the level text, six members and four items before
 * that list is built, because the list reads its rows in its constructor. openPicker() arms a step
 * that runs inside the modal picker, and the step ends by closing it. Picks reach the list through
 * showAll() and setExactFilter(), so the tests judge them by the cards left and by the show-all
 * counter.
 */
#include "core/lists/ExactFilterTarget.h"
#include "core/lists/TableQuery.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/items/FilterKinds.h"
#include "merchandise/items/Tform_filter.h"
#include "support/WindowKeys.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A members list as the members window keeps it: show-all reopens the plain statement, the
// exact filter narrows the rows read.
class MembersList : public QWidget, public ExactFilterTarget {
public:
    explicit MembersList(Database& db) : list(db, QStringLiteral("HUI_YUAN_BIAO")) {
        setObjectName(QStringLiteral("form_members"));
        // The ID sort returns the members in the order init() inserted them, which the expected
        // card lists rely on.
        list.setSortField(QStringLiteral("ID"), true);
        list.open();
    }
    void showAll() override {
        // Counted so that a test can tell how often the picker asked for the whole list, even when
        // a filter follows at once.
        ++shownAll;
        // The filter goes first and the statement is put back before open(), so the reopened list
        // is the whole table again.
        list.clearFilter();
        list.setSql(list.defaultSql());
        list.open();
    }
    void setExactFilter(const QString& column, const QString& value) override {
        list.setExactFilter(column, value);
    }
    QStringList cards() const {
        QStringList c;
        for (int r = 0; r < list.rowCount(); ++r)
            c << list.value(r, list.fieldIndex(QStringLiteral("KA_HAO"))).toString();
        return c;
    }

    TableQuery list;
    int shownAll = 0;
};

}  // namespace

// The filter picker over the members' levels, on a members list that stands in for the
// members window; the items window's category filter is in the items window's test.
class FilterPickerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entriesOfEachKind_data();
    void entriesOfEachKind();
    void pickingFilters_data();
    void pickingFilters();
    void cancelAndEscShowAll_data();
    void cancelAndEscShowAll();
    void unknownKindListsNothing();

private:
    // Opens the picker as the opener does and runs `step` inside it.
    void openPicker(const QString& kind, const std::function<void(Tform_filter*)>& step) {
        // The step must be armed before the opener is called, since the flag is checked as soon as
        // Open_Filter_Window returns.
        const auto ran = onNextModal([step](QDialog* d) { step(qobject_cast<Tform_filter*>(d)); });
        m_m->openers().Open_Filter_Window(kind);
        QVERIFY(*ran);
    }
    static QStringList entries(const Tform_filter* f) {
        QStringList e;
        for (int i = 0; i < f->ListBox1->count(); ++i)
            e << f->ListBox1->item(i)->text();
        return e;
    }

    std::unique_ptr<MerchandiseFixture> m_m;
    std::unique_ptr<MembersList> m_members;
};

void FilterPickerTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    // The level text holds a blank line and an entry with blanks around it, both of which the
    // picker must show as they are. LEI_BIE is NULL, which gives the empty category list.
    m_m->exec(u"UPDATE SHU_XING_BIAO SET LEI_XING=?, LEI_BIE=?"_s,
              {u"金卡\r\nO'Neil卡\r\n\r\n 银卡 \r\n"_s, QVariant()});
    // Cards 8001 to 8006 in this order. 8003 and 8004 have no level text, and 8005 and 8006 differ
    // only in the blanks around the same word.
    const QVariantList levels = {u"金卡"_s, u"O'Neil卡"_s, QString(), QVariant(), u" 银卡 "_s, u"银卡"_s};
    for (int i = 0; i < levels.size(); ++i)
        m_m->exec(u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, LEI_XING) VALUES (?, ?, ?)"_s,
                  {i + 1, u"800%1"_s.arg(i + 1), levels.at(i)});
    // One name comes twice and one is a blank, so four items leave two suppliers to list.
    for (const char* supplier : {"乙公司", " ", "甲公司", "乙公司"})
        m_m->exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, GONG_YING_SHANG) VALUES (GEN_ID(S_SHANG_PIN_BIAO_ID, "
            u"1), "
            u"'1', ?)"_s,
            {QString::fromUtf8(supplier)});
    m_members = std::make_unique<MembersList>(m_m->db());
    m_members->show();
}

void FilterPickerTest::cleanup() {
    // The list works on the fixture's database, so it goes before the fixture.
    m_members.reset();
    m_m.reset();
}

void FilterPickerTest::entriesOfEachKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("levels as stored, blanks kept")
        << u"leixing"_s << u"按类型浏览"_s
        << QStringList{u"所有类型"_s, u"金卡"_s, u"O'Neil卡"_s, QString(), u" 银卡 "_s, QString()};
    QTest::newRow("an empty list: the first and the blank entry")
        << u"leibie"_s << u"按类别浏览"_s << QStringList{u"所有类别"_s, QString()};
    // The kind is passed with blanks around it and must still be recognised.
    QTest::newRow("suppliers of the items, not blank, by name")
        << u" gongyingshang "_s << u"按供应商浏览"_s
        << QStringList{u"所有供应商"_s, u"乙公司"_s, u"甲公司"_s, QString()};
}

void FilterPickerTest::entriesOfEachKind() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    QStringList got;
    QString title;
    openPicker(kind, [&](Tform_filter* f) {
        // Entries and title are copied before OK closes the picker, as the compares run after it
        // is gone.
        got = entries(f);
        title = f->windowTitle();
        f->BitBtn_OK->click();
    });
    QCOMPARE(title, caption);
    // The suppliers' order follows the database's collation of the names.
    if (kind.trimmed() == u"gongyingshang")
        std::sort(got.begin() + 1, got.end() - 1);
    QCOMPARE(got.mid(0, 1), shown.mid(0, 1));
    // Sets ignore order but also drop repeats: the levels have six entries and only five different
    // ones, as the blank comes twice. The size check below covers that.
    QCOMPARE(QSet<QString>(got.cbegin(), got.cend()), QSet<QString>(shown.cbegin(), shown.cend()));
    QCOMPARE(got.size(), shown.size());
    QCOMPARE(got.last(), QString());
}

void FilterPickerTest::pickingFilters_data() {
    // Picks are row numbers in the picker: 0 is the show-all entry, 1 to 4 are the stored level
    // lines and 5 is the closing blank entry.
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("one level") << QList<int>{1} << QStringList{u"8001"_s};
    QTest::newRow("a level holding a quote") << QList<int>{2} << QStringList{u"8002"_s};
    // Row 4 keeps its blanks, so it finds 8005 and not 8006.
    QTest::newRow("blanks count") << QList<int>{4} << QStringList{u"8005"_s};
    QTest::newRow("the blank entry: empty and NULL") << QList<int>{5} << QStringList{u"8003"_s, u"8004"_s};
    QTest::newRow("the last pick holds") << QList<int>{1, 2, 1} << QStringList{u"8001"_s};
    QTest::newRow("the first entry shows all")
        << QList<int>{1, 0} << QStringList{u"8001"_s, u"8002"_s, u"8003"_s, u"8004"_s, u"8005"_s, u"8006"_s};
}

void FilterPickerTest::pickingFilters() {
    QFETCH(QList<int>, picks);
    QFETCH(QStringList, cards);
    openPicker(u"leixing"_s, [&](Tform_filter* f) {
        for (int row : picks)
            f->ListBox1->setCurrentRow(row);
        Press_Key(f->ListBox1, Qt::Key_Return);
    });
    QCOMPARE(m_members->cards(), cards);
    // Show-all before every pick.
    QCOMPARE(m_members->shownAll, picks.size());
}

void FilterPickerTest::cancelAndEscShowAll_data() {
    QTest::addColumn<bool>("esc");
    QTest::newRow("cancel button") << false;
    QTest::newRow("Esc") << true;
}

void FilterPickerTest::cancelAndEscShowAll() {
    QFETCH(bool, esc);
    bool closed = false;
    openPicker(u"leixing"_s, [&](Tform_filter* f) {
        f->ListBox1->setCurrentRow(1);
        // The filter is already in force while the picker is open; no OK is needed.
        QCOMPARE(m_members->cards(), QStringList{u"8001"_s});
        if (esc)
            Press_Key(f->ListBox1, Qt::Key_Escape);
        else
            f->BitBtn_Cancel->click();
        closed = !f->isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(m_members->cards().size(), 6);
    // One show-all came with the pick and one with the cancel.
    QCOMPARE(m_members->shownAll, 2);
}

void FilterPickerTest::unknownKindListsNothing() {
    openPicker(u"pinpai"_s, [&](Tform_filter* f) {
        QCOMPARE(f->windowTitle(), FilterKinds::Default_Caption);
        QCOMPARE(f->ListBox1->count(), 0);
        f->BitBtn_Cancel->click();
    });
    // With an unknown kind, cancelling leaves the members list alone, unlike a cancel over the
    // levels.
    QCOMPARE(m_members->shownAll, 0);
}

QTEST_MAIN(FilterPickerTest)
#include "filter_picker_test.moc"
