// The main window's menus, tool bar and station options.
#include "core/app/AppContext.h"
#include "core/logic/LoginSettings.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/ReferenceLists.h"
#include "core/logic/Shortcuts.h"
#include "core/logic/StationOptions.h"
#include "core/windows/Tform_main.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// Creates one menu entry and registers it under its name in m_items, for later lookup by that
// name. Returns the action so that the caller can make it checkable or hide it.
QAction* Tform_main::addItem(QMenu* menu, const QString& name, const QString& caption,
                             const std::function<void()>& action, const QString& window) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    // An entry may be built without a command. With this window as the connection's context, the
    // command is no longer called once the window is gone.
    if (action)
        connect(item, &QAction::triggered, this, action);
    m_items.insert(name, item);
    // Only entries that name a window take part in the availability check; the others keep
    // whatever enabled state is set elsewhere.
    if (!window.isEmpty())
        m_itemWindow.insert(item, window);
    return item;
}

// Builds the menu bar in display order. An entry's command mostly goes to m_openers, while entries
// that change station options call a handler of this class. Run it once: a second run would add a
// second set of menus.
void Tform_main::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The reference names the member m_openers, not a local object, so commands that capture it
    // stay valid after this function has returned.
    Openers& o = m_openers;
    // Adds a top-level menu and registers its menu action like an entry, so the whole menu can be
    // found by name.
    const auto menu = [&](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m_items.insert(name, m->menuAction());
        // Availability is worked out again each time a menu opens, so an entry follows the state
        // at that moment.
        connect(m, &QMenu::aboutToShow, this, &Tform_main::updateMenuAvailability);
        return m;
    };
    // Hidden entries are still built and registered; only their display is switched off.
    const auto hidden = [](QAction* a) { a->setVisible(false); };

    QMenu* file = menu(QStringLiteral("MenuItem_File"), QStringLiteral("文件"));
    // Connected after the availability update that menu() has already hooked up, so on opening,
    // the File menu's own refresh runs second.
    connect(file, &QMenu::aboutToShow, this, &Tform_main::MenuItem_FileClick);
    // The key in this caption is plain text, not a shortcut. FormKeyDown handles the key and
    // triggers this same action, so the mark flips in both cases.
    addItem(file, QStringLiteral("MenuItem_Startup_Windows"), QStringLiteral("开机自启 F1"), [this] {
        MenuItem_Startup_WindowsClick();
    })->setCheckable(true);
    addItem(file, QStringLiteral("MenuItem_Auto_Cashier"), QStringLiteral("自启销售开单 F2"), [this] {
        MenuItem_Auto_CashierClick();
    })->setCheckable(true);
    addItem(file, QStringLiteral("MenuItem_Form_On_Top"), QStringLiteral("系统窗口置顶"), [this] {
        MenuItem_Form_On_TopClick();
    })->setCheckable(true);
    file->addSeparator();
    addItem(file, QStringLiteral("MenuItem_Homes"), QStringLiteral("导航面板 Home"),
            [&o] { o.Open_Home_Window(); });
    addItem(file, QStringLiteral("MenuItem_Quick_Helps"), QStringLiteral("快速入门 End"),
            [&o] { o.Open_Home_Help(); });
    file->addSeparator();
    addItem(file, QStringLiteral("MenuItem_Open_Cash_Drawer"), QStringLiteral("打开钱箱 F10"),
            [&o] { o.Open_Drawer_With_Password(); });
    addItem(file, QStringLiteral("MenuItem_Relogin"), QStringLiteral("注销登陆 F11"), [&o] { o.Relogin(); });
    addItem(file, QStringLiteral("MenuItem_Lock_System"), QStringLiteral("锁定系统 F12"),
            [&o] { o.Lock_System(); });
    addItem(file, QStringLiteral("MenuItem_Print_Up_Receipt"), QStringLiteral("打印上一单 PageUp"), [this] {
        // The hook is tested again on use, because the enabled state was worked out earlier and
        // the hook may be unset.
        if (m_context.devices().Reprint_Last_Receipt)
            m_context.devices().Reprint_Last_Receipt();
    });
    addItem(file, QStringLiteral("MenuItem_Modify_Password"), QStringLiteral("修改密码 PageDown"),
            [&o] { o.Open_Modify_Password(); });
    file->addSeparator();
    addItem(file, QStringLiteral("MenuItem_Close_Auto_Login"), QStringLiteral("关闭自动登陆"),
            [this] { MenuItem_Close_Auto_LoginClick(); });
    addItem(file, QStringLiteral("MenuItem_Close_Save_Password"), QStringLiteral("关闭记住密码"),
            [this] { MenuItem_Close_Save_PasswordClick(); });
    hidden(addItem(
        file, QStringLiteral("MenuItem_Hand_Over"), QStringLiteral("收银交班"),
        [&o] { o.Open_Hand_Over_Window(); }, QStringLiteral("form_hand_over")));
    hidden(addItem(
        file, QStringLiteral("MenuItem_Handovers"), QStringLiteral("交班管理"),
        [&o] { o.Open_Handovers_Window(); }, QStringLiteral("form_handovers")));
    file->addSeparator();
    // Takes the same close() path as Escape without a sales window.
    addItem(file, QStringLiteral("MenuItem_Exit"), QStringLiteral("退出"), [this] { close(); });

    QMenu* items = menu(QStringLiteral("MenuItem_Items"), QStringLiteral("商品管理"));
    // Entries that name the same window, like this one and the next, are enabled and disabled
    // together.
    addItem(
        items, QStringLiteral("MenuItem_Add_Item"), QStringLiteral("添加商品"), [&o] { o.Open_Items_Add(); },
        QStringLiteral("form_items"));
    addItem(
        items, QStringLiteral("MenuItem_ItemList"), QStringLiteral("商品管理"),
        [&o] { o.Open_Items_Window(); }, QStringLiteral("form_items"));
    addItem(
        items, QStringLiteral("MenuItem_Barcodes_Print"), QStringLiteral("条码打印"),
        [&o] { o.Open_Barcodes_Window(); }, QStringLiteral("form_barcodes"));
    items->addSeparator();
    addItem(
        items, QStringLiteral("MenuItem_Stock_Taking"), QStringLiteral("库存盘点"),
        [&o] { o.Open_Stock_Taking_Window(); }, QStringLiteral("form_stock_taking"));
    hidden(addItem(
        items, QStringLiteral("MenuItem_Inventory_Change"), QStringLiteral("库存异动"),
        [&o] { o.Open_Inventory_Change_Window(); }, QStringLiteral("form_inventory_change")));
    // The purchase, return and order list entries are hidden here; the orders menu below offers
    // the same commands under names ending in 1, which keeps the registered names distinct.
    hidden(addItem(
        items, QStringLiteral("MenuItem_PO"), QStringLiteral("商品进货"), [&o] { o.Open_Orders_Purchase(); },
        QStringLiteral("form_orders")));
    hidden(addItem(
        items, QStringLiteral("MenuItem_RO"), QStringLiteral("商品退货"), [&o] { o.Open_Orders_Return(); },
        QStringLiteral("form_orders")));
    // The separator is hidden with the entries around it, so no stray line is left at the end of
    // the menu.
    hidden(items->addSeparator());
    hidden(addItem(
        items, QStringLiteral("MenuItem_OrderList"), QStringLiteral("进货管理"),
        [&o] { o.Open_Orders_Window(); }, QStringLiteral("form_orders")));

    QMenu* sales = menu(QStringLiteral("MenuItem_Sales"), QStringLiteral("销售管理"));
    addItem(
        sales, QStringLiteral("MenuItem_Make_Sales"), QStringLiteral("销售开单"),
        [&o] { o.Open_Sales_Window(); }, QStringLiteral("form_sales"));
    addItem(
        sales, QStringLiteral("MenuItem_Return_Exchanges"), QStringLiteral("退货换货"),
        [&o] { o.Open_Return_Exchange(); }, QStringLiteral("form_sales"));
    sales->addSeparator();
    addItem(
        sales, QStringLiteral("MenuItem_End_Of_Day"), QStringLiteral("每日明细"),
        [&o] { o.Open_End_Of_Day_Window(); }, QStringLiteral("form_end_of_day"));
    addItem(
        sales, QStringLiteral("MenuItem_Debt"), QStringLiteral("应收管理"), [&o] { o.Open_Debts_Window(); },
        QStringLiteral("Form_debts"));

    QMenu* members = menu(QStringLiteral("MenuItem_Members"), QStringLiteral("会员管理"));
    // Shared by the entries of this menu, since each of them opens the members window in a
    // different mode.
    const QString fm = QStringLiteral("form_members");
    addItem(
        members, QStringLiteral("MenuItem_Add_Customer"), QStringLiteral("添加会员"),
        [&o] { o.Open_Members_Add(); }, fm);
    addItem(
        members, QStringLiteral("MenuItem_Customer_List"), QStringLiteral("会员管理"),
        [&o] { o.Open_Members_Window(); }, fm);
    members->addSeparator();
    addItem(
        members, QStringLiteral("MenuItem_Exchange_Points"), QStringLiteral("积分兑换"),
        [&o] { o.Open_Members_Point_Exchange(); }, fm);
    addItem(
        members, QStringLiteral("MenuItem_Customer_Charge"), QStringLiteral("会员充值"),
        [&o] { o.Open_Members_Charge(); }, fm);
    addItem(
        members, QStringLiteral("MenuItem_Change_Card"), QStringLiteral("会员换卡"),
        [&o] { o.Open_Members_Change_Card(); }, fm);

    QMenu* employees = menu(QStringLiteral("MenuItem_Employees"), QStringLiteral("员工管理"));
    addItem(
        employees, QStringLiteral("MenuItem_Add_Employee"), QStringLiteral("添加员工"),
        [&o] { o.Open_Employees_Add(); }, QStringLiteral("form_employees"));
    addItem(
        employees, QStringLiteral("MenuItem_Employee_List"), QStringLiteral("员工管理"),
        [&o] { o.Open_Employees_Window(); }, QStringLiteral("form_employees"));

    QMenu* orders = menu(QStringLiteral("MenuItem_Orders"), QStringLiteral("进货管理"));
    addItem(
        orders, QStringLiteral("MenuItem_PO1"), QStringLiteral("商品进货"),
        [&o] { o.Open_Orders_Purchase(); }, QStringLiteral("form_orders"));
    addItem(
        orders, QStringLiteral("MenuItem_RO1"), QStringLiteral("商品退货"), [&o] { o.Open_Orders_Return(); },
        QStringLiteral("form_orders"));
    orders->addSeparator();
    addItem(
        orders, QStringLiteral("MenuItem_Order_List1"), QStringLiteral("进货管理"),
        [&o] { o.Open_Orders_Window(); }, QStringLiteral("form_orders"));

    QMenu* suppliers = menu(QStringLiteral("MenuItem_Suppliers"), QStringLiteral("供应商管理"));
    addItem(
        suppliers, QStringLiteral("MenuItem_Add_Supplier"), QStringLiteral("添加供应商"),
        [&o] { o.Open_Suppliers_Add(); }, QStringLiteral("form_suppliers"));
    addItem(
        suppliers, QStringLiteral("MenuItem_Suppliers_List"), QStringLiteral("供应商管理"),
        [&o] { o.Open_Suppliers_Window(); }, QStringLiteral("form_suppliers"));

    QMenu* cards = menu(QStringLiteral("MenuItem_Cards"), QStringLiteral("卡品管理"));
    addItem(
        cards, QStringLiteral("MenuItem_Add_Promo_Code"), QStringLiteral("添加优惠码"),
        [&o] { o.Open_Promo_Codes_Add(); }, QStringLiteral("form_promo_codes"));
    addItem(
        cards, QStringLiteral("MenuItem_Promo_Codes"), QStringLiteral("优惠码管理"),
        [&o] { o.Open_Promo_Codes_Window(); }, QStringLiteral("form_promo_codes"));
    cards->addSeparator();
    addItem(
        cards, QStringLiteral("MenuItem_Add_Gift_Card"), QStringLiteral("添加礼品卡"),
        [&o] { o.Open_Gift_Cards_Add(); }, QStringLiteral("form_gift_cards"));
    addItem(
        cards, QStringLiteral("MenuItem_GiftCards"), QStringLiteral("礼品卡管理"),
        [&o] { o.Open_Gift_Cards_Window(); }, QStringLiteral("form_gift_cards"));

    QMenu* taxes = menu(QStringLiteral("MenuItem_Taxes"), QStringLiteral("税率管理"));
    // Hiding the menu's own action takes the whole menu off the bar, while its entries stay
    // registered.
    taxes->menuAction()->setVisible(false);
    addItem(
        taxes, QStringLiteral("MenuItem_Add_Tax"), QStringLiteral("添加税率"), [&o] { o.Open_Taxes_Add(); },
        QStringLiteral("form_taxes"));
    addItem(
        taxes, QStringLiteral("MenuItem_Tax_List"), QStringLiteral("税率管理"),
        [&o] { o.Open_Taxes_Window(); }, QStringLiteral("form_taxes"));

    QMenu* props = menu(QStringLiteral("MenuItem_Properties"), QStringLiteral("属性管理"));
    // The reference lists in menu order (nullptr: a separator), each shown or kept hidden; the
    // captions are the list editor's own.
    const struct {
        const char* column;
        // For a separator this flag decides whether its line shows. The one after the three hidden
        // region lists is off, since it would follow the separator before them with nothing
        // visible between.
        bool shown;
    } lists[] = {{"LEI_BIE", true},     {"PIN_PAI", false}, {"DAN_WEI", true},
                 {"GUI_GE", true},      {"YAN_SE", false},  {"CHI_MA", false},
                 {"CHAN_DI", false},    {"CAI_ZHI", false}, {nullptr, true},
                 {"LEI_XING", true},    {"ZHI_WU", true},   {"XING_BIE", true},
                 {nullptr, true},       {"GUO_JIA", false}, {"SHENG_FEN", false},
                 {"CHENG_SHI", false},  {nullptr, false},   {"GONG_SI_MING_CHENG", true},
                 {"SHOU_YIN_TAI", true}};
    for (const auto& l : lists) {
        // This test must come first: a row without a column has no name to convert.
        if (!l.column) {
            props->addSeparator()->setVisible(l.shown);
            continue;
        }
        // Copied into the command below, which runs long after the loop variable is gone. The row
        // "LEI_BIE" yields the entry MenuItem_LEI_BIE, which opens the list editor on LEI_BIE.
        const QString column = QString::fromLatin1(l.column);
        addItem(
            props, QStringLiteral("MenuItem_") + column, ReferenceLists::List_Caption(column),
            [&o, column] { o.Open_Properties_Window(column); }, QStringLiteral("form_properties"))
            ->setVisible(l.shown);
    }

    QMenu* datas = menu(QStringLiteral("MenuItem_Datas"), QStringLiteral("数据管理"));
    addItem(
        datas, QStringLiteral("MenuItem_Backup_Data"), QStringLiteral("数据备份"),
        [&o] { o.Open_Backup_Window(); }, QStringLiteral("form_backup"));
    addItem(
        datas, QStringLiteral("MenuItem_Restore_Data"), QStringLiteral("数据还原"),
        [&o] { o.Open_Restore_Window(); }, QStringLiteral("form_restore"));
    datas->addSeparator();
    addItem(
        datas, QStringLiteral("MenuItem_Auto_Backups"), QStringLiteral("自动备份"),
        [&o] { o.Open_Auto_Backup_Settings(); }, QStringLiteral("form_auto_backup_set"));
    datas->addSeparator();
    addItem(
        datas, QStringLiteral("MenuItem_SQL_Search"), QStringLiteral("SQL查询"),
        [&o] { o.Open_SQL_Search(); }, QStringLiteral("form_sql_search"));
    datas->addSeparator();
    addItem(
        datas, QStringLiteral("MenuItem_Intialize_Data"), QStringLiteral("数据初始化"),
        [&o] { o.Open_Initialize_Window(); }, QStringLiteral("form_initialize"));

    QMenu* reports = menu(QStringLiteral("MenuItem_Reports"), QStringLiteral("统计查询"));
    // Names and captions are parallel lists, and their index is also the number passed to
    // Open_Reports_Window. Changing the order in one place would pair captions with the wrong
    // report.
    const QStringList reportNames = {
        QStringLiteral("MenuItem_Top_Sale_Items"), QStringLiteral("MenuItem_Top_Return_Items"),
        QStringLiteral("MenuItem_Top_Members"),    QStringLiteral("MenuItem_Top_Employees"),
        QStringLiteral("MenuItem_Profits"),        QStringLiteral("MenuItem_Incomes"),
        QStringLiteral("MenuItem_Inventorys")};
    const QStringList reportCaptions = {QStringLiteral("商品销售排行"), QStringLiteral("商品退货排行"),
                                        QStringLiteral("会员消费排行"), QStringLiteral("员工业绩排行"),
                                        QStringLiteral("销售利润统计"), QStringLiteral("销售收入统计"),
                                        QStringLiteral("商品库存统计")};
    for (int i = 0; i < reportNames.size(); ++i) {
        // Separators before entries 2 and 4 split the seven reports into groups of two, two and
        // three.
        if (i == 2 || i == 4)
            reports->addSeparator();
        // The index is captured by value, so each entry keeps its own number after the loop.
        addItem(
            reports, reportNames.at(i), reportCaptions.at(i), [&o, i] { o.Open_Reports_Window(i); },
            QStringLiteral("form_reports"));
    }

    QMenu* settings = menu(QStringLiteral("MenuItem_Settings"), QStringLiteral("系统设置"));
    // As with the reports, the position in these lists is the page number: MenuItem_Receipt_Set is
    // third and passes 2 to Open_Setups_Window.
    const QStringList setNames = {QStringLiteral("MenuItem_Company_Set"), QStringLiteral("MenuItem_Hardware"),
                                  QStringLiteral("MenuItem_Receipt_Set"),
                                  QStringLiteral("MenuItem_Cashier_Set")};
    const QStringList setCaptions = {QStringLiteral("店铺信息"), QStringLiteral("硬件设置"),
                                     QStringLiteral("小票设置"), QStringLiteral("收银台设置")};
    for (int i = 0; i < setNames.size(); ++i)
        addItem(
            settings, setNames.at(i), setCaptions.at(i), [&o, i] { o.Open_Setups_Window(i); },
            QStringLiteral("form_setups"));
    addItem(settings, QStringLiteral("MenuItem_Receipt_Copies"), QStringLiteral("小票打印份数"),
            [this] { MenuItem_Receipt_CopiesClick(); });

    // Kept in a member because MenuItem_Show_WindowClick walks this menu's entries each time it
    // opens.
    m_showWindowMenu = menu(QStringLiteral("MenuItem_Show_Window"), QStringLiteral("显示窗口"));
    connect(m_showWindowMenu, &QMenu::aboutToShow, this, &Tform_main::MenuItem_Show_WindowClick);
    const QList<std::pair<const char*, const char16_t*>> shown = {
        {"Home", u"导航主页"},        {"Item", u"商品管理"},       {"Sale", u"零售开单"},
        {"End_Of_Day", u"每日明细"},  {"Member", u"会员管理"},     {"Employee", u"员工管理"},
        {"Order", u"进货管理"},       {"Supplier", u"供应商管理"}, {"Promo_Code", u"优惠码管理"},
        {"Gift_Card", u"礼品卡管理"}, {"Tax", u"税率管理"},        {"Barcode", u"条码管理"},
        {"Report", u"统计查询"},      {"Setup", u"系统设置"}};
    // Must match the list above row by row, 14 entries each. Row 3 pairs End_Of_Day with
    // form_end_of_day, giving the entry MenuItem_End_Of_Day_Window. A row added to only one list
    // would shift the pairs or run past the end.
    const QStringList windows = {QStringLiteral("form_home"),        QStringLiteral("form_items"),
                                 QStringLiteral("form_sales"),       QStringLiteral("form_end_of_day"),
                                 QStringLiteral("form_members"),     QStringLiteral("form_employees"),
                                 QStringLiteral("form_orders"),      QStringLiteral("form_suppliers"),
                                 QStringLiteral("form_promo_codes"), QStringLiteral("form_gift_cards"),
                                 QStringLiteral("form_taxes"),       QStringLiteral("form_barcodes"),
                                 QStringLiteral("form_reports"),     QStringLiteral("form_setups")};
    for (int i = 0; i < shown.size(); ++i) {
        const QString window = windows.at(i);
        // No window name is passed to addItem: these entries are shown or hidden by whether their
        // window exists, not enabled by availability.
        QAction* a = addItem(
            m_showWindowMenu,
            QStringLiteral("MenuItem_") + QLatin1String(shown.at(i).first) + QStringLiteral("_Window"),
            QString::fromUtf16(shown.at(i).second), [this, window] {
                // The window is looked up at the click, not stored as a pointer, so a window
                // closed since then is simply not found.
                if (QWidget* w = m_context.windows().find(window))
                    bringToFront(w);
            });
        // MenuItem_Show_WindowClick reads this property to learn which window the entry stands
        // for.
        a->setProperty("window", window);
    }

    QMenu* handover = menu(QStringLiteral("MenuItem_handover"), QStringLiteral("收银交班"));
    addItem(
        handover, QStringLiteral("MenuItem_hand_over1"), QStringLiteral("收银交班"),
        [&o] { o.Open_Hand_Over_Window(); }, QStringLiteral("form_hand_over"));
    addItem(
        handover, QStringLiteral("MenuItem_handovers1"), QStringLiteral("交班管理"),
        [&o] { o.Open_Handovers_Window(); }, QStringLiteral("form_handovers"));
    handover->addSeparator();
    addItem(handover, QStringLiteral("MenuItem_relogin1"), QStringLiteral("注销登陆"), [&o] { o.Relogin(); });

    QMenu* help = menu(QStringLiteral("MenuItem_Help"), QStringLiteral("软件帮助"));
    addItem(help, QStringLiteral("MenuItem_Help_Contect"), QStringLiteral("软件帮助"),
            [&o] { o.Open_Home_Help(); });
    addItem(help, QStringLiteral("MenuItem_WebSite"), QStringLiteral("官方网站"),
            [&o] { o.Open_Web_Site(); });
    help->addSeparator();
    // Shows written instructions, whereas the tool bar's hidden update button calls Run_Update.
    addItem(help, QStringLiteral("MenuItem_Updates"), QStringLiteral("软件升级"),
            [this] { MenuItem_UpdatesClick(); });
    help->addSeparator();
    addItem(help, QStringLiteral("MenuItem_About"), QStringLiteral("关于"), [&o] { o.Open_About_Window(); });
    // Sets the first states before any menu has been opened. The function keys trigger entries
    // directly and skip disabled ones, so they depend on this.
    updateMenuAvailability();
}

