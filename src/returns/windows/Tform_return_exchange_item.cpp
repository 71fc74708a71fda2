/*
 * Collects goods taken back and goods given in exchange in two line grids and hands them to the
 * open sale on OK. The constructor makes the controls, then bindGrids joins each LineGrid to a
 * LineGridView and an EntryBox, which share one catalog, one search and one timing object. A
 * receipt's lines reach the return grid through Read_Receipt, once its member is found to agree
 * with the sale's. Lines the sale does not take keep the window open. Keys pass through previewKey
 * first and go on to the focused grid if the window has no use for them.
 */
#include "returns/windows/Tform_return_exchange_item.h"

#include "checkout/dialogs/logic/SalesmanChoice.h"
#include "checkout/dialogs/windows/Tform_select_salesman.h"
#include "checkout/posting/ReceiptReturns.h"
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "returns/logic/ReceiptReader.h"
#include "sales/engine/ReceiptOwner.h"
#include "sales/windows/LineEntryController.h"
#include "sales/windows/Tform_sales.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

Tform_return_exchange_item::Tform_return_exchange_item(AppContext& context, SaleDocument& sale)
    : SaleDialogBase(context, QStringLiteral("form_return_exchange_item"), QStringLiteral("退货换货")),
      m_saleDocument(sale),
      m_catalog(context.db()) {
    takeSale(sale);
    // The order matters: bindGrids passes the controls made by buildLayout on to the views and
    // entry boxes.
    buildLayout();
    bindGrids();
}

Tform_return_exchange_item::~Tform_return_exchange_item() = default;

