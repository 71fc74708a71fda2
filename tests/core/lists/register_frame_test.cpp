/*
 * Builds a small supplier window on the register frame and drives it by clicks and key presses, as
 * a user would. The window describes itself in a spec of columns, buttons, inputs and keys, and
 * its constructor then connects its own handlers to the controls the frame made from it. Each test
 * gets a new fixture with an open database and a shown window, works in the editor or on the added
 * page, and checks the title, the queued messages and the stored rows. One test makes the save
 * fail on purpose, to see that a change to a second table is undone with it.
 */
#include "core/app/AppContext.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/TableQuery.h"
#include "core/windows/ShellFixture.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A window that uses every extension point of the frame, as the supplier and members windows
// will: an editor without group box, a combo, a hidden input, a picture, copy-and-add, its own
// tool button, grid-menu item, page with its own key, a control under the grid and a rename
// carried into another table in the save's transaction.
class TestSuppliers : public RegisterWindow {
public:
    // The spec is needed before the base class is constructed, so it comes from a static function
    // that uses no member of the window.
    explicit TestSuppliers(AppContext& context) : RegisterWindow(context, spec()) {
        auto* extra = new QWidget;
        extra->setObjectName(u"TabSheet_Extra"_s);
        auto* button = new QPushButton(u"办理(End)"_s, extra);
        button->setObjectName(u"BitBtn_Extra"_s);
        connect(button, &QPushButton::clicked, this, [this] { ++extraPressed; });
        addPage(extra, u"其他页"_s);
        auto* mode = new QRadioButton(u"accumulate mode"_s, listBottom());
        mode->setObjectName(u"RadioButton_Mode"_s);
        listBottom()->layout()->addWidget(mode);
        // The button and the menu item exist by now because the base constructor has built them
        // from the spec. Their names here must match those in spec(). Both raise the same counter.
        connect(toolButton(u"SpeedButton_Records"_s), &QToolButton::clicked, this,
                [this] { ++recordsOpened; });
        connect(menuItem(u"MenuItem_Records"_s), &QAction::triggered, this, [this] { ++recordsOpened; });
    }

    static RegisterSpec spec() {
        RegisterSpec s;
        s.formName = u"form_test_suppliers"_s;
        s.table = u"GONG_YING_SHANG_BIAO"_s;
        s.keyColumn = u"MING_CHENG"_s;
        s.keyInput = u"Edit_MING_CHENG"_s;
        s.listCaption = u"供应商列表"_s;
        s.addCaption = u"添加供应商"_s;
        s.editCaption = u"编辑供应商"_s;
        s.emptyKeyMessage = u"供应商名称不能为空。"_s;
        s.duplicateMessage = u"供应商已存在，请重新输入。"_s;
        // After a duplicate the typed name stays in its input, so the user can correct it instead
        // of typing it again.
        s.emptyKeyOnDuplicate = false;
        s.columns = {{u"ID"_s, u"序号"_s, 0.05, Qt::AlignCenter}, {u"MING_CHENG"_s, u"供应商名称"_s, 0.3}};
        s.toolButtons = {{u"SpeedButton_List"_s},
                         {u"SpeedButton_Add"_s},
                         {u"SpeedButton_Edit"_s},
                         {u"SpeedButton_Records"_s, u"供货记录的提示"_s, u"供货记录(&R)"_s}};
        s.gridMenu = RegisterSpec::Frame_Grid_Menu();
        // Position 7 counts within the frame's standard menu, so a change to that menu moves this
        // item.
        s.gridMenu.insert(7, {u"MenuItem_Records"_s, {}, u"供货记录"_s});
        // The final false on the address hides that input. It is still loaded and saved with the
        // row, so a stored address survives an edit the user never sees.
        s.inputs = {
            {u"Edit_MING_CHENG"_s, u"*  供应商名称："_s, u"MING_CHENG"_s},
            {u"Edit_XING_MING"_s, u"联系人："_s, u"XING_MING"_s},
            {u"ComboBox_XING_BIE"_s, u"性别："_s, u"XING_BIE"_s, RegisterInput::Combo},
            {u"Edit_DI_ZHI"_s, u"地址："_s, u"DI_ZHI"_s, RegisterInput::Text, false},
        };
        s.enabledBox = u"CheckBox_Zhuang_Tai"_s;
        s.pictureColumn = u"TU_PIAN"_s;
        s.copyButton = true;
        // The key belongs to the extra page: End presses this button there, while in the editor
        // the same key saves.
        s.keys = {{u"TabSheet_Extra"_s, Qt::Key_End, u"BitBtn_Extra"_s}};
        return s;
    }

    void showPage(const QString& name) { pages()->setCurrentWidget(findChild<QWidget*>(name)); }