// Repeats the most used commands as buttons through the same m_openers calls. These actions are
// not entered in m_items or m_itemWindow, so updateMenuAvailability does not touch them.
void Tform_main::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    // The text given to addToolBar is only the title; the object name has to be set separately.
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Openers& o = m_openers;
    // Returns the action so that a single button can be adjusted afterwards, as the update button
    // is.
    const auto button = [&](const QString& name, const QString& caption,
                            const std::function<void()>& action) {
        QAction* a = ToolBar1->addAction(caption, this, action);
        a->setObjectName(name);
        return a;
    };
    button(QStringLiteral("ToolButton_Home"), QStringLiteral("导航主页"), [&o] { o.Open_Home_Window(); });
    ToolBar1->addSeparator();
    button(QStringLiteral("ToolButton_Sales"), QStringLiteral("销售开单"), [&o] { o.Open_Sales_Window(); });
    button(QStringLiteral("ToolButton_End_Of_Day"), QStringLiteral("每日明细"),
           [&o] { o.Open_End_Of_Day_Window(); });
    ToolBar1->addSeparator();
    button(QStringLiteral("ToolButton_Items"), QStringLiteral("商品管理"), [&o] { o.Open_Items_Window(); });
    button(QStringLiteral("ToolButton_Members"), QStringLiteral("会员管理"),
           [&o] { o.Open_Members_Window(); });
    button(QStringLiteral("ToolButton_Employees"), QStringLiteral("员工管理"),
           [&o] { o.Open_Employees_Window(); });
    button(QStringLiteral("ToolButton_Orders"), QStringLiteral("进货管理"), [&o] { o.Open_Orders_Window(); });
    ToolBar1->addSeparator();
    // Passes the same number as the first report entry in the menu, so both open the same report;
    // the settings button does likewise.
    button(QStringLiteral("ToolButton_Reports"), QStringLiteral("统计查询"),
           [&o] { o.Open_Reports_Window(0); });
    button(QStringLiteral("ToolButton_Settings"), QStringLiteral("系统设置"),
           [&o] { o.Open_Setups_Window(0); });
    button(QStringLiteral("ToolButton_Backups"), QStringLiteral("数据备份"),
           [&o] { o.Open_Backup_Window(); });
    ToolBar1->addSeparator();
    button(QStringLiteral("ToolButton_Helps"), QStringLiteral("使用帮助"), [&o] { o.Open_Help(); });
    button(QStringLiteral("ToolButton_Website"), QStringLiteral("软件网站"), [&o] { o.Open_Web_Site(); });
    button(QStringLiteral("ToolButton_Update"), QStringLiteral("软件升级"), [&o] {
        o.Run_Update();
    })->setVisible(false);
}

