#pragma once

#include "checkout/dialogs/logic/PickTarget.h"
#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

#include <memory>

class PagedRows;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

// The item picker (选择商品): the enabled items, narrowed by a search text or a category, one
// or several chosen and handed to the document that opened it through its PickTarget. The
// sales window opens it for its sale (ItemPicker); other documents give their own target.
class Tform_select_item : public SaleDialogBase, public ItemPicker {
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

    PagedRows& items() { return *m_items; }

    void BitBtn_SearchClick();
    void BitBtn_Show_AllClick();
    void BitBtn_OKClick();
    void MenuItem_Selece_All_ItemsClick();
    void Button1Click();

    QWidget* Panel_Top = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_Search_Text = nullptr;
    QPushButton* BitBtn_Search = nullptr;
    QPushButton* BitBtn_Show_All = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn_Close = nullptr;
    QWidget* Panel_Bottom = nullptr;
    QCheckBox* CheckBox_Multi_Select = nullptr;
    QCheckBox* CheckBox_Low_Red_Color = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Select_All = nullptr;
    QLabel* StatusBar1_Panel0 = nullptr;
    QLabel* StatusBar1_Panel1 = nullptr;
    QTableView* DBGrid_SHANG_PIN_BIAO = nullptr;
    QWidget* Panel_Left = nullptr;
    QListWidget* ListBox_Category = nullptr;
    QListWidget* ListBox_Brand = nullptr;
    QMenu* PopupMenu_DBGrid_SHANG_PIN_BIAO = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent* event) override;

private:
    void buildLayout();
    void FormShow();
    bool FormKeyDown(int key);
    void openList(const QString& where, const QVariantList& values);
    void Set_Grid_Columns();
    void showStatus();
    void filterBy(QListWidget* list, const QString& column);
    void MenuItem_Hide_CategoryClick();
    void setMultiSelect(bool on);
    int selectedCount() const;

    std::unique_ptr<PickTarget> m_target;
    PagedRows* m_items = nullptr;
    bool m_done = false;  // the picking is over
};
