/*
 * Runs the backup and restore windows on a real database and judges them by its rows, by the files
 * on disk and by the recorded prompts. The rows of one small table serve as marks: a test adds a
 * row, makes a backup, adds another, and the rows left later tell which state is in place. A
 * window is created only after its files and rows are ready and is then handed to show, which the
 * control lookups depend on. Answers to questions and file choices are queued before the key or
 * click that uses them.
 */
#include "administration/maintenance/MaintenanceFixture.h"
#include "administration/maintenance/windows/Tform_backup.h"
#include "administration/maintenance/windows/Tform_restore.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/windows/Openers.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

// The backup and restore windows driven through their controls against a real database
// file: names, path rules, the list of backups, deleting, the three confirmations and the
// restore itself.
class BackupRestoreWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupUnderTheOpeningTime();
    void backupToAChosenPath_data();
    void backupToAChosenPath();
    void failedBackupSaysWhy();
    void restoreListNewestFirst();
    void deleteOneAndAll();
    void restoreNeedsThreeYes_data();
    void restoreNeedsThreeYes();
    void restoreFromASubFolder();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreOpenerOnlyForTheAdministrator();
    void screenshots();

private:
    QString backups() const { return m_f->t.paths().path(u"backups"_s); }
    void addRate(int id) { m_f->insert(u"SHUI_LV_BIAO"_s, {{u"ID"_s, id}, {u"SHUI_LV"_s, id}}); }
    // Sorted by ID, so that lists can be compared whatever order the rows are stored in.
    QVariantList rateIds() { return m_f->db().column(u"SELECT ID FROM SHUI_LV_BIAO ORDER BY ID"_s); }
    // A backup of the database as it is now, under `name` in the backups folder.
    void backUp(const QString& name) {
        QString error;
        const QString file = backups() + u'/' + name + u".bak"_s;
        // The name may contain a sub-folder, as in "old/20261208_070000", which has to exist
        // before the copy is made.
        QDir().mkpath(QFileInfo(file).path());
        if (!Copy_Database_File(m_f->db(), file, &error))
            qFatal("backup failed: %s", qPrintable(error));
    }
    // Stores the dialog for child and for cleanup, which deletes it. A test that shows a second
    // window has to delete the first one itself.
    template <class T>
    void show(T* dialog) {
        m_dialog = dialog;
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            qFatal("the dialog does not show");
        dialog->activateWindow();
    }
    template <class T>
    T* child(const QString& name) {
        return MaintenanceFixture::child<T>(m_dialog, name);
    }
    QStringList listed() {
        auto* list = child<QListWidget>(u"ListBox1"_s);
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    std::unique_ptr<MaintenanceFixture> m_f;
    // Clears itself when the dialog is destroyed, so that cleanup and a test can both delete it.
    QPointer<QDialog> m_dialog;
};

void BackupRestoreWindowTest::init() {
    m_f = std::make_unique<MaintenanceFixture>();
    // Empties the table so that the tests find only the rows they added.
    m_f->db().exec(u"DELETE FROM SHUI_LV_BIAO"_s);
}

void BackupRestoreWindowTest::cleanup() {
    // The window still refers to the fixture's context and therefore goes first.
    delete m_dialog;
    m_f.reset();
}

