#pragma once

#include "core/lists/RegisterWindow.h"

class EmployeeEditorPage;

// The employees window form_employees: the register frame over YUAN_GONG_BIAO with the
// employees' own editor page, where one employee is added or changed with its rights.
class Tform_employees : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_employees(AppContext& context, QWidget* parent = nullptr);

    EmployeeEditorPage& editor() { return *TabSheet_Add; }

protected:
    void showEvent(QShowEvent* event) override;
    void SpeedButton_ListClick() override;
    void SpeedButton_AddClick() override;
    void SpeedButton_EditClick() override;
    void SpeedButton_DeleteClick() override;
    void TabSheet_AddShow() override;
    void BitBtn_SaveClick(QAbstractButton* pressed) override;
    void BitBtn_CancelClick() override;
    bool editorKey(int key) override;

private:
    void MenuItem_Employee_RecordsClick();
    void refreshReferenceLists();
    void loadPhoto();
    void carryRenameToSession(const QString& oldCode, const QString& newCode);

    EmployeeEditorPage* TabSheet_Add;
};
