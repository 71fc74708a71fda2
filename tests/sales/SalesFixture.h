#pragma once

#include "core/base/IniFile.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "sales/windows/SalesWindows.h"
#include "sales/windows/Tform_sales.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

// A station with a fresh database, the logged-in administrator and the sales window registered;
// items and gift cards are added as a test needs them.
struct SalesFixture : ShellFixture {
    SalesFixture() {
        QString error;
        if (!context.openMainConnection(&error))
            qFatal("cannot open the main connection: %s", qPrintable(error));
        context.session().Current_User_Code = QStringLiteral("admin");
        registerSalesWindows(context);
    }

    void addItem(qint64 id, const QString& barcode, const QString& name, double retail = 10, double cost = 0,
                 double stock = 100, const QString& unit = QStringLiteral("个"),
                 const QString& spec = QString()) {
        t.db().exec(
            QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, "
                           "KU_CUN_SHU_LIANG, DAN_WEI, GUI_GE, ZHUANG_TAI) VALUES (?,?,?,?,?,?,?,?,1)"),
            {id, barcode, name, retail, cost, stock, unit, spec});
    }

    // A shop name and till number, so that the first scan asks for nothing.
    void setUpStation() {
        t.db().exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=?"),
                    {QStringLiteral("测试超市")});
        QDir().mkpath(t.paths().path(QStringLiteral("privates")));
        IniFile(t.paths().path(QStringLiteral("Privates\\cashier_id.ini")))
            .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), QStringLiteral("01"));
    }

    // As the program does: the main window has loaded the station settings before.
    Tform_sales* open(int width = 1366, int height = 768) {
        context.Load_Station_Settings();
        Openers(context).Open_Sales_Window();
        window = qobject_cast<Tform_sales*>(context.windows().find(QStringLiteral("form_sales")));
        if (window) {
            window->resize(width, height);
            QApplication::processEvents();
        }
        return window;
    }

    // Types a text as a person does (each key held 40 ms) or as a scanner does (at once).
    static void type(QWidget* w, const QString& text, bool byHand) { Type_Keys(w, text, byHand ? 40 : 0); }

    void scan(const QString& barcode) {
        window->Edit_Barcode->setFocus();
        Type_Keys(window->Edit_Barcode, barcode);
        Press_Key(window->Edit_Barcode, Qt::Key_Return);
    }

    QPointer<Tform_sales> window;
};

// Answers the real modal dialogs a command shows (the lock and drawer password with the
// administrator's password, any other with Esc) and records their component names.
struct ModalAnswerer : QObject {
    QStringList shown;

    ModalAnswerer() { qApp->installEventFilter(this); }
    ~ModalAnswerer() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isModal())
            return false;
        shown << dialog->objectName();
        QTimer::singleShot(0, dialog, [dialog] {
            if (auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("Edit_Password"));
                password && dialog->objectName() == u"form_lock_system") {
                password->setText(QStringLiteral("946"));
                Press_Key(password, Qt::Key_Return);
            } else {
                Press_Key(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            }
        });
        return false;
    }
};
