#pragma once

#include "checkout/dialogs/logic/QuickMember.h"
#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The quick member dialog (新增会员 / 编辑会员): a member added, or the member at the sale
// changed, from the till.
class Tform_add_member : public SaleDialogBase, public MemberEditor {
    Q_OBJECT
    Q_INTERFACES(SaleDialog MemberEditor)
public:
    explicit Tform_add_member(AppContext& context);

    void setTarget(SaleDocument& sale) override { takeSale(sale); }
    void startAdd() override;
    // The member of this row, read again as it is stored now.
    void startEdit(const QVariantMap& memberRow) override;
    bool editMode() const { return m_editing.has_value(); }

    // BitBtn_SaveClick of both save buttons; `next` for "保存新增" (another member after this).
    void save(bool next);

    QLineEdit* Edit_KA_HAO = nullptr;
    QLineEdit* Edit_MI_MA = nullptr;
    QLineEdit* Edit_XING_MING = nullptr;
    QComboBox* ComboBox_XING_BIE = nullptr;
    QComboBox* ComboBox_YUE = nullptr;
    QComboBox* ComboBox_RI = nullptr;
    QCheckBox* CheckBox_NONG_LI = nullptr;
    QComboBox* ComboBox_LEI_XING = nullptr;
    QLineEdit* Edit_ZHE_KOU_LV = nullptr;
    QLineEdit* Edit_JI_FEN = nullptr;
    QLineEdit* Edit_YOU_XIANG = nullptr;
    QLineEdit* Edit_DIAN_HUA = nullptr;
    QLineEdit* Edit_DI_ZHI = nullptr;
    QLineEdit* Edit_BEI_ZHU = nullptr;
    QDateEdit* DateEdit_KAI_KA_RI_QI = nullptr;
    QPushButton* BitBtn_Save = nullptr;
    QPushButton* BitBtn_Save_New = nullptr;
    QPushButton* BitBtn_Close = nullptr;

protected:
    bool previewKey(QKeyEvent* event) override;

private:
    void buildLayout();
    QuickMemberRecord record() const;
    void setRecord(const QuickMemberRecord& r);
    void clearForNext();

    std::optional<QuickMemberRecord> m_editing;  // the member as it was read
    // The dialog's record right after it was filled with the member: a save writes what differs.
    std::optional<QuickMemberRecord> m_shown;
    bool m_dateTouched = false;
};
