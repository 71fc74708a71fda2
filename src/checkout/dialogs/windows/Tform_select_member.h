#pragma once

#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDialogs.h"

class PagedRows;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;

// The member picker (选择会员): the enabled members, narrowed by a search text or a level; the
// chosen member's card number goes to the sales window's member look-up.
class Tform_select_member : public SaleDialogBase, public MemberPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog MemberPicker)
public:
    explicit Tform_select_member(AppContext& context);

    void setTarget(SaleDocument& sale) override { takeSale(sale); }
    void search(const QString& text) override;

    PagedRows& members() { return *m_members; }

    void BitBtn_SearchClick();
    void BitBtn_Show_AllClick();
    void BitBtn_OKClick();

    QLineEdit* Edit_Search_Text = nullptr;
    QPushButton* BitBtn_Search = nullptr;
    QPushButton* BitBtn_Show_All = nullptr;
    QPushButton* BitBtn_Close = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QTableView* DBGrid_HUI_YUAN_BIAO = nullptr;
    QWidget* Panel_Left = nullptr;
    QListWidget* ListBox_Type = nullptr;
    QListWidget* ListBox_Sex = nullptr;
    QMenu* PopupMenu_DBGrid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent* event) override;

private:
    void buildLayout();
    void openList(const QString& where, const QVariantList& values);
    void layoutColumns();
    void fillList(QListWidget* list, const QString& column, const QString& first);
    void filterBy(QListWidget* list, const QString& column);
    void MenuItem_Hide_CategoryClick();

    PagedRows* m_members = nullptr;
};
