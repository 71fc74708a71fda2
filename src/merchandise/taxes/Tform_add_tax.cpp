/*
 * Runs the modal dialog that adds or edits one tax. Open() creates it, waits for it and deletes
 * it; the constructor builds the inputs and, for an edit, copies the list's current row into them
 * and keeps its ID. After that the mode lives only in the hidden CheckBox_Edit. BitBtn_OKClick()
 * builds a TaxRecord from the inputs, saves it directly or, for a rename, through Save_Apart, and
 * moves the caller's list to the saved row.
 */
#include "merchandise/taxes/Tform_add_tax.h"

#include "core/app/AppContext.h"
#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/SaveApart.h"
#include "core/lists/TableQuery.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/taxes/TaxRateInput.h"
#include "merchandise/taxes/TaxStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

void Tform_add_tax::Open(AppContext& context, TableQuery& taxes, Mode mode, QWidget* parent) {
    const auto open = QApplication::topLevelWidgets();
    for (const QWidget* w : open) {
        // An open dialog is recognised by the object name the constructor sets, so the two strings
        // must stay the same.
        if (w->objectName() == u"form_add_tax" && w->isVisible())
            return;
    }
    // Only an edit needs a current row; adding works on an empty or closed list.
    if (mode == Mode::Edit && (!taxes.isOpen() || taxes.isEmpty() || taxes.currentRow() < 0))
        return;
    // exec() runs an event loop in which the parent may be destroyed and take the dialog with it.
    // The QPointer is then null and the delete does nothing.
    QPointer<Tform_add_tax> dialog = new Tform_add_tax(context, taxes, mode, parent);
    dialog->exec();
    delete dialog;
}

// For Mode::Edit the list must have a current row, which Open() checks before it gets here.
Tform_add_tax::Tform_add_tax(AppContext& context, TableQuery& taxes, Mode mode, QWidget* parent)
    : QDialog(parent), m_context(context), m_taxes(taxes) {
    setObjectName(QStringLiteral("form_add_tax"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const bool edit = mode == Mode::Edit;
    setWindowTitle(edit ? QStringLiteral("编辑税率") : QStringLiteral("添加税率"));
    auto input = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(240);
        return e;
    };
    Edit_MING_CHENG = input("Edit_MING_CHENG");
    Edit_SHUI_LV = input("Edit_SHUI_LV");
    Edit_SHUI_LV->setMaxLength(14);
    Install_Rate_Key_Filter(Edit_SHUI_LV);
    Edit_BEI_ZHU = input("Edit_BEI_ZHU");
    // Comes after the three inputs have been created, since the lengths are applied to the inputs
    // this dialog holds.
    InputHelpers::Limit_Input_Lengths(this, context.db().Column_Lengths(TaxStore::Table));
    CheckBox_Not_Close = new QCheckBox(QStringLiteral("继续添加"), this);
    CheckBox_Not_Close->setObjectName(QStringLiteral("CheckBox_Not_Close"));
    CheckBox_Not_Close->setVisible(!edit);
    CheckBox_Edit = new QCheckBox(QStringLiteral("编辑状态"), this);
    CheckBox_Edit->setObjectName(QStringLiteral("CheckBox_Edit"));
    CheckBox_Edit->setChecked(edit);
    CheckBox_Edit->hide();
    std::tie(BitBtn_OK, BitBtn_Cancel) =
        InputHelpers::Make_Ok_Cancel_Buttons(this, InputHelpers::KeyCaptions::Hidden);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tax Name *:"), Edit_MING_CHENG);
    form->addRow(QStringLiteral("Tax Rate(%):"), Edit_SHUI_LV);
    form->addRow(QStringLiteral("备注："), Edit_BEI_ZHU);
    form->addRow(QString(), CheckBox_Not_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));
    InputHelpers::Install_Input_Colors(this);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_add_tax::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (edit) {
        m_editId = taxes.currentValue(QStringLiteral("ID")).toLongLong();
        const QVariant rate = taxes.currentValue(QStringLiteral("SHUI_LV"));
        Edit_MING_CHENG->setText(taxes.currentValue(QStringLiteral("MING_CHENG")).toString());
        // A tax without a rate shows a blank, which a save leaves as it is. A stored rate is shown
        // as plain number text, which the save can parse again.
        Edit_SHUI_LV->setText(rate.isNull() ? QString() : toMoney(rate).toPlainString());
        Edit_BEI_ZHU->setText(taxes.currentValue(QStringLiteral("BEI_ZHU")).toString());
    }
    InputHelpers::Center_On_Screen(this);
}

// Enter in an input moves on to the next one (the last one's Enter presses OK); Up and Down
// move between the inputs.
void Tform_add_tax::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Null when the focus is on something else, such as a button; the key then goes to QDialog.
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (edit && enter && edit != Edit_BEI_ZHU) {
        InputHelpers::Move_Focus_By_Key(this, key, true);
        return;
    }
    if (edit && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        InputHelpers::Move_Focus_By_Key(this, key, true);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tform_add_tax::BitBtn_OKClick() {
    const bool edit = CheckBox_Edit->isChecked();
    // ID 0 makes the store create a tax; an edit uses the ID remembered at opening, even if the
    // list has moved to another row since.
    const TaxRecord tax{edit ? m_editId : 0, Edit_MING_CHENG->text(), Edit_SHUI_LV->text(),
                        Edit_BEI_ZHU->text()};
    Database& db = m_context.db();
    TaxStore::Result result;
    // The try also covers Renames(), which reads the database.
    try {
        // A rename rewrites the items that name the tax: apart from the window, with progress.
        if (TaxStore::Renames(db, tax)) {
            // The step saves through the database it is handed, not through db. When Save_Apart
            // returns false, result is not to be used, and the dialog stays open with its inputs
            // unchanged.
            if (!Save_Apart(m_context, [&](Database& d, StepProgress& p) {
                    result = TaxStore::Save_Tax(d, tax, d.Server_Now(), &p);
                }))
                return;
        } else {
            result = TaxStore::Save_Tax(db, tax, db.Server_Now());
        }
    } catch (const DbError& error) {
        m_context.prompts().message(Engine_Error_Text(error), QStringLiteral("错误"));
        return;
    }
    if (result.outcome != TaxStore::Outcome::Saved) {
        m_context.prompts().message(TaxStore::Message(result.outcome));
        // Only a bad rate sends the user to the rate; an empty or duplicate name and a deleted tax
        // lead to the name.
        QLineEdit* wrong = result.outcome == TaxStore::Outcome::BadRate ? Edit_SHUI_LV : Edit_MING_CHENG;
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    Refresh_Open_Lists(m_context);
    ListCommands::Reopen_Query(m_taxes);
    // Follows the reopening, which reads the rows anew. For a new tax, result.id is the ID the
    // store gave it.
    m_taxes.locate(QStringLiteral("ID"), result.id);
    for (QLineEdit* e : {Edit_MING_CHENG, Edit_SHUI_LV, Edit_BEI_ZHU})
        e->clear();
    // While editing the box is hidden, so the dialog closes whatever its state. While adding, a
    // checked box keeps it open with cleared inputs and the focus on the name.
    if (!CheckBox_Not_Close->isHidden() && CheckBox_Not_Close->isChecked())
        Edit_MING_CHENG->setFocus();
    else
        accept();
}
