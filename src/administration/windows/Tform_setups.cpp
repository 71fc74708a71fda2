#include "administration/windows/Tform_setups.h"

#include "administration/settings/SetupGroups.h"
#include "administration/windows/SetupsTaxPage.h"
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/HoverHints.h"
#include "core/windows/InputHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Setups;

namespace {

const QString Saved_Message = QStringLiteral("系统设置保存成功,请重启[销售开单]。");

QPushButton* frameButton(QWidget* parent, const char* name, const QString& caption, const QString& help) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("help", help);
    b->setMinimumSize(110, 32);
    b->setAutoDefault(false);
    parent->layout()->addWidget(b);
    return b;
}

// Checks or clears a button; a radio button is cleared even when it is the selected one of
// its group (a stored value may select none).
void setChecked(QAbstractButton* b, bool on) {
    if (b->isChecked() == on)
        return;
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(on);
    b->setAutoExclusive(exclusive);
}

}  // namespace

Tform_setups::Tform_setups(AppContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_store(context.db(), context.paths(), context.printers()),
      m_ports(context.paths()) {
    setObjectName(QStringLiteral("form_setups"));
    setWindowTitle(QStringLiteral("系统设置"));
    buildFrame();
    InputHelpers::Install_Input_Colors(this);
    fillPrinterLists();
    // The controls as the window is built (the drawer's password box ticked, ...): what a
    // missing file or key leaves shown.
    setRecord(SetupRecord::defaults());
    setRecord(m_store.load(record(), onHost()));
    // A stored value the controls cannot show as it stands (two flags of one radio group both
    // set) counts as what was loaded, so merely opening the window changes nothing.
    m_store.acceptShown(record());
    Apply_Device_Enables();
    BitBtn_Receipt_PreviewClick();
    showDisplayZero();
    restoreHint();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &Tform_setups::focusChanged);
}

Tform_setups::~Tform_setups() {
    qApp->removeEventFilter(this);
}

bool Tform_setups::onHost() const {
    return m_context.db().Database_Is_Local();
}

void Tform_setups::buildFrame() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(42);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_Company = addPage("TabSheet_Company", QStringLiteral("店铺信息"), buildCompanyPage());
    TabSheet_Hardware = addPage("TabSheet_Hardware", QStringLiteral("硬件设置"), buildHardwarePage());
    TabSheet_Receipt = addPage("TabSheet_Receipt", QStringLiteral("小票设置"), buildReceiptPage(), true);
    TabSheet_Cashier = addPage("TabSheet_Cashier", QStringLiteral("收银台设置"), buildCashierPage());
    TabSheet_Tax = buildTaxPage();
    PageControl1->addTab(TabSheet_Tax, QStringLiteral("税率设置"));
    InputHelpers::Hide_Tab_Sheets(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tform_setups::pageShown);

    const struct {
        const char* name;
        const char16_t* caption;
        QWidget* page;
        const char16_t* help;
    } pageButtons[] = {
        {"SpeedButton_Company_Info", u"店铺信息(&C)", TabSheet_Company,
         u"点击此按钮，设置店铺信息(名称、城市、省份、国家、地址、电话、邮编、网址等)。快捷键：Alt+C。"},
        {"SpeedButton_HardWare_Set", u"硬件设置(&H)", TabSheet_Hardware,
         u"点击此按钮，设置硬件信息(打印机、钱箱、顾客显示屏、电子条码称)。快捷键：Alt+H。"},
        {"SpeedButton_Receipt_Set", u"小票设置(&R)", TabSheet_Receipt,
         u"点击此按钮，设置小票信息(小票标题、小票底部文本、小票模板)。快捷键：Alt+R。"},
        {"SpeedButton_Cashier_Set", u"收银台设置(&T)", TabSheet_Cashier,
         u"点击此按钮，设置收银台信息("
         u"收银台编号、折扣模式、会员价格模式、会员积分比、商品数量累积、结账后打印小票、"
         u"开钱箱等)。快捷键：Alt+T。"},
    };
    for (const auto& p : pageButtons) {
        QPushButton* b =
            frameButton(Panel1, p.name, QString::fromUtf16(p.caption), QString::fromUtf16(p.help));
        b->setFocusPolicy(Qt::TabFocus);
        QWidget* page = p.page;
        connect(b, &QPushButton::clicked, this, [this, page] { PageControl1->setCurrentWidget(page); });
    }
    top->addStretch(1);

    auto* Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(50);
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->addStretch(1);
    BitBtn_Cancel = frameButton(Panel3, "BitBtn_Cancel", QStringLiteral("关闭(Esc)"),
                                QStringLiteral("点击此按钮，关闭当前窗口。快捷键：Esc。"));
    BitBtn_OK = frameButton(
        Panel3, "BitBtn_OK", QStringLiteral("保存(End)"),
        QStringLiteral(
            "点击此按钮，保存系统设置信息。若在服务器端保存，则所有设置信息统一保存在服务器数据库中。"
            "若在客户端保存，则公司信息、打印机设置，钱箱设置、顾客显示屏设置、小票信息则保存在本地。"
            "在软件使用时，以本机的设置信息优先。快捷键：Enter/回车。"));
    BitBtn_Default = frameButton(
        Panel3, "BitBtn_Default", QStringLiteral("统一设置(Insert)"),
        QStringLiteral(
            "点击此按钮，删除本机设置信息(公司信息、打印机设置，钱箱设置、顾客显示屏设置、小票信息),"
            "加载服务器中的统一设置信息。快捷键：Insert。"));
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_setups::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn_Default, &QPushButton::clicked, this, &Tform_setups::BitBtn_DefaultClick);
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn_OK1")), &QPushButton::clicked, this,
            &Tform_setups::BitBtn_OKClick);
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel1")), &QPushButton::clicked, this,
            &QWidget::close);

    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusCaption = status.panel0;
    m_statusText = status.panel1;
    m_taxPage->setStatusPanels(m_statusCaption, m_statusText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel3);
    layout->addWidget(status.bar);
}