// Entries whose window or device is not built in stay disabled.
void Tform_main::updateMenuAvailability() {
    // Goes through the entries, not the windows, so a window named by several entries is asked
    // about once for each.
    for (auto it = m_itemWindow.cbegin(); it != m_itemWindow.cend(); ++it)
        it.key()->setEnabled(m_openers.available(it.value()));
    const DeviceHooks& d = m_context.devices();
    // These two entries depend on a device hook instead of a window: an unset hook converts to
    // false and disables the entry. The lookup may come back empty, hence the test.
    if (QAction* a = menuItem(QStringLiteral("MenuItem_Print_Up_Receipt")))
        a->setEnabled(bool(d.Reprint_Last_Receipt));
    if (QAction* a = menuItem(QStringLiteral("MenuItem_Open_Cash_Drawer")))
        a->setEnabled(bool(d.Open_Cash_Drawer));
}

// The single source of the autostart entry's path. Creating, removing and checking the file all
// use it, so they agree as long as the name stays the same; a changed display name would point to
// another file.
QString Tform_main::startupShortcutFile() const {
    // The window title replaces a name that is empty or only spaces, which would otherwise give a
    // file called just ".desktop".
    QString name = QApplication::applicationDisplayName().trimmed();
    if (name.isEmpty())
        name = windowTitle();
    // The parts are joined without a separator, so the folder text has to end with its own slash.
    // A display name "Till" gives "Till.desktop" in that folder.
    return Shortcuts::Startup_Folder() + name + QStringLiteral(".desktop");
}