void BackupRestoreWindowTest::backupUnderTheOpeningTime() {
    addRate(1);
    // The clock is passed in, so the name is known beforehand: 10 December 2026, 17:30:05 becomes
    // 20261210_173005.
    show(new Tform_backup(m_f->context, [] { return QDateTime(QDate(2026, 12, 10), QTime(17, 30, 5)); }));
    QVERIFY(QFileInfo(backups()).isDir());
    auto* name = child<QLineEdit>(u"Edit_Default_File"_s);
    QCOMPARE(name->text(), u"20261210_173005"_s);
    QVERIFY(!name->isEnabled());
    QVERIFY(child<QRadioButton>(u"RadioButton_Backup_To_Default_Location"_s)->isChecked());
    QVERIFY(!child<QLineEdit>(u"Edit_Special_File"_s)->isEnabled());
    QVERIFY(!child<QPushButton>(u"BitBtn_Select_File"_s)->isEnabled());
    // Added while the window is already open. The copy must contain it, which shows that the data
    // are taken at OK and not when the window opens.
    addRate(2);
    int accepted = 0;
    connect(m_dialog, &QDialog::accepted, this, [&] { ++accepted; });
    // Sent to whatever has the focus, so the window must be ready for Enter as soon as it opens.
    Press_Key(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(accepted, 1);
    QCOMPARE(m_f->prompts.messages, QStringList{u"数据备份成功！"_s});
    // The copy opens as a database and holds every row committed before it.
    Database copy(QUuid::createUuid().toString());
    // The copy is opened under a unique connection name, so it cannot replace the main connection,
    // which is checked at the end.
    copy.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = backups() + u"/20261210_173005.bak"_s;
    QVERIFY(copy.open(s));
    QCOMPARE(copy.column(u"SELECT ID FROM SHUI_LV_BIAO ORDER BY ID"_s), (QVariantList{1, 2}));
    QVERIFY(m_f->db().isOpen());
}

// %1 stands for the temporary folder of the running test. Blank input stays in the box as it was,
// a malformed name is cleared, and a valid path also names the file that must exist.
void BackupRestoreWindowTest::backupToAChosenPath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("left");  // the path box afterwards
    QTest::newRow("empty") << u"  "_s << u"请输入备份文件名。"_s << u"  "_s;
    QTest::newRow("no extension") << u"/tmp/shop"_s << u"错误的文件名！"_s << QString();
    QTest::newRow("doubled dot") << u"%1/shop..bak"_s << u"错误的文件名！"_s << QString();
    QTest::newRow("valid") << u"%1/shop.bak"_s << u"数据备份成功！"_s << u"%1/shop.bak"_s;
}

void BackupRestoreWindowTest::backupToAChosenPath() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, left);
    const QString folder = m_f->t.folder();
    // Rows without %1 come back unchanged; Qt only prints a warning about the missing place
    // marker.
    typed = typed.arg(folder);
    left = left.arg(folder);
    show(new Tform_backup(m_f->context));
    auto* special = child<QRadioButton>(u"RadioButton_Backup_To_Special_Location"_s);
    special->click();
    auto* path = child<QLineEdit>(u"Edit_Special_File"_s);
    // Choosing the other location must also move the focus, since the path is typed next without a
    // click into the box.
    QVERIFY(path->isEnabled() && path->hasFocus());
    Type_Keys(path, typed);
    // Enter in the path box goes on to OK, and Enter there backs up.
    Press_Key(path, Qt::Key_Return);
    QVERIFY(child<QPushButton>(u"BitBtn_OK"_s)->hasFocus());
    Press_Key(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    if (message == u"数据备份成功！") {
        QVERIFY(QFile::exists(left));
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(path->text(), left);
        QVERIFY(m_dialog->isVisible());
    }
}

void BackupRestoreWindowTest::failedBackupSaysWhy() {
    const QString earlier = m_f->t.folder() + u"/shop.bak"_s;
    {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    show(new Tform_backup(m_f->context));
    child<QRadioButton>(u"RadioButton_Backup_To_Special_Location"_s)->click();
    // The folder does not exist but the name itself is well formed, so the name check lets it
    // through and the failure comes from making the copy.
    m_f->prompts.fileAnswers = {u"/nonexistent-folder/shop.bak"_s};
    child<QPushButton>(u"BitBtn_Select_File"_s)->click();
    QCOMPARE(child<QLineEdit>(u"Edit_Special_File"_s)->text(), u"/nonexistent-folder/shop.bak"_s);
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages.size(), 1);
    // Only the beginning is compared, because the reason that follows can differ from system to
    // system.
    QVERIFY2(m_f->prompts.messages.first().startsWith(u"数据备份失败！\n备份失败："_s),
             qPrintable(m_f->prompts.messages.first()));
    // A failed backup must not create the missing folder on its way.
    QVERIFY(!QFileInfo::exists(u"/nonexistent-folder"_s));
    QVERIFY(m_f->db().isOpen());
}

