#include "sales/windows/HeldOrdersController.h"

#include "core/app/AppContext.h"
#include "core/maintenance/FileCopy.h"
#include "sales/engine/HeldOrder.h"
#include "sales/windows/MemberBoxController.h"
#include "sales/windows/Tform_sales.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

HeldOrdersController::HeldOrdersController(Tform_sales& form) : QObject(&form), f(form) {
    connect(f.BitBtn_Hold_Order, &QPushButton::clicked, this, &HeldOrdersController::BitBtn_Hold_OrderClick);
    connect(f.BitBtn_Unhold_Order, &QPushButton::clicked, this,
            &HeldOrdersController::BitBtn_Unhold_OrderClick);
}

// The name asked until it names a file of the orders folder: an empty name takes the default,
// a refused name says why, an existing one is replaced only when the cashier agrees.
QString HeldOrdersController::askFile() {
    UserPrompts& prompts = f.context().prompts();
    QString name = Default_Held_Order_Name(QDateTime::currentDateTime());
    for (;;) {
        const std::optional<QString> typed =
            prompts.input(QStringLiteral("单据名称"), QStringLiteral("请输入要挂起的单据名称："), name);
        if (!typed)
            return QString();
        name = typed->trimmed();
        if (name.isEmpty())
            name = Default_Held_Order_Name(QDateTime::currentDateTime());
        if (const QString problem = Held_Order_Name_Problem(name); !problem.isEmpty()) {
            prompts.message(problem);
            continue;
        }
        const QString path = Held_Order_Path(f.context().paths(), name);
        if (QFileInfo::exists(path) &&
            !prompts.question(QStringLiteral("挂起的单据“%1”已经存在，要替换它吗？")
                                  .arg(QFileInfo(path).completeBaseName())))
            continue;
        return path;
    }
}

bool HeldOrdersController::BitBtn_Hold_OrderClick() {
    if (f.refuseWhileScansWait())
        return false;
    SaleEngine& engine = f.engine();
    if (!f.DBGrid_Sales->isEnabled() || engine.locked() || engine.lines().isEmpty())
        return false;
    f.context().paths().ensureFolder(HeldOrders::Folder);
    const QString path = askFile();
    if (path.isEmpty())
        return false;
    // A scan the name box left out belongs to this sale: nothing is held without it.
    if (f.refuseWhileScansWait())
        return false;
    HeldSale sale;
    sale.priceType = engine.header().priceType;
    sale.salesman = f.ComboBox_Salesman->currentText().trimmed();
    sale.discountRate = engine.order().discountRate;
    sale.taxExempt = engine.member() && engine.member()->taxExempt;
    sale.memberCard = engine.member() ? engine.member()->cardNumber.trimmed() : QString();
    // The posting of a sale whose payment had an unknown outcome travels with it: paying it
    // after recall finds it stored when an earlier payment did store it.
    if (f.Pending_Posting.mayBeStored) {
        sale.receiptNumber = f.Pending_Posting.receiptNumber;
        sale.postingToken = f.Pending_Posting.token;
    }
    if (const QString error = Write_Held_Order(path, engine.lines().lines(), sale); !error.isEmpty()) {
        f.context().prompts().message(QStringLiteral("挂单没有成功，本单商品仍在销售栏中。\n") + error);
        f.Edit_Barcode->setFocus();
        return false;
    }
    f.Pending_Posting = PostingMark();
    f.BitBtn_Empty_Items->click();
    return true;
}

void HeldOrdersController::BitBtn_Unhold_OrderClick() {
    if (f.refuseWhileScansWait())
        return;
    const QString folder = f.context().paths().path(HeldOrders::Folder);
    f.openSaleDialog(QStringLiteral("form_unhold_order"), [folder](QWidget* dialog) {
        dialog->setWindowTitle(QStringLiteral("取单"));
        if (auto* picker = qobject_cast<HeldOrderPicker*>(dialog))
            picker->setOrderNames(List_Files_By_Extension(folder, HeldOrders::Extension));
    });
}

QVector<SaleLine> HeldOrdersController::recallHeldLines(const QVector<SaleLine>& lines,
                                                        const HeldSale& sale) {
    f.startNewSaleIfPaid();
    SaleEngine& engine = f.engine();
    const bool joining = !engine.lines().isEmpty();
    // The held sale's price type, before the sale checks the lines with it.
    if (!lines.isEmpty())
        f.ComboBox_Price_Type->setCurrentIndex(sale.priceType);
    const QVector<SaleLine> refused = engine.appendLines(lines);
    if (refused.size() == lines.size())
        return refused;
    if (sale.receiptNumber != 0) {
        f.Pending_Posting = PostingMark();
        f.Pending_Posting.receiptNumber = sale.receiptNumber;
        f.Pending_Posting.token = sale.postingToken;
        f.Pending_Posting.mayBeStored = true;
    }
    // The boxes as held, nothing applied again: the rate, the salesman, the held sale's member
    // (its password asked, no question about its rate, prices or tax: the lines carry them), or
    // none, the till and the promo code. Lines that join an open sale take its member when the
    // held sale had none: one sale, one member on all its lines.
    engine.takeRecalledOrder(sale.discountRate);
    f.showSalesman(sale.salesman);
    const int row = engine.lines().current();
    if (row < 0)
        return refused;
    const SaleLine line = engine.lines().at(row);
    const QString card = sale.memberCard.value_or(line.HUI_YUAN_KA_HAO).trimmed();
    if (!card.isEmpty())
        f.recallMember(card, sale.taxExempt);
    else if (joining && engine.member())
        engine.attachMember(*engine.member());
    else
        f.dropRecalledMember();
    if (!line.SHOU_YIN_TAI.trimmed().isEmpty())
        f.Edit_Cashier_ID->setText(line.SHOU_YIN_TAI);
    f.Edit_Promo_Code->setText(line.YOU_HUI_MA);
    // Goods of a receipt whose member was deleted while the sale was held take back nothing.
    f.memberBox().dropPointsOfMemberlessReturns();
    return refused;
}
