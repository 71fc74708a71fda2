/*
 * Asks for a text and a set of columns, then turns the list's own query into a search.
 * Open_Search() makes sure the query is open, fills the dialog and runs it; the OK handler checks
 * the input, has the statement built, then closes, changes, reopens and sorts the target. The
 * dialog works on the target directly and returns no result, so the outcome shows only in the
 * query. A missing text or column, or a statement the database refuses, leaves the dialog open.
 */
#include "core/lists/Tform_search.h"

#include "core/base/UserPrompts.h"
#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"
#include "core/lists/TableSearch.h"
#include "core/windows/InputHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

Tform_search::Tform_search(TableQuery& target, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_target(target),
      m_prompts(prompts) {
    setObjectName(QStringLiteral("form_search"));
    setWindowTitle(QStringLiteral("查询"));
    auto* label1 = new QLabel(QStringLiteral("输入要查询的文字(F1)："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* label2 = new QLabel(QStringLiteral("选择要查询的列(F2)："), this);
    label2->setObjectName(QStringLiteral("Label2"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu_CheckListBox"));
    QAction* selectAll = popup->addAction(QStringLiteral("选中所有"), this, [this] { setAllChecked(true); });
    selectAll->setObjectName(QStringLiteral("MenuItem_Select_All"));
    QAction* cancelAll = popup->addAction(QStringLiteral("取消所有"), this, [this] { setAllChecked(false); });
    cancelAll->setObjectName(QStringLiteral("MenuItem_Cancel_All"));
    connect(CheckListBox1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& pos) { popup->popup(CheckListBox1->mapToGlobal(pos)); });
    // Both radio buttons have the dialog as parent, which makes them exclusive: checking one
    // clears the other, so OK needs to read only the ascending one.
    RadioButton_Asc = new QRadioButton(QStringLiteral("升序排列"), this);
    RadioButton_Asc->setObjectName(QStringLiteral("RadioButton_Asc"));
    RadioButton_Asc->setChecked(true);
    RadioButton_Desc = new QRadioButton(QStringLiteral("降序排列"), this);
    RadioButton_Desc->setObjectName(QStringLiteral("RadioButton_Desc"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Must be editable: with no choices in its list, setCurrentText() in Open_Search() would
    // otherwise change nothing.
    ComboBox1->setEditable(true);
    ComboBox1->hide();
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);

    auto* order = new QHBoxLayout;
    order->addWidget(RadioButton_Asc);
    order->addWidget(RadioButton_Desc);
    order->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(Edit1);
    layout->addWidget(label2);
    layout->addWidget(CheckListBox1);
    layout->addLayout(order);
    layout->addLayout(buttons);
    setFixedSize(360, 420);

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_search::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    InputHelpers::Install_Input_Colors(this);
}

void Tform_search::Open_Search(TableQuery& target, int firstField, UserPrompts& prompts, QWidget* parent) {
    if (!target.isOpen())
        target.open();
    Tform_search dialog(target, prompts, parent);
    dialog.addColumns(firstField);
    dialog.RadioButton_Asc->setChecked(true);
    dialog.ComboBox1->setCurrentText(target.table());
    dialog.exec();
}

void Tform_search::addColumns(int firstField) {
    for (int i = firstField; i < m_target.fieldCount(); ++i) {
        const FieldDef f = m_target.field(i);
        if (!f.visible)
            continue;
        // The title is the only link back to the field: OK sends the item texts and
        // Build_Search_Statement() compares them with displayLabel(), so the label must go in
        // unchanged. Two fields with the same label are both searched if either is checked.
        auto* item = new QListWidgetItem(f.displayLabel(), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void Tform_search::setAllChecked(bool on) {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Tform_search::keyPressEvent(QKeyEvent* event) {
    // The handled keys stop here, so QDialog does not act on Enter or Escape as well. Going
    // through click() respects a disabled button.
    switch (event->key()) {
        case Qt::Key_F1:
            Edit1->setFocus();
            return;
        case Qt::Key_F2:
            CheckListBox1->setFocus();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BitBtn_OK->click();
            return;
        case Qt::Key_Escape:
            BitBtn_Cancel->click();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void Tform_search::BitBtn_OKClick() {
    // Build_Search_Statement() trims the text too, so blanks alone would search for an empty
    // value.
    if (Edit1->text().trimmed().isEmpty()) {
        m_prompts.message(QStringLiteral("请输入要查询的文字。"));
        Edit1->setFocus();
        return;
    }
    QStringList checked;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            checked << CheckListBox1->item(i)->text();
    }
    if (checked.isEmpty()) {
        m_prompts.message(QStringLiteral("请选择要查询的列。"));
        if (CheckListBox1->isVisible())
            CheckListBox1->setFocus();
        return;
    }
    const SearchStatement search = Build_Search_Statement(m_target, checked, Edit1->text());
    // Empty when no checked title matches a field; the target has not been touched yet.
    if (search.isEmpty())
        return;
    // Copied before close() and setSql(), so the sort does not depend on what the query holds
    // afterwards; a query without fields falls back to ID.
    const QString firstField = m_target.fieldCount() > 0 ? m_target.field(0).name : QStringLiteral("ID");
    // The statement is replaced while the query is closed, and the sort is set on the reopened
    // one.
    m_target.close();
    m_target.setSql(search.sql, search.values);
    try {
        m_target.open();
    } catch (const DbError& e) {
        // The dialog stays with its text and checks, so the search can be changed and tried again;
        // no sort is set.
        m_prompts.message(Shown_Error_Text(e), QStringLiteral("错误"));
        return;
    }
    m_target.setSortField(firstField, RadioButton_Asc->isChecked());
    accept();
}
