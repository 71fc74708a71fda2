/*
 * Carries a purchase or return document from its start to posting. startDocument prepares the
 * page, ComboBox_ModeChange applies the type to the lines and the boxes, and m_mode keeps that
 * type for the other commands. Saving checks the inputs, gathers them into a header and posts it
 * together with the lines of MemDataset_Orders. Those lines are cleared only once Post_Document
 * has returned, so a failed save can be repeated. Reading a stored document fills the same inputs
 * and lines.
 */
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/OrderListPage.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "merchandise/purchase/Tform_orders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

// The document as a whole: its type, the page's captions, save, cancel and reload.

int OrderEntryPage::mode() const {
    return m_mode;
}

// The page has to be current before the entry box is asked for focus, since isVisible() is false
// for a widget on a hidden page.
void OrderEntryPage::startDocument(int mode) {
    InputHelpers::Hide_Tab_Sheets(&f);
    f.PageControl1->setCurrentWidget(this);
    if (mode == 0) {
        CheckBox_Update_Jin_Jia->setVisible(true);
        CheckBox_Update_Ku_Cun->setEnabled(true);
        CheckBox_Update_Ku_Cun->setChecked(true);
    }
    // This runs ComboBox_ModeChange only if the index changes. A second document of the same type
    // skips it, which is why the title is set again at the end.
    ComboBox_Mode->setCurrentIndex(mode);
    // Only a blank handler is filled with the current user; a name entered earlier stays.
    if (ComboBox_Person->currentText().trimmed().isEmpty())
        ComboBox_Person->setEditText(f.context().session().Current_User_Code);
    if (Edit_Enter->isVisible() && Edit_Enter->isEnabled())
        Edit_Enter->setFocus();
    f.setWindowTitle(ComboBox_Mode->currentText());
}

// Whatever sets the type (the user, a top button, an opener), the lines take its sign and
// the purchase price can be written back only from a purchase document.
void OrderEntryPage::ComboBox_ModeChange() {
    // Index 1 is a return. Other values count as a purchase, including -1 when nothing is
    // selected.
    m_mode = ComboBox_Mode->currentIndex() == 1 ? 1 : 0;
    if (m_mode == 0) {
        CheckBox_Update_Jin_Jia->setEnabled(true);
    } else {
        // Disabling alone would not do: saving looks at visible and checked, not at enabled, so a
        // tick left behind would still set updateCost. Going back to a purchase enables the box
        // but does not tick it again.
        CheckBox_Update_Jin_Jia->setChecked(false);
        CheckBox_Update_Jin_Jia->setEnabled(false);
    }
    MemDataset_Orders->setMode(m_mode == 0 ? PurchaseLines::Mode::Purchase : PurchaseLines::Mode::Return);
    const QString type = ComboBox_Mode->currentText().trimmed();
    if (!type.isEmpty())
        f.setWindowTitle(type);
}

void OrderEntryPage::TabSheet_AddShow() {
    const QString type = ComboBox_Mode->currentText().trimmed();
    if (!type.isEmpty())
        f.setWindowTitle(type + QStringLiteral("录入"));
    Layout_Order_Entry_Grid_Columns();
    CheckBox_Update_Ku_Cun->setChecked(true);
    lineStatus();
}

// The number is only a preview. The one the document is stored under comes back from
// Post_Document.
void OrderEntryPage::showNextNumber() {
    try {
        Edit_Order_Id->setText(
            QString::number(f.context().db().Peek_Next_Generator_Id(QStringLiteral("PI_CI"))));
    } catch (const DbError& e) {
        f.context().prompts().message(Shown_Error_Text(e));
    }
}

// The lines are dropped without a question.
void OrderEntryPage::BitBtn_CancelClick() {
    f.showListPage();
    if (!MemDataset_Orders->isEmpty())
        MemDataset_Orders->clear();
}

