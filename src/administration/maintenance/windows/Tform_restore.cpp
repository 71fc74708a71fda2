/*
 * Lets the user pick a backup, either from a list of the backups folder or by file name, and
 * replaces the database with it, or delete backups from that list. Each list row carries its file
 * in Qt::UserRole, and both the delete and the restore paths read the file from there, not from
 * the caption. A restore runs from BitBtn_OKClick through confirm to restoreFrom, which reports
 * the outcome, reloads what depends on the database and closes the window. The buttons, the
 * context menu and the Delete key share the same click methods.
 */
#include "administration/maintenance/windows/Tform_restore.h"

#include "administration/maintenance/logic/BackupFiles.h"
#include "core/app/AppContext.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/maintenance/DatabaseRestore.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Choose_With_Arrows = QStringLiteral("请用上下方向键选择要恢复的文件。");
}

Tform_restore::Tform_restore(AppContext& context, QWidget* parent)
    : BackupDialogFrame(context, QStringLiteral("form_restore"), QStringLiteral("数据还原"), parent) {
    auto* content = new QWidget(this);
    ListBox1 = new QListWidget(content);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto* deleteOne = new QPushButton(QStringLiteral("删除(&D)"), content);
    deleteOne->setObjectName(QStringLiteral("BitBtn_Delete_Item"));
    auto* deleteAll = new QPushButton(QStringLiteral("全部删除(&A)"), content);
    deleteAll->setObjectName(QStringLiteral("BitBtn_Delete_All"));
    auto* side = new QVBoxLayout;
    // With autoDefault left on, a focused delete button in a dialog would become the one that
    // Enter presses.
    for (QPushButton* b : {deleteOne, deleteAll}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 30);
        side->addWidget(b);
    }
    side->addStretch();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(ListBox1, 1);
    row->addLayout(side);
    buildFrame({"RadioButton_Restore_From_Default_Location", QStringLiteral("从默认位置恢复(&D)"),
                "RadioButton_Restore_From_Special_Location", QStringLiteral("从指定位置恢复(&L)"),
                QStringLiteral("文件名(&F)：")},
               content);
    setFixedSize(500, 400);

    PopupMenu_Delete = new QMenu(this);
    PopupMenu_Delete->setObjectName(QStringLiteral("PopupMenu_Delete"));
    QAction* menuOne = PopupMenu_Delete->addAction(QStringLiteral("删除选择"));
    menuOne->setObjectName(QStringLiteral("MenuItem_Delete_Select"));
    QAction* menuAll = PopupMenu_Delete->addAction(QStringLiteral("全部删除"));
    menuAll->setObjectName(QStringLiteral("MenuItem_Delete_All"));
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the list the position is given in viewport coordinates, so it is
    // mapped from the viewport and not from the list itself.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu_Delete->popup(ListBox1->viewport()->mapToGlobal(pos)); });
    connect(menuOne, &QAction::triggered, this, &Tform_restore::BitBtn_Delete_ItemClick);
    connect(menuAll, &QAction::triggered, this, &Tform_restore::BitBtn_Delete_AllClick);
    connect(deleteOne, &QPushButton::clicked, this, &Tform_restore::BitBtn_Delete_ItemClick);
    connect(deleteAll, &QPushButton::clicked, this, &Tform_restore::BitBtn_Delete_AllClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_restore::BitBtn_OKClick);
    connect(BitBtn_Select_File, &QPushButton::clicked, this, &Tform_restore::BitBtn_Select_FileClick);
    ListBox1->installEventFilter(this);

    // The folder has to be made before Fill_List reads it for the first time.
    context.paths().ensureFolder(QStringLiteral("backups"));
    Fill_List();
}

QWidget* Tform_restore::defaultFocus() const {
    return ListBox1;
}

