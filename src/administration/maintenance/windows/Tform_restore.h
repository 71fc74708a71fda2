#pragma once

#include "administration/maintenance/windows/BackupDialogFrame.h"

class QListWidget;
class QMenu;

// The restore window form_restore (数据还原): the backups of the backups folder and its
// sub-folders, newest first, to restore from or delete; or a chosen file. A restore takes
// three confirmations.
class Tform_restore : public BackupDialogFrame {
    Q_OBJECT
public:
    explicit Tform_restore(AppContext& context, QWidget* parent = nullptr);

    // Fills the list from the backups folder, newest first, and selects the first.
    void Fill_List();

    void BitBtn_OKClick();
    void BitBtn_Delete_ItemClick();
    void BitBtn_Delete_AllClick();
    void BitBtn_Select_FileClick();

protected:
    QWidget* defaultFocus() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool confirm(const QString& text, bool numberedCaptions);
    void restoreFrom(const QString& file);

    QListWidget* ListBox1;
    QMenu* PopupMenu_Delete;
};