// The checks go from the lines to the date to the handler, and a failed one puts the focus on the
// input to correct. Printing, if asked for, comes after the posting.
void OrderEntryPage::BitBtn_SaveClick(bool print) {
    if (m_entry->refuseWhileScansWait())
        return;
    UserPrompts& prompts = f.context().prompts();
    if (MemDataset_Orders->isEmpty()) {
        prompts.message(QStringLiteral("进货单为空，不能保存。"));
        Edit_Enter->setFocus();
        return;
    }
    if (!DateEdit1->date().isValid()) {
        prompts.message(QStringLiteral("请输入或选择进货日期。"));
        DateEdit1->setFocus();
        return;
    }
    if (ComboBox_Person->currentText().trimmed().isEmpty()) {
        prompts.message(QStringLiteral("请输入或选择经手人。"));
        ComboBox_Person->setFocus();
        return;
    }
    if (!prompts.question(QStringLiteral("保存当前进货单 ？"), QStringLiteral("确认")))
        return;
    PurchasePosting::Header h;
    h.supplier = ComboBox_Supplier->currentText().trimmed();
    h.supplierRow = m_suppliers.rowOf(h.supplier);
    h.type = ComboBox_Mode->currentText().trimmed();
    h.date = DateEdit1->date();
    h.handler = ComboBox_Person->currentText().trimmed();
    // A price or stock box counts only when it is both shown and ticked, so a tick on a hidden box
    // updates nothing.
    h.updateStock = CheckBox_Update_Ku_Cun->isVisible() && CheckBox_Update_Ku_Cun->isChecked();
    h.updateCost = CheckBox_Update_Jin_Jia->isVisible() && CheckBox_Update_Jin_Jia->isChecked();
    h.updateRetail = CheckBox_Update_Ling_Shou_Jia->isVisible() && CheckBox_Update_Ling_Shou_Jia->isChecked();
    h.updateMember = CheckBox_Update_Hui_Yuan_Jia->isVisible() && CheckBox_Update_Hui_Yuan_Jia->isChecked();
    qint64 number = 0;
    try {
        number = PurchasePosting::Post_Document(f.context().db(), MemDataset_Orders->lines(), h);
    } catch (const DbError& e) {
        // Nothing was written; the lines stay for another try.
        prompts.message(QStringLiteral("保存进货单失败，没有写入任何数据。\n") + Engine_Error_Text(e),
                        QStringLiteral("错误"));
        return;
    } catch (const PurchasePosting::SupplierGone& gone) {
        // The lines stay here as well, so another supplier can be chosen and the save repeated.
        prompts.message(gone.message());
        ComboBox_Supplier->setFocus();
        return;
    }
    MemDataset_Orders->clear();
    f.TabSheet_List->afterSave();
    Edit_Enter->setFocus();
    // Uses the number returned by the posting, not the text of Edit_Order_Id.
    if (print)
        f.TabSheet_List->printDocument(number);
}

// The stored lines are added to those already in the table, which is not cleared first. A failed
// or empty read returns before the supplier, handler, date or lines are touched.
void OrderEntryPage::BitBtn_Read_Order_IdClick() {
    hideItemList();
    UserPrompts& prompts = f.context().prompts();
    const QString number = Edit_Enter->text().trimmed();
    if (number.isEmpty()) {
        prompts.message(QStringLiteral("请输入进货单号。"));
        return;
    }
    PurchasePosting::StoredDocument doc;
    try {
        doc = PurchasePosting::Read_Document(f.context().db(), number);
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("读取进货单失败：") + Engine_Error_Text(e), QStringLiteral("错误"));
        return;
    }
    if (doc.lines.isEmpty()) {
        prompts.message(QStringLiteral("未找到任何数据。"));
        clearEntry();
        return;
    }
    m_suppliers.note(f.context().db(), doc.supplier);
    // The new name goes in before the last entry, which stays last: with 5 entries it lands at
    // index 4. For an empty box qMax turns -1 into 0.
    if (!doc.supplier.isEmpty() && ComboBox_Supplier->findText(doc.supplier) < 0)
        ComboBox_Supplier->insertItem(qMax(0, ComboBox_Supplier->count() - 1), doc.supplier);
    ComboBox_Supplier->setCurrentIndex(ComboBox_Supplier->findText(doc.supplier));
    ComboBox_Person->setEditText(doc.handler);
    // Without a valid stored date the one on the page is kept.
    if (doc.date.isValid())
        DateEdit1->setDate(doc.date);
    // Read once, so all lines of the document are treated alike.
    const bool accumulate = f.context().settings().Accumulate_Quantity;
    for (const PurchasePosting::StoredDocument::Line& l : doc.lines)
        MemDataset_Orders->addStoredLine(l.line, l.retail, l.member, accumulate);
    clearEntry();
}
