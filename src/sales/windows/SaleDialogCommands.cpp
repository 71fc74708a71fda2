#include "sales/windows/SaleDialogCommands.h"

#include "core/app/AppContext.h"
#include "core/windows/Openers.h"
#include "sales/windows/SaleDialogs.h"
#include "sales/windows/Tform_sales.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The card box's space key and double click, the salesman box's double click.
class DialogKeys : public QObject {
public:
    explicit DialogKeys(Tform_sales& form) : QObject(&form), f(form) {
        f.Edit_Card_Id->installEventFilter(this);
        if (QLineEdit* edit = f.ComboBox_Salesman->lineEdit())
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        AppContext& context = f.context();
        if (watched == f.Edit_Card_Id) {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == u" ") {
                SaleDialogs::Open_Member_Picker(f, context);
                return true;
            }
            if (event->type() == QEvent::MouseButtonDblClick) {
                SaleDialogs::Open_Member_Picker(f, context, QString(), true);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            SaleDialogs::Open(f, context, QStringLiteral("form_select_salesman"));
            return true;
        }
        return false;
    }

private:
    Tform_sales& f;
};

bool memberAtSale(Tform_sales& f) {
    const auto& member = f.engine().member();
    const QString card = f.Edit_Card_Id->text().trimmed();
    return member && !card.isEmpty() && member->cardNumber == card;
}

}  // namespace

void Bind_Sale_Dialog_Commands(Tform_sales& f) {
    AppContext& context = f.context();
    new DialogKeys(f);
    QObject::connect(f.BitBtn_Edit_Items, &QPushButton::clicked, &f, [&f, &context] {
        if (f.DBGrid_Sales->isEnabled())
            SaleDialogs::Open_Line_Editor(f, context, SaleLineEditor::Focus::Quantity);
    });
    QObject::connect(f.ComboBox_Salesman, &QComboBox::activated, &f, [&f, &context] {
        SaleDialogs::Open(f, context, QStringLiteral("form_select_salesman"));
    });
    QObject::connect(f.BitBtn_Select_Member, &QPushButton::clicked, &f,
                     [&f, &context] { SaleDialogs::Open_Member_Picker(f, context); });
    QObject::connect(f.BitBtn_Select_Member_Card2, &QPushButton::clicked, &f, [&f, &context] {
        if (f.Edit_Card_Id->isVisible())
            f.Edit_Card_Id->setFocus();
        SaleDialogs::Open(f, context, QStringLiteral("form_select_member_card"),
                          [](QWidget* w) { w->setWindowTitle(QStringLiteral("会员刷卡")); });
    });
    QObject::connect(f.BitBtn_New_Members, &QPushButton::clicked, &f, [&f, &context] {
        SaleDialogs::Open(f, context, QStringLiteral("form_add_member"), [](QWidget* w) {
            w->setWindowTitle(QStringLiteral("新增会员"));
            if (auto* dialog = qobject_cast<QuickMemberDialog*>(w))
                dialog->startAdd();
        });
    });
    QObject::connect(f.BitBtn_Edit_Member, &QPushButton::clicked, &f, [&f, &context] {
        if (!memberAtSale(f))
            return;
        SaleDialogs::Open(f, context, QStringLiteral("form_add_member"), [](QWidget* w) {
            w->setWindowTitle(QStringLiteral("编辑会员"));
            if (auto* dialog = qobject_cast<QuickMemberDialog*>(w))
                dialog->startEdit();
        });
    });
    QObject::connect(f.BitBtn_No_Barcode_Sales, &QPushButton::clicked, &f, [&f, &context] {
        if (f.DBGrid_Sales->isEnabled())
            Openers(context).Open_No_Barcode_Sales();
    });
    QObject::connect(f.BitBtn_Shipping_Items, &QPushButton::clicked, &f, [&f, &context] {
        if (!f.DBGrid_Sales->isEnabled())
            return;
        SaleDialogs::Open(f, context, QStringLiteral("form_shipping_information"), [](QWidget* w) {
            w->setWindowTitle(QStringLiteral("送货信息"));
            if (auto* dialog = qobject_cast<ShippingDialog*>(w))
                dialog->startNew();
        });
    });
}
