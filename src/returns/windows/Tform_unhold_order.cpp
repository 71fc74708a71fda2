/*
 * Lets the cashier pick a held order, look at and change its lines in a preview, and bring them
 * into the open sale. The names arrive through setOrderNames; selecting one runs loadSelected,
 * which fills the preview and sets m_sale, m_notPreviewed and m_readWhole for that order. OK goes
 * through recall, which hands the preview's lines and m_sale to the sale, and then decides from
 * what was refused whether the order's file is deleted, rewritten or kept. Those three members
 * must therefore describe the selected row until OK has finished with them.
 */
#include "returns/windows/Tform_unhold_order.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"
#include "returns/logic/ReceiptReader.h"
#include "sales/engine/HeldOrder.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

Tform_unhold_order::Tform_unhold_order(AppContext& context, SaleDocument& sale)
    : SaleDialogBase(context, QStringLiteral("form_unhold_order"), QStringLiteral("取单")),
      m_saleDocument(sale) {
    takeSale(sale);
    // The widget pointers start out null, so the layout has to exist before the view and the
    // connections below use them.
    buildLayout();
    m_preview = new LineGrid(SaleLineDocument::Kind::HeldOrder, sale.engine(), this);
    // The line editor's salesman box offers the sales window's salesmen.
    m_preview->setWindow({{}, {}, [&sale] { return sale.salesmen(); }, {}, {}});
    // The two record buttons are handed to the view and are not connected here, unlike the order
    // buttons, whose handlers belong to this window.
    m_view = new LineGridView(
        *this, m_context, *m_preview,
        {DBGrid_Unhold_Order,
         Label_Information,
         BitBtn_Delete_Record,
         BitBtn_Empty_Records,
         QString(),
         {QStringLiteral("MenuItem_Line1"), QStringLiteral("MenuItem_Line2"),
          QStringLiteral("MenuItem_Line3"), QStringLiteral("MenuItem_Line4"),
          QStringLiteral("MenuItem_Line5"), QStringLiteral("MenuItem_Line6"), QStringLiteral("MenuItem2")},
         Held_Order_Columns(),
         0.4});
    m_view->menu()->setObjectName(QStringLiteral("PopupMenu_DBGrid_Unhold_Order"));
    m_view->copyVisibility(sale.saleWindow());
    connect(&m_preview->lines(), &SaleLineTable::refused, this,
            [this](const LineCheck& check) { m_context.prompts().message(check.message); });

    connect(ListBox_Hold_Orders, &QListWidget::currentRowChanged, this, &Tform_unhold_order::loadSelected);
    connect(BitBtn_Delete_Order, &QPushButton::clicked, this, &Tform_unhold_order::BitBtn_Delete_OrderClick);
    connect(BitBtn_Empty_Order, &QPushButton::clicked, this, &Tform_unhold_order::BitBtn_Empty_OrderClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_unhold_order::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    PopupMenu_Delete = new QMenu(this);
    PopupMenu_Delete->setObjectName(QStringLiteral("PopupMenu_Delete"));
    connect(PopupMenu_Delete->addAction(QStringLiteral("删除选择")), &QAction::triggered, this,
            &Tform_unhold_order::BitBtn_Delete_OrderClick);
    PopupMenu_Delete->addSeparator();
    connect(PopupMenu_Delete->addAction(QStringLiteral("全部删除")), &QAction::triggered, this,
            &Tform_unhold_order::BitBtn_Empty_OrderClick);
    ListBox_Hold_Orders->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox_Hold_Orders, &QWidget::customContextMenuRequested, this,
            [this] { PopupMenu_Delete->popup(QCursor::pos()); });
}

// Descending text order puts the newest default name first: 20240105_143000 comes before
// 20240105_090000. Names typed by the cashier sort by their characters, so one starting with a
// letter stands above the dated ones. Selecting row 0 fires currentRowChanged, which loads the
// preview.
void Tform_unhold_order::setOrderNames(const QStringList& names) {
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    ListBox_Hold_Orders->clear();
    ListBox_Hold_Orders->addItems(sorted);
    if (!sorted.isEmpty())
        ListBox_Hold_Orders->setCurrentRow(0);
}

// Empty when no row is current; loadSelected relies on that to stop early.
QString Tform_unhold_order::selectedPath() const {
    const QListWidgetItem* item = ListBox_Hold_Orders->currentItem();
    return item ? Held_Order_Path(m_context.paths(), item->text()) : QString();
}

