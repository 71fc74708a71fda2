#pragma once

#include "core/lists/RegisterWindow.h"

// The supplier register form_suppliers: the suppliers of GONG_YING_SHANG_BIAO with their
// contact details, a hidden picture and the sex list of the contact; a rename reaches the
// items, purchase lines and sold lines that name the supplier.
class Tform_suppliers : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_suppliers(AppContext& context, QWidget* parent = nullptr);

    static RegisterSpec Spec();

protected:
    void TabSheet_AddShow() override;
    SaveStep saveStep() const override;
    bool carriesRename(const RegisterRow& row) const override;
    CarryStep carryStep() const override;
    void listsAfterSave(qint64 id) override;
    void showEvent(QShowEvent* event) override;

private:
    void MenuItem_Supplier_RecordsClick();
};
