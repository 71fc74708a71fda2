#pragma once

#include "checkout/payment/PaymentFixture.h"
#include "core/report/DefaultReports.h"
#include "members/balances/windows/BalanceWindows.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

// A station with the payment window and the member records windows registered, the shipped
// report templates and one member, VIP001 (ID 1).
struct BalanceFixture : PaymentFixture {
    BalanceFixture() {
        registerBalanceWindows(context);
        installDefaultReports(context.paths());
        t.db().exec(
            QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, JI_FEN, JIN_E, "
                           "CI_SHU, XIAO_FEI_CI_SHU) "
                           "VALUES (1, 'VIP001', '张三', '男', 100, 30, 2, 12)"));
    }

    Money memberValue(const char* column, qint64 id = 1) {
        return toMoney(t.db().scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                                         QStringLiteral(" FROM HUI_YUAN_BIAO WHERE ID = ?"),
                                     {id}));
    }
    int count(const char* table) {
        return t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
    }

    // Runs `act` on the modal dialog of class T once it shows (the caller then starts the
    // step that shows it).
    template <class T>
    static void whenModal(std::function<void(T*)> act) {
        Run_On_Modal<T>(std::move(act));
    }

    // The key typed into the dialog's control with the focus.
    static void pressIn(QWidget* dialog, int k) {
        Press_Key(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key(k));
    }

    // The key typed into whatever has the focus (the modal dialog or the active window when
    // nothing has it).
    static void press(int k) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeModalWidget();
        if (!target)
            target = QApplication::activeWindow();
        if (!target)
            qFatal("no window takes the key");
        Press_Key(target, Qt::Key(k));
    }
};
