/*
 * Edits one reference list in memory and hands it back whole on saving. Setting the text of the
 * hidden Edit_Mode picks the column and loads its stored lines into m_list. The editing commands,
 * whether from a button, the menu or a key, change m_list and then call showList, which rebuilds
 * the visible list from it. The user's selection travels the other way, through currentRowChanged
 * into m_list, so commands can work on its current row without asking the widget. Saving passes
 * the lines to Save_List, while cancelling only rejects the dialog.
 */
#include "merchandise/properties/Tform_properties.h"

#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// No list is loaded when construction ends, because Edit_Mode is still empty. The opener has to
// set its text afterwards, and the textChanged connection made here then does the loading.
Tform_properties::Tform_properties(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("form_properties"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Edit_Mode = new QLineEdit(this);
    Edit_Mode->setObjectName(QStringLiteral("Edit_Mode"));
    Edit_Mode->hide();
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumSize(260, 300);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them, for example the add button.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 30);
        return b;
    };
    BitBtn_Add = button("BitBtn_Add", QStringLiteral("添加(&A)"));
    BitBtn_Edit = button("BitBtn_Edit", QStringLiteral("编辑(&E)"));
    BitBtn_Move_Up = button("BitBtn_Move_Up", QStringLiteral("上移(&U)"));
    BitBtn_Move_Down = button("BitBtn_Move_Down", QStringLiteral("下移(&M)"));
    BitBtn_Delete = button("BitBtn_Delete", QStringLiteral("删除(&D)"));
    BitBtn_Get_Sales_List = button("BitBtn_Get_Sales_List", QStringLiteral("重新获取所有记录"));
    BitBtn_OK = button("BitBtn_OK", QStringLiteral("保存(End)"));
    BitBtn_Cancel = button("BitBtn_Cancel", QStringLiteral("取消(Esc)"));

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {BitBtn_Add, BitBtn_Edit, BitBtn_Move_Up, BitBtn_Move_Down, BitBtn_Delete})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(BitBtn_Get_Sales_List);
    auto* top = new QHBoxLayout;
    top->addWidget(ListBox1, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn_OK);
    bottom->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    // Needs ListBox1, because the menu is attached to it.
    buildMenu();

    // Setting the text that is already there emits no textChanged, so naming the same column twice
    // does not load the list again.
    connect(Edit_Mode, &QLineEdit::textChanged, this, &Tform_properties::Edit_ModeChange);
    // The row is -1 when nothing is selected; the edit and delete handlers test current() for
    // that.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { m_list.setCurrent(row); });
    connect(BitBtn_Add, &QPushButton::clicked, this, &Tform_properties::BitBtn_AddClick);
    connect(BitBtn_Edit, &QPushButton::clicked, this, &Tform_properties::BitBtn_EditClick);
    connect(BitBtn_Move_Up, &QPushButton::clicked, this, &Tform_properties::BitBtn_Move_UpClick);
    connect(BitBtn_Move_Down, &QPushButton::clicked, this, &Tform_properties::BitBtn_Move_DownClick);
    connect(BitBtn_Delete, &QPushButton::clicked, this, &Tform_properties::BitBtn_DeleteClick);
    connect(BitBtn_Get_Sales_List, &QPushButton::clicked, this,
            &Tform_properties::BitBtn_Get_Sales_ListClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_properties::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sits on the application, not on the dialog, so keys headed for the child widgets
    // pass through eventFilter first.
    qApp->installEventFilter(this);
    InputHelpers::Center_On_Screen(this);
}

// Ends the application-wide filtering while m_keyPreview still exists, since members are destroyed
// only after this body has run.
Tform_properties::~Tform_properties() {
    qApp->removeEventFilter(this);
}

// The entries share the button handlers, so both routes run the same checks and questions. Sorting
// and restoring have no button and work on m_list directly.
void Tform_properties::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The handler may be a member function pointer or a lambda; connect takes both, and with this
    // as the context the connection ends with the dialog.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    item(PopupMenu1, "MenuItem_Add", QStringLiteral("添加"), &Tform_properties::BitBtn_AddClick);
    item(PopupMenu1, "MenuItem_Edit", QStringLiteral("编辑"), &Tform_properties::BitBtn_EditClick);
    item(PopupMenu1, "MenuItem_Move_Up", QStringLiteral("上移"), &Tform_properties::BitBtn_Move_UpClick);
    item(PopupMenu1, "MenuItem_Move_Down", QStringLiteral("下移"), &Tform_properties::BitBtn_Move_DownClick);
    QMenu* sort = PopupMenu1->addMenu(QStringLiteral("排序"));
    item(sort, "MenuItem6", QStringLiteral("升序"), [this] {
        m_list.sortAscending();
        showList();
    });
    item(sort, "MenuItem4", QStringLiteral("降序"), [this] {
        m_list.sortDescending();
        showList();
    });
    item(sort, "MenuItem9", QStringLiteral("还原"), [this] {
        m_list.restore();
        showList();
    });
    item(PopupMenu1, "MenuItem_Delete", QStringLiteral("删除"), &Tform_properties::BitBtn_DeleteClick);
    // With this policy the list emits a signal instead of opening a menu itself. The position it
    // reports is relative to the viewport, hence the mapping to screen coordinates.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos)); });
}

