#pragma once

#include "sales/engine/ItemCatalog.h"

#include <QWidget>

#include <functional>

class ItemEntryBox;
class QBoxLayout;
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
class StockCountList;
class Tform_stock_taking;

// The entry page of the stock-taking window (TabSheet_Add): the item entry box with its
// type-ahead list, the count list with its line commands and totals, the sheet's date and
// operator, the CSV exchange, save, save and print, and cancel.
class StockCountPage : public QWidget {
    Q_OBJECT
public:
    explicit StockCountPage(Tform_stock_taking& form);

    StockCountList& lines() { return *MemDataset_Stocks; }

    // "开始盘点(&S)": the page shown for counting, the stock update ticked again.
    void startCount();
    void TabSheet_AddShow();
    // Edit_Order_Id: the number the next save is expected to take.
    void showNextNumber();
    void hideItemList();

    void BitBtn_Read_BarcodeClick();
    void BitBtn_Locate_BarcodeClick();
    void BitBtn_SaveClick(bool print);
    void BitBtn_CancelClick();
    // The item picker on the count list, its search run with `search` when asked.
    void openItemPicker(const QString& search, bool runSearch);
    // The line commands of the popup menu.
    void stepQuantity(int delta);
    void MenuItem_Edit_QuantityClick();
    void MenuItem_Add_NoteClick();
    void MenuItem_Delete_ItemClick();
    void MenuItem_Empty_DataClick();
    void MenuItem_Export_DataClick();
    void MenuItem_Import_DataClick();

    QLineEdit* Edit_Enter;
    QPushButton* BitBtn_Read_Barcode;
    QPushButton* BitBtn_Locate_Barcode;
    QPushButton* BitBtn_Select_Items;
    QLineEdit* Edit_Order_Id;
    QDateEdit* DateEdit1;
    QComboBox* ComboBox_Person;
    QPushButton* BitBtn_Export_Data;
    QPushButton* BitBtn_Import_Data;
    QPushButton* BitBtn_Empty_Data;
    QListWidget* ListBox_Barcodes;
    QTableView* DBGrid_Stocks;
    QMenu* PopupMenu_DBGrid_Stocks;
    QLineEdit* Edit_PAN_DIAN_SHU_LIANG;
    QLineEdit* Edit_KU_CUN_SHU_LIANG;
    QLineEdit* Edit_PAN_CUN_CHA_E;
    QCheckBox* CheckBox_Update_Ku_Cun;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_Print;
    QPushButton* BitBtn_Cancel;
    StockCountList* MemDataset_Stocks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEntryRow();
    QWidget* buildHeader();
    QWidget* buildBottom();
    void buildMenu();
    void menuItem(const char* name, const QString& caption, const std::function<void()>& command);
    void bindKeys();
    bool entryKey(QKeyEvent* event);
    void readItems(const QVector<ItemRow>& items, bool byId, const QString& text);
    void itemNotFound();
    void clearEntry();
    void linesChanged();
    void lineStatus();
    void Layout_Stock_Grid_Columns();
    // Asks "要清空当前数据吗 ？" when the list has lines; Yes empties it.
    void offerToEmpty();

    Tform_stock_taking& f;
    QBoxLayout* m_headerLayout = nullptr;
    ItemEntryBox* m_entry;
    ItemCatalog m_catalog;
};
