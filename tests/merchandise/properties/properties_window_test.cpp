/*
 * Drives a Tform_properties over a test database and compares two things: the lines in its list
 * box and the text stored in SHU_XING_BIAO. Edits change only the list box; End or the OK button
 * writes it, while Esc and Cancel leave the database alone. Tests queue the answers to questions
 * and input boxes beforehand, and these are used up in order. A new fixture with known lists is
 * built for each test, and the editor is taken down before it.
 */
#include "core/logic/ReferenceLists.h"
#include "core/windows/Tform_main.h"
#include "merchandise/WindowFixture.h"
#include "merchandise/properties/Tform_properties.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The reference list editor driven through its controls and keys.
class PropertiesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openedFromTheMainMenu();
    void keysActOnce();
    void addEditDeleteMoveSort();
    void refillIsSavedOnlyBySave();
    void screenshots();

private:
    // An editor on `column`, shown, the list focused.
    Tform_properties* editor(const QString& column) {
        m_editor = new Tform_properties(m_m->f->context);
        m_editor->Edit_Mode->setText(column);
        m_editor->show();
        m_editor->ListBox1->setFocus();
        return m_editor;
    }
    QStringList shown() {
        QStringList lines;
        for (int i = 0; i < m_editor->ListBox1->count(); ++i)
            lines << m_editor->ListBox1->item(i)->text();
        return lines;
    }
    // Column names cannot be bound as SQL parameters, so the name is joined into the statement;
    // pass only fixed column names.
    QString stored(const QString& column) {
        return m_m->scalar(u"SELECT "_s + column + u" FROM SHU_XING_BIAO"_s).toString();
    }

    std::unique_ptr<MerchandiseFixture> m_m;
    // Becomes null when the editor is deleted, so cleanup may delete it again after a test has
    // already done so.
    QPointer<Tform_properties> m_editor;
};

void PropertiesWindowTest::init() {
    m_m = std::make_unique<MerchandiseFixture>();
    // Entries are separated by CR LF, here with no break after the last one. A save writes a break
    // after each entry, which tells saved text from this starting text.
    m_m->exec(u"UPDATE SHU_XING_BIAO SET DAN_WEI=?, SHOU_YIN_TAI=?"_s, {u"个\r\n箱"_s, u"01"_s});
}

void PropertiesWindowTest::cleanup() {
    // The editor was built on the fixture's context, so it has to go first.
    delete m_editor;
    m_m.reset();
}

// The main menu's item opens the editor modally on its list, behind the right.
void PropertiesWindowTest::openedFromTheMainMenu() {
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    QStringList seen;
    // Set up before the trigger, because the menu item opens a modal dialog and returns only once
    // it is closed. The Cancel click at the end is what lets the test go on.
    const auto ran = onNextModal([&](QDialog* d) {
        seen << d->objectName() << d->windowTitle();
        const auto* list = d->findChild<QListWidget*>(u"ListBox1"_s);
        for (int i = 0; i < list->count(); ++i)
            seen << list->item(i)->text();
        d->findChild<QAbstractButton*>(u"BitBtn_Cancel"_s)->click();
    });
    main.menuItem(u"MenuItem_DAN_WEI"_s)->trigger();
    QVERIFY(*ran);
    QCOMPARE(seen, (QStringList{u"form_properties"_s, u"单位管理"_s, u"个"_s, u"箱"_s}));
    // A user without the right gets the message and no editor; no modal step is waiting here to
    // close one.
    m_m->exec(u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_SHU_XING_GUAN_LI) VALUES (30, 'clerk', 0)"_s);
    m_m->f->context.session().Current_User_Code = u"clerk"_s;
    main.menuItem(u"MenuItem_DAN_WEI"_s)->trigger();
    QCOMPARE(m_m->prompts().messages,
             QStringList{u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s});
}

// End saves, Delete asks once, Esc closes without saving: each key acts once.
void PropertiesWindowTest::keysActOnce() {
    Tform_properties* e = editor(u"DAN_WEI"_s);
    e->ListBox1->setCurrentRow(0);
    m_m->prompts().questionAnswers << true;
    Press_Key(e->ListBox1, Qt::Key_Delete);
    QCOMPARE(m_m->prompts().questions, QStringList{u"确认删除 ？"_s});
    QCOMPARE(shown(), QStringList{u"箱"_s});
    QCOMPARE(e->ListBox1->currentRow(), 0);
    QCOMPARE(stored(u"DAN_WEI"_s), u"个\r\n箱"_s);  // nothing saved yet
    Press_Key(e->ListBox1, Qt::Key_Escape);
    QVERIFY(!e->isVisible());
    QCOMPARE(stored(u"DAN_WEI"_s), u"个\r\n箱"_s);
    delete m_editor;

    // A new editor reads the stored list again, so both entries are back.
    e = editor(u"DAN_WEI"_s);
    e->ListBox1->setCurrentRow(1);
    m_m->prompts().questionAnswers << false;
    Press_Key(e->ListBox1, Qt::Key_Delete);  // No keeps it
    QCOMPARE(shown(), (QStringList{u"个"_s, u"箱"_s}));
    Press_Key(e->ListBox1, Qt::Key_End);
    QVERIFY(!e->isVisible());
    QCOMPARE(e->result(), int(QDialog::Accepted));
    QCOMPARE(stored(u"DAN_WEI"_s), u"个\r\n箱\r\n"_s);
    // One question from each Delete; saving and closing asked nothing.
    QCOMPARE(m_m->prompts().questions.size(), 2);
}

