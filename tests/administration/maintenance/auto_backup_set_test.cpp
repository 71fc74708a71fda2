/*
 * Drives the automatic backup dialog through its controls and compares the result with the ini
 * file on disk. Each test gets a new fixture from init, prepares the file if it needs one, and
 * then calls open, because the dialog has to find the settings when it is created. The helpers
 * look controls up by name in the dialog that open stored. Messages and folder choices go through
 * the fixture's prompts, which supply prepared answers and record what was shown.
 */
#include "administration/maintenance/MaintenanceFixture.h"
#include "administration/maintenance/logic/AutoBackupForm.h"
#include "administration/maintenance/windows/Tform_auto_backup_set.h"
#include "core/base/IniFile.h"
#include "support/WindowKeys.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The automatic-backup settings: what the dialog shows without a file, that OK writes every
// key or none, the switch, the count box, and that the backup at exit reads what it wrote.
class AutoBackupSetTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test and every data row, so no row sees the file
    // or dialog of another.
    void init();
    void cleanup();
    void defaultsWithoutAFile();
    void readsTheFile();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void switchGreysTheSchedule();
    void countBox();
    void folderPicker();
    void keysMoveThroughTheSchedule();
    void screenshot();

private:
    // Creates the dialog and waits until it is on screen, since the focus and key tests need an
    // active window. Call it once per test: a second call would replace the pointer that cleanup
    // deletes.
    Tform_auto_backup_set* open() {
        m_dialog = new Tform_auto_backup_set(m_f->context);
        m_dialog->show();
        if (!QTest::qWaitForWindowExposed(m_dialog))
            qFatal("the dialog does not show");
        m_dialog->activateWindow();
        return m_dialog;
    }
    template <class T>
    T* child(const QString& name) {
        return MaintenanceFixture::child<T>(m_dialog, name);
    }
    QString iniFile() const { return m_f->t.paths().path(u"privates\\auto_backup.ini"_s); }
    // A file that cannot be opened gives an empty array, the same as an empty file, so a
    // comparison means something only after the file has been written.
    QByteArray iniBytes() const {
        QFile f(iniFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString backups() const { return m_f->t.paths().path(u"backups"_s); }

    std::unique_ptr<MaintenanceFixture> m_f;
    // Becomes null when the dialog is destroyed, so the delete in cleanup cannot hit it twice.
    QPointer<Tform_auto_backup_set> m_dialog;
};

void AutoBackupSetTest::init() {
    m_f = std::make_unique<MaintenanceFixture>();
}

void AutoBackupSetTest::cleanup() {
    // The dialog was built on the fixture's context and has to go before the fixture does.
    delete m_dialog;
    m_f.reset();
}

void AutoBackupSetTest::defaultsWithoutAFile() {
    // Makes sure the values below are the dialog's defaults and not settings that were already on
    // disk.
    QFile::remove(iniFile());
    open();
    QVERIFY(QFileInfo(backups()).isDir());
    QVERIFY(child<QCheckBox>(u"CheckBox_Enable_Auto_Backup"_s)->isChecked());
    QCOMPARE(child<QLineEdit>(u"Edit_Auto_Backup_Path"_s)->text(), backups());
    auto* list = child<QListWidget>(u"CheckListBox1"_s);
    QCOMPARE(list->count(), 16);
    QCOMPARE(list->currentRow(), 0);
    // Compares both ways: the first entry must be checked and the other fifteen must not be.
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->item(i)->checkState() == Qt::Checked, i == 0);
    QCOMPARE(list->item(15)->text(), u"每年末自动备份"_s);
    QVERIFY(child<QCheckBox>(u"CheckBox_Backups"_s)->isChecked());
    QCOMPARE(child<QLineEdit>(u"Edit_Backups"_s)->text(), u"3"_s);
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    const IniFile ini(iniFile());
    const QString s = u"Backup"_s;
    QCOMPARE(ini.readString(s, u"Enable"_s), u"1"_s);
    QCOMPARE(ini.readString(s, u"Path"_s), backups());
    QCOMPARE(ini.readString(s, u"EveryDay"_s), u"1"_s);
    for (const char* key : {"Monday", "Sunday", "MonthFirst", "SeasonLast", "YearLast"})
        QCOMPARE(ini.readString(s, QString::fromLatin1(key)), u"0"_s);
    QCOMPARE(ini.readString(s, u"Clear"_s), u"1"_s);
    QCOMPARE(ini.readString(s, u"Backups"_s), u"3"_s);
    // The 16 schedule entries plus Enable, Path, Clear and Backups make 20 keys, so entries that
    // are switched off are written too.
    QCOMPARE(ini.keys(s).size(), 20);
    // The backup at exit reads the same settings.
    const AutoBackupSettings exit = AutoBackupSettings::read(m_f->t.paths());
    QVERIFY(exit.Enable && exit.EveryDay && exit.Clear);
    QCOMPARE(exit.Backups, 3);
}