// Builds from the inside out, since each layer takes the one before by reference: the grids over
// the sale's engine, the views over the grids, the entry boxes over the views. The callbacks come
// last and look up the boxes when they are called.
void Tform_return_exchange_item::bindGrids() {
    SaleEngine& engine = m_saleDocument.engine();
    m_return = new LineGrid(SaleLineDocument::Kind::Return, engine, this);
    m_exchange = new LineGrid(SaleLineDocument::Kind::Exchange, engine, this);

    const auto controls = [](QTableView* grid, QLabel* totals, QPushButton* del, QPushButton* empty,
                             const QString& suffix, QStringList separators) {
        // nameShare is not given here, so it keeps its default of 0.12.
        return LineGridView::Controls{
            grid, totals, del, empty, suffix, std::move(separators), Return_Grid_Columns()};
    };
    m_returnView = new LineGridView(
        *this, m_context, *m_return,
        controls(DBGrid_Return, Label_Information_Return, BitBtn_Delete, BitBtn_Empty, QString(),
                 {QStringLiteral("MenuItem_Line1"), QStringLiteral("MenuItem_Line2"),
                  QStringLiteral("MenuItem_Line3"), QStringLiteral("MenuItem_Line4"),
                  QStringLiteral("MenuItem_Line5"), QStringLiteral("MenuItem_Line6"),
                  QStringLiteral("MenuItem1")}));
    m_exchangeView =
        new LineGridView(*this, m_context, *m_exchange,
                         controls(DBGrid_Exchange, Label_Information_Exchange, BitBtn_Delete1, BitBtn_Empty1,
                                  QStringLiteral("1"),
                                  {QStringLiteral("MenuItem_Line7"), QStringLiteral("MenuItem_Line8"),
                                   QStringLiteral("MenuItem_Line9"), QStringLiteral("MenuItem_Line10"),
                                   QStringLiteral("MenuItem_Line11"), QStringLiteral("MenuItem_Line12"),
                                   QStringLiteral("MenuItem3")}));
    m_returnView->menu()->setObjectName(QStringLiteral("PopupMenu_DBGrid_Return"));
    m_exchangeView->menu()->setObjectName(QStringLiteral("PopupMenu_DBGrid_Exchange"));
    m_returnView->copyVisibility(m_saleDocument.saleWindow());
    m_exchangeView->copyVisibility(m_saleDocument.saleWindow());

    // The incremental list searches the sales window's item index where there is one.
    ItemSearch* search = nullptr;
    // The cast gives null when the sale's window is not a Tform_sales; the search is then made
    // below.
    if (auto* sales = qobject_cast<Tform_sales*>(m_saleDocument.saleWindow()))
        search = &sales->lineEntry().itemSearch();
    if (!search) {
        // Kept in a member, since both entry boxes receive the search by reference and use it
        // after this method returns.
        m_ownSearch = std::make_unique<ItemSearch>(m_context.db());
        search = m_ownSearch.get();
    }
    m_returnBox = new EntryBox(m_context, *m_returnView, m_catalog, *search, m_timing,
                               {Edit_Enter, ListBox_Barcodes, BitBtn_Read_Barcode, BitBtn_OK});
    m_exchangeBox = new EntryBox(m_context, *m_exchangeView, m_catalog, *search, m_timing,
                                 {Edit_Enter1, ListBox_Barcodes1, BitBtn_Read_Barcode1, BitBtn_OK});

    const QStringList salesmen = m_saleDocument.salesmen();
    ComboBox_Salesman->addItems(salesmen);
    // Filling an empty combo box selects its first entry; -1 undoes that, so no salesman is chosen
    // until the cashier picks one.
    ComboBox_Salesman->setCurrentIndex(-1);
    // Reads the box at the time of the call, so the list of codes is the one then shown.
    const auto ownSalesmen = [this] {
        QStringList codes;
        for (int i = 0; i < ComboBox_Salesman->count(); ++i)
            codes << ComboBox_Salesman->itemText(i);
        return codes;
    };
    // The return grid can both read and write the salesman box. Writing with setEditText does not
    // emit activated, so it does not set off the handler below that gives the salesman to all
    // return lines.
    m_return->setWindow({[this] { return Edit_Enter->text(); }, [this] { m_returnBox->finish(); },
                         ownSalesmen, [this] { return ComboBox_Salesman->currentText().trimmed(); },
                         [this](const QString& code) { ComboBox_Salesman->setEditText(code); }});
    // The two empty entries stand where the return grid has its salesman reader and writer: the
    // exchange grid is not tied to the salesman box.
    m_exchange->setWindow(
        {[this] { return Edit_Enter1->text(); }, [this] { m_exchangeBox->finish(); }, ownSalesmen, {}, {}});

    // A line refused by either table is reported with the message of its check.
    for (LineGrid* grid : {m_return, m_exchange}) {
        connect(&grid->lines(), &SaleLineTable::refused, this,
                [this](const LineCheck& check) { m_context.prompts().message(check.message); });
    }
    connect(BitBtn_Select_Items, &QPushButton::clicked, this,
            [this] { m_returnBox->openPicker(std::nullopt); });
    connect(BitBtn_Select_Items1, &QPushButton::clicked, this,
            [this] { m_exchangeBox->openPicker(std::nullopt); });
    connect(BitBtn_Read_Order_ID, &QPushButton::clicked, this,
            &Tform_return_exchange_item::BitBtn_Read_Order_IDClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_return_exchange_item::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing a salesman in the box gives it to every return line.
    connect(ComboBox_Salesman, &QComboBox::activated, this,
            [this] { Apply_Salesman(*m_return, ComboBox_Salesman->currentText().trimmed()); });
    // The filter goes on the box and on its inner line edit, because a double click on the text
    // arrives at the line edit and one on the arrow at the box.
    ComboBox_Salesman->installEventFilter(this);
    if (ComboBox_Salesman->lineEdit())
        ComboBox_Salesman->lineEdit()->installEventFilter(this);
}

bool Tform_return_exchange_item::eventFilter(QObject* watched, QEvent* event) {
    // Alt+S opens the salesman picker: the mnemonic of the salesman box's label must not take it.
    KeyPreview::claimShortcut(this, watched, event, [](const QKeyEvent* key) {
        return key->key() == Qt::Key_S && (key->modifiers() & Qt::AltModifier);
    });
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == ComboBox_Salesman || watched == ComboBox_Salesman->lineEdit())) {
        // The double click is consumed, so the line edit does not also select a word.
        openSalesmanPicker();
        return true;
    }
    return SaleDialogBase::eventFilter(watched, event);
}

