#include "sales/windows/LineEntryController.h"

#include "core/app/AppContext.h"
#include "core/app/KeyboardRules.h"
#include "core/app/PendingScans.h"
#include "core/db/DbError.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/HoverHints.h"
#include "sales/engine/SalesStation.h"
#include "sales/windows/ItemListPopup.h"
#include "sales/windows/SaleDocument.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {

constexpr int Typed_Key_Ms = KeyboardRules::Typed_Key_Ms;

// A message about a scan, its code on a line of its own under the message's first line.
QString With_Code(const QString& message, const QString& code) {
    const qsizetype end = message.indexOf(u'\n');
    if (end < 0)
        return message + u'\n' + code;
    return message.left(end) + u'\n' + code + message.mid(end);
}

}  // namespace

LineEntryController::LineEntryController(Tform_sales& form)
    : QObject(&form), f(form), m_search(form.context().db()) {
    f.Edit_Barcode->setProperty(
        "help", QStringLiteral(
                    "在此扫描或输入商品条码(如1001、1002)，按回车键确认。商品条码必须事先在商品管理中添加。 "
                    "F1：快速切入到条码输入框，Alt+H显示隐藏销售快捷键列表。"));
    f.Edit_Barcode->installEventFilter(this);
    f.Edit_Card_Id->installEventFilter(this);
    connect(f.Edit_Barcode, &QLineEdit::textChanged, this, &LineEntryController::Edit_BarcodeChange);
    connect(f.BitBtn_Read_Barcode, &QPushButton::clicked, this,
            &LineEntryController::BitBtn_Read_BarcodeClick);
    connect(f.BitBtn_Select_Items, &QPushButton::clicked, this, [this] { openItemPicker({}, false); });
    connect(f.ListBox_Barcodes, &QListWidget::itemClicked, this, &LineEntryController::ListBox_BarcodesClick);
    SaleEngine& engine = f.engine();
    connect(&engine, &SaleEngine::lineRefused, this, [this](const LineCheck& check) {
        f.Edit_Barcode->clear();
        hideList();
        tellFailure(check.message);
    });
    // After every stored line: back to the box, and its next change opens no list.
    connect(&engine.lines(), &SaleLineTable::posted, this, [this] {
        hideList();
        if (f.Edit_Barcode->isVisible() && f.Edit_Barcode->isEnabled())
            f.Edit_Barcode->setFocus();
        m_keyHold = 30;
    });
}

bool LineEntryController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f.Edit_Card_Id) {
        // Entering the card box hides the item list.
        if (event->type() == QEvent::FocusIn) {
            hideList();
            f.Edit_Card_Id->setToolTip(
                QStringLiteral("在此处输入或扫描会员卡号(如1001、1002)/"
                               "姓名，按回车键确认。会员卡号必须事先在会员管理中添加。"
                               "按空格键或用鼠标双击浏览选择所有会员。快速切入键：F2。"));
        }
        return false;
    }
    if (watched != f.Edit_Barcode)
        return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (Edit_BarcodeKeyDown(key))
                return true;
            return Edit_BarcodeKeyPress(key);
        }
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                Edit_BarcodeKeyUp(static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::MouseButtonDblClick:
            openItemPicker({}, true);
            f.Edit_Barcode->setFocus();
            return true;
        case QEvent::Enter:
        case QEvent::Leave:
            HoverHints::Follow(
                watched, event, [this](const QString& hint) { f.showHelp(hint); },
                [this] { f.restoreHint(); });
            return false;
        case QEvent::FocusOut:
            ++m_focusLost;
            return false;
        case QEvent::FocusIn:
            f.ListBox_Members->hide();
            f.Edit_Barcode->setToolTip(QStringLiteral(
                "在此输入或扫描商品条码(如1001、1002)，然后按回车键确认。商品条码必须事先在商品管理中录入。"
                "按空格键或用鼠标双击浏览选择所有商品。"));
            return false;
        default:
            return false;
    }
}

// Key-down: Enter enters or pays, the arrows walk the list or the lines, Delete deletes a
// line, the menu key opens the line commands. True when the event is used up.
bool LineEntryController::Edit_BarcodeKeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (f.ListBox_Barcodes->isVisible() && f.ListBox_Barcodes->currentRow() >= 0) {
            ListBox_BarcodesClick();
            return true;
        }
        if (!f.Edit_Barcode->text().trimmed().isEmpty() || !f.pendingScans().isEmpty()) {
            BitBtn_Read_BarcodeClick();
            return true;
        }
        if (!f.engine().lines().isEmpty()) {
            f.BitBtn_Payment->click();
            return true;
        }
    }
    m_keyDown = qint64(event->timestamp());
    QListWidget* list = f.ListBox_Barcodes;
    switch (key) {
        case Qt::Key_Up:
            if (list->isVisible()) {
                if (list->currentRow() > 0)
                    list->setCurrentRow(list->currentRow() - 1);
            } else {
                GridHelpers::Dataset_Prior(f.DBGrid_Sales);
            }
            return true;
        case Qt::Key_Down:
            if (list->isVisible()) {
                if (list->currentRow() < list->count() - 1)
                    list->setCurrentRow(list->currentRow() + 1);
            } else {
                GridHelpers::Dataset_Next(f.DBGrid_Sales);
            }
            return true;
        case Qt::Key_Delete:
            f.BitBtn_Delete_Item->click();
            return false;
        case Qt::Key_Menu:
            f.PopupMenu_DBGrid_Sales->popup(QCursor::pos());
            return true;
        default:
            return false;
    }
}