void Tform_unhold_order::loadSelected() {
    // Reset before the early returns, so that nothing of the previously selected order remains. A
    // refused line left over from it would otherwise be written into this order's file on OK.
    m_readWhole = true;
    m_notPreviewed.clear();
    m_sale = HeldSale();
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        m_preview->clearLines();
        return;
    }
    HeldOrder held = Read_Held_Order(path);
    // A failed read brings no lines, so the replaceLines below empties the preview, and
    // m_readWhole makes OK keep the file.
    if (!held.ok()) {
        m_context.prompts().message(held.message);
        m_readWhole = false;
    }
    // Returned lines held by an earlier version take back what their receipt's lines earned.
    guarded(QStringLiteral("读取小票失败。"), [&] { Read_Earned_Points(m_context.db(), held.lines); });
    // The lines are checked with the price type the recall gives the sale.
    m_sale = Held_Sale(held);
    m_preview->setPriceType(m_sale.priceType);
    // Runs beside the constructor's connection to the same signal: that one shows the message,
    // this one collects the line.
    const QMetaObject::Connection watch =
        connect(&m_preview->lines(), &SaleLineTable::refused, this,
                [this](const LineCheck&, const SaleLine& line) { m_notPreviewed << line; });
    m_preview->replaceLines(held.lines, true);
    // Lines refused during later editing in the preview must not be collected, or OK would write
    // them into the held order's file.
    disconnect(watch);
    m_view->layoutColumns();
}

void Tform_unhold_order::BitBtn_Delete_OrderClick() {
    if (ListBox_Hold_Orders->count() == 0 || !m_context.prompts().question(QStringLiteral("确认删除 ？")))
        return;
    const int row = ListBox_Hold_Orders->currentRow();
    if (row < 0)
        return;
    const QString path = selectedPath();
    // A file that is already gone counts as deleted and its name still leaves the list; one that
    // cannot be removed keeps its name.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        m_context.prompts().message(QStringLiteral("删除挂单文件失败：") + path);
        return;
    }
    // The last name gone, the preview keeps the lines it showed.
    const QSignalBlocker quiet(ListBox_Hold_Orders);
    delete ListBox_Hold_Orders->takeItem(row);
    if (ListBox_Hold_Orders->count() > 0) {
        ListBox_Hold_Orders->setCurrentRow(0);
        // Signals are blocked, so setCurrentRow does not load the order by itself.
        loadSelected();
    }
}

void Tform_unhold_order::BitBtn_Empty_OrderClick() {
    if (ListBox_Hold_Orders->count() == 0 || !m_context.prompts().question(QStringLiteral("确认全部删除 ？")))
        return;
    // Without the block, taking out the current row would load the next order's file on each pass.
    const QSignalBlocker quiet(ListBox_Hold_Orders);
    // The names move up as row 0 is taken, so each pass either shortens the list or breaks off at
    // a file that cannot be removed.
    while (ListBox_Hold_Orders->count() > 0) {
        const QString path = Held_Order_Path(m_context.paths(), ListBox_Hold_Orders->item(0)->text());
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            m_context.prompts().message(QStringLiteral("删除挂单文件失败：") + path);
            break;
        }
        delete ListBox_Hold_Orders->takeItem(0);
    }
    m_preview->clearLines();
}

// Nothing returned means that no line was handed over and the window should stay open. An empty
// vector means that the sale refused none.
std::optional<QVector<SaleLine>> Tform_unhold_order::recall() {
    QVector<SaleLine> lines = m_preview->lines().lines();
    SaleEngine& sale = m_saleDocument.engine();
    if (!lines.isEmpty()) {
        // Comes before the test for open lines, so that a sale already paid is not offered for
        // holding.
        m_saleDocument.startNewSaleIfPaid();
        // The sale on screen is held first; when the cashier declines, the lines join it.
        if (!sale.lines().isEmpty())
            m_saleDocument.holdOpenSale();
        // Unless either sale had a payment of unknown outcome: one sale under one receipt
        // number could then store the other's lines a second time, or drop them.
        if (!sale.lines().isEmpty() &&
            (m_sale.receiptNumber != 0 || m_saleDocument.pendingPosting().mayBeStored)) {
            m_context.prompts().message(
                QStringLiteral("当前销售单或要取的单结账时与数据库的连接中断，可能已经保存，不能合并为一单。"
                               "请先挂起当前销售单再取单。"));
            return std::nullopt;
        }
    }
    // The date is read after a new sale may have started, so the lines take the date of the sale
    // they join. Only the copies change, not the preview.
    for (SaleLine& line : lines)
        line.SHI_JIAN = sale.header().saleDate;
    return m_saleDocument.recallHeldLines(lines, m_sale);
}