// A page holds its centre panel in the middle, or filling it; on a small screen the page scrolls.
QWidget* Tform_setups::addPage(const char* name, const QString& caption, QWidget* centre, bool fill) {
    auto* page = new QScrollArea;
    page->setObjectName(QLatin1String(name));
    // The page is no Tab stop of its own: it scrolls to the control that has the focus.
    page->setFocusPolicy(Qt::NoFocus);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(centre, 1, 1);
    const int margin = fill ? 0 : 1;
    grid->setRowStretch(0, margin);
    grid->setRowStretch(2, margin);
    grid->setColumnStretch(0, margin);
    grid->setColumnStretch(2, margin);
    page->setWidget(inner);
    PageControl1->addTab(page, caption);
    return page;
}

// The window's caption is the page shown.
void Tform_setups::pageShown() {
    QWidget* page = PageControl1->currentWidget();
    setWindowTitle(PageControl1->tabText(PageControl1->currentIndex()));
    // The tax list writes its own status line while its page is shown.
    if (page != TabSheet_Tax)
        restoreHint();
    if (page == TabSheet_Company)
        focusControl("Edit_Company_Name");
    else if (page == TabSheet_Receipt)
        focusControl("Memo_Receipt_template");
    // The preview follows what the other pages changed meanwhile (the shop name of its title).
    if (page == TabSheet_Receipt)
        BitBtn_Receipt_PreviewClick();
    else if (page == TabSheet_Cashier)
        focusControl("Edit_Cashier_ID");
}

SetupRecord Tform_setups::record() const {
    SetupRecord r;
    for (const Group& g : Setup_Groups()) {
        for (const Setting& s : g.settings) {
            if (s.kind == Kind::Choice && !s.buttons.isEmpty()) {
                int chosen = -1;
                for (int i = 0; i < s.buttons.size(); ++i) {
                    if (findChild<QAbstractButton*>(s.buttons.at(i))->isChecked())
                        chosen = i;
                }
                r.set(s.name, chosen);
                continue;
            }
            QWidget* w = findChild<QWidget*>(s.name);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                r.set(s.name, b->isChecked());
            else if (auto* c = qobject_cast<QComboBox*>(w))
                r.set(s.name,
                      s.kind == Kind::Choice ? QVariant(c->currentIndex()) : QVariant(c->currentText()));
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                r.set(s.name, e->text());
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                r.set(s.name, m->toPlainText());
        }
    }
    return r;
}

void Tform_setups::setRecord(const SetupRecord& r) {
    for (const Group& g : Setup_Groups()) {
        for (const Setting& s : g.settings) {
            if (s.kind == Kind::Choice && !s.buttons.isEmpty()) {
                for (int i = 0; i < s.buttons.size(); ++i)
                    setChecked(findChild<QAbstractButton*>(s.buttons.at(i)), r.choice(s.name) == i);
                continue;
            }
            QWidget* w = findChild<QWidget*>(s.name);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                setChecked(b, r.flag(s.name));
            else if (auto* c = qobject_cast<QComboBox*>(w); c && s.kind == Kind::Choice)
                c->setCurrentIndex(r.choice(s.name));
            else if (c)
                c->setCurrentText(r.text(s.name));
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(r.text(s.name));
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                m->setPlainText(r.text(s.name));
        }
    }
}

// A disabled device shows its settings and its test greyed; its enable box stays usable.
void Tform_setups::Apply_Device_Enables() {
    for (const char* name : {"CheckBox_Enable_Printer", "CheckBox_Enable_Cash_Drawer",
                             "CheckBox_Enable_Customer_Display", "CheckBox_Enable_Barcode_Scale"}) {
        auto* box = findChild<QAbstractButton*>(QLatin1String(name));
        InputHelpers::Enable_Controls(box->parentWidget(), box->isChecked());
        box->setEnabled(true);
    }
}

// The printer lists are the installed printers; the names shown stay as they are.
void Tform_setups::fillPrinterLists() {
    const QStringList printers = m_context.printers().installedPrinters();
    for (const char* name : {"ComboBox_Printer_Name", "ComboBox_Cash_Drawer_Printer_Name"}) {
        auto* c = findChild<QComboBox*>(QLatin1String(name));
        const QString shown = c->currentText();
        c->clear();
        c->addItems(printers);
        c->setCurrentText(shown);
    }
}

