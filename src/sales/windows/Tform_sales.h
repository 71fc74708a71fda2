#pragma once

#include "core/windows/KeyPreview.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/SaleEngine.h"
#include "sales/windows/SaleDocument.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class AppContext;
class HeaderController;
class HeldOrdersController;
class LineCommandsController;
class LineEntryController;
class MemberBoxController;
class PendingScans;
class PaymentController;
class PricingController;
class SaleLinesModel;
class SalesLooks;
class ShippingCommands;
class TotalsController;
class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;

// The sales window (销售开单), embedded in the main window: the cashier's sale screen. The
// open sale is the SaleEngine; the grid, the totals boxes and the customer display are views
// over it. The window lays out its components under their component names, binds keys and
// hands the work to one controller per area: line entry (barcode box, item entry, the
// incremental item list), totals (order boxes, customer display), header (cashier, till,
// receipt number, date), member box and looks (shop title, grid).
class Tform_sales : public QWidget, public SaleDocument {
    Q_OBJECT
public:
    explicit Tform_sales(AppContext& context, QWidget* parent = nullptr);
    ~Tform_sales() override;

    // SaleDocument
    SaleEngine& engine() override { return *m_engine; }
    void startNewSaleIfPaid() override;
    QWidget* saleWindow() override { return this; }
    QString entryText() const override;
    void clearEntry() override;
    QStringList salesmen() const override;
    void showSalesman(const QString& code) override;
    void setShippingSummary(const QString& summary) override;
    void findMember(const QString& cardNumber) override;
    void findReceiptMember(const ReceiptOwner& member) override;
    bool holdOpenSale() override;
    QVector<SaleLine> recallHeldLines(const QVector<SaleLine>& lines, const HeldSale& sale) override;
    const PostingMark& pendingPosting() const override { return Pending_Posting; }
    // The member of a recalled held sale, looked up without the questions that would price the
    // recalled lines again.
    void recallMember(const QString& card, bool taxExempt);
    // A recalled sale held without a member: the card box emptied, the lines kept as they are.
    void dropRecalledMember();

    // Opens a sale dialog registered under `name` (at most one at a time) on this sale,
    // `prepare` run before it is shown modally; false when none is registered or one is open.
    bool openSaleDialog(const QString& name, const std::function<void(QWidget*)>& prepare = {});

    AppContext& context() { return m_context; }
    // The scans that boxes left out of this window, waiting to be entered in order.
    PendingScans& pendingScans() { return *m_pendingScans; }
    // A command that would leave the scans that wait behind (clearing, holding or recalling a
    // sale, leaving the till) is refused while they wait, with one message that names them;
    // true when refused.
    bool refuseWhileScansWait();
    ItemCatalog& catalog() { return m_catalog; }
    // A menu item of the window's popup menus by its component name; nullptr when unknown.
    QAction* menuItem(const QString& name) const { return m_actions.value(name); }

    // Layout_Sales_Grid_Columns: widths as fractions of the grid's width.
    void Layout_Sales_Grid_Columns();
    // Status bar: panel 1 help text, panels 0 and 1 back to their defaults.
    void showHelp(const QString& text);
    void restoreHint();

    // Command buttons whose commands this window defines.
    void BitBtn_Empty_ItemsClick();
    void BitBtn_Delete_ItemClick();

    // Components (public: the contract through which other windows reach the sale).
    QLabel* Panel_Company_Name = nullptr;
    QFrame* Panel_Barcode = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_Barcode = nullptr;
    QLabel* Label_Pending_Scans = nullptr;  // the scans that wait, shown beside the barcode box
    QPushButton* BitBtn_Read_Barcode = nullptr;
    QPushButton* BitBtn_Select_Items = nullptr;
    QDateEdit* DateEdit1 = nullptr;
    QLineEdit* Edit_Cashier = nullptr;
    QComboBox* ComboBox_Salesman = nullptr;
    QLineEdit* Edit_Promo_Code = nullptr;
    QLabel* Label_Cashier_ID = nullptr;
    QLineEdit* Edit_Cashier_ID = nullptr;
    QLineEdit* Edit_Receipt_Id = nullptr;

    QWidget* Panel_DBGrid = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTableView* DBGrid_Sales = nullptr;
    QPlainTextEdit* Memo_Keys = nullptr;

