#pragma once

#include "core/lists/RegisterNames.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/LineCommands.h"

#include <QWidget>

#include <functional>

class ItemEntryBox;
class PurchaseLines;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class Tform_orders;

// The entry page of the purchase window (TabSheet_Add): the document's header, the item entry
// box with its type-ahead list, the lines with their commands and totals, the four save
// choices, save, save and print, cancel, and the reload of a saved document (F2).
class OrderEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderEntryPage(Tform_orders& form);

    PurchaseLines& lines() { return *MemDataset_Orders; }
    // 0 purchase, 1 return.
    int mode() const;

    // A new document of that type on this page (the top buttons).
    void startDocument(int mode);
    void TabSheet_AddShow();
    // Edit_Order_Id: the number the next save is expected to take.
    void showNextNumber();
    void hideItemList();

    void BitBtn_Read_BarcodeClick();
    void BitBtn_Read_Order_IdClick();
    void BitBtn_SaveClick(bool print);
    void BitBtn_CancelClick();
    // The item picker on the lines, its search run with `search` when given.
    void openItemPicker(const QString& search, bool runSearch);
    // The line commands of the popup menu.
    void editLine(EditFocus focus);
    void editPrice(bool retail);
    void stepQuantity(int delta);
    void deleteLine();
    // Edit_EnterKeyDown, shared by the entry box, the header inputs and the list page's
    // filters. True when the key is used up.
    bool inputKey(QKeyEvent* event, QWidget* source);

    QComboBox* ComboBox_Mode;
    QLineEdit* Edit_Order_Id;
    QComboBox* ComboBox_Supplier;
    QDateEdit* DateEdit1;
    QComboBox* ComboBox_Person;
    QLineEdit* Edit_Enter;
    QPushButton* BitBtn_Read_Barcode;
    QPushButton* BitBtn_Read_Order_Id;
    QPushButton* BitBtn_Select_Items;
    QPushButton* BitBtn_Add_Item;
    QListWidget* ListBox_Barcodes;
    QTableView* DBGrid_Orders;
    QMenu* PopupMenu_DBGrid_Orders;
    QLineEdit* Edit_Quantity;
    QLineEdit* Edit_Total;
    QCheckBox* CheckBox_Update_Jin_Jia;
    QCheckBox* CheckBox_Update_Ling_Shou_Jia;
    QCheckBox* CheckBox_Update_Hui_Yuan_Jia;
    QCheckBox* CheckBox_Update_Ku_Cun;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_Print;
    QPushButton* BitBtn_Cancel;
    QLabel* Label22;
    PurchaseLines* MemDataset_Orders;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildEntryRow();
    QWidget* buildBottom();
    void buildMenu();
    void menuItem(const char* name, const QString& caption, const std::function<void()>& command);
    void bindKeys();
    void ComboBox_ModeChange();
    void addItem(const ItemRow& item);
    // Nothing found for the entry; `waited` names a scan that waited.
    void itemNotFound(const QString& waited);
    void clearEntry();
    void linesChanged();
    void lineStatus();
    void Layout_Order_Entry_Grid_Columns();

    Tform_orders& f;
    ItemEntryBox* m_entry;
    ItemCatalog m_catalog;
    int m_mode = 0;
    // The suppliers whose names the supplier combo offers or a reloaded document showed.
    RegisterNames m_suppliers{QStringLiteral("GONG_YING_SHANG_BIAO")};
};
