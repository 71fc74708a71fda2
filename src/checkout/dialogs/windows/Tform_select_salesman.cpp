/*
 * Lists the salesman choices and applies the chosen one to a document's lines. The document is
 * held in m_document, a plain pointer set from the sale or through setDocument(), and it must
 * outlive its use here. BitBtn_OK1Click checks the choice, applies it and closes the window.
 */
#include "checkout/dialogs/windows/Tform_select_salesman.h"

#include "checkout/dialogs/logic/SalesmanChoice.h"
#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tform_select_salesman::Tform_select_salesman(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_select_salesman"), QStringLiteral("选择整单销售员")) {
    auto* prompt = new QLabel(QStringLiteral("请用上下方向键选择整单销售员(F1)："), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    std::tie(BitBtn_OK1, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    BitBtn_OK1->setObjectName(QStringLiteral("BitBtn_OK1"));
    BitBtn_OK1->setText(QStringLiteral("确认(Enter)"));
    BitBtn_Cancel->setText(QStringLiteral("取消(Esc)"));
    QHBoxLayout* buttons = InputHelpers::Ok_Cancel_Row(BitBtn_OK1, BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    setFixedSize(320, 300);
    InputHelpers::Install_Input_Colors(this);
    connect(BitBtn_OK1, &QPushButton::clicked, this, &Tform_select_salesman::BitBtn_OK1Click);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Read once, in the constructor; showing the window again does not refresh the list.
    guarded(QStringLiteral("读取销售员列表失败。"),
            [this] { ListBox1->addItems(Salesman_Choices(m_context.db())); });
    ListBox1->setCurrentRow(0);
    ListBox1->setFocus();
    // A sale the base class already holds is used at once, without waiting for setTarget().
    if (m_sale)
        m_document = m_sale.get();
}

void Tform_select_salesman::setTarget(SaleDocument& sale) {
    takeSale(sale);
    // takeSale() may change what m_sale holds, so the plain pointer is taken again after it.
    m_document = m_sale.get();
}

// Enter and Escape count as handled even while their button is hidden; only the click is left out.
// F1 goes back to the first entry.
bool Tform_select_salesman::previewKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1:
            ListBox1->setCurrentRow(0);
            ListBox1->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (BitBtn_OK1->isVisible())
                BitBtn_OK1->click();
            return true;
        case Qt::Key_Escape:
            if (BitBtn_Cancel->isVisible())
                BitBtn_Cancel->click();
            return true;
        default:
            return false;
    }
}

void Tform_select_salesman::BitBtn_OK1Click() {
    // A list can have a current row that is not selected, so both are tested. In an empty list
    // currentRow() is -1, and setting row 0 changes nothing.
    if (ListBox1->currentRow() < 0 || ListBox1->selectedItems().isEmpty()) {
        m_context.prompts().message(QStringLiteral("请用上下方向键选择销售员"));
        ListBox1->setCurrentRow(0);
        ListBox1->setFocus();
        return;
    }
    // With no document the window stays open and nothing is applied.
    if (!m_document)
        return;
    Apply_Salesman(*m_document, ListBox1->currentItem()->text());
    accept();
}