void AutoBackupSetTest::readsTheFile() {
    IniFile ini(iniFile());
    const QString s = u"Backup"_s;
    ini.writeString(s, u"Enable"_s, u"0"_s);
    // The daily entry is checked by default and needs an explicit 0. Keys that are not written
    // here, such as Monday, must come up unchecked.
    ini.writeString(s, u"EveryDay"_s, u"0"_s);
    ini.writeString(s, u"Friday"_s, u"1"_s);
    ini.writeString(s, u"YearCenter"_s, u"1"_s);
    ini.writeString(s, u"Clear"_s, u"0"_s);
    ini.writeString(s, u"Backups"_s, u"x7"_s);
    open();
    QVERIFY(!child<QCheckBox>(u"CheckBox_Enable_Auto_Backup"_s)->isChecked());
    auto* list = child<QListWidget>(u"CheckListBox1"_s);
    QStringList checked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            checked << list->item(i)->text();
    }
    // The texts are collected in list order, so Friday comes before the middle of the year however
    // the file orders its keys.
    QCOMPARE(checked, (QStringList{u"每周五自动备份"_s, u"每年中自动备份"_s}));
    QVERIFY(!child<QCheckBox>(u"CheckBox_Backups"_s)->isChecked());
    // A count written by hand is shown as it stands.
    QCOMPARE(child<QLineEdit>(u"Edit_Backups"_s)->text(), u"x7"_s);
}

// In the path column a null string means that the default folder stays in the box, while two
// spaces are typed in as a blank path. Each row has one fault, so exactly one message is expected.
void AutoBackupSetTest::refusalsWriteNothing_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("pathAfter");
    QTest::newRow("missing folder") << u"/nonexistent/backups"_s << u"3"_s << u"备份目录不存在。"_s
                                    << QString();
    QTest::newRow("empty folder") << u"  "_s << u"3"_s << u"备份目录不存在。"_s << QString();
    QTest::newRow("empty count") << QString() << QString() << AutoBackupForm::Count_Not_Whole << QString();
    QTest::newRow("count not a number")
        << QString() << u"x7"_s << AutoBackupForm::Count_Not_Whole << QString();
}

void AutoBackupSetTest::refusalsWriteNothing() {
    QFETCH(QString, path);
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(QString, pathAfter);
    // Gives the file known content, so that the later comparison is not between two empty arrays.
    IniFile(iniFile()).writeString(u"Backup"_s, u"Backups"_s, u"5"_s);
    const QByteArray before = iniBytes();
    open();
    auto* pathEdit = child<QLineEdit>(u"Edit_Auto_Backup_Path"_s);
    // Tests for null and not for empty, which keeps the untouched default apart from a path that
    // is cleared on purpose.
    if (!path.isNull())
        pathEdit->setText(path);
    child<QLineEdit>(u"Edit_Backups"_s)->setText(count.isNull() && path.isNull() ? QString() : count);
    // Makes the form differ from the file in one more setting. If any key were written before the
    // refusal, the bytes would change.
    child<QListWidget>(u"CheckListBox1"_s)->item(3)->setCheckState(Qt::Checked);
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(iniBytes(), before);
    // Only a refused folder has an expected text for the path box, which is then emptied. With a
    // refused count the folder is left out of the comparison.
    if (message == u"备份目录不存在。")
        QCOMPARE(pathEdit->text(), pathAfter);
}

