/*
 * Shows the automatic-backup settings, lets the user change them and saves them on OK. The
 * constructor builds the controls, loads the stored settings into them and only then connects the
 * signals. settings() and setSettings() translate between the controls and an AutoBackupSettings,
 * with the list rows standing for the schedule flags by position. On OK the values go to
 * AutoBackupForm::Save(), whose answer either closes the dialog or names the field to correct.
 */
#include "administration/maintenance/windows/Tform_auto_backup_set.h"

#include "administration/maintenance/logic/AutoBackupForm.h"
#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

Tform_auto_backup_set::Tform_auto_backup_set(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context) {
    setObjectName(QStringLiteral("form_auto_backup_set"));
    setWindowTitle(QStringLiteral("自动备份设置"));
    // Has to come first: the member pointers have no initial value, and everything below uses the
    // controls.
    buildControls();
    setFixedSize(440, 470);

    const StationPaths& paths = context.paths();
    paths.ensureFolder(QStringLiteral("backups"));
    setSettings(AutoBackupSettings::readForDialog(paths));
    // Replaces the number setSettings() has just put into the count box, so these two calls must
    // keep their order.
    Edit_Backups->setText(AutoBackupForm::Backups_Text(paths));
    CheckListBox1->setCurrentRow(0);

    // Connected after loading, so filling in the settings doesn't run the handler; the last line
    // of the constructor calls it once instead. That call is needed in any case, since a switch
    // loaded as off never changes and would send no toggled signal.
    connect(CheckBox_Enable_Auto_Backup, &QCheckBox::toggled, this,
            &Tform_auto_backup_set::CheckBox_Enable_Auto_BackupClick);
    connect(BitBtn_Select_Path, &QPushButton::clicked, this, &Tform_auto_backup_set::BitBtn_Select_PathClick);
    connect(BitBtn_Open_Folder, &QPushButton::clicked, this, &Tform_auto_backup_set::BitBtn_Open_FolderClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_auto_backup_set::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(Edit_Auto_Backup_Path), static_cast<QWidget*>(CheckListBox1),
                       static_cast<QWidget*>(Edit_Backups)})
        w->installEventFilter(this);
    InputHelpers::Install_Input_Colors(this);
    CheckBox_Enable_Auto_BackupClick();
}