void Tform_restore::Fill_List() {
    ListBox1->clear();
    for (const BackupFiles::Entry& e :
         BackupFiles::List_Backups(BackupFiles::Backup_Folder(m_context.paths()))) {
        // Passing the list to the constructor adds the row and gives the list ownership of it.
        auto* item = new QListWidgetItem(e.name, ListBox1);
        item->setData(Qt::UserRole, e.file);
    }
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

// Asks the same question up to three times and stops at the first refusal, so true means three
// yeses in a row. With numbered captions the second question is headed 第2次 确认.
bool Tform_restore::confirm(const QString& text, bool numberedCaptions) {
    for (int i = 1; i <= 3; ++i) {
        const QString caption =
            numberedCaptions ? QStringLiteral("第%1次 确认").arg(i) : QStringLiteral("确认");
        if (!m_context.prompts().question(text, caption))
            return false;
    }
    return true;
}

void Tform_restore::BitBtn_Delete_ItemClick() {
    if (ListBox1->count() == 0)
        return;
    if (!m_context.prompts().question(QStringLiteral("确认删除 ？")))
        return;
    // The row is looked up after the question has been answered, so the pointer is not held across
    // the prompt. A current row that is not selected is left alone.
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    QFile::remove(item->data(Qt::UserRole).toString());
    // Deleting a list item also takes it out of the list; the pointer must not be used after this.
    delete item;
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

void Tform_restore::BitBtn_Delete_AllClick() {
    if (ListBox1->count() == 0)
        return;
    if (!m_context.prompts().question(QStringLiteral("确认全部删除 ？")))
        return;
    // Works on row 0 each time because every deletion moves the next row up. Three rows give
    // counts of 3, 2 and 1, and the loop ends at 0.
    while (ListBox1->count() > 0) {
        QFile::remove(ListBox1->item(0)->data(Qt::UserRole).toString());
        delete ListBox1->item(0);
    }
}

void Tform_restore::BitBtn_Select_FileClick() {
    // No file comes back when the file prompt is cancelled, and the name already typed then stays.
    if (const auto file = m_context.prompts().openFileName(QStringLiteral("打开"),
                                                           QStringLiteral("备份文件 (*.bak);;所有文件 (*)")))
        Edit_Special_File->setText(*file);
}

void Tform_restore::BitBtn_OKClick() {
    if (!specialChosen()) {
        if (ListBox1->count() == 0) {
            m_context.prompts().message(QStringLiteral("默认位置没有可供恢复的文件。"));
            return;
        }
        QListWidgetItem* item = ListBox1->currentItem();
        // A list can have a current row that is not selected. That case gives an empty name and
        // ends in the same message as no row at all.
        const QString file = item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
        // The file is looked up again because it may have gone since the list was filled. isFile
        // also turns down a folder.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            m_context.prompts().message(Choose_With_Arrows);
            ListBox1->setFocus();
            return;
        }
        if (confirm(QStringLiteral("确认要恢复数据(原有数据将被删除，必须连续3次确认才能执行) ？"), true))
            restoreFrom(file);
        return;
    }
    // Blanks around a typed or pasted name are dropped before it is tested, and the trimmed name
    // is the one restored.
    const QString file = Edit_Special_File->text().trimmed();
    if (file.isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入要恢复的文件名。"));
        Edit_Special_File->setFocus();
        return;
    }
    if (!QFileInfo(file).isFile()) {
        m_context.prompts().message(QStringLiteral("文件不存在。"));
        Edit_Special_File->clear();
        return;
    }
    if (confirm(QStringLiteral("确认要恢复数据库(当前数据将全部被清空,必须确认3次才能执行) ？"), false))
        restoreFrom(file);
}

// Runs the restore with the frame's progress display, which is ended before the message appears.
// Success and failure both go on to the reload and then close the window.
void Tform_restore::restoreFrom(const QString& file) {
    DatabaseRestore restore(m_context.db());
    restore.setProgress(startProgress());
    QString error;
    const bool restored = restore.Restore(file, &error);
    endProgress();
    m_context.prompts().message(restored ? QStringLiteral("数据恢复成功。") : error);
    // Settings and open lists are read from the database, so this step is skipped when the
    // connection is not open after the restore.
    if (m_context.db().isOpen()) {
        // The restored database brings its own shop and till settings.
        try {
            // A DbError is caught here so that the open lists are still refreshed and the window
            // still closes.
            m_context.Load_Station_Settings();
        } catch (const DbError& e) {
            m_context.prompts().message(Shown_Error_Text(e), QStringLiteral("错误"));
        }
        Refresh_Open_Lists(m_context);
    }
    accept();
}

// In the list the Delete key deletes the selected backup; Enter, Up and Down work as in
// any list (Enter presses OK).
bool Tform_restore::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Returning true keeps the key from the list's own handling. The deletion asks its
        // question just as the button does.
        BitBtn_Delete_ItemClick();
        return true;
    }
    return BackupDialogFrame::eventFilter(watched, event);
}
