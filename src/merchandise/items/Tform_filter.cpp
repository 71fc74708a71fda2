/*
 * Lets the user narrow another window's list to one value of a column while the picker stays open.
 * On each show FormShow looks up the kind from the text in Edit1, so that text must be set before
 * the dialog is shown, and fills the list. From then on a change of the current row runs
 * ListBox1Click, which finds the target window by name and filters it directly. m_filling silences
 * the list while it is being filled, and m_applied remembers which row was last sent to the
 * target.
 */
#include "merchandise/items/Tform_filter.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ExactFilterTarget.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/items/FilterKinds.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tform_filter::Tform_filter(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("form_filter"));
    setWindowTitle(FilterKinds::Default_Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumSize(240, 320);
    BitBtn_OK = new QPushButton(QStringLiteral("确定"), this);
    BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
    BitBtn_Cancel = new QPushButton(QStringLiteral("取消"), this);
    BitBtn_Cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    for (QPushButton* b : {BitBtn_OK, BitBtn_Cancel}) {
        // An auto-default button would take Enter by itself; the keys are left to eventFilter
        // instead.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 30);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);

    // A value picked with the mouse or the arrow keys filters at once; a click on the entry
    // that is current but not applied yet (the first, when the picker opens) too.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        // clear and setCurrentRow emit this signal too, so without the flag filling the list would
        // already filter the target.
        if (!m_filling)
            ListBox1Click();
    });
    // A click on a new row has already filtered through currentRowChanged, so m_applied equals the
    // row here and the work is not done twice.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (ListBox1->row(item) != m_applied)
            ListBox1Click();
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(BitBtn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &Tform_filter::BitBtn_CancelClick);
    qApp->installEventFilter(this);
    InputHelpers::Center_On_Screen(this);
}

Tform_filter::~Tform_filter() {
    // Stops the events before m_keyPreview, which eventFilter uses, is destroyed.
    qApp->removeEventFilter(this);
}

void Tform_filter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tform_filter::FormShow() {
    m_filling = true;
    ListBox1->clear();
    // An unknown text gives null: the list stays empty, the default caption stands and target()
    // finds nothing.
    m_kind = FilterKinds::Find(Edit1->text());
    setWindowTitle(m_kind ? m_kind->caption : FilterKinds::Default_Caption);
    Label1->setText(m_kind ? m_kind->instruction : QString());
    if (m_kind) {
        try {
            ListBox1->addItems(FilterKinds::Entries(m_context.db(), *m_kind));
        } catch (const DbError& e) {
            m_context.prompts().message(QStringLiteral("读取列表失败。\n") + Engine_Error_Text(e),
                                        QStringLiteral("错误"));
        }
    }
    // The first entry is current without acting, so that the list's focus does not pick it.
    ListBox1->setCurrentRow(0);
    // -1 equals no row, so a click on the first entry still counts as new.
    m_applied = -1;
    m_filling = false;
    ListBox1->setFocus();
}

ExactFilterTarget* Tform_filter::target() const {
    if (!m_kind)
        return nullptr;
    // Null when the window is not open or does not implement ExactFilterTarget; ListBox1Click then
    // does nothing.
    return dynamic_cast<ExactFilterTarget*>(m_context.windows().find(m_kind->targetWindow));
}

// The first entry shows all; any other shows all and then keeps the rows holding the value.
void Tform_filter::ListBox1Click() {
    const int row = ListBox1->currentRow();
    ExactFilterTarget* t = target();
    if (row < 0 || !t)
        return;
    m_applied = row;
    // Shown in full first, so that a new value replaces the former filter instead of narrowing it
    // further.
    t->showAll();
    if (row > 0)
        t->setExactFilter(m_kind->column, ListBox1->item(row)->text());
}

void Tform_filter::BitBtn_CancelClick() {
    // Moving to row 0 runs ListBox1Click through currentRowChanged. If row 0 is current already no
    // signal comes, so it is called directly unless row 0 was the last one applied.
    if (ListBox1->count() > 0 && ListBox1->currentRow() != 0)
        ListBox1->setCurrentRow(0);
    else if (m_applied != 0)
        ListBox1Click();
    reject();
}

// Enter keeps the filter, Esc shows all again; both close the picker.
bool Tform_filter::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application, this sees the events of every widget, so all but key events
    // leave at once.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    return m_keyPreview.filterDialog(this, watched, event, [this](QKeyEvent* key, QWidget*) {
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                BitBtn_OK->click();
                return true;
            case Qt::Key_Escape:
                BitBtn_Cancel->click();
                return true;
            default:
                return false;
        }
    });
}