// Brings the File menu's marks and enabled states in line with the stored options each time it
// opens, because these can change outside the menu.
void Tform_main::MenuItem_FileClick() {
    StationOptions options(m_context.paths());
    QAction* autoCashier = menuItem(QStringLiteral("MenuItem_Auto_Cashier"));
    // The present mark is handed to autoRun and its answer becomes the new mark. setChecked does
    // not emit triggered, so the entry's handler neither writes the option nor shows its message.
    autoCashier->setChecked(options.autoRun(autoCashier->isChecked()));
    const bool onTop = options.formOnTop();
    menuItem(QStringLiteral("MenuItem_Form_On_Top"))->setChecked(onTop);
    // The window is touched only when its flag differs from the option. Otherwise each opening of
    // the File menu would hide and show it again.
    if (onTop != bool(windowFlags() & Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        // Changing a window flag hides the window, so it must be shown again.
        show();
    }
    // The mark reflects whether the file exists, not a stored setting, so a file deleted by hand
    // clears it.
    menuItem(QStringLiteral("MenuItem_Startup_Windows"))->setChecked(QFile::exists(startupShortcutFile()));
    const LoginSettings login(m_context.paths());
    // Saved passwords and automatic login are kept per user, so both entries depend on who is
    // logged in now.
    const QString code = m_context.session().Current_User_Code;
    menuItem(QStringLiteral("MenuItem_Close_Save_Password"))->setEnabled(login.hasSavePassword(code));
    menuItem(QStringLiteral("MenuItem_Close_Auto_Login"))->setEnabled(login.hasAutoLogin(code));
}

void Tform_main::MenuItem_Show_WindowClick() {
    // An entry is visible only while its window is found. This runs on each opening, so windows
    // opened or closed since the last time are taken into account.
    for (QAction* a : m_showWindowMenu->actions())
        a->setVisible(m_context.windows().find(a->property("window").toString()) != nullptr);
}

void Tform_main::MenuItem_Startup_WindowsClick() {
    // The action has already flipped its mark when this handler runs, so isChecked() is the state
    // the user wants, not the one before the click.
    QAction* item = menuItem(QStringLiteral("MenuItem_Startup_Windows"));
    const QString link = startupShortcutFile();
    if (item->isChecked()) {
        // The entry starts the till on this station's folder.
        const QString arguments = QStringLiteral("--home ") +
                                  Shortcuts::Exec_Quoted(m_context.paths().home()) +
                                  QStringLiteral(" -minimized");
        Shortcuts::Create_Shortcut(QApplication::applicationFilePath(), arguments, link,
                                   QStringLiteral("Location: ") + QApplication::applicationDirPath());
        // Success is judged by the file being there after the call, and the message says which
        // case it was.
        m_context.prompts().message(QFile::exists(link) ? QStringLiteral("开机自启软件设置成功。")
                                                        : QStringLiteral("开机自启软件设置失败!"));
    } else {
        // remove() on a file that is already gone just returns false, so switching off twice does
        // no harm.
        QFile::remove(link);
        m_context.prompts().message(QStringLiteral("开机自启软件已取消。"));
    }
}

void Tform_main::MenuItem_Auto_CashierClick() {
    // Reads the mark after the flip, as in MenuItem_Startup_WindowsClick. The option is stored
    // before the message, so it does not wait for the user to close the box.
    const bool on = menuItem(QStringLiteral("MenuItem_Auto_Cashier"))->isChecked();
    StationOptions(m_context.paths()).setAutoRun(on);
    m_context.prompts().message(on ? QStringLiteral("开机自启零售开单设置成功。")
                                   : QStringLiteral("开机自启零售开单已取消。"));
}

void Tform_main::MenuItem_Form_On_TopClick() {
    const bool on = menuItem(QStringLiteral("MenuItem_Form_On_Top"))->isChecked();
    // Stored first, so that MenuItem_FileClick finds the option and the window flag equal at the
    // next opening and leaves the window alone.
    StationOptions(m_context.paths()).setFormOnTop(on);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Needed for the same reason as in MenuItem_FileClick: the flag change has hidden the window.
    show();
}

void Tform_main::MenuItem_Receipt_CopiesClick() {
    const StationSettings& s = m_context.settings();
    // Copies can be set only with driver printing on and raw mode off. With both on, or with
    // driver printing off, the user gets the explanation and the stored number stays.
    if (!s.Print_By_Driver || s.Printer_Raw_Mode) {
        m_context.prompts().message(
            QStringLiteral("只有在Windows驱动打印，非字体美观平滑模式下才能设置小票打印份数。"));
        return;
    }
    StationOptions options(m_context.paths());
    // The box starts with the stored number, so confirming it unchanged keeps the setting.
    const auto answer = m_context.prompts().inputNumber(
        QStringLiteral("打印设置"), QStringLiteral("请输入结账时小票打印份数(仅Windows驱动打印)："),
        options.receiptCopiesText());
    // An empty answer leaves the stored number as it was; testing it first is also what makes the
    // dereference valid.
    if (answer)
        options.setReceiptCopies(*answer);
}

void Tform_main::MenuItem_UpdatesClick() {
    // A rule of 48 dashes, used both under the heading and above the product name at the end.
    const QString dashes(48, u'-');
    const QString nl = QStringLiteral("\r\n");
    m_context.prompts().message(QStringLiteral("软件升级方法：") + nl + dashes + nl + nl +
                                QStringLiteral("1. 到官网") + ProductTexts::Vendor_Web_Site +
                                QStringLiteral("下载最新版本软件。") + nl + nl +
                                QStringLiteral("2. 下载后解压双击安装，不要删除原来的软件。") + nl + nl +
                                QStringLiteral("3. *直接重装到原来的安装目录中即可。") + nl + nl +
                                QStringLiteral("4. *这样原来的数据仍然保留，不会丢失。") + nl + nl +
                                QStringLiteral("5. 软件的功能可更新至最新，更好用。") + nl + nl + dashes +
                                nl + ProductTexts::Product_Name);
}

void Tform_main::MenuItem_Close_Auto_LoginClick() {
    // Switches it off for the logged-in user only. The entry's enabled state is not changed here;
    // MenuItem_FileClick asks for it again when the File menu next opens.
    LoginSettings(m_context.paths()).setAutoLogin(m_context.session().Current_User_Code, false);
    m_context.prompts().message(QStringLiteral("自动登陆已关闭！"));
}

void Tform_main::MenuItem_Close_Save_PasswordClick() {
    // As with automatic login, this affects only the current user, and the entry follows at the
    // next opening of the File menu.
    LoginSettings(m_context.paths()).forgetPassword(m_context.session().Current_User_Code);
    m_context.prompts().message(QStringLiteral("记住密码已关闭。"));
}
