/*
 * Shows a page of shortcut buttons and a help page as two tabs, with a hint line below them. One
 * table drives the buttons: buildNavPage turns its rows into widgets and fills two lookups, key to
 * button and button to window name, which keyPressEvent and updateAvailability read later. A
 * click, by mouse or by key, ends in an Openers method, so the gates stay there. Hovering reaches
 * the hint line through eventFilter, and changing the tab updates the title and emits
 * pageCaptionChanged.
 */
#include "core/windows/Tform_home.h"

#include "core/app/AppContext.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/HoverHints.h"
#include "core/windows/Openers.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// One row of the button table. The click member takes the Openers as its argument, so a plain
// member function pointer fits as well as a lambda that fixes a page number.
struct Tform_home::ButtonSpec {
    const char16_t* name;
    const char16_t* caption;
    // Key for the bare letter, matched in keyPressEvent; the & in the caption separately gives Alt
    // plus the letter.
    int key;
    const char16_t* window;  // the window the button opens, for availability; empty for none
    const char16_t* hint;
    std::function<void(Openers&)> click;
};

Tform_home::Tform_home(AppContext& context, Openers& openers, QWidget* parent)
    : QWidget(parent), m_context(context), m_openers(openers) {
    setObjectName(QStringLiteral("form_home"));
    setWindowTitle(QStringLiteral("导航面板"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildNavPage(), QStringLiteral("导航面板"));
    // Created without a parent: addTab below hands it to the tab widget, which then owns it.
    auto* help = new QWidget;
    help->setObjectName(QStringLiteral("TabSheet_Help"));
    Memo1 = new QPlainTextEdit(help);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto* helpLayout = new QVBoxLayout(help);
    helpLayout->addWidget(Memo1);
    PageControl1->addTab(help, QStringLiteral("快速入门"));
    Panel_Bottom = new QLabel(ProductTexts::Default_Hint_Text(), this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Bottom->setFixedHeight(32);
    Panel_Bottom->setStyleSheet(
        QStringLiteral("color: #1f4e9c; padding-left: 8px; border-top: 1px solid #b8c4d6;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1);
    layout->addWidget(Panel_Bottom);

    // Connected after both tabs are in, because adding the first tab already emits currentChanged
    // and would run this lambda in the middle of construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        const QString caption = PageControl1->tabText(index);
        setWindowTitle(caption);
        // The page is recognised by object name, not by index, so reordering the tabs does not
        // break it. The guide is read again on each switch to the page.
        if (PageControl1->widget(index)->objectName() == u"TabSheet_Help")
            TabSheet_HelpShow();
        emit pageCaptionChanged(caption);
    });
    // Needs the lookup that buildNavPage filled. A window registered after this point leaves its
    // button disabled until this is called again.
    updateAvailability();

    // The display hook may be unset, and then nothing is sent. A bit rate text that is not a
    // number is passed on as 0, which is what toInt returns on failure.
    if (m_context.devices().Send_To_Customer_Display)
        m_context.devices().Send_To_Customer_Display(m_context.settings().Display_Port,
                                                     QStringLiteral("0.00"), 2,
                                                     m_context.settings().Display_Bit_Rate.toInt());
}

QWidget* Tform_home::buildNavPage() {
    // Row order matters: a row's index picks its group and its icon, so inserting one shifts all
    // that follow. Keys must differ, or the later row takes over the key.
    const QList<ButtonSpec> specs = {
        {u"SpeedButton_Add_Item", u"添加商品(&A)", Qt::Key_A, u"form_items",
         u"点击此按钮，添加商品基本信息。快捷键：A。", &Openers::Open_Items_Add},
        {u"SpeedButton_Items", u"商品管理(&I)", Qt::Key_I, u"form_items",
         u"点击此按钮，管理商品基本信息。快捷键：I。", &Openers::Open_Items_Window},
        {u"SpeedButton_Sales", u"销售开单(&S)", Qt::Key_S, u"form_sales",
         u"点击此按钮，进行商品销售、收银和结账。快捷键：S。 "
         u"F1：设置开机自启系统；F2:设置登陆后自动打开销售开单。",
         &Openers::Open_Sales_Window},
        {u"SpeedButton_end_of_day", u"每日明细(&D)", Qt::Key_D, u"form_end_of_day",
         u"点击此按钮，查看每日销售明细。快捷键：D。", &Openers::Open_End_Of_Day_Window},
        {u"SpeedButton_Add_Customer", u"添加会员(&C)", Qt::Key_C, u"form_members",
         u"点击此按钮，添加会员基本信息。快捷键：C。", &Openers::Open_Members_Add},
        {u"SpeedButton_Customers", u"会员管理(&M)", Qt::Key_M, u"form_members",
         u"点击此按钮，管理会员基本信息。快捷键：M。", &Openers::Open_Members_Window},
        {u"SpeedButton_Add_Order", u"进货单(&O)", Qt::Key_O, u"form_orders",
         u"点击此按钮，录入商品进货单、退货单。快捷键：O。", &Openers::Open_Orders_Purchase},
        {u"SpeedButton_Orders", u"进货管理(&L)", Qt::Key_L, u"form_orders",
         u"点击此按钮，管理商品进货单，退货单。快捷键：L。", &Openers::Open_Orders_Window},
        {u"SpeedButton_Add_Employee", u"添加员工(&E)", Qt::Key_E, u"form_employees",
         u"点击此按钮，录入员工基本信息。快捷键：E。", &Openers::Open_Employees_Add},
        {u"SpeedButton_Employees", u"员工管理(&U)", Qt::Key_U, u"form_employees",
         u"点击此按钮，管理员工基本信息。快捷键：U。", &Openers::Open_Employees_Window},
        {u"SpeedButton_Add_Supplier", u"添加供应商(&J)", Qt::Key_J, u"form_suppliers",
         u"点击此按钮，添加供应商资料。快捷键：J。", &Openers::Open_Suppliers_Add},
        {u"SpeedButton_Suppliers", u"供应商管理(&K)", Qt::Key_K, u"form_suppliers",
         u"点击此按钮，管理供应商基本信息。快捷键：K。", &Openers::Open_Suppliers_Window},
        {u"SpeedButton_Backup", u"数据备份(&B)", Qt::Key_B, u"form_backup",
         u"点击此按钮，备份系统数据库。快捷键：B。", &Openers::Open_Backup_Window},
        {u"SpeedButton_Restore", u"数据还原(&R)", Qt::Key_R, u"form_restore",
         u"点击此按钮，还原恢复数据库。快捷键：R。", &Openers::Open_Restore_Window},
        {u"SpeedButton_Report", u"统计查询(&V)", Qt::Key_V, u"form_reports",
         u"点击此按钮，进行销售统计查询。快捷键：V。", [](Openers& o) { o.Open_Reports_Window(0); }},
        {u"SpeedButton_Setups", u"系统设置(&T)", Qt::Key_T, u"form_setups",
         u"点击此按钮，进行系统设置。快捷键：T。", [](Openers& o) { o.Open_Setups_Window(0); }},
        {u"SpeedButton_Helps", u"软件帮助(&H)", Qt::Key_H, u"", u"点击此按钮，打开软件帮助。快捷键：H。",
         &Openers::Open_Home_Help},
        {u"SpeedButton_WebSites", u"官方网站(&W)", Qt::Key_W, u"",
         u"点击此按钮，打开软件官方网站。快捷键：W。", &Openers::Open_Web_Site},
    };
    const QList<std::pair<const char16_t*, const char16_t*>> groups = {
        {u"GroupBox_Items", u" 商品管理 "},     {u"GroupBox_Sales", u" 销售管理 "},
        {u"GroupBox_Members", u" 会员管理 "},   {u"GroupBox_Orders", u" 进货管理 "},
        {u"GroupBox_Employees", u" 员工管理 "}, {u"GroupBox_Suppliers", u" 供应商管理 "},
        {u"GroupBox_Datas", u" 数据管理 "},     {u"GroupBox_Reports", u" 查询设置 "},
        {u"GroupBox_Helps", u" 帮助支持 "},
    };

    auto* nav = new QWidget;
    nav->setObjectName(QStringLiteral("TabSheet_Nav"));
    auto* back = new QWidget(nav);
    back->setObjectName(QStringLiteral("Panel_Bak"));
    auto* grid = new QGridLayout(back);
    const QStyle* style = this->style();
    // Runs parallel to the table above, one icon per row; a new button needs an entry at the same
    // index.
    const QStyle::StandardPixmap icons[18] = {
        QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DialogApplyButton,   QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DirHomeIcon,
        QStyle::SP_ArrowDown,           QStyle::SP_FileDialogListView,
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DirHomeIcon,
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DirOpenIcon,
        QStyle::SP_DialogSaveButton,    QStyle::SP_BrowserReload,
        QStyle::SP_FileDialogInfoView,  QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DialogHelpButton,    QStyle::SP_ComputerIcon};
    for (int g = 0; g < 9; ++g) {
        auto* box = new QGroupBox(QString::fromUtf16(groups.at(g).second), back);
        box->setObjectName(QString::fromUtf16(groups.at(g).first));
        box->setStyleSheet(QStringLiteral("QGroupBox { font-size: 14px; font-weight: bold; }"));
        auto* row = new QHBoxLayout(box);
        // Group g, in reading order, holds buttons 2g and 2g + 1.
        for (int b = 2 * g; b < 2 * g + 2; ++b) {
            const ButtonSpec& spec = specs.at(b);
            auto* button = new QToolButton(box);
            button->setObjectName(QString::fromUtf16(spec.name));
            button->setText(QString::fromUtf16(spec.caption));
            button->setFixedSize(110, 100);
            button->setIcon(style->standardIcon(icons[b]));
            button->setIconSize(QSize(40, 40));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            // eventFilter passes this same property name to HoverHints, so both must change
            // together.
            button->setProperty("hintText", QString::fromUtf16(spec.hint));
            button->installEventFilter(this);
            // Copied because the table is local to this function; a reference captured by the
            // lambda would dangle by the time of the first click.
            const auto click = spec.click;
            connect(button, &QToolButton::clicked, this, [this, click] { click(m_openers); });
            m_keys.insert(spec.key, button);
            m_windowOf.insert(button, QString::fromUtf16(spec.window));
            row->addWidget(button);
        }
        // Groups fill a 3 by 3 grid row by row: g = 5, the suppliers, goes to row 5 / 3 = 1 and
        // column 5 % 3 = 2, with buttons 10 and 11.
        grid->addWidget(box, g / 3, g % 3, Qt::AlignCenter);
    }
    for (int i = 0; i < 3; ++i) {
        grid->setRowStretch(i, 1);
        grid->setColumnStretch(i, 1);
    }
    auto* layout = new QVBoxLayout(nav);
    layout->addWidget(back);
    return nav;
}

void Tform_home::updateAvailability() {
    // An empty window name, as for help and the web site, keeps the button enabled without asking
    // the openers.
    for (auto it = m_windowOf.cbegin(); it != m_windowOf.cend(); ++it)
        it.key()->setEnabled(it.value().isEmpty() || m_openers.available(it.value()));
}

// Returns nullptr for a key that belongs to no button, which lets keyPressEvent pass it on.
QToolButton* Tform_home::buttonForKey(int key) const {
    return m_keys.value(key, nullptr);
}

void Tform_home::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Clears a hint left over from before the window was hidden. The caption is emitted as well,
    // since showing the window again changes no tab and would otherwise announce nothing.
    Panel_Bottom->setText(ProductTexts::Default_Hint_Text());
    emit pageCaptionChanged(windowTitle());
}

void Tform_home::TabSheet_HelpShow() {
    QFile guide(m_context.paths().path(QStringLiteral("fguide.txt")));
    if (guide.open(QIODevice::ReadOnly)) {
        // Replaces the whole text before the contact line is appended, so repeated visits do not
        // pile up copies. If the guide cannot be opened, the memo keeps what it had, which is
        // nothing at first.
        Memo1->setPlainText(QString::fromUtf8(guide.readAll()));
        Memo1->appendPlainText(QStringLiteral("更多帮助请访问官方网站 ") + ProductTexts::Vendor_Web_Site +
                               QStringLiteral("，或联系客服 QQ：") + ProductTexts::Support_Contact +
                               QStringLiteral("。"));
    }
    QPalette p = Memo1->palette();
    // Gives the memo the tooltip background colour of the current palette, so it follows the
    // system theme instead of a fixed value.
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    Memo1->setPalette(p);
    Memo1->setReadOnly(true);
}

void Tform_home::keyPressEvent(QKeyEvent* event) {
    // Only the key is compared, not the modifiers, so Shift+A acts like A.
    if (QToolButton* button = buttonForKey(event->key())) {
        if (button->isEnabled())
            button->click();
        // The key of a disabled button is consumed too, and does not travel on to the parent
        // widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tform_home::eventFilter(QObject* watched, QEvent* event) {
    HoverHints::Follow(
        watched, event, [this](const QString& hint) { Panel_Bottom->setText(hint); },
        [this] { Panel_Bottom->setText(ProductTexts::Default_Hint_Text()); }, nullptr, "hintText");
    // Returning false lets the button handle the event as well; true would swallow its clicks and
    // hover drawing.
    return false;
}