void PropertiesWindowTest::addEditDeleteMoveSort() {
    Tform_properties* e = editor(u"SHOU_YIN_TAI"_s);
    QCOMPARE(e->windowTitle(), u"收银台管理"_s);
    e->ListBox1->setCurrentRow(0);
    // One answer per click of Add, in order; nullopt stands for a cancelled box, and 02 is left
    // for the click after row 0 is selected again.
    m_m->prompts().inputAnswers << u" 03 "_s << u"01"_s << std::nullopt << u"02"_s;
    e->BitBtn_Add->click();
    e->BitBtn_Add->click();  // the same entry again is refused
    QCOMPARE(m_m->prompts().messages, QStringList{u"要添加的内容已存在!"_s});
    e->BitBtn_Add->click();  // cancelled
    QCOMPARE(shown(), (QStringList{u"01"_s, u" 03 "_s}));
    QCOMPARE(m_m->prompts().inputs.first(), u"请输入收银台名称："_s);
    e->ListBox1->setCurrentRow(0);
    e->BitBtn_Add->click();
    QCOMPARE(shown(), (QStringList{u"01"_s, u"02"_s, u" 03 "_s}));
    QCOMPARE(e->ListBox1->currentRow(), 1);
    // Edit takes the entry as the start text and accepts an equal one.
    m_m->prompts().inputAnswers << u"01"_s;
    e->BitBtn_Edit->click();
    QCOMPARE(shown(), (QStringList{u"01"_s, u"01"_s, u" 03 "_s}));
    e->BitBtn_Move_Down->click();
    QCOMPARE(shown(), (QStringList{u"01"_s, u" 03 "_s, u"01"_s}));
    QCOMPARE(e->ListBox1->currentRow(), 2);
    // 降序 reverses, 还原 puts back the order after the last move, 升序 sorts.
    e->findChild<QAction*>(u"MenuItem4"_s)->trigger();
    // This list reads the same in both directions, so reversing it changes nothing visible.
    QCOMPARE(shown(), (QStringList{u"01"_s, u" 03 "_s, u"01"_s}));
    e->ListBox1->setCurrentRow(1);
    e->BitBtn_Move_Up->click();
    QCOMPARE(shown(), (QStringList{u" 03 "_s, u"01"_s, u"01"_s}));
    e->findChild<QAction*>(u"MenuItem4"_s)->trigger();
    QCOMPARE(shown(), (QStringList{u"01"_s, u"01"_s, u" 03 "_s}));
    e->findChild<QAction*>(u"MenuItem9"_s)->trigger();
    QCOMPARE(shown(), (QStringList{u" 03 "_s, u"01"_s, u"01"_s}));
    e->findChild<QAction*>(u"MenuItem6"_s)->trigger();
    QCOMPARE(shown(), (QStringList{u" 03 "_s, u"01"_s, u"01"_s}));  // a blank sorts first
    e->BitBtn_OK->click();
    QCOMPARE(stored(u"SHOU_YIN_TAI"_s), u" 03 \r\n01\r\n01\r\n"_s);
    // Saving keeps the blanks around 03, reading trims them, and the break after the last entry
    // adds no empty one.
    QCOMPARE(ReferenceLists::Read_List(m_m->db(), u"SHOU_YIN_TAI"_s),
             (QStringList{u"03"_s, u"01"_s, u"01"_s}));
}

// 重新获取所有记录 asks first and fills the list from the values in use; only 保存 stores it.
void PropertiesWindowTest::refillIsSavedOnlyBySave() {
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, DAN_WEI) VALUES (1, '1', '瓶')"_s);
    // This item has no unit, and it must not add an empty line to the refill.
    m_m->exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA) VALUES (2, '2')"_s);
    Tform_properties* e = editor(u"DAN_WEI"_s);
    // No answer is queued, which counts as No.
    e->BitBtn_Get_Sales_List->click();
    QCOMPARE(m_m->prompts().questions, QStringList{u"确认获取所有记录 ？"_s});
    QCOMPARE(shown(), (QStringList{u"个"_s, u"箱"_s}));  // No changes nothing
    m_m->prompts().questionAnswers << true;
    e->BitBtn_Get_Sales_List->click();
    QCOMPARE(shown(), QStringList{u"瓶"_s});
    QCOMPARE(stored(u"DAN_WEI"_s), u"个\r\n箱"_s);
    e->BitBtn_Cancel->click();
    QCOMPARE(stored(u"DAN_WEI"_s), u"个\r\n箱"_s);
}

// The editor over the main window at 1366 x 768 and 800 x 600; it fits the smaller screen.
void PropertiesWindowTest::screenshots() {
    m_m->exec(u"UPDATE SHU_XING_BIAO SET LEI_BIE=?"_s, {u"饮料\r\n零食\r\n日用品\r\n烟酒\r\n生鲜\r\n粮油"_s});
    Tform_main main(m_m->f->context);
    QVERIFY(main.openAndShow());
    Tform_properties* e = editor(u"LEI_BIE"_s);
    e->ListBox1->setCurrentRow(2);
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        main.showNormal();
        main.resize(size);
        QApplication::processEvents();
        QVERIFY(e->width() <= 800 && e->height() <= 560);
        QPixmap shot = main.grab();
        QPainter painter(&shot);
        // The editor is a window of its own and is missing from the main window's picture, so its
        // picture is drawn over the centre.
        painter.drawPixmap((size.width() - e->width()) / 2, (size.height() - e->height()) / 2, e->grab());
        painter.end();
        // Pictures are saved only when this variable names a folder; the size check above runs
        // either way.
        if (const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(dir + u"/properties_"_s + QString::number(size.width()) + u".png"_s);
    }
}

QTEST_MAIN(PropertiesWindowTest)
#include "properties_window_test.moc"
