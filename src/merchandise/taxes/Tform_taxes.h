#pragma once

#include "core/lists/RegisterWindow.h"

class QCheckBox;
class QRadioButton;

// The tax rates window form_taxes: the named rates of SHUI_LV_BIAO (a rename reaches the
// items that name the tax) and, under the list, the shop's tax mode.
class Tform_taxes : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_taxes(AppContext& context, QWidget* parent = nullptr);

    static RegisterSpec Spec();

    // The editor's mode: checked is edit, unchecked add (the openers set it).
    QCheckBox* CheckBox_Edit;
    QRadioButton* RadioButton_Tax_mode0;
    QRadioButton* RadioButton_Tax_Mode1;

protected:
    void SpeedButton_EditClick() override;
    void BitBtn_SaveClick(QAbstractButton* pressed) override;
    QVector<std::pair<QString, QVariant>> rowValues() const override;
    SaveStep saveStep() const override;
    bool carriesRename(const RegisterRow& row) const override;
    void listsAfterSave(qint64 id) override;

private:
    void RadioButton_Tax_mode0Click();
};
