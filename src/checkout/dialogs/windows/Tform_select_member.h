#pragma once

#include "checkout/dialogs/windows/ListPicker.h"
#include "sales/windows/SaleDocument.h"

// The member picker (选择会员): the enabled members, narrowed by a search text or a level; the
// chosen member's card number goes to the sales window's member look-up.
class Tform_select_member : public ListPicker, public MemberPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog MemberPicker)
public:
    explicit Tform_select_member(AppContext& context);

    void setTarget(SaleDocument& sale) override { takeSale(sale); }
    void search(const QString& text) override;

    PagedRows& members() { return list(); }
    void BitBtn_OKClick();

    QListWidget* ListBox_Type = nullptr;
    QListWidget* ListBox_Sex = nullptr;
    QMenu* PopupMenu_DBGrid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList(QListWidget* list, const QString& column, const QString& first);
};
