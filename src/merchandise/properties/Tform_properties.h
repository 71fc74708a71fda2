#pragma once

#include "core/windows/KeyPreview.h"
#include "merchandise/properties/PropertyList.h"

#include <QDialog>

class AppContext;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

// The reference list editor form_properties: one list of SHU_XING_BIAO, named by the column
// written into the hidden Edit_Mode, edited as lines (add, edit, delete, move, sort, restore,
// refill from the values in use) and saved back whole.
class Tform_properties : public QDialog {
    Q_OBJECT
public:
    explicit Tform_properties(AppContext& context, QWidget* parent = nullptr);
    ~Tform_properties() override;

    QLineEdit* Edit_Mode;
    QListWidget* ListBox1;
    QMenu* PopupMenu1;
    QPushButton* BitBtn_Add;
    QPushButton* BitBtn_Edit;
    QPushButton* BitBtn_Move_Up;
    QPushButton* BitBtn_Move_Down;
    QPushButton* BitBtn_Delete;
    QPushButton* BitBtn_Get_Sales_List;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit_ModeChange();
    void BitBtn_AddClick();
    void BitBtn_EditClick();
    void BitBtn_DeleteClick();
    void BitBtn_Move_UpClick();
    void BitBtn_Move_DownClick();
    void BitBtn_Get_Sales_ListClick();
    void BitBtn_OKClick();
    bool FormKeyDown(int key);
    void buildMenu();
    // Shows the entries and the selection of m_list.
    void showList();
    QString column() const;

    AppContext& m_context;
    PropertyList m_list;
    KeyPreview m_keyPreview;
};
