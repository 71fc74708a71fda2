#pragma once

#include "core/lists/RegisterWindow.h"
#include "merchandise/labels/LabelList.h"

class ItemEditorPage;
class QCheckBox;
class QComboBox;
class QLabel;
struct LabelSheet;
namespace ItemBatchReset {
struct Command;
}

// The item catalogue window form_items: the register frame over SHANG_PIN_BIAO, read in
// portions without the pictures, with the item page of its own (ItemEditorPage), the low-stock
// list, the category filter, the batch reset of number columns, the labels of the current item
// and the printout of the list, and the launchers of the import, stock-taking, label and
// records windows.
class Tform_items : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_items(AppContext& context, QWidget* parent = nullptr);

    static RegisterSpec Spec();
    ItemEditorPage& page() { return *TabSheet_Add; }

    QCheckBox* CheckBox_Low_Red_Color;
    QLabel* Label_Categorys_List;
    QComboBox* ComboBox_Categorys_List;
    QLabel* Label_Suppliers_List;
    QComboBox* ComboBox_Suppliers_List;

    // `count` labels of the current item: its barcode, name and retail price (an item without
    // name or price gets an empty name and 0).
    QList<LabelRow> currentItemLabels(int count);
    // Labels of the current item on a layout: the count asked, the template's preview.
    void MenuItem_Barcode_Click(const LabelSheet& sheet);

    // Question of the low-stock list when no item is low.
    static const QString No_Low_Stock_Text;

protected:
    void SpeedButton_ListClick() override;
    void SpeedButton_AddClick() override;
    void SpeedButton_EditClick() override;
    void BitBtn_SaveClick(QAbstractButton* pressed) override;
    void BitBtn_CancelClick() override;
    void TabSheet_AddShow() override;
    bool editorKey(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildListBottom();
    void buildBatchMenu();
    void buildLabelMenus();
    void connectCommands();
    void SpeedButton_Low_InventorysClick();
    void SpeedButton_ImportClick();
    void MenuItem_Item_RecordsClick();
    void MenuItem_Supplier_RecordsClick();
    void fillFilterLists();
    void filterListSelected(QComboBox* list, const QString& column);
    void batchReset(const ItemBatchReset::Command& command);
    void Edit_Tiao_MaExit();
    void BitBtn_RepeatClick();
    void addPicture();
    void deletePicture();
    void showSavedRow(qint64 id, bool adding);

    ItemEditorPage* TabSheet_Add;
};
