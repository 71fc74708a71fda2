#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class AppContext;
class QWidget;

// The window openers: each runs its gates (right, database host, administrator, admin
// password) first, then creates the window through the registry or finds it again, puts it
// on the wanted page and shows it. A window whose subsystem is not built in opens nothing.
class Openers {
public:
    explicit Openers(AppContext& context) : m_context(context) {}

    // Whether the opener has a window to open (its subsystem registered it).
    bool available(const QString& windowName) const;

    void Open_Home_Window();
    void Open_Home_Help();
    void Open_Items_Add();
    void Open_Items_Window();
    void Open_Taxes_Add();
    void Open_Taxes_Window();
    void Open_Barcodes_Window();
    void Open_Stock_Taking_Window();
    void Open_Inventory_Change_Window();
    void Open_Orders_Purchase();
    void Open_Orders_Return();
    void Open_Orders_Window();
    void Open_Suppliers_Add();
    void Open_Suppliers_Window();
    void Open_Members_Add();
    void Open_Members_Point_Exchange();
    void Open_Members_Charge();
    void Open_Members_Change_Card();
    void Open_Members_Window();
    void Open_Gift_Cards_Add();
    void Open_Gift_Cards_Window();
    void Open_Promo_Codes_Add();
    void Open_Promo_Codes_Window();
    void Open_Debts_Window();
    void Open_Employees_Add();
    void Open_Employees_Window();
    void Open_Sales_Window();
    void Open_Return_Exchange();
    void Open_End_Of_Day_Window();
    void Open_Reports_Window(int page);
    void Open_Setups_Window(int page);
    void Open_Handovers_Window();
    void Open_Supplier_Records(const QString& barcode, const QString& supplier);
    void Open_Employee_Records(const QString& barcode, const QString& employee);
    void Open_Item_Records(const QString& barcode, const QString& itemSize, const QString& unit);
    void Open_Member_Records(const QString& cardNumber);
    void Open_Member_Payment(const QString& cardNumber);
    void Open_SQL_Search();

    void Open_Properties_Window(const QString& column);
    void Open_Hand_Over_Window();
    void Open_No_Barcode_Sales();
    void Open_Backup_Window();
    void Open_Restore_Window();
    void Open_Initialize_Window();
    void Open_Auto_Backup_Settings();
    void Open_Filter_Window(const QString& kind);
    void Open_Print_Receipt_Window(const QString& receiptNumber);
    void Open_Birthday_Remind(const QString& datasetName);
    void Open_About_Window();

    void Open_Help();
    void Run_Update();
    void Open_Web_Site();

    // The lock and password dialogs and the relogin.
    void Relogin();
    void Lock_System();
    void Open_Drawer_With_Password();
    // Asks for the logged-in employee's password before the drawer opens, when the station
    // asks for it (Privates\cashier.ini [CashBox] OpenByPassword, default on); true when the
    // drawer may open. Every way of opening the drawer without a paid sale asks here. Never for
    // an employee whose row is gone (Drawer_Employee_Gone_Text, then a new login).
    bool Confirm_Drawer_Password();
    static inline const QString Drawer_Employee_Gone_Text =
        QStringLiteral("当前登陆的员工已不存在，不能打开钱箱，请重新登陆。");
    void Open_Modify_Password();

private:
    using PageSteps = std::function<void(QWidget* window, bool created)>;
    // The shared steps of an embedded window; nullptr when a gate refused or nothing is registered.
    QWidget* openEmbedded(const QString& name, const QString& right, const PageSteps& steps,
                          const QString& focusOnCreate = QString());
    // The shared steps of a dialog (gates already passed).
    void openDialog(const QString& name, const std::function<void(QWidget*)>& fields = {},
                    bool createAlways = false);
    bool databaseHost();
    QWidget* dialogParent() const;

    AppContext& m_context;
};

// Page steps by component name, for openers and for windows that drive each other.
namespace WindowPages {
void Show_Page(QWidget* window, const QString& tabSheet,
               const QString& pageControl = QStringLiteral("PageControl1"));
void Check(QWidget* window, const QString& button, bool on = true);
void Set_Text(QWidget* window, const QString& control, const QString& text);
void Set_Item_Index(QWidget* window, const QString& combo, int index);
void Focus_If_Possible(QWidget* window, const QString& control);
}  // namespace WindowPages
