#pragma once

#include "checkout/dialogs/logic/PickedDocuments.h"
#include "core/windows/KeyPreview.h"
#include "sales/engine/ItemCatalog.h"

#include <QWidget>

class AppContext;
class ItemEntryBox;
class LabelListModel;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class Report;
struct LabelSheet;

// The barcode label window form_barcodes ("条码打印"): a list of labels kept in memory
// (MemDataset_TIAO_MA), one row per label, typed in on the edit page (with the type-ahead list
// and the item picker), edited, deleted, searched, sorted, saved to and opened from .lst files,
// and printed on A4 label sheets in three layouts. Nothing of it is written to the database.
class Tform_barcodes : public QWidget, public LabelInputs {
    Q_OBJECT
public:
    explicit Tform_barcodes(AppContext& context, QWidget* parent = nullptr);
    ~Tform_barcodes() override;

    LabelListModel& labels() { return *MemDataset_TIAO_MA; }
    // The grid's current row, -1 when there is none.
    int currentRow() const;
    // The label sheet of a layout over the list; false when its template is missing (the
    // message has been shown).
    bool prepareLabels(Report& report, const LabelSheet& sheet);

    // The item picker writes the chosen item into the inputs (LabelInputs).
    void fillPickedLabel(const PickedLabelTexts& label) override;
    void finishLabelPicking() override;

    QWidget* Panel_Top;
    QToolButton* SpeedButton_Add;
    QToolButton* SpeedButton_Edit;
    QToolButton* SpeedButton_Delete;
    QToolButton* SpeedButton_Open;
    QToolButton* SpeedButton_Save;
    QToolButton* SpeedButton_Print;
    QToolButton* SpeedButton_List;
    QToolButton* SpeedButton_Search;
    QToolButton* SpeedButton_Empty;
    QTabWidget* PageControl1;
    QWidget* TabSheet_List;
    QTableView* DBGrid_TIAO_MA;
    QWidget* Panel1;
    QPushButton* BitBtn_Close;
    QWidget* TabSheet_Add;
    QWidget* Panel_Center;
    QLineEdit* Edit_Tiao_Ma;
    QLineEdit* Edit_Pin_Ming;
    QLineEdit* Edit_Ling_Shou_Jia;
    QLineEdit* Edit_Da_Yin_Shu_Liang;
    QLabel* Label7;
    QPushButton* BitBtn_Select_Item;
    QListWidget* ListBox_Barcodes;
    QWidget* Panel3;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_New;
    QPushButton* BitBtn_Close1;
    QRadioButton* RadioButton_Tian_Jia;
    QRadioButton* RadioButton_Bian_Ji;
    QMenu* PopupMenu_Print_Barcodes;
    QMenu* PopupMenu_DBGrid;
    QAction* MenuItem_Edit_Mode;
    QLabel* StatusBar1_Panel0;
    QLabel* StatusBar1_Panel1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Layout (Tform_barcodes.cpp).
    void buildToolBar();
    void buildListPage();
    void buildEditPage();
    void buildMenus();
    void connectCommands();
    bool FormKeyDown(int key);
    bool inputKey(QWidget* input, int key);
    void Set_Label_Grid_Columns();
    void showPage(QWidget* page);
    void pageChanged();
    void TabSheet_ListShow();
    void TabSheet_AddShow();
    void updateStatus();
    void restoreHint();
    void selectRow(int row);
    void clearInputs();
    void setBarcodeText(const QString& text);

    // Commands (BarcodesCommands.cpp).
    void SpeedButton_AddClick();
    void SpeedButton_EditClick();
    void SpeedButton_DeleteClick();
    void SpeedButton_EmptyClick();
    void SpeedButton_ListClick();
    void BitBtn_Close1Click();
    void SpeedButton_PrintClick();
    void SpeedButton_SearchClick();
    void SpeedButton_SaveClick();
    void SpeedButton_OpenClick();
    void BitBtn_SaveClick(QPushButton* pressed);
    void BitBtn_Select_ItemClick();
    void MenuItem_Edit_ModeClick();
    void ListBox_BarcodesClick(const QString& reference);
    void printSheet(const LabelSheet& sheet);
    void sortBy(const QString& entryName);

    AppContext& m_context;
    LabelListModel* MemDataset_TIAO_MA;
    ItemCatalog m_catalog;
    ItemEntryBox* m_entry = nullptr;
    KeyPreview m_keyPreview;
};
