#pragma once

#include "checkout/payment/PaymentWindows.h"
#include "checkout/payment/Tform_payment.h"
#include "pos_devices/devices/CustomerDisplay.h"
#include "pos_devices/devices/DisplayDriver.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/PtyPair.h"
#include "sales/SalesFixture.h"
#include "sales/engine/SaleEngine.h"
#include "sales/windows/LineEntryController.h"
#include "sales/windows/SalesWindowPayment.h"
#include "support/CutProxy.h"
#include "support/ServerDb.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// A station with the sales window and the payment window registered; the receipt printer and
// the customer display are pseudo-terminals, the drawer is counted.
struct PaymentFixture : SalesFixture {
    PtyPair printerPort;
    PtyPair displayPort;
    std::unique_ptr<PortTable> ports;
    std::unique_ptr<DisplayDriver> displayDriver;
    std::unique_ptr<CustomerDisplay> display;
    std::unique_ptr<SalesWindowPayment> side;
    int drawerOpened = 0;

    PaymentFixture() {
        registerCheckoutWindows(context);
        setUpStation();
        IniFile ports_ini(t.paths().path(QStringLiteral("privates\\ports.ini")));
        ports_ini.writeString(QStringLiteral("Ports"), QStringLiteral("LPT1"), printerPort.device());
        ports_ini.writeString(QStringLiteral("Ports"), QStringLiteral("1"), displayPort.device());
        ports = std::make_unique<PortTable>(t.paths());
        displayDriver = std::make_unique<DisplayDriver>(*ports);
        display = std::make_unique<CustomerDisplay>(context.settings(), *displayDriver);
        DeviceHooks& hooks = context.devices();
        hooks.Open_Cash_Drawer = [this] { ++drawerOpened; };
        hooks.Send_To_Customer_Display = [this](const QString&, const QString& text, int mode, int) {
            return display->Send_To_Customer_Display(text, mode);
        };
    }

    // A till option of SHOU_YIN_TAI_SHE_ZHI_BIAO (and the printer and display tables).
    void option(const QString& table, const QString& column, const QVariant& value) {
        t.db().exec(
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral(" = ?"),
            {value});
    }
    void tillOption(const char* column, bool on) {
        option(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QString::fromLatin1(column), on ? 1 : 0);
    }
    // Receipts print to the printer port; the display is on COM1.
    void printReceipts() {
        tillOption("DA_YIN_XIAO_PIAO", true);
        option(QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"), QStringLiteral("QI_YONG"), 1);
        option(QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"), QStringLiteral("QU_DONG_DA_YIN"), 0);
        option(QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"), QStringLiteral("DUAN_KOU_DA_YIN"), 1);
        option(QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"), QStringLiteral("DUAN_KOU"), QStringLiteral("LPT1"));
    }
    void useDisplay() {
        option(QStringLiteral("XIAN_SHI_PING_SHE_ZHI_BIAO"), QStringLiteral("QI_YONG"), 1);
        option(QStringLiteral("XIAN_SHI_PING_SHE_ZHI_BIAO"), QStringLiteral("DUAN_KOU"),
               QStringLiteral("COM1"));
    }

    // A member looked up at the till (the card box names it).
    void attachMember(const QString& card, double balance, qint64 id = 7) {
        t.db().exec(QStringLiteral(
                        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, DIAN_HUA, DI_ZHI, JIN_E, JI_FEN) "
                        "VALUES (?, ?, '张三', '13800000000', '解放路1号', ?, 10)"),
                    {id, card, balance});
        SaleMember m;
        m.cardNumber = card;
        m.row = {{QStringLiteral("ID"), id},
                 {QStringLiteral("KA_HAO"), card},
                 {QStringLiteral("XING_MING"), QStringLiteral("张三")},
                 {QStringLiteral("DIAN_HUA"), QStringLiteral("13800000000")},
                 {QStringLiteral("DI_ZHI"), QStringLiteral("解放路1号")},
                 {QStringLiteral("JIN_E"), balance},
                 {QStringLiteral("JI_FEN"), 10.0}};
        window->Edit_Card_Id->setText(card);
        window->engine().setMember(m);
    }

    // A sale of `count` items at `price` (item 1), in the sales window.
    void ringUp(double price, int count = 1) {
        addItem(1, QStringLiteral("6901234567892"), QStringLiteral("矿泉水"), price, 1, 100);
        if (!window)
            open();
        for (int i = 0; i < count; ++i)
            scan(QStringLiteral("6901234567892"));
    }

    // The station's database goes to the Firebird server on loopback (the sales window open):
    // the till reaches it through `proxy`, which can cut the connection; `check` is the test's
    // own connection, straight to the server. Items are added before.
    void moveToServer(std::unique_ptr<CutProxy>* proxy, std::unique_ptr<Database>* check) {
        // The item list's index loads on an embedded connection of its own; the server cannot
        // open the file while this process still has it open.
        if (window)
            window->lineEntry().itemSearch().waitForIndex();
        t.db().close();
        Database& db = context.db();
        db.close();
        Give_To_Server(t.file());
        *proxy = std::make_unique<CutProxy>();
        ConnectionSettings s;
        s.ip = QStringLiteral("127.0.0.1");
        s.port = (*proxy)->port();
        s.file = t.file();
        QString error;
        if (!Open_Test_Connection(db, s, &error))
            qFatal("the till cannot reach the test server: %s", qPrintable(error));
        *check = std::make_unique<Database>(QStringLiteral("check"));
        s.port = 3050;
        if (!Open_Test_Connection(**check, s, &error))
            qFatal("the test cannot reach the test server: %s", qPrintable(error));
    }

    // The payment window for the sale on screen, shown and active; it stays after closing.
    Tform_payment* pay() {
        side = std::make_unique<SalesWindowPayment>(*window);
        auto* w =
            qobject_cast<Tform_payment*>(context.windows().create(QStringLiteral("form_payment"), context));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setUpSale(*side);
        w->show();
        w->activateWindow();
        if (!Wait_Until_Active(w))
            qWarning("the payment window did not become active");
        return w;
    }

    // Types an amount into an input as a person does, after giving it the focus.
    static void enter(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        type(edit, text, true);
    }
    static void key(QWidget* window, int k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        Press_Key(target, Qt::Key(k));
    }
};
