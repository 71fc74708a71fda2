/*
 * Copies each change in the header boxes into the engine's header through signal connections, and
 * uses an event filter on three of the boxes for hover help, leaving a box, clicks and Enter. A
 * new till number or cashier is in the header at once but reaches the sale's existing lines only
 * when its box loses the focus. A salesman picked by the user and a new date are written into the
 * lines immediately.
 */
#include "sales/windows/HeaderController.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/logic/SmallProcedures.h"
#include "core/windows/HoverHints.h"
#include "sales/engine/SalesStation.h"
#include "sales/windows/Tform_sales.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

HeaderController::HeaderController(Tform_sales& form) : QObject(&form), f(form) {
    // The connections below keep a reference to this header, so the engine must go on using the
    // same header object while they exist.
    SaleHeader& h = f.engine().header();
    connect(f.Edit_Cashier, &QLineEdit::textChanged, this, [this, &h](const QString& text) {
        h.cashier = text;
        f.StatusPanel[2]->setText(QStringLiteral("操作员：") + text.trimmed());
    });
    connect(f.Edit_Cashier_ID, &QLineEdit::textChanged, this, [this, &h](const QString& text) {
        h.till = text;
        // Runs on every change of the text, also one set by code, so the station's file follows
        // the box without waiting for the focus to leave.
        SalesStation(f.context().db(), f.context().paths()).setTillId(text.trimmed());
    });
    // Changes made by code arrive here too and touch only the header. The activated signal below
    // comes only from a user's choice, so showing a salesman by code does not rewrite the lines.
    connect(f.ComboBox_Salesman, &QComboBox::currentTextChanged, this,
            [&h](const QString& text) { h.salesman = text; });
    // ComboBox_SalesmanSelect: the salesman chosen goes into every line (before the picker opens).
    connect(f.ComboBox_Salesman, &QComboBox::activated, this, [this] {
        f.engine().rewriteField(SaleLineFields::indexOf(QStringLiteral("XIAO_SHOU_YUAN")),
                                f.ComboBox_Salesman->currentText().trimmed());
    });
    connect(f.ComboBox_Price_Type, &QComboBox::currentIndexChanged, this,
            [&h](int index) { h.priceType = index; });
    connect(f.Edit_Card_Id, &QLineEdit::textChanged, this,
            [&h](const QString& text) { h.cardNumber = text; });
    // DateEdit1Change: the date goes into every line.
    connect(f.DateEdit1, &QDateEdit::dateChanged, this, [this, &h](QDate date) {
        // The header and the lines get the same value, the start of the chosen day, without a time
        // of sale.
        h.saleDate = date.startOfDay();
        f.engine().rewriteField(SaleLineFields::indexOf(QStringLiteral("SHI_JIAN")), h.saleDate);
    });
    f.Edit_Cashier->setProperty("help", QStringLiteral("此处显示当前登陆的收银员员工编号。"));
    f.Edit_Cashier_ID->setProperty("help", QStringLiteral("此处显示当前销售收银台编号，每个收银台都不同。"));
    f.Edit_Receipt_Id->setProperty("help", QStringLiteral("此处显示上一销售单号，不可修改。"));
    for (QWidget* w : {static_cast<QWidget*>(f.Edit_Cashier), static_cast<QWidget*>(f.Edit_Cashier_ID),
                       static_cast<QWidget*>(f.Edit_Receipt_Id)})
        w->installEventFilter(this);
}

void HeaderController::showLastReceipt() {
    qint64 number = 0;
    try {
        // Looks up the till number now in the box, even one whose focus-out has not run yet.
        number = SmallProcedures::Max_Receipt_Number(f.context().db(), f.Edit_Cashier_ID->text().trimmed());
    } catch (const DbError&) {
        number = 0;
    }
    f.Edit_Receipt_Id->setText(QString::number(number));
}

void HeaderController::Edit_Cashier_IDExit() {
    const QString till = f.Edit_Cashier_ID->text().trimmed();
    // The setting, the lines and the file take the trimmed number, while the header holds the text
    // as typed.
    f.context().settings().Cashier_Id = till;
    f.engine().rewriteField(SaleLineFields::indexOf(QStringLiteral("SHOU_YIN_TAI")), till);
    SalesStation(f.context().db(), f.context().paths()).setTillId(till);
}

void HeaderController::Edit_CashierExit() {
    f.engine().rewriteField(SaleLineFields::indexOf(QStringLiteral("SHOU_YIN_YUAN")),
                            f.Edit_Cashier->text().trimmed());
}

bool HeaderController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            HoverHints::Follow(
                watched, event, [this](const QString& hint) { f.showHelp(hint); },
                [this] { f.restoreHint(); });
            return false;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a popup menu is not leaving the box, so the
            // lines are not stamped then.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            if (watched == f.Edit_Cashier_ID)
                Edit_Cashier_IDExit();
            else if (watched == f.Edit_Cashier)
                Edit_CashierExit();
            // Returning false lets the box still handle its own focus-out.
            return false;
        }
        case QEvent::MouseButtonPress:
            // The number is read again at each click on the receipt box.
            if (watched == f.Edit_Receipt_Id)
                showLastReceipt();
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == f.Edit_Cashier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                // Moving the focus sends the cashier box a focus-out, which comes back through
                // this filter and stamps the cashier into the lines.
                f.Edit_Barcode->setFocus();
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}