    QFrame* Panel_Info = nullptr;
    QLineEdit* Edit_Quantity = nullptr;
    QLineEdit* Edit_Subtotal = nullptr;
    QLineEdit* Edit_Discount_Rate = nullptr;
    QLineEdit* Edit_Discount = nullptr;
    QLineEdit* Edit_Shipping = nullptr;
    QLineEdit* Edit_Tax_Rate = nullptr;
    QLineEdit* Edit_Tax = nullptr;
    QLineEdit* Edit_Point = nullptr;
    QComboBox* ComboBox_Price_Type = nullptr;
    QLineEdit* Edit_Total = nullptr;
    QGroupBox* GroupBox_Member_Info = nullptr;
    QLineEdit* Edit_Card_Id = nullptr;
    QPushButton* BitBtn_Find_Member = nullptr;
    QPushButton* BitBtn_Edit_Member = nullptr;
    QPushButton* BitBtn_Member_Records = nullptr;
    QPushButton* BitBtn_Select_Member = nullptr;
    QLabel* Label_Member_Information = nullptr;
    QListWidget* ListBox_Members = nullptr;
    QGroupBox* GroupBox_Ship_Info = nullptr;
    QLabel* Label_Shipping_Information = nullptr;
    QPushButton* BitBtn_Shipping_Items = nullptr;
    QPushButton* BitBtn_Shipping_PopupMenu = nullptr;
    QGroupBox* GroupBox_Payment_Info = nullptr;
    QLineEdit* Edit_Ying_Fu = nullptr;
    QLineEdit* Edit_Shi_Shou = nullptr;
    QLineEdit* Edit_Zhao_Ling = nullptr;
    QPushButton* BitBtn_Show_Receipt = nullptr;

    QFrame* Panel_Bottom = nullptr;
    QPushButton* BitBtn_Edit_Items = nullptr;
    QPushButton* BitBtn_Delete_Item = nullptr;
    QPushButton* BitBtn_Empty_Items = nullptr;
    QPushButton* BitBtn_New_Members = nullptr;
    QPushButton* BitBtn_No_Barcode_Sales = nullptr;
    QPushButton* BitBtn_Hold_Order = nullptr;
    QPushButton* BitBtn_Unhold_Order = nullptr;
    QPushButton* BitBtn_Return_Exchange_Items = nullptr;
    QPushButton* BitBtn_Open_Cash_Drawer = nullptr;
    QPushButton* BitBtn_Relogin = nullptr;
    QPushButton* BitBtn_Lock_System = nullptr;
    QPushButton* BitBtn_Payment = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QPushButton* BitBtn_Select_Member_Card2 = nullptr;

    QWidget* StatusBar1 = nullptr;
    QLabel* StatusPanel[3] = {};
    QListWidget* ListBox_Barcodes = nullptr;

    QMenu* PopupMenu_DBGrid_Sales = nullptr;
    QMenu* PopupMenu_Panel_Company_Name = nullptr;
    QMenu* PopupMenu_Key_List = nullptr;
    QMenu* PopupMenu_MO_LING = nullptr;
    QMenu* PopupMenu_Member_Options = nullptr;
    QMenu* PopupMenu_Shipping = nullptr;

    // Window-wide data.
    bool Sale_Has_Lines = false;       // the open sale has lines and is not locked
    bool Credit_Sale_Allowed = false;  // Q_QIAN_ZHANG_XIAO_SHOU, taken at every show
    // The posting of the open sale while it may be stored (its outcome was not learnt; nothing
    // otherwise): paying the sale again looks for it by its number and token first, so that it
    // is never stored twice. It travels with the sale through hold and recall; a new sale drops
    // it (清空 asks first).
    PostingMark Pending_Posting;

    LineEntryController& lineEntry() { return *m_lineEntry; }
    PricingController& pricing() { return *m_pricing; }
    MemberBoxController& memberBox() { return *m_memberBox; }
    ShippingCommands& shipping() { return *m_shipping; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SalesLayoutBuilder;
    void buildLayout();
    void FormCreate();
    void FormShow();
    // FormKeyDown: the window's key preview; true when the key is consumed.
    bool FormKeyDown(QKeyEvent* event);
    bool previewKey(QKeyEvent* key, QWidget* control);
    void clickIfVisible(QPushButton* button);
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const char* name);
    void bindCommands();
    // Shortcut-key list.
    void loadKeyList();
    void toggleKeyList(bool withSplitter);
    void hideKeyList();
    // Locks of the salesman, discount rate and price type between sales.
    void toggleLock(const char* item, QWidget* box);
    void applyRights();
    void Datasource_SalesDataChange();
    void showLineDetails();

    void showPendingScans();

    AppContext& m_context;
    ItemCatalog m_catalog;
    PendingScans* m_pendingScans = nullptr;
    SaleEngine* m_engine = nullptr;
    SaleLinesModel* m_model = nullptr;
    QHash<QString, QAction*> m_actions;
    std::unique_ptr<LineEntryController> m_lineEntry;
    std::unique_ptr<TotalsController> m_totals;
    std::unique_ptr<HeaderController> m_header;
    std::unique_ptr<MemberBoxController> m_memberBox;
    std::unique_ptr<PricingController> m_pricing;
    std::unique_ptr<LineCommandsController> m_lineCommands;
    std::unique_ptr<PaymentController> m_payment;
    std::unique_ptr<HeldOrdersController> m_heldOrders;
    std::unique_ptr<ShippingCommands> m_shipping;
    std::unique_ptr<SalesLooks> m_looks;
    int m_keyListWidth = 0;
    QString m_lineDetails;  // the current line as the status bar describes it
    KeyPreview m_keys;
};
