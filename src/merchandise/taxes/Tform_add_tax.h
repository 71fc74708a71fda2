#pragma once

#include <QDialog>

class AppContext;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TableQuery;

// The tax-rate dialog form_add_tax of the settings window's tax page: adds a tax to
// SHUI_LV_BIAO or edits the current row of the list it is given, through the one tax store
// (TaxStore::Save_Tax, so a rename reaches the items as in the tax rates window), then
// reopens that list on the saved row.
//
// The list is the caller's (the settings window's ZQuery_SHUI_LV_BIAO, any TableQuery over
// SHUI_LV_BIAO); the dialog reads its current row for an edit and reopens it after a save.
class Tform_add_tax : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // What the settings window's add and edit buttons do: unless a form_add_tax is shown,
    // shows the dialog modally on `taxes`. Add: caption "添加税率" with "继续添加" offered;
    // Edit: caption "编辑税率" on the list's current row (nothing when the list has none).
    static void Open(AppContext& context, TableQuery& taxes, Mode mode, QWidget* parent = nullptr);

    Tform_add_tax(AppContext& context, TableQuery& taxes, Mode mode, QWidget* parent = nullptr);

    QLineEdit* Edit_MING_CHENG;
    QLineEdit* Edit_SHUI_LV;
    QLineEdit* Edit_BEI_ZHU;
    QCheckBox* CheckBox_Not_Close;  // "继续添加": stay open for the next tax (add only)
    QCheckBox* CheckBox_Edit;       // hidden: checked is edit
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtn_OKClick();

    AppContext& m_context;
    TableQuery& m_taxes;
    qint64 m_editId = 0;  // the row an edit writes, remembered when the dialog opens
};
