#pragma once

#include "checkout/dialogs/logic/PickTarget.h"
#include "checkout/dialogs/windows/ListPicker.h"
#include "sales/windows/SaleDocument.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;

// The item picker (选择商品): the enabled items, narrowed by a search text or a category, one
// or several chosen and handed to the document that opened it through its PickTarget. The
// sales window opens it for its sale (ItemPicker); other documents give their own target.
class Tform_select_item : public ListPicker, public ItemPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog ItemPicker)
public:
    explicit Tform_select_item(AppContext& context);
    ~Tform_select_item() override;

    // SaleDialog, ItemPicker: the open sale as the target.
    void setTarget(SaleDocument& sale) override;
    void search(const QString& text) override;
    // Another document's target.
    void setPickTarget(std::unique_ptr<PickTarget> target);
    // Opens the picker for another document and waits until it closes; with runSearch it
    // starts on that search. Nothing happens while a picker is open already.
    static void Pick_For(AppContext& context, const std::function<std::unique_ptr<PickTarget>()>& target,
                         const QString& search = {}, bool runSearch = false);

    PagedRows& items() { return list(); }

    void BitBtn_OKClick();
    void MenuItem_Selece_All_ItemsClick();
    void Button1Click();
    void done(int result) override;

    QPushButton* Button1 = nullptr;
    QCheckBox* CheckBox_Multi_Select = nullptr;
    QCheckBox* CheckBox_Low_Red_Color = nullptr;
    QPushButton* BitBtn_Select_All = nullptr;
    QLabel* StatusBar1_Panel0 = nullptr;
    QLabel* StatusBar1_Panel1 = nullptr;
    QListWidget* ListBox_Category = nullptr;
    QListWidget* ListBox_Brand = nullptr;
    QMenu* PopupMenu_DBGrid_SHANG_PIN_BIAO = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool previewKey(QKeyEvent* event) override;
    PickerQueries::Condition searchCondition(const QString& text) const override;
    void listChanged() override;

private:
    void buildLayout();
    void setMultiSelect(bool on);
    int selectedCount() const;

    std::unique_ptr<PickTarget> m_target;
    bool m_done = false;  // the picking is over
};