void AutoBackupSetTest::switchGreysTheSchedule() {
    open();
    auto* enable = child<QCheckBox>(u"CheckBox_Enable_Auto_Backup"_s);
    QVERIFY(enable->isChecked());
    enable->setFocus();
    // The switch is worked with the space bar, as a user would do it, and not by setting its
    // state.
    Press_Key(enable, Qt::Key_Space);
    for (const char* name : {"Edit_Auto_Backup_Path", "CheckListBox1", "BitBtn_Select_Path", "Label1",
                             "Label3", "CheckBox_Backups", "Edit_Backups"})
        QVERIFY2(!child<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
    // Opening the folder changes no setting, so its button stays usable while the schedule is off.
    QVERIFY(child<QPushButton>(u"BitBtn_Open_Folder"_s)->isEnabled());
    enable->setFocus();
    Press_Key(enable, Qt::Key_Space);
    QVERIFY(child<QListWidget>(u"CheckListBox1"_s)->isEnabled());
    QVERIFY(child<QLineEdit>(u"Edit_Backups"_s)->isEnabled());
}

void AutoBackupSetTest::countBox() {
    open();
    auto* count = child<QLineEdit>(u"Edit_Backups"_s);
    count->setFocus();
    // With the old count selected the typed text replaces it instead of being added to it.
    count->selectAll();
    // Of a, -, b, . and 5 only the digit gets into the box, so neither a sign nor a fraction can
    // be typed.
    Type_Keys(count, u"a-b.5"_s);
    QCOMPARE(count->text(), u"5"_s);
    Press_Key(count, Qt::Key_Backspace);
    QCOMPARE(count->text(), QString());
    // Leaving the box empty brings back 3. The refusal test gets an empty count to OK by setting
    // the text directly and clicking without a change of focus.
    Press_Key(count, Qt::Key_Tab);
    QCOMPARE(count->text(), u"3"_s);
}

void AutoBackupSetTest::folderPicker() {
    open();
    const QString other = m_f->t.folder() + u"/other"_s;
    // The folder has to exist, because OK refuses a missing one.
    QDir().mkpath(other);
    // The answers are used in order: the first click is cancelled and must leave the path alone,
    // the second returns the new folder.
    m_f->prompts.folderAnswers = {std::nullopt, other};
    auto* pick = child<QPushButton>(u"BitBtn_Select_Path"_s);
    pick->click();
    QCOMPARE(child<QLineEdit>(u"Edit_Auto_Backup_Path"_s)->text(), backups());
    pick->click();
    QCOMPARE(child<QLineEdit>(u"Edit_Auto_Backup_Path"_s)->text(), other);
    child<QPushButton>(u"BitBtn_OK"_s)->click();
    QCOMPARE(AutoBackupSettings::read(m_f->t.paths()).Path, other);
}

// Enter and the arrows in the path box move on; in the schedule the arrows walk the entries
// and leave the list only at its ends; Enter elsewhere presses OK once.
void AutoBackupSetTest::keysMoveThroughTheSchedule() {
    open();
    auto* path = child<QLineEdit>(u"Edit_Auto_Backup_Path"_s);
    auto* list = child<QListWidget>(u"CheckListBox1"_s);
    path->setFocus();
    Press_Key(path, Qt::Key_Return);
    QVERIFY(!path->hasFocus());
    QVERIFY(m_dialog->isVisible());
    list->setFocus();
    list->setCurrentRow(0);
    Press_Key(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(list->hasFocus());
    // Row 15 is the last of the 16 entries, so there is no row left for the arrow to go to and the
    // focus moves on.
    list->setCurrentRow(15);
    Press_Key(list, Qt::Key_Down);
    QVERIFY(!list->hasFocus());
    int accepted = 0;
    // Counts the signal, because a dialog that is accepted twice ends with the same result as one
    // accepted once.
    connect(m_dialog, &QDialog::accepted, this, [&] { ++accepted; });
    auto* clear = child<QCheckBox>(u"CheckBox_Backups"_s);
    clear->setFocus();
    Press_Key(clear, Qt::Key_Return);
    QCOMPARE(accepted, 1);
}

void AutoBackupSetTest::screenshot() {
    open();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    ShellFixture::screenshot(m_dialog, u"auto_backup_set"_s);
    QVERIFY(m_dialog->height() < 600);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(AutoBackupSetTest)
#include "auto_backup_set_test.moc"