    int extraPressed = 0;
    int recordsOpened = 0;
    // Copied into the step when saveStep() is called, so it has to be set before the key that
    // saves.
    bool failAfterRename = false;

protected:
    // The supplier's new name goes into the items in the same step as the row.
    SaveStep saveStep() const override {
        return [fail = failAfterRename](Database& db, const RegisterRow& row, StepProgress*) {
            // An id of 0 means a row that is being added; it has no earlier name for other tables
            // to hold.
            if (row.id == 0)
                return;
            // The old name is read from the table itself, so this has to run before the supplier's
            // row is updated. Afterwards the query would return the new name and no item would
            // match.
            const QString old =
                db.scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=?"_s, {row.id}).toString();
            // Items are matched without regard to letter case, so one that stores OLD follows the
            // rename of old to new.
            db.exec(u"UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG=? WHERE UPPER(GONG_YING_SHANG)=UPPER(?)"_s,
                    {row.key, old});
            // Thrown after the items were updated, so the test can see whether that change is
            // undone.
            if (fail)
                throw DbError(u"磁盘已满"_s);
        };
    }
};

}  // namespace

// The register frame's extension points, through a window built on it.
class RegisterFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyAddComboPictureAndHiddenInput();
    void renameInTheSameStep();
    void ownCommandsPagesAndKeys();

private:
    template <class T>
    T* child(const QString& name) {
        return ShellFixture::control<T>(m_window.get(), name);
    }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    // The focus is set first so that the key arrives as if typed in that control; which page and
    // input hold it decides what the key does.
    void key(const QString& control, Qt::Key k) {
        QWidget* w = child<QWidget>(control);
        w->setFocus();
        Press_Key(w, k);
    }
    QVariant scalar(const QString& sql) { return m_f->context.db().scalar(sql); }

    std::unique_ptr<ShellFixture> m_f;
    std::unique_ptr<TestSuppliers> m_window;
};

// The connection must be open before the window is made on the same context. The window is shown
// because visibility and focus checks mean little on a hidden one.
void RegisterFrameTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_window = std::make_unique<TestSuppliers>(m_f->context);
    m_window->resize(1000, 620);
    m_window->show();
}

// The window uses the fixture's context and therefore has to go first.
void RegisterFrameTest::cleanup() {
    m_window.reset();
    m_f.reset();
}

void RegisterFrameTest::copyAddComboPictureAndHiddenInput() {
    child<QToolButton>(u"SpeedButton_Add"_s)->click();
    // The limit matches the 255 characters that text columns hold, so a longer name cannot be
    // typed.
    QCOMPARE(edit(u"Edit_MING_CHENG"_s)->maxLength(), 255);
    edit(u"Edit_MING_CHENG"_s)->setText(u"s1"_s);
    edit(u"Edit_XING_MING"_s)->setText(u"张三"_s);
    child<QComboBox>(u"ComboBox_XING_BIE"_s)->setCurrentText(u"男"_s);
    const QString file = m_f->t.folder() + u"/logo.png"_s;
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QVERIFY(logo.save(file));
    // The answer must be queued before the click, since the button asks for the file at once.
    m_f->prompts.fileAnswers << file;
    child<QPushButton>(u"SpeedButton_Tian_Jia_Tu_Pian"_s)->click();
    key(u"Edit_XING_MING"_s, Qt::Key_Home);  // copy and add: saved, inputs kept, the name selected
    QCOMPARE(m_f->prompts.messages, QStringList());
    // The number in the title counts the suppliers saved since adding began.
    QCOMPARE(m_window->windowTitle(), u"添加供应商 - 1"_s);
    QCOMPARE(edit(u"Edit_XING_MING"_s)->text(), u"张三"_s);
    QCOMPARE(edit(u"Edit_MING_CHENG"_s)->selectedText(), u"s1"_s);
    QCOMPARE(scalar(u"SELECT XING_BIE FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG='s1'"_s).toString(),
             u"男"_s);
    const QByteArray jpeg =
        scalar(u"SELECT TU_PIAN FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG='s1'"_s).toByteArray();
    // A PNG file was chosen but the column holds JPEG data, recognised by its first two bytes. The
    // picture keeps its size of 40 by 30.
    QVERIFY(jpeg.startsWith(QByteArray::fromHex("ffd8")));
    QCOMPARE(QImage::fromData(jpeg).size(), QSize(40, 30));
    // A duplicate keeps the typed name, selected.
    key(u"Edit_MING_CHENG"_s, Qt::Key_Insert);
    QCOMPARE(m_f->prompts.messages, QStringList{u"供应商已存在，请重新输入。"_s});
    QCOMPARE(edit(u"Edit_MING_CHENG"_s)->selectedText(), u"s1"_s);
    edit(u"Edit_MING_CHENG"_s)->setText(u"s2"_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_Insert);  // save and add: the inputs and the picture emptied
    // The count goes from 1 to 2, so the refused duplicate was not counted.
    QCOMPARE(m_window->windowTitle(), u"添加供应商 - 2"_s);
    QCOMPARE(edit(u"Edit_XING_MING"_s)->text(), QString());
    QVERIFY(m_window->editor()->picture().isNull());
    // Editing loads the hidden input and writes it back unchanged.
    m_f->context.db().exec(u"UPDATE GONG_YING_SHANG_BIAO SET DI_ZHI='北京' WHERE MING_CHENG='s1'"_s);
    key(u"Edit_MING_CHENG"_s, Qt::Key_Escape);
    child<QToolButton>(u"SpeedButton_List"_s)->click();
    // The list is read again because the address was changed directly in the database.
    m_window->list().open();
    QVERIFY(m_window->list().locate(u"MING_CHENG"_s, u"s1"_s));
    child<QToolButton>(u"SpeedButton_Edit"_s)->click();
    QCOMPARE(edit(u"Edit_DI_ZHI"_s)->text(), u"北京"_s);
    QVERIFY(!m_window->editor()->picture().isNull());
    QVERIFY(!child<QPushButton>(u"BitBtn_Copy_One"_s)->isEnabled());
    key(u"Edit_XING_MING"_s, Qt::Key_Home);  // no copy in edit mode
    // The title still shows edit mode, so Home neither saved a copy nor switched to adding.
    QCOMPARE(m_window->windowTitle(), u"编辑供应商"_s);
    key(u"Edit_XING_MING"_s, Qt::Key_End);
    QCOMPARE(scalar(u"SELECT DI_ZHI FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG='s1'"_s).toString(),
             u"北京"_s);
}

