#pragma once

#include "administration/maintenance/windows/BackupDialogFrame.h"

#include <QDateTime>

class QLineEdit;

// The backup window form_backup (数据备份): a copy of the shop's database, taken while the
// other tills go on working, into the backups folder under the time the window opened, or
// to a chosen path.
class Tform_backup : public BackupDialogFrame {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    explicit Tform_backup(AppContext& context, const Clock& localNow = &QDateTime::currentDateTime,
                          QWidget* parent = nullptr);

    void BitBtn_OKClick();
    void BitBtn_Select_FileClick();

protected:
    QWidget* defaultFocus() const override;

private:
    void backUpTo(const QString& target);

    QLineEdit* Edit_Default_File;
};