// Trimmed in one place, so loading, prompting, refilling and saving all use the same key.
QString Tform_properties::column() const {
    return Edit_Mode->text().trimmed();
}

// The lines in m_list are replaced by those stored for the new column, and showList has to come
// last because it draws what setLines has just put in.
void Tform_properties::Edit_ModeChange() {
    setWindowTitle(ReferenceLists::List_Caption(column()));
    m_list.setLines(ReferenceLists::Lines_Of(ReferenceLists::Read_Text(m_context.db(), column())));
    showList();
}

void Tform_properties::showList() {
    // Clearing the widget would emit currentRowChanged with -1, and the connected lambda would
    // overwrite the current row in m_list before setCurrentRow reads it. With row 2 selected, the
    // redraw would end with no selection.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(m_list.lines());
    ListBox1->setCurrentRow(m_list.current());
}

// A duplicate brings up a message but does not end the method: the list is redrawn in both cases,
// so the view picks up whatever current row add has left. A cancelled prompt takes a snapshot and
// skips the redraw.
void Tform_properties::BitBtn_AddClick() {
    const auto answer =
        m_context.prompts().input(QStringLiteral("添加"), ReferenceLists::Entry_Prompt(column()));
    if (!answer) {
        m_list.takeSnapshot();
        return;
    }
    if (m_list.add(*answer) == PropertyList::Added::Exists)
        m_context.prompts().message(QStringLiteral("要添加的内容已存在!"));
    showList();
}

void Tform_properties::BitBtn_EditClick() {
    // Without a selection the row is -1, which lines().at() must not be given.
    if (m_list.current() < 0)
        return;
    const auto answer = m_context.prompts().input(
        QStringLiteral("编辑"), ReferenceLists::Entry_Prompt(column()), m_list.lines().at(m_list.current()));
    if (!answer) {
        m_list.takeSnapshot();
        return;
    }
    m_list.edit(*answer);
    showList();
}

void Tform_properties::BitBtn_DeleteClick() {
    if (m_list.current() < 0)
        return;
    if (!m_context.prompts().question(QStringLiteral("确认删除 ？"), QStringLiteral("确认")))
        return;
    m_list.remove();
    showList();
    // The focus goes back to the list so the arrow keys can pick the next entry; an emptied list
    // has nothing to pick.
    if (!m_list.lines().isEmpty())
        ListBox1->setFocus();
}

// There is no test for a selection or for the first row here; m_list decides whether anything
// moves, and the redraw shows the outcome.
void Tform_properties::BitBtn_Move_UpClick() {
    m_list.moveUp();
    showList();
}

void Tform_properties::BitBtn_Move_DownClick() {
    m_list.moveDown();
    showList();
}

void Tform_properties::BitBtn_Get_Sales_ListClick() {
    if (!m_context.prompts().question(QStringLiteral("确认获取所有记录 ？"), QStringLiteral("确认")))
        return;
    try {
        // Refill_Entries finishes before replaceLines is entered, so a DbError leaves the present
        // entries as they were.
        m_list.replaceLines(ReferenceLists::Refill_Entries(m_context.db(), column()));
    } catch (const DbError& error) {
        m_context.prompts().message(Engine_Error_Text(error), QStringLiteral("错误"));
        return;
    }
    showList();
}

void Tform_properties::BitBtn_OKClick() {
    // A text that names no list column has nowhere to be saved, so the dialog closes as cancelled.
    if (!ReferenceLists::Is_List_Column(column())) {
        reject();
        return;
    }
    try {
        ReferenceLists::Save_List(m_context.db(), column(), m_list.lines());
    } catch (const DbError& error) {
        m_context.prompts().message(Engine_Error_Text(error), QStringLiteral("错误"));
        // The dialog stays open with the edited lines, so saving can be tried again. An accepted
        // result therefore means that Save_List has returned without a DbError.
        return;
    }
    accept();
}

// The editor sees keys before its controls: End saves, Esc closes, Delete deletes the
// selected entry.
bool Tform_properties::eventFilter(QObject* watched, QEvent* event) {
    // An application filter is offered the events of all widgets, so the others are let through at
    // once. Releases go on as well as presses, because m_keyPreview is given both.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    return m_keyPreview.filterDialog(this, watched, event,
                                     [this](QKeyEvent* key, QWidget*) { return FormKeyDown(key->key()); });
}

// End and Delete use click() instead of calling the handlers, so a disabled button would ignore
// its key too. True reports the key as used, false as left over.
bool Tform_properties::FormKeyDown(int key) {
    switch (key) {
        case Qt::Key_End:
            BitBtn_OK->click();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Delete:
            BitBtn_Delete->click();
            return true;
        default:
            return false;
    }
}
