#include "merchandise/properties/PropertyList.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The list editor's entries without the window: where entries go, what is refused, sorting
// and the snapshot that 还原 puts back.
class PropertyListTest : public QObject {
    Q_OBJECT
private slots:
    void add_data();
    void add();
    void editAllowsDuplicates();
    void removeSelectsTheNext();
    void moveSwapsAndEndsSorting();
    void ascendingKeepsSortingLaterEntries();
    void descendingOnlyReverses();
    void restorePutsBackTheSnapshot();
};

void PropertyListTest::add_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("current");
    const QStringList start{u"个"_s, u"Box"_s, u"瓶"_s};
    using A = PropertyList::Added;
    QTest::newRow("after the selected")
        << 0 << u"袋"_s << int(A::Added) << QStringList{u"个"_s, u"袋"_s, u"Box"_s, u"瓶"_s} << 1;
    QTest::newRow("at the end without selection")
        << -1 << u"袋"_s << int(A::Added) << QStringList{u"个"_s, u"Box"_s, u"瓶"_s, u"袋"_s} << 3;
    QTest::newRow("as typed") << 2 << u" 袋 "_s << int(A::Added)
                              << QStringList{u"个"_s, u"Box"_s, u"瓶"_s, u" 袋 "_s} << 3;
    QTest::newRow("same without case and blanks refused") << 0 << u" box "_s << int(A::Exists) << start << 0;
    QTest::newRow("blank adds nothing") << 1 << u"   "_s << int(A::Empty) << start << 1;
}

void PropertyListTest::add() {
    QFETCH(int, selected);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(QStringList, lines);
    QFETCH(int, current);
    PropertyList list;
    list.setLines({u"个"_s, u"Box"_s, u"瓶"_s});
    list.setCurrent(selected);
    QCOMPARE(int(list.add(answer)), result);
    QCOMPARE(list.lines(), lines);
    QCOMPARE(list.current(), current);
}

void PropertyListTest::editAllowsDuplicates() {
    PropertyList list;
    list.setLines({u"个"_s, u"箱"_s});
    QVERIFY(!list.edit(u"x"_s));  // nothing selected
    list.setCurrent(1);
    QVERIFY(!list.edit(u"  "_s));
    QVERIFY(list.edit(u"个"_s));
    QCOMPARE(list.lines(), (QStringList{u"个"_s, u"个"_s}));
}

void PropertyListTest::removeSelectsTheNext() {
    PropertyList list;
    list.setLines({u"a"_s, u"b"_s, u"c"_s});
    QVERIFY(!list.remove());
    list.setCurrent(1);
    QVERIFY(list.remove());
    QCOMPARE(list.lines(), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(list.current(), 1);
    QVERIFY(list.remove());
    QCOMPARE(list.current(), 0);  // the last one went: the one before it
    QVERIFY(list.remove());
    QCOMPARE(list.current(), -1);
    QVERIFY(list.lines().isEmpty());
}

void PropertyListTest::moveSwapsAndEndsSorting() {
    PropertyList list;
    list.setLines({u"b"_s, u"a"_s, u"c"_s});
    list.sortAscending();
    list.setCurrent(2);
    QVERIFY(list.moveUp());
    QVERIFY(!list.sorted());
    QCOMPARE(list.lines(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    QCOMPARE(list.current(), 1);
    QVERIFY(list.moveUp());
    QVERIFY(!list.moveUp());  // already first
    list.setCurrent(2);
    QVERIFY(!list.moveDown());  // already last
    QCOMPARE(list.lines(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
}

// Ascending sorts Chinese by pinyin and letters without case, and entries added later take
// their sorted place.
void PropertyListTest::ascendingKeepsSortingLaterEntries() {
    PropertyList list;
    list.setLines({u"箱"_s, u"个"_s});
    list.setCurrent(0);
    list.sortAscending();
    QCOMPARE(list.lines(), (QStringList{u"个"_s, u"箱"_s}));
    QCOMPARE(list.current(), 1);  // the selection follows its entry
    QCOMPARE(int(list.add(u"瓶"_s)), int(PropertyList::Added::Added));
    QCOMPARE(list.lines(), (QStringList{u"个"_s, u"瓶"_s, u"箱"_s}));
    QCOMPARE(list.current(), 1);
    list.setLines({u"c"_s, u"b"_s, u"A"_s});
    QCOMPARE(list.lines(), (QStringList{u"A"_s, u"b"_s, u"c"_s}));  // still sorting
}

void PropertyListTest::descendingOnlyReverses() {
    PropertyList list;
    list.setLines({u"b"_s, u"c"_s, u"a"_s});
    list.sortDescending();
    QCOMPARE(list.lines(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    list.sortAscending();
    list.sortDescending();
    QVERIFY(!list.sorted());
    QCOMPARE(list.lines(), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
}

// The snapshot is taken at loading and after each add, edit, delete and move, so 还原 undoes
// only the sorting since then; the refill does not take one.
void PropertyListTest::restorePutsBackTheSnapshot() {
    PropertyList list;
    list.setLines({u"b"_s, u"c"_s, u"a"_s});
    list.sortDescending();
    list.restore();
    QCOMPARE(list.lines(), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    list.sortDescending();
    list.setCurrent(0);
    list.add(u"d"_s);
    list.sortDescending();
    list.restore();
    QCOMPARE(list.lines(), (QStringList{u"a"_s, u"d"_s, u"c"_s, u"b"_s}));
    list.replaceLines({u"x"_s});
    list.restore();
    QCOMPARE(list.lines(), (QStringList{u"a"_s, u"d"_s, u"c"_s, u"b"_s}));
    // While sorting is on, the restored entries stay sorted.
    list.sortAscending();
    list.restore();
    QCOMPARE(list.lines(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
}

QTEST_GUILESS_MAIN(PropertyListTest)
#include "property_list_test.moc"