void Tform_setups::showDisplayZero() {
    if (m_context.settings().Display_Enabled && m_context.devices().Send_To_Customer_Display)
        m_context.devices().Send_To_Customer_Display(QString(), QStringLiteral("0.00"), 2, 0);
}

void Tform_setups::restoreHint() {
    m_statusCaption->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

bool Tform_setups::saveSettings(bool reloadAlways) {
    if (m_saving)
        return false;
    m_saving = true;
    const bool host = onHost();
    const SetupRecord shown = record();
    QString problem;
    bool written = false;
    try {
        written = m_store.hasChanges(shown, host);
        if (written)
            problem = m_store.save(shown, host);
    } catch (const DbError& e) {
        problem = QStringLiteral("保存系统设置失败：") + e.message();
    }
    if (problem.isEmpty() && (written || reloadAlways)) {
        try {
            m_context.Load_Station_Settings();
        } catch (const DbError& e) {
            problem = QStringLiteral("重新加载系统设置失败：") + e.message();
        }
    }
    if (!problem.isEmpty())
        m_context.prompts().message(problem);
    m_saving = false;
    return problem.isEmpty();
}

void Tform_setups::BitBtn_OKClick() {
    if (saveSettings(true))
        m_context.prompts().message(Saved_Message);
}

void Tform_setups::BitBtn_DefaultClick() {
    if (!m_context.prompts().question(QStringLiteral("确认要加载恢复服务器统一设置吗 ？")))
        return;
    try {
        setRecord(m_store.unify(record(), onHost()));
        m_store.acceptShown(record());
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("加载服务器统一设置失败：") + e.message());
        return;
    }
    Apply_Device_Enables();
    BitBtn_Receipt_PreviewClick();
    m_context.prompts().message(QStringLiteral("服务器统一默认设置恢复成功！"));
}

// Leaving the window for another part of the program saves, as closing does; the window's
// own message boxes and dialogs do not count.
void Tform_setups::focusChanged(QWidget* old, QWidget* now) {
    // Coming back to the window from another part of the program activates it: printers
    // installed meanwhile join the lists.
    if (!m_closing && now && isAncestorOf(now) && old && old != this && !isAncestorOf(old) &&
        !QApplication::activeModalWidget() && old->window() == window())
        fillPrinterLists();
    if (m_closing || !old || !now || !isAncestorOf(old) || isAncestorOf(now) || now == this)
        return;
    if (QApplication::activeModalWidget() || now->window() != window())
        return;
    saveSettings(false);
}

void Tform_setups::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(PageControl1->tabText(PageControl1->currentIndex()));
    fillPrinterLists();
}

void Tform_setups::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Another window brought to the front in the main window.
    if (!event->spontaneous() && !m_closing && window()->isVisible())
        saveSettings(false);
}

void Tform_setups::closeEvent(QCloseEvent* event) {
    showDisplayZero();
    m_closing = true;
    if (!saveSettings(false)) {
        // Nothing shown is lost: the window stays open until the values can be saved.
        m_closing = false;
        event->ignore();
        return;
    }
    if (m_context.devices().Release_Display)
        m_context.devices().Release_Display();
    event->accept();
}

// The window sees keys before its controls; it also writes the help line of the control
// under the mouse into the status bar.
bool Tform_setups::eventFilter(QObject* watched, QEvent* event) {
    // The program is closing with the window inside it: the values shown are saved first, and
    // the program stays open when they cannot be.
    if (event->type() == QEvent::Close && watched == window() && window() != this && !m_closing) {
        if (saveSettings(false))
            return false;
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    }
    HoverHints::Follow(
        watched, event, [this](const QString& hint) { m_statusText->setText(hint); },
        [this] { restoreHint(); }, this);
    return false;
}

// End saves, Esc closes, Insert brings back the shop-wide settings, F3 on the receipt page
// keeps the template as the default; the focused control still gets these keys. Enter, Up and
// Down move between the inputs.
bool Tform_setups::FormKeyDown(int key) {
    switch (key) {
        case Qt::Key_End:
            BitBtn_OK->click();
            return false;
        case Qt::Key_Escape:
            BitBtn_Cancel->click();
            return true;
        case Qt::Key_Insert:
            BitBtn_Default->click();
            return false;
        case Qt::Key_F3:
            if (PageControl1->currentWidget() == TabSheet_Receipt)
                saveDefaultTemplate();
            return false;
        default:
            break;
    }
    QWidget* focus = focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus))
        return InputHelpers::Move_Focus_By_Key(this, key, true);
    return false;
}

void Tform_setups::focusControl(const char* name) {
    if (auto* w = findChild<QWidget*>(QLatin1String(name)); w && w->isEnabled())
        w->setFocus();
}

void Tform_setups::dropDown(const char* combo) {
    if (auto* c = findChild<QComboBox*>(QLatin1String(combo)); c && c->isVisible())
        c->showPopup();
}

QString Tform_setups::textOf(const char* name) const {
    QWidget* w = findChild<QWidget*>(QLatin1String(name));
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    return QString();
}