void Tform_unhold_order::BitBtn_OKClick() {
    UserPrompts& prompts = m_context.prompts();
    if (ListBox_Hold_Orders->count() == 0) {
        prompts.message(QStringLiteral("当前没有可取的单。"));
        reject();
        return;
    }
    // A list row can be current without being selected, so both are checked.
    if (!ListBox_Hold_Orders->currentItem() || !ListBox_Hold_Orders->currentItem()->isSelected()) {
        prompts.message(QStringLiteral("请用上下方向键选择要取的单。"));
        ListBox_Hold_Orders->setFocus();
        return;
    }
    const QString path = selectedPath();
    // The file can disappear after it was previewed, while its lines still stand in the grid.
    if (!QFileInfo::exists(path)) {
        prompts.message(QStringLiteral("当前选择的单不存在，请重新选择。"));
        ListBox_Hold_Orders->setFocus();
        return;
    }
    const std::optional<QVector<SaleLine>> refused = recall();
    if (!refused) {
        ListBox_Hold_Orders->setFocus();
        return;
    }
    // With five lines held, one refused by the preview and one by the sale, two are kept: the file
    // is rewritten with those two and three are in the sale.
    const QVector<SaleLine> kept = m_notPreviewed + *refused;
    // The lines that did not come in stay in the held order, alone; an unreadable file stays
    // as it is.
    if (!m_readWhole) {
        prompts.message(QStringLiteral("挂单文件中有商品没有读入预览，挂单文件仍然保留：") + path);
    } else if (!kept.isEmpty()) {
        QStringList names;
        for (const SaleLine& line : kept)
            names << line.PIN_MING;
        // The lines left behind keep the sale's receipt number: paying them finds what was stored.
        if (const QString error = Write_Held_Order(path, kept, m_sale); error.isEmpty()) {
            prompts.message(QStringLiteral("以下商品没有取出，仍保留在挂单“%1”中：\n")
                                .arg(ListBox_Hold_Orders->currentItem()->text()) +
                            names.join(QStringLiteral("、")));
        } else {
            // The recalled lines must not come back a second time with the file as it was.
            QFile::remove(path);
            prompts.message(QStringLiteral("以下商品没有取出，挂单文件没有改写成功，请重新录入：\n") +
                            names.join(QStringLiteral("、")) + u'\n' + error);
        }
        accept();
        return;
    } else if (!QFile::remove(path)) {
        prompts.message(QStringLiteral("删除挂单文件失败：") + path);
    }
    // takeItem passes ownership, hence the delete. Signals are live here, so a neighbouring order
    // may be loaded and the members reset; this must stay after their last use.
    delete ListBox_Hold_Orders->takeItem(ListBox_Hold_Orders->currentRow());
    accept();
}

void Tform_unhold_order::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    m_view->layoutColumns();
    ListBox_Hold_Orders->setFocus();
}

void Tform_unhold_order::resizeEvent(QResizeEvent* event) {
    SaleDialogBase::resizeEvent(event);
    // The view is created after the layout, and a resize can arrive before it exists.
    if (m_view)
        m_view->layoutColumns();
}

// The window's keys wherever the focus is; the grid's command keys act on the preview.
bool Tform_unhold_order::previewKey(QKeyEvent* event) {
    const auto click = [](QPushButton* b) {
        b->click();
        return true;
    };
    switch (event->key()) {
        case Qt::Key_F5:
            return click(BitBtn_Delete_Order);
        case Qt::Key_F6:
            return click(BitBtn_Empty_Order);
        case Qt::Key_F7:
            return click(BitBtn_Delete_Record);
        case Qt::Key_F8:
            return click(BitBtn_Empty_Records);
        case Qt::Key_F1:
            ListBox_Hold_Orders->setFocus();
            return true;
        case Qt::Key_F2:
            DBGrid_Unhold_Order->setFocus();
            return true;
        case Qt::Key_Menu:
            m_view->menu()->popup(QCursor::pos());
            return true;
        case Qt::Key_Delete:
            // Delete in the list deletes the held order, elsewhere the preview's line.
            return click(ListBox_Hold_Orders->hasFocus() ? BitBtn_Delete_Order : BitBtn_Delete_Record);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused button (reached with Up and Down) takes Enter itself, as everywhere.
            if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
                return click(focused);
            return click(BitBtn_OK);
        case Qt::Key_Escape:
            return click(BitBtn_Cancel);
        case Qt::Key_Up:
        case Qt::Key_Down:
            // On a button the arrows move the focus; elsewhere they are not taken here, so the
            // list and grid can use them to change rows.
            if (qobject_cast<QPushButton*>(focusWidget()))
                return InputHelpers::Move_Focus_By_Key(this, event->key(), true);
            return false;
        default:
            return m_view->gridKey(event);
    }
}