void BackupRestoreWindowTest::restoreListNewestFirst() {
    backUp(u"20261209_080000"_s);
    backUp(u"20261210_090000"_s);
    backUp(u"old/20261208_070000"_s);
    show(new Tform_restore(m_f->context));
    QCOMPARE(listed(), (QStringList{u"20261210_090000"_s, u"20261209_080000"_s, u"old/20261208_070000"_s}));
    auto* list = child<QListWidget>(u"ListBox1"_s);
    QCOMPARE(list->currentRow(), 0);
    // With the focus in the list and its first row selected, Enter or Delete works at once on the
    // newest backup.
    QVERIFY(list->hasFocus());
}

void BackupRestoreWindowTest::deleteOneAndAll() {
    for (const QString& name : {u"20261208_070000"_s, u"20261209_080000"_s, u"20261210_090000"_s})
        backUp(name);
    show(new Tform_restore(m_f->context));
    auto* list = child<QListWidget>(u"ListBox1"_s);
    // No keeps everything.
    list->setCurrentRow(1);
    // Questions take their answers from this list, so it is filled again before each action.
    m_f->prompts.questionAnswers = {false};
    Press_Key(list, Qt::Key_Delete);
    QCOMPARE(listed().size(), 3);
    // The Delete key removes the selected second entry and its file; the first is selected.
    m_f->prompts.questionAnswers = {true};
    Press_Key(list, Qt::Key_Delete);
    QCOMPARE(listed(), (QStringList{u"20261210_090000"_s, u"20261208_070000"_s}));
    QVERIFY(!QFile::exists(backups() + u"/20261209_080000.bak"_s));
    // The selection returns to the top and does not stay at the place of the removed entry.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(m_f->prompts.questions, (QStringList{u"确认删除 ？"_s, u"确认删除 ？"_s}));
    m_f->prompts.questionAnswers = {true};
    m_dialog->findChild<QAction*>(u"MenuItem_Delete_All"_s)->trigger();
    QVERIFY(listed().isEmpty());
    // Looks at the files on disk as well, since an empty list alone would not show that they were
    // deleted.
    QVERIFY(QDir(backups()).entryList(QDir::Files).isEmpty());
    QCOMPARE(m_f->prompts.questions.last(), u"确认全部删除 ？"_s);
}

// The first no must end the asking, so each row holds exactly as many answers as questions are
// expected.
void BackupRestoreWindowTest::restoreNeedsThreeYes_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("restored");
    QTest::newRow("no at the first") << QList<bool>{false} << false;
    QTest::newRow("no at the third") << QList<bool>{true, true, false} << false;
    QTest::newRow("three times yes") << QList<bool>{true, true, true} << true;
}

void BackupRestoreWindowTest::restoreNeedsThreeYes() {
    QFETCH(QList<bool>, answers);
    QFETCH(bool, restored);
    addRate(1);
    backUp(u"20261210_090000"_s);
    // Row 2 is missing from the backup. A restore therefore leaves only 1, and a refusal leaves 1
    // and 2.
    addRate(2);
    show(new Tform_restore(m_f->context));
    m_f->prompts.questionAnswers = answers;
    Press_Key(child<QListWidget>(u"ListBox1"_s), Qt::Key_Return);
    // One answer too few or too many shows here, for example when a second question follows a no.
    QCOMPARE(m_f->prompts.questions.size(), answers.size());
    QCOMPARE(m_f->prompts.questions.first(),
             u"确认要恢复数据(原有数据将被删除，必须连续3次确认才能执行) ？"_s);
    // Checked for both outcomes: whether or not the database was replaced, the station must be
    // able to go on working with it.
    QVERIFY(m_f->db().isOpen());
    if (restored) {
        QCOMPARE(m_f->prompts.messages, QStringList{u"数据恢复成功。"_s});
        QCOMPARE(rateIds(), QVariantList{1});
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    } else {
        QVERIFY(m_f->prompts.messages.isEmpty());
        QCOMPARE(rateIds(), (QVariantList{1, 2}));
        QVERIFY(m_dialog->isVisible());
    }
}