// Key-press: characters typed into the empty box run line commands; space opens the picker.
bool LineEntryController::Edit_BarcodeKeyPress(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1 || !f.Edit_Barcode->text().trimmed().isEmpty())
        return false;
    const QChar c = text.front();
    if (c == u' ') {
        if (!f.context().windows().find(QStringLiteral("form_select_item")))
            openItemPicker({}, false);
        f.Edit_Barcode->clear();
        f.Edit_Barcode->setFocus();
        return true;
    }
    for (const EntryCommandCharacter& command : Entry_Command_Characters()) {
        if (c == command.character) {
            if (QAction* a = f.menuItem(QString::fromLatin1(command.menuItem)))
                a->trigger();
            break;
        }
    }
    return false;  // the character reaches the box, whose change handler removes it
}

void LineEntryController::Edit_BarcodeKeyUp(const QKeyEvent* event) {
    m_keyUp = qint64(event->timestamp());
    m_keyHold = int(m_keyUp - m_keyDown);
    // The item list's failure is told when the key that asked for it was a person's; during a
    // scanner's burst it stays quiet, and the scan's Enter tells why the item is not found.
    const QString failure = std::exchange(m_listFailure, QString());
    if (failure.isEmpty() || m_keyHold < Typed_Key_Ms)
        return;
    const int focusLost = m_focusLost;
    f.context().prompts().message(failure, QStringLiteral("错误"));
    // The message box had the focus: the keys sent meanwhile went to it, and what the box
    // holds is selected, so that the next scan takes its place.
    if (m_focusLost != focusLost)
        f.Edit_Barcode->selectAll();
}

void LineEntryController::Edit_BarcodeChange() {
    const QString trimmed = f.Edit_Barcode->text().trimmed();
    m_listFailure.clear();
    if (trimmed.isEmpty()) {
        m_keyDown = 0;
        m_keyUp = 36;
        m_keyHold = 36;
    }
    if (Is_Entry_Command_Leftover(trimmed)) {
        f.Edit_Barcode->clear();
        return;
    }
    if (!f.engine().settings().Smart_Hints || m_keyHold < Typed_Key_Ms) {
        hideList();
        return;
    }
    if (trimmed.isEmpty()) {
        hideList();
        f.ListBox_Barcodes->clear();
        return;
    }
    hideList();
    QStringList entries;
    try {
        entries = m_search.entries(trimmed);
    } catch (const DbError& e) {
        // Told at the key's release, when its hold says whose key it was.
        m_listFailure = QStringLiteral("读取商品列表失败：") + e.message();
        return;
    }
    if (!entries.isEmpty())
        showList(entries);
}

void LineEntryController::showList(const QStringList& entries) {
    ItemListPopup::Show(f.ListBox_Barcodes, entries, f.Edit_Barcode,
                        f.Panel_Barcode->geometry().top() + f.Panel_Barcode->height() - 9);
}

void LineEntryController::hideList() {
    f.ListBox_Barcodes->hide();
}

void LineEntryController::ListBox_BarcodesClick() {
    const QString reference = ItemListPopup::Picked_Reference(f.ListBox_Barcodes);
    if (reference.isEmpty())
        return;
    f.Edit_Barcode->setText(reference);
    BitBtn_Read_BarcodeClick();
}

// The first scan on a new station asks for the shop's name; it is stored for every till
// (database host) or for this station. Only a person answers: the next scan waits in the
// barcode box.
bool LineEntryController::askShopName() {
    StationSettings& settings = f.context().settings();
    QString name = f.Panel_Company_Name->text();
    if (name.trimmed().isEmpty()) {
        const KeyboardRules::OnlyAPerson typed;
        const auto answer = f.context().prompts().input(
            QStringLiteral("店铺名称"), QStringLiteral("初次使用前，必须先输入您的店铺名称: "));
        if (!answer)
            return false;
        if (answer->trimmed().isEmpty()) {
            f.context().prompts().message(QStringLiteral("店铺名称不能为空！"));
            return false;
        }
        SalesStation(f.context().db(), f.context().paths()).storeShopName(answer->trimmed());
        name = *answer;
    }
    settings.Company_Name = name;
    f.engine().header().companyName = name;
    f.Panel_Company_Name->setText(name.trimmed());
    return true;
}