// Reached by Alt+S and by a double click.
void Tform_return_exchange_item::openSalesmanPicker() {
    // The key path does not depend on the box having focus, so a disabled box has to be checked
    // here.
    if (!ComboBox_Salesman->isEnabled())
        return;
    ComboBox_Salesman->setFocus();
    // When the registered window is not the expected picker, prepare returns false and nothing is
    // shown; the focus then stays in the salesman box. After a shown picker it goes to the return
    // entry, whether or not a salesman was chosen.
    const bool shown =
        Exec_Registered_Dialog(m_context, QStringLiteral("form_select_salesman"), [this](QWidget* w) {
            auto* picker = qobject_cast<Tform_select_salesman*>(w);
            if (picker)
                picker->setDocument(*m_return);
            return picker != nullptr;
        });
    if (shown)
        Edit_Enter->setFocus();
}

// Any pointer other than Edit_Enter1, null included, gives the return box.
EntryBox& Tform_return_exchange_item::boxOf(const QLineEdit* edit) {
    return edit == Edit_Enter1 ? *m_exchangeBox : *m_returnBox;
}

void Tform_return_exchange_item::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    // Laid out again on showing, when the grids have their real widths.
    m_returnView->layoutColumns();
    m_exchangeView->layoutColumns();
    Edit_Enter->setFocus();
}

void Tform_return_exchange_item::resizeEvent(QResizeEvent* event) {
    SaleDialogBase::resizeEvent(event);
    // A resize can arrive before bindGrids has made the views. Checking one is enough, as both are
    // made in the same call.
    if (m_returnView) {
        m_returnView->layoutColumns();
        m_exchangeView->layoutColumns();
    }
}

// The window's keys, seen before the control they were typed into.
bool Tform_return_exchange_item::previewKey(QKeyEvent* event) {
    const auto focus = [](QWidget* w) {
        w->setFocus();
        return true;
    };
    // A disabled button ignores click(), but the key still counts as used and goes no further.
    const auto click = [](QPushButton* b) {
        b->click();
        return true;
    };
    // These keys work from whichever control has the focus and come before the grid's own: Insert
    // presses OK even while a grid is focused.
    switch (event->key()) {
        case Qt::Key_F1:
            return focus(Edit_Enter);
        case Qt::Key_F2:
            return focus(Edit_Enter1);
        case Qt::Key_F3:
            return focus(ComboBox_Salesman);
        case Qt::Key_F9:
            return focus(DBGrid_Return);
        case Qt::Key_F10:
            return focus(DBGrid_Exchange);
        case Qt::Key_F5:
            return click(BitBtn_Delete);
        case Qt::Key_F6:
            return click(BitBtn_Empty);
        case Qt::Key_F7:
            return click(BitBtn_Delete1);
        case Qt::Key_F8:
            return click(BitBtn_Empty1);
        case Qt::Key_F12:
            return click(BitBtn_Read_Order_ID);
        case Qt::Key_Insert:
            return click(BitBtn_OK);
        case Qt::Key_Escape:
            // Escape works in two steps: with "690" typed in the focused entry box the first press
            // clears it and the second cancels the window. A box holding only spaces counts as
            // empty, so the first press cancels.
            for (QLineEdit* box : {Edit_Enter, Edit_Enter1}) {
                if (box->hasFocus() && !box->text().trimmed().isEmpty()) {
                    box->clear();
                    return true;
                }
            }
            return click(BitBtn_Cancel);
        // S without Alt leaves the switch and can still serve as a grid key or as typed text.
        case Qt::Key_S:
            if (event->modifiers() & Qt::AltModifier) {
                openSalesmanPicker();
                return true;
            }
            break;
        default:
            break;
    }
    // Keys not used above, such as Delete, reach the view of the focused grid; false leaves the
    // key to the control it was typed into.
    if (DBGrid_Return->hasFocus())
        return m_returnView->gridKey(event);
    if (DBGrid_Exchange->hasFocus())
        return m_exchangeView->gridKey(event);
    return false;
}