void Tform_auto_backup_set::buildControls() {
    CheckBox_Enable_Auto_Backup = new QCheckBox(QStringLiteral("启动自动备份(&E)"), this);
    CheckBox_Enable_Auto_Backup->setObjectName(QStringLiteral("CheckBox_Enable_Auto_Backup"));
    Edit_Auto_Backup_Path = new QLineEdit(this);
    Edit_Auto_Backup_Path->setObjectName(QStringLiteral("Edit_Auto_Backup_Path"));
    Label1 = new QLabel(QStringLiteral("备份路径(&P)："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(Edit_Auto_Backup_Path);
    BitBtn_Open_Folder = new QPushButton(QStringLiteral("打开"), this);
    BitBtn_Open_Folder->setObjectName(QStringLiteral("BitBtn_Open_Folder"));
    BitBtn_Select_Path = new QPushButton(QStringLiteral("选择..."), this);
    BitBtn_Select_Path->setObjectName(QStringLiteral("BitBtn_Select_Path"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // The row number is the schedule index in settings() and setSettings(). There must be at least
    // Schedule_Count texts, in the order of the flags, or item(i) would be null there.
    for (const QString& text : AutoBackupForm::Schedule_Texts()) {
        auto* item = new QListWidgetItem(text, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Label3 = new QLabel(QStringLiteral("备份时间(&T)："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setBuddy(CheckListBox1);
    CheckBox_Backups = new QCheckBox(QStringLiteral("只保留最近"), this);
    CheckBox_Backups->setObjectName(QStringLiteral("CheckBox_Backups"));
    Edit_Backups = new QLineEdit(QStringLiteral("3"), this);
    Edit_Backups->setObjectName(QStringLiteral("Edit_Backups"));
    Edit_Backups->setAlignment(Qt::AlignCenter);
    // Nine digits at most keep the number within an int: 999999999 fits, while 9999999999 would
    // make toInt() return 0.
    Edit_Backups->setMaxLength(9);
    Edit_Backups->setFixedWidth(60);
    // Only digits (Backspace works as always), never a scan.
    InputHelpers::Install_Digits_Only(Edit_Backups);
    Label4 = new QLabel(QStringLiteral("次备份"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    // Enter in an input must not press one of these two buttons in place of OK.
    for (QPushButton* b : {BitBtn_Open_Folder, BitBtn_Select_Path})
        b->setAutoDefault(false);

    auto* path = new QHBoxLayout;
    path->addWidget(Edit_Auto_Backup_Path, 1);
    path->addWidget(BitBtn_Open_Folder);
    path->addWidget(BitBtn_Select_Path);
    auto* keep = new QHBoxLayout;
    keep->addWidget(CheckBox_Backups);
    keep->addWidget(Edit_Backups);
    keep->addWidget(Label4);
    keep->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addWidget(CheckBox_Enable_Auto_Backup);
    layout->addWidget(Label1);
    layout->addLayout(path);
    layout->addWidget(Label3);
    layout->addWidget(CheckListBox1, 1);
    layout->addLayout(keep);
    layout->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));
}

// Reads the controls as they stand, without checking them, and includes those disabled by the
// switch. Turning automatic backup off therefore doesn't lose the path, the days or the count.
AutoBackupSettings Tform_auto_backup_set::settings() const {
    AutoBackupSettings s;
    s.Enable = CheckBox_Enable_Auto_Backup->isChecked();
    s.Path = Edit_Auto_Backup_Path->text();
    for (int i = 0; i < AutoBackupSettings::Schedule_Count; ++i)
        s.scheduleFlag(i) = CheckListBox1->item(i)->checkState() == Qt::Checked;
    s.Clear = CheckBox_Backups->isChecked();
    // An empty box gives 0 here. BitBtn_OKClick() also hands Save() the text itself, in which
    // empty and 0 can still be told apart.
    s.Backups = Edit_Backups->text().toInt();
    return s;
}

// Once the constructor is done, a change of the switch made here also enables or disables the
// other inputs through the toggled signal.
void Tform_auto_backup_set::setSettings(const AutoBackupSettings& s) {
    CheckBox_Enable_Auto_Backup->setChecked(s.Enable);
    Edit_Auto_Backup_Path->setText(s.Path);
    for (int i = 0; i < AutoBackupSettings::Schedule_Count; ++i)
        CheckListBox1->item(i)->setCheckState(s.scheduleFlag(i) ? Qt::Checked : Qt::Unchecked);
    CheckBox_Backups->setChecked(s.Clear);
    Edit_Backups->setText(QString::number(s.Backups));
}

// Everything but the Explorer button follows the switch, from the start as on every click.
void Tform_auto_backup_set::CheckBox_Enable_Auto_BackupClick() {
    // OK and Cancel are not in the list below either, so a dialog switched off can still be saved
    // or left.
    const bool on = CheckBox_Enable_Auto_Backup->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Edit_Auto_Backup_Path, CheckListBox1, BitBtn_Select_Path, Label1,
                                         Label3, CheckBox_Backups, Edit_Backups, Label4})
        w->setEnabled(on);
}

void Tform_auto_backup_set::BitBtn_Select_PathClick() {
    // The current path is passed along to the folder prompt. Without a folder in the answer the
    // box keeps its text.
    if (const auto folder = m_context.prompts().folderName(QStringLiteral("选择目录："),
                                                           Edit_Auto_Backup_Path->text().trimmed()))
        Edit_Auto_Backup_Path->setText(QDir::toNativeSeparators(*folder));
}

void Tform_auto_backup_set::BitBtn_Open_FolderClick() {
    const QString folder = Edit_Auto_Backup_Path->text().trimmed();
    // Opens just an existing folder; with a blank path, a file or a missing folder the click does
    // nothing.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void Tform_auto_backup_set::BitBtn_OKClick() {
    // Save() gets both the settings and the raw count text, and tells through refused which field
    // it objects to. None closes the dialog; anything else leaves it open after the message.
    const AutoBackupForm::SaveResult r =
        AutoBackupForm::Save(m_context.paths(), settings(), Edit_Backups->text());
    if (r.refused == AutoBackupForm::Field::None) {
        accept();
        return;
    }
    m_context.prompts().message(r.message);
    // A refused path is cleared for a new entry. With the switch off the box is disabled and can't
    // take the focus, hence the test.
    if (r.refused == AutoBackupForm::Field::Path) {
        Edit_Auto_Backup_Path->clear();
        if (Edit_Auto_Backup_Path->isEnabled())
            Edit_Auto_Backup_Path->setFocus();
    } else if (r.refused == AutoBackupForm::Field::Count) {
        // Selected as a whole, so that the next digit typed replaces the refused number.
        Edit_Backups->setFocus();
        Edit_Backups->selectAll();
    }
}

// In the path box Enter, Up and Down move the focus; in the schedule list Up and Down move
// between the entries and leave the list at its ends. A count box left empty shows 3 again.
bool Tform_auto_backup_set::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the box handle its loss of focus as usual. Spaces alone count as empty.
    if (watched == Edit_Backups && event->type() == QEvent::FocusOut) {
        if (Edit_Backups->text().trimmed().isEmpty())
            Edit_Backups->setText(QStringLiteral("3"));
        return false;
    }
    // Key presses in the count box are not used for moving the focus here; they go on to the box.
    if (event->type() != QEvent::KeyPress || watched == Edit_Backups)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == CheckListBox1) {
        // With three entries, Down on rows 0 and 1 and Up on rows 1 and 2 stay with the list. Down
        // on row 2, Up on row 0 and Enter on any row go on to Move_Focus_By_Key().
        const int row = CheckListBox1->currentRow();
        if ((key == Qt::Key_Up && row > 0) || (key == Qt::Key_Down && row < CheckListBox1->count() - 1))
            return false;
    }
    return InputHelpers::Move_Focus_By_Key(this, key, true);
}
