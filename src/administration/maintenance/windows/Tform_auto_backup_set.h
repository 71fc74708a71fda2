#pragma once

#include "core/maintenance/AutoBackup.h"

#include <QDialog>

class AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The automatic-backup settings form_auto_backup_set (自动备份设置): whether and where the
// database is copied at program end, on which days, and how many copies are kept.
class Tform_auto_backup_set : public QDialog {
    Q_OBJECT
public:
    explicit Tform_auto_backup_set(AppContext& context, QWidget* parent = nullptr);

    // The dialog's inputs as settings (the count box is kept apart as text).
    AutoBackupSettings settings() const;
    void setSettings(const AutoBackupSettings& settings);

    void BitBtn_OKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void CheckBox_Enable_Auto_BackupClick();
    void BitBtn_Select_PathClick();
    void BitBtn_Open_FolderClick();

    AppContext& m_context;
    QCheckBox* CheckBox_Enable_Auto_Backup;
    QLabel* Label1;
    QLineEdit* Edit_Auto_Backup_Path;
    QPushButton* BitBtn_Open_Folder;
    QPushButton* BitBtn_Select_Path;
    QLabel* Label3;
    QListWidget* CheckListBox1;
    QCheckBox* CheckBox_Backups;
    QLineEdit* Edit_Backups;
    QLabel* Label4;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
};