// Replaces the return lines with those of the receipt whose number is in the return entry box. The
// steps run from reading to checking the member to changing the grid, so an early exit leaves the
// grid as it was.
void Tform_return_exchange_item::BitBtn_Read_Order_IDClick() {
    m_returnBox->hideList();
    m_exchangeBox->hideList();
    UserPrompts& prompts = m_context.prompts();
    ReceiptRead read;
    if (!guarded(QStringLiteral("读取小票失败。"), [&] {
            // What the open sale already returns against the receipt is not offered again.
            const SaleEngine& sale = m_saleDocument.engine();
            // The lines of a locked sale are not counted against the receipt; an empty list is
            // passed instead.
            read = Read_Receipt(m_context.db(), Edit_Enter->text(), sale.header().saleDate,
                                sale.locked() ? QVector<SaleLine>() : sale.lines().lines());
        }))
        return;
    using Result = ReceiptRead::Result;
    // An unknown number is cleared for the next try, while a missing one leaves the box as it is.
    if (read.result == Result::NoNumber || read.result == Result::NotFound) {
        prompts.message(read.message());
        if (read.result == Result::NotFound)
            Edit_Enter->clear();
        Edit_Enter->setFocus();
        return;
    }
    // A receipt without lines skips the member check, so it cannot bring its member to the sale.
    if (!read.lines.isEmpty() && !takeReceiptMember(read))
        return;
    // Zero means that no line came into the grid. The message then tells goods already in this
    // sale from a receipt with nothing left to return.
    if (m_return->replaceLines(read.lines) == 0) {
        prompts.message(read.result == Result::InSale ? read.message() : ReceiptReturns::Nothing_Left_Text);
        m_returnBox->finish();
    }
}

// False stops the read before the return grid is touched: either the lookup failed or the members
// differ.
bool Tform_return_exchange_item::takeReceiptMember(const ReceiptRead& read) {
    UserPrompts& prompts = m_context.prompts();
    const SaleEngine& sale = m_saleDocument.engine();
    std::optional<ReceiptOwner> owner;
    // For a locked sale owner stays empty, so its lines cannot cause a member conflict.
    if (!sale.locked() && !guarded(QStringLiteral("读取小票失败。"),
                                   [&] { owner = Receipt_Member(m_context.db(), sale.lines().lines()); }))
        return false;
    // Goods of two members' receipts go back in one sale only from one member.
    if (owner && read.member.hasMember() && !owner->isCard(read.member.card)) {
        // %2 occurs twice and both places get the new receipt's number; %1 gets the receipt
        // already in the sale.
        prompts.message(
            QStringLiteral("本单已有小票 %1 的退货商品，小票 %2 的会员与它不同，不能在同一单退货。"
                           "请先结账，再读取小票 %2。")
                .arg(owner->receipt)
                .arg(read.receipt));
        Edit_Enter->setFocus();
        return false;
    }
    // The cashier learns of a member disabled or deleted since the sale.
    if (const QString state = read.member.stateText(); !state.isEmpty())
        prompts.message(state);
    // The receipt's member comes to the sale once.
    if (read.member.hasMember())
        m_saleDocument.findReceiptMember(read.member);
    // A disabled or deleted member is reported above but does not stop the return.
    return true;
}

// With both grids empty, OK simply closes the window.
void Tform_return_exchange_item::BitBtn_OKClick() {
    if (m_return->lines().isEmpty() && m_exchange->lines().isEmpty()) {
        accept();
        return;
    }
    // Must come before the line table is fetched and filled, so that the goods go to the new sale
    // and not to the paid one.
    m_saleDocument.startNewSaleIfPaid();
    SaleLineTable& sale = m_saleDocument.engine().lines();
    // Both grids are handed over even if one keeps lines. With 1 return line and 2 exchange lines
    // left, kept is 3 and the window stays open with them.
    const int kept = m_return->handTo(sale) + m_exchange->handTo(sale);
    if (kept == 0) {
        accept();
        return;
    }
    m_context.prompts().message(
        QStringLiteral("有 %1 行商品没有转入销售单，仍在本窗口中，请修改或删除后再确定。").arg(kept));
}

// QDialog ends both accept and reject here, so the sale's entry is cleared after OK and after
// Cancel alike.
void Tform_return_exchange_item::done(int result) {
    SaleDialogBase::done(result);
    m_saleDocument.clearEntry();
}