void RegisterFrameTest::renameInTheSameStep() {
    Database& db = m_f->context.db();
    db.exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (4, 'old')"_s);
    // The item holds the supplier's name in capitals, so an exact comparison would miss it.
    db.exec(u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, GONG_YING_SHANG) VALUES (1, '690', 'OLD')"_s);
    child<QToolButton>(u"SpeedButton_List"_s)->click();
    m_window->list().open();
    // No row is located first: the table has a single supplier, so the list is already on it.
    child<QToolButton>(u"SpeedButton_Edit"_s)->click();
    edit(u"Edit_MING_CHENG"_s)->setText(u"new"_s);
    // A failure after the rename leaves both tables as they were.
    m_window->failAfterRename = true;
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{Engine_Error_Text(DbError(u"磁盘已满"_s))});
    QCOMPARE(scalar(u"SELECT GONG_YING_SHANG FROM SHANG_PIN_BIAO WHERE ID=1"_s).toString(), u"OLD"_s);
    QCOMPARE(scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=4"_s).toString(), u"old"_s);
    // The editor stays open after the failure, with the new name still typed, so pressing End
    // again is enough to retry.
    QCOMPARE(m_window->windowTitle(), u"编辑供应商"_s);
    m_window->failAfterRename = false;
    key(u"Edit_MING_CHENG"_s, Qt::Key_End);
    QCOMPARE(scalar(u"SELECT GONG_YING_SHANG FROM SHANG_PIN_BIAO WHERE ID=1"_s).toString(), u"new"_s);
    QCOMPARE(scalar(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO WHERE ID=4"_s).toString(), u"new"_s);
}

void RegisterFrameTest::ownCommandsPagesAndKeys() {
    auto* records = child<QToolButton>(u"SpeedButton_Records"_s);
    QCOMPARE(records->text(), u"供货记录(&R)"_s);
    records->click();
    m_window->findChild<QAction*>(u"MenuItem_Records"_s)->trigger();
    // One from the tool button and one from the menu item.
    QCOMPARE(m_window->recordsOpened, 2);
    QVERIFY(child<QRadioButton>(u"RadioButton_Mode"_s)->isVisible());
    m_window->showPage(u"TabSheet_Extra"_s);
    QCOMPARE(m_window->windowTitle(), u"其他页"_s);
    key(u"BitBtn_Extra"_s, Qt::Key_End);
    QCOMPARE(m_window->extraPressed, 1);
    key(u"BitBtn_Extra"_s, Qt::Key_Insert);  // the editor's keys do nothing on this page
    // Insert would save a supplier in the editor; the empty table shows that it did not reach the
    // editor from here.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s).toInt(), 0);
    child<QToolButton>(u"SpeedButton_List"_s)->click();
    QCOMPARE(m_window->windowTitle(), u"供应商列表"_s);
}

// Real widgets need a full application object, so this main function creates one, unlike a test
// without a GUI.
QTEST_MAIN(RegisterFrameTest)
#include "register_frame_test.moc"
