/*
 * Copies the open database to a backup file, either under a ready-made name in the backups folder
 * or to a path the user gives. The constructor fixes the default name, builds its row and passes
 * it to buildFrame() of the base class. OK works out the target, checks it if it was typed, and
 * hands it to backUpTo(), which copies, reports and closes the window.
 */
#include "administration/maintenance/windows/Tform_backup.h"

#include "administration/maintenance/logic/BackupFiles.h"
#include "core/app/AppContext.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/DatabaseCopy.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tform_backup::Tform_backup(AppContext& context, const Clock& localNow, QWidget* parent)
    : BackupDialogFrame(context, QStringLiteral("form_backup"), QStringLiteral("数据备份"), parent) {
    auto* content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Edit_Default_File = new QLineEdit(content);
    Edit_Default_File->setObjectName(QStringLiteral("Edit_Default_File"));
    // The last four characters, the extension, are cut for display, and BitBtn_OKClick() adds
    // ".bak" again. The name is made once, so it carries the time of opening and not that of the
    // click on OK.
    Edit_Default_File->setText(Backup_File_Name(localNow()).chopped(4));
    Edit_Default_File->setEnabled(false);
    auto* label = new QLabel(QStringLiteral("文件名(&F)："), content);
    label->setBuddy(Edit_Default_File);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(Edit_Default_File, 1);
    // Creates BitBtn_OK and BitBtn_Select_File, so the connections below must come after it.
    buildFrame({"RadioButton_Backup_To_Default_Location", QStringLiteral("备份到默认位置(&D)"),
                "RadioButton_Backup_To_Special_Location", QStringLiteral("备份到指定位置(&L)"),
                QStringLiteral("文件名(&H)：")},
               content);
    setFixedSize(460, 220);
    context.paths().ensureFolder(QStringLiteral("backups"));
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_backup::BitBtn_OKClick);
    connect(BitBtn_Select_File, &QPushButton::clicked, this, &Tform_backup::BitBtn_Select_FileClick);
}

QWidget* Tform_backup::defaultFocus() const {
    // The default name box is disabled and can't take the focus, so it goes to OK and Enter starts
    // the backup.
    return BitBtn_OK;
}

void Tform_backup::BitBtn_Select_FileClick() {
    // A name without an extension gets ".bak"; a chosen name is taken as it is.
    if (const auto file = m_context.prompts().saveFileName(QStringLiteral("另存为"),
                                                           QStringLiteral("备份文件 (*.bak);;所有文件 (*)"),
                                                           QStringLiteral("bak")))
        Edit_Special_File->setText(*file);
}

void Tform_backup::BitBtn_OKClick() {
    if (!specialChosen()) {
        backUpTo(QDir(BackupFiles::Backup_Folder(m_context.paths()))
                     .filePath(Edit_Default_File->text() + QStringLiteral(".bak")));
        return;
    }
    // The trimmed path is what gets checked and used. Unlike the file prompt, a typed name gets no
    // extension added here.
    const QString path = Edit_Special_File->text().trimmed();
    if (path.isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入备份文件名。"));
        Edit_Special_File->setFocus();
        return;
    }
    if (!BackupFiles::Is_Valid_File_Name(path)) {
        m_context.prompts().message(QStringLiteral("错误的文件名！"));
        Edit_Special_File->clear();
        return;
    }
    backUpTo(path);
}

// The copy is taken under the database's backup lock on the open connection; an earlier
// file of the name stays as it was when the copy fails.
void Tform_backup::backUpTo(const QString& target) {
    QString error;
    // startProgress() is evaluated before the copy begins, so the bar is already showing and the
    // buttons are disabled when the first percentage arrives.
    const bool copied = Copy_Database_File(m_context.db(), target, &error, startProgress());
    endProgress();
    m_context.prompts().message(copied ? QStringLiteral("数据备份成功！")
                                       : QStringLiteral("数据备份失败！\n") + error);
    // Reached after a failed copy as well as a good one: the error has been shown by then, and the
    // window closes.
    Refresh_Open_Lists(m_context);
    accept();
}