void BackupRestoreWindowTest::restoreFromASubFolder() {
    addRate(7);
    backUp(u"old/20261208_070000"_s);
    addRate(8);
    // This later backup holds 7 and 8 and the one in the sub-folder only 7, so the rows at the end
    // tell which file was restored.
    backUp(u"20261210_090000"_s);
    show(new Tform_restore(m_f->context));
    // Newest first puts the sub-folder's backup in the second row.
    child<QListWidget>(u"ListBox1"_s)->setCurrentRow(1);
    m_f->prompts.questionAnswers = {true, true, true};
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"数据恢复成功。"_s});
    QCOMPARE(rateIds(), QVariantList{7});
}

void BackupRestoreWindowTest::restoreRefusals_data() {
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no backups listed") << false << QString() << u"默认位置没有可供恢复的文件。"_s;
    QTest::newRow("no file named") << true << u" "_s << u"请输入要恢复的文件名。"_s;
    QTest::newRow("missing file") << true << u"/nonexistent/x.bak"_s << u"文件不存在。"_s;
    QTest::newRow("not a database") << true << u"%1/notes.bak"_s
                                    << u"数据恢复失败：所选文件不是本程序的数据库"_s;
}

void BackupRestoreWindowTest::restoreRefusals() {
    QFETCH(bool, special);
    QFETCH(QString, file);
    QFETCH(QString, message);
    file = file.arg(m_f->t.folder());
    {
        // The file has a proper backup name and exists, so only its content can give it away as no
        // database.
        QFile notes(m_f->t.folder() + u"/notes.bak"_s);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a database");
    }
    addRate(1);
    show(new Tform_restore(m_f->context));
    if (special) {
        child<QRadioButton>(u"RadioButton_Restore_From_Special_Location"_s)->click();
        child<QLineEdit>(u"Edit_Special_File"_s)->setText(file);
    }
    // Queued for every row, so a refusal that is expected before the questions cannot be mistaken
    // for a no.
    m_f->prompts.questionAnswers = {true, true, true};
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY2(m_f->prompts.messages.first().startsWith(message), qPrintable(m_f->prompts.messages.first()));
    // This row gets through all three questions before it fails. They are worded differently from
    // those for a backup picked from the list.
    if (message.startsWith(u"数据恢复失败"_s))
        QCOMPARE(m_f->prompts.questions,
                 QStringList(3, u"确认要恢复数据库(当前数据将全部被清空,必须确认3次才能执行) ？"_s));
    // The restore failed or never began, so the row added before it must still be there and the
    // connection open.
    QCOMPARE(rateIds(), QVariantList{1});
    QVERIFY(m_f->db().isOpen());
}

void BackupRestoreWindowTest::restoreOpenerOnlyForTheAdministrator() {
    m_f->insert(u"YUAN_GONG_BIAO"_s, {{u"ID"_s, 50}, {u"DAI_MA"_s, u"clerk"_s}});
    // The session is logged in as admin by the fixture; switching its user code is what takes the
    // permission away.
    m_f->context.session().Current_User_Code = u"clerk"_s;
    // Goes through the opener instead of creating the window, since the refusal is expected on
    // that way in.
    Openers(m_f->context).Open_Restore_Window();
    QCOMPARE(m_f->prompts.messages, QStringList{u"当前用户无执行此操作的权限，请以管理员身份登陆操作。"_s});
}

void BackupRestoreWindowTest::screenshots() {
    backUp(u"20261209_080000"_s);
    backUp(u"20261210_090000"_s);
    backUp(u"old/20261208_070000"_s);
    show(new Tform_restore(m_f->context));
    ShellFixture::screenshot(m_dialog, u"restore"_s);
    // The pointer is about to take the second window, and cleanup would no longer reach this one.
    delete m_dialog;
    show(new Tform_backup(m_f->context));
    ShellFixture::screenshot(m_dialog, u"backup"_s);
    QVERIFY(m_dialog->height() < 600 && m_dialog->width() < 800);
}

QTEST_MAIN(BackupRestoreWindowTest)
#include "backup_restore_window_test.moc"