// The till number is read from the station's file at every entry; the first entry asks a person
// for it.
bool LineEntryController::askTillNumber() {
    SalesStation station(f.context().db(), f.context().paths());
    f.Edit_Cashier_ID->setText(station.tillId());
    if (!f.Edit_Cashier_ID->text().trimmed().isEmpty())
        return true;
    const KeyboardRules::OnlyAPerson typed;
    const auto answer = f.context().prompts().input(
        QStringLiteral("收银台编号"),
        QStringLiteral("初次使用前，必须先输入当前收银台编号(如01，02等,不收银的电脑请输入00): "));
    if (!answer)
        return false;
    if (answer->trimmed().isEmpty()) {
        f.context().prompts().message(QStringLiteral("收银台编号不能为空！"));
        return false;
    }
    f.Edit_Cashier_ID->setText(*answer);
    station.setTillId(answer->trimmed());
    f.context().settings().Cashier_Id = *answer;
    return true;
}

void LineEntryController::finishEntry() {
    f.Edit_Barcode->clear();
    f.Edit_Barcode->setFocus();
}

// The scans that wait are entered first, from the front, then the box's own text, typed after
// them. The run stops at the first that is not entered; the rest wait.
void LineEntryController::BitBtn_Read_BarcodeClick() {
    PendingScans& pending = f.pendingScans();
    if (pending.isEmpty()) {
        enterText(f.Edit_Barcode->text().trimmed());
        return;
    }
    if (const QString typed = f.Edit_Barcode->text().trimmed(); !typed.isEmpty()) {
        const int hold = std::exchange(m_keyHold, 0);
        f.Edit_Barcode->clear();
        m_keyHold = hold;
        pending.append(typed);
    }
    enterPendingScans();
}

bool LineEntryController::enterPendingScans() {
    PendingScans& pending = f.pendingScans();
    while (!pending.isEmpty()) {
        // A new station's questions come before the first scan leaves the list.
        if (!askShopName() || !askTillNumber())
            return false;
        const QString code = pending.takeFirst();
        m_naming = code;
        const bool entered = enterText(code);
        m_naming.clear();
        if (!entered)
            return false;
    }
    return true;
}

bool LineEntryController::enterText(const QString& text) {
    try {
        return readBarcode(text);
    } catch (const DbError& e) {
        // Told with the code, which leaves the box: a scan typed meanwhile never takes its
        // place, and scanning it again enters it once.
        const QString code = m_naming.isEmpty() ? text : m_naming;
        finishEntry();
        f.context().prompts().message(With_Code(Shown_Error_Text(e), code), QStringLiteral("错误"));
    }
    return false;
}

// A scan entered from the list names its code on a line of its own under the message.
void LineEntryController::tellFailure(const QString& message) {
    f.context().prompts().message(m_naming.isEmpty() ? message : With_Code(message, m_naming));
}

bool LineEntryController::readBarcode(const QString& text) {
    if (!askShopName() || !askTillNumber())
        return false;
    if (text.isEmpty()) {
        f.context().prompts().message(QStringLiteral("请输入商品条码。"));
        finishEntry();
        return false;
    }
    if (f.engine().locked()) {
        const QString typed = f.Edit_Barcode->text();
        f.startNewSaleIfPaid();
        f.Edit_Barcode->setText(typed);
    }
    using Kind = EntryOutcome::Kind;
    const EntryOutcome outcome = Enter_Item_Text(f.engine(), f.catalog(), text);
    switch (outcome.kind) {
        case Kind::Added:
            finishEntry();
            return true;
        case Kind::Refused:
            finishEntry();
            break;
        case Kind::SeveralItems:
            if (!f.context().windows().find(QStringLiteral("form_select_item"))) {
                hideList();
                if (!f.context().windows().has(QStringLiteral("form_select_item"))) {
                    f.context().prompts().message(QStringLiteral("有%1个商品与“%2”相符，请输入完整的条码。")
                                                      .arg(outcome.matches)
                                                      .arg(text));
                    return false;
                }
                openItemPicker(text, true);
            }
            break;
        case Kind::NotFound:
            QApplication::beep();
            tellFailure(QStringLiteral("找不到此商品。"));
            finishEntry();
            break;
        case Kind::BadLabelValue:
            tellFailure(QStringLiteral("条码秤标签的金额或重量不是数字：") + outcome.labelValue);
            break;
        case Kind::SeveralGiftCards:
        case Kind::NoSingleItem:
            break;
    }
    return false;
}

void LineEntryController::openItemPicker(const QString& search, bool runSearch) {
    f.openSaleDialog(QStringLiteral("form_select_item"), [&](QWidget* dialog) {
        if (auto* picker = qobject_cast<ItemPicker*>(dialog); picker && runSearch)
            picker->search(search);
    });
}
