/*
 * Runs the members window on top of the shared register frame. Spec describes the list, buttons,
 * menus, printing and page keys as data; the constructor then adds the recharge, points and card
 * change pages and connects the named buttons and menu entries to their handlers. The balance
 * pages reach the list through callbacks in MemberPageLinks. Showing the window loads the station
 * settings, and each activation refreshes the discount limit and two lookup lists. The customer
 * display is set to zero when the window is created and again when it is destroyed.
 */
#include "members/window/Tform_members.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/Openers.h"
#include "members/balances/windows/MemberPointsPage.h"
#include "members/balances/windows/MemberRechargePage.h"
#include "members/store/MemberList.h"
#include "members/store/MemberReset.h"
#include "members/store/MemberStore.h"
#include "members/window/MemberCardPage.h"
#include "members/window/MemberEditorPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Builds one entry for a tool button or menu item. fromLatin1 suits the names because they are
// plain ASCII; the Chinese hints and captions arrive as QString.
RegisterCommand tool(const char* name, const QString& hint, const QString& caption = QString()) {
    return {QString::fromLatin1(name), hint, caption};
}

}  // namespace

// Runs in the constructor's initializer list, before the base exists, so it is static and gets
// what it needs from the database as a parameter. The flag affects the list columns and nothing
// else here.
RegisterSpec Tform_members::Spec(bool withOpeningDate) {
    RegisterSpec s;
    s.formName = QStringLiteral("form_members");
    s.table = QStringLiteral("HUI_YUAN_BIAO");
    s.keyColumn = QStringLiteral("KA_HAO");
    s.keyInput = QStringLiteral("Edit_KA_HAO");
    s.listCaption = QStringLiteral("会员管理");
    s.addCaption = QStringLiteral("添加会员");
    s.editCaption = QStringLiteral("编辑会员");
    s.listPage = QStringLiteral("TabSheet_HUI_YUAN_LIE_BIAO");
    s.editorPage = QStringLiteral("TabSheet_TIAN_JIA_HUI_YUAN");
    s.emptyKeyMessage = MemberStore::Card_Blank;
    s.duplicateMessage = MemberStore::Card_Taken;
    s.columns = MemberList::Member_Columns(withOpeningDate);
    // Photos are read one member at a time (editor); the list comes in portions of 100. When a
    // member got its card number is for the lists of its history, not shown nor exported.
    s.listLeavesOut = {QStringLiteral("TU_PIAN"), QStringLiteral("HUAN_KA_SHI_JIAN")};
    s.firstPortion = 100;
    s.portion = 100;
    s.showCount = false;
    s.statusFields = MemberList::Status_Fields();
    // The balance, points, uses and purchase totals change with every sale to the member.
    s.postedColumns = {QStringLiteral("JI_FEN"),
                       QStringLiteral("JIN_E"),
                       QStringLiteral("CI_SHU"),
                       QStringLiteral("XIAO_FEI_CI_SHU"),
                       QStringLiteral("XIAO_FEI_SHU_LIANG"),
                       QStringLiteral("XIAO_FEI_JIN_E")};
    s.locatePrompt = QStringLiteral("请输入查找的会员卡号、姓名或电话：");
    s.locateColumns = {QStringLiteral("KA_HAO"), QStringLiteral("XING_MING"), QStringLiteral("DIAN_HUA")};
    s.exportFirstField = 1;
    s.report.file = QStringLiteral("customer.lrf");
    s.report.memos = {
        {QStringLiteral("Memo_KA_HAO"), QStringLiteral("卡号")},
        {QStringLiteral("Memo_XING_MING"), QStringLiteral("姓名")},
        {QStringLiteral("Memo_XING_BIE"), QStringLiteral("性别")},
        {QStringLiteral("Memo_JI_BIE"), QStringLiteral("级别")},
        {QStringLiteral("Memo_CI_SHU"), QStringLiteral("消费次数")},
        {QStringLiteral("Memo_SHU_LIANG"), QStringLiteral("消费数量")},
        {QStringLiteral("Memo_JIN_E"), QStringLiteral("消费金额")},
        {QStringLiteral("Memo_JI_FEN"), QStringLiteral("消费积分")},
        {QStringLiteral("MemoTitle"), QStringLiteral("会员资料表")},
        {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
        {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    s.report.amountMemos = {QStringLiteral("Memo_CI_SHU_VALUE"), QStringLiteral("Memo_SHU_LIANG_VALUE"),
                            QStringLiteral("Memo_JIN_E_VALUE"), QStringLiteral("Memo_JI_FEN_VALUE")};
    s.labels.file = QStringLiteral("customer_label.lrf");
    s.labels.prompt = QStringLiteral("请输入要打印的会员标签数量：");
    s.labels.emptyMessage = QStringLiteral("请添加要打印的会员。");
    // The lambda reads the list's current row when labels are asked for, not when the spec is
    // built, so the name and card number belong to the member selected at that moment.
    s.labels.rows = [](const TableQuery& list, int count) {
        return MemberList::Label_Rows(list.currentValue(QStringLiteral("XING_MING")).toString(),
                                      list.currentValue(QStringLiteral("KA_HAO")).toString(), count);
    };
    // Alt+D deletes and Alt+I opens the batch import: the card change and the label command,
    // whose captions name the same keys, take no key of their own. The label button is not
    // shown (connectCommands).
    s.toolButtons = {
        tool("SpeedButton_List", QStringLiteral("点击此按钮，显示会员资料列表。快捷键：Alt+L。")),
        tool("SpeedButton_Add", QStringLiteral("点击此按钮，添加新会员资料。快捷键：Alt+A。")),
        tool("SpeedButton_Edit", QStringLiteral("点击此按钮，编辑当前选择会员资料。快捷键：Alt+E。")),
        tool("SpeedButton_Delete", QStringLiteral("点击此按钮，删除当前选择会员资料。快捷键：Alt+D。")),
        tool("SpeedButton_Point_Charge", QStringLiteral("点击此按钮，进行会员积分兑换。快捷键：Alt+P。"),
             QStringLiteral("积分兑换(&P)")),
        tool("SpeedButton_Member_Charge", QStringLiteral("点击此按钮，进行会员充值操作。快捷键：Alt+H。"),
             QStringLiteral("会员充值(&H)")),
        tool("SpeedButton_Change_Card_ID", QStringLiteral("点击此按钮，进行会员换卡操作。快捷键：Alt+D。"),
             QStringLiteral("会员换卡")),
        tool("SpeedButton_Birthday_Remind", QStringLiteral("点击此按钮，进行会员生日提醒。快捷键：Alt+U。"),
             QStringLiteral("生日提醒(&U)")),
        tool("SpeedButton_Locate", QString()),
        tool("SpeedButton_Search",
             QStringLiteral("点击此按钮，在所有会员资料中查询搜索会员。快捷键：Alt+S。")),
        tool("SpeedButton_Sort", QStringLiteral("点击此按钮，对当前会员资料列表进行排序。快捷键：Alt+O。")),
        tool("SpeedButton_Print", QStringLiteral("点击此按钮，打印当前会员资料列表。快捷键：Alt+R。")),
        tool("SpeedButton_Export", QStringLiteral("点击此按钮，导出当前会员资料列表。快捷键：Alt+T。")),
        tool("BitBtn_Import", QStringLiteral("点击此按钮，批量导入会员资料。快捷键：Alt+I。"),
             QStringLiteral("批量导入(&I)")),
        tool("SpeedButton_All", QStringLiteral("点击此按钮，显示全部会员资料列表。快捷键：Alt+X。")),
        tool("SpeedButton_Print_Label", QStringLiteral("点击此按钮，打印当前会员卡标签。快捷键：Alt+I。"),
             QStringLiteral("打印标签")),
    };
    // connectCommands finds several of these entries by name, so a renamed entry must be renamed
    // there too. "-" may repeat because it is not looked up. MenuItem6 is a plain entry here and
    // gets its sub-menu of column resets later.
    s.gridMenu = {
        tool("MenuItem_Add", QString()),
        tool("MenuItem_Edit", QString()),
        tool("MenuItem_Delete", QString()),
        tool("MenuItem_Locate", QString()),
        tool("MenuItem_Search", QString()),
        tool("MenuItem_Sort", QString()),
        tool("MenuItem_Go_To", QString()),
        tool("MenuItem_Print_Label", QString()),
        tool("MenuItem_Import", QString(), QStringLiteral("导入")),
        tool("MenuItem6", QString(), QStringLiteral("批量置零")),
        tool("-", QString()),
        tool("MenuItem_Member_Records", QString(), QStringLiteral("消费记录")),
        tool("MenuItem_member_payment", QString(), QStringLiteral("充值记录")),
        tool("-", QString()),
        tool("MenuItem_Edit_Mode", QString()),
        tool("-", QString()),
        tool("MenuItem_LEIXING_List", QString(), QStringLiteral("类型浏览")),
        tool("-", QString()),
        tool("MenuItem_Show_All", QString()),
    };
    s.enabledBox.clear();
    s.cancelButton = QStringLiteral("BitBtn_Close1");
    // Each row joins a page, a key and the button that the key stands for. The page is part of the
    // row because End and Escape mean a different button on each of the three service pages: End
    // is BitBtn_Charge on the recharge page but BitBtn_Change_Card on the card change page.
    s.keys = {
        {QStringLiteral("TabSheet_CHONG_ZHI_JIAO_FEI"), Qt::Key_End, QStringLiteral("BitBtn_Charge")},
        {QStringLiteral("TabSheet_CHONG_ZHI_JIAO_FEI"), Qt::Key_Escape,
         QStringLiteral("BitBtn_Cancel_Charge")},
        {QStringLiteral("TabSheet_JI_FEN_DUI_HUAN"), Qt::Key_End, QStringLiteral("BitBtn_Point_Change")},
        {QStringLiteral("TabSheet_JI_FEN_DUI_HUAN"), Qt::Key_Escape,
         QStringLiteral("BitBtn_Point_Change_Cancel")},
        {QStringLiteral("TabSheet_HUI_YUAN_HUAN_KA"), Qt::Key_End, QStringLiteral("BitBtn_Change_Card")},
        {QStringLiteral("TabSheet_HUI_YUAN_HUAN_KA"), Qt::Key_Escape,
         QStringLiteral("BitBtn_Cancel_Change_Card")},
    };
    return s;
}

Tform_members::Tform_members(AppContext& ctx, QWidget* parent)
    : RegisterWindow(ctx, Spec(MemberStore::Has_Opening_Date(ctx.db())), new MemberEditorPage, parent) {
    // The cast is unchecked; it relies on the editor page given to the base constructor being a
    // MemberEditorPage. Passing another page type there would break each use of this pointer.
    TabSheet_TIAN_JIA_HUI_YUAN = static_cast<MemberEditorPage*>(editorPage());
    // The two balance pages and the card page must exist before connectCommands, which uses their
    // pointers as senders and receivers.
    addBalancePages();
    TabSheet_HUI_YUAN_HUAN_KA = new MemberCardPage;
    addPage(TabSheet_HUI_YUAN_HUAN_KA, QStringLiteral("会员换卡"));
    // A blank rate in an imported row gives no discount, not the column's default.
    list().setRowFill([this, rate = list().fieldIndex(QStringLiteral("ZHE_KOU_LV"))](QVector<QVariant>& row) {
        if (rate >= 0 && rate < row.size() && (!row.at(rate).isValid() || row.at(rate).isNull()))
            row[rate] = QVariant::fromValue(context().settings().Neutral_Discount_Rate());
    });
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    LookupCombos::Install_Reference_List(e.ComboBox_XING_BIE, ctx, QStringLiteral("XING_BIE"));
    LookupCombos::Install_Reference_List(e.ComboBox_LEI_XING, ctx, QStringLiteral("LEI_XING"));
    LookupCombos::Install_Reference_List(e.ComboBox_CHENG_SHI, ctx, QStringLiteral("CHENG_SHI"));
    LookupCombos::Install_Reference_List(e.ComboBox_SHENG_FEN, ctx, QStringLiteral("SHENG_FEN"));
    LookupCombos::Install_Reference_List(e.ComboBox_GUO_JIA, ctx, QStringLiteral("GUO_JIA"));
    connectCommands();
    // Key presses on the grid pass through eventFilter first, which gives Delete and Enter their
    // meaning there.
    grid()->installEventFilter(this);
    // The window's activation: focus coming into it from elsewhere. A drop-down list closing
    // gives the focus back to its combo before the combo takes the picked entry: refilling the
    // lists then would lose the pick, so that is no activation.
    m_activation = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // now is null when the application loses the focus, which is ignored. A null old means the
        // focus came from outside the application and counts as an activation. Moving from one
        // field of this window to another does not, because old is then inside it as well.
        if (now && isAncestorOf(now) &&
            (!old || (!isAncestorOf(old) && old->window()->windowType() != Qt::Popup)))
            FormActivate();
    });
    sendDisplayZero();
}

Tform_members::~Tform_members() {
    // The pages are deleted after this destructor, moving the focus on the way.
    disconnect(m_activation);
    // The base class is still whole in this destructor body, so context() can still be used here.
    sendDisplayZero();
}

// Connects the controls that this window handles itself. The names passed to toolButton and
// menuItem have to match those in Spec. It is called once, from the constructor; a second call
// would connect each handler twice.
void Tform_members::connectCommands() {
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    MemberCardPage& c = *TabSheet_HUI_YUAN_HUAN_KA;
    connect(e.SpeedButton_Tian_Jia_Tu_Pian, &QPushButton::clicked, this, &Tform_members::loadPhoto);
    connect(e.SpeedButton_Tian_Jia_Tu_Pian1, &QPushButton::clicked, this, &Tform_members::clearPhoto);
    connect(toolButton(QStringLiteral("SpeedButton_Change_Card_ID")), &QToolButton::clicked, this,
            &Tform_members::SpeedButton_Change_Card_IDClick);
    connect(c.Edit_YUAN_KA_HAO, &QLineEdit::textChanged, this, &Tform_members::Edit_YUAN_KA_HAOChange);
    connect(c.BitBtn_Change_Card, &QPushButton::clicked, this, &Tform_members::BitBtn_Change_CardClick);
    connect(c.BitBtn_Cancel_Change_Card, &QPushButton::clicked, this,
            &Tform_members::BitBtn_Cancel_Change_CardClick);
    connect(toolButton(QStringLiteral("BitBtn_Import")), &QToolButton::clicked, this,
            &Tform_members::BitBtn_ImportClick);
    // The button stays in the spec but is hidden; label printing keeps its entry in the grid menu.
    toolButton(QStringLiteral("SpeedButton_Print_Label"))->hide();
    connect(menuItem(QStringLiteral("MenuItem_Import")), &QAction::triggered, this,
            &Tform_members::SpeedButton_ImportClick);

    // The column resets, in a sub-menu of the grid menu.
    auto* resets = new QMenu(this);
    resets->setObjectName(QStringLiteral("MenuItem6"));
    // The actions take their names, captions and visibility from the reset table, so a new reset
    // is added there. A row with shown false still gets its action, just invisible.
    for (const MemberReset::ResetColumn& r : MemberReset::Reset_Columns()) {
        QAction* a = resets->addAction(r.caption);
        a->setObjectName(r.item);
        a->setVisible(r.shown);
        // r is captured by value: the reference is gone after its pass of the loop, while the
        // action may be triggered much later.
        connect(a, &QAction::triggered, this, [this, r] { resetColumn(r.column, r.question); });
    }
    menuItem(QStringLiteral("MenuItem6"))->setMenu(resets);

    // This object lives until the end of the method, so it serves the availability checks here.
    // The lambdas run later and build an Openers of their own.
    Openers openers(context());
    connect(menuItem(QStringLiteral("MenuItem_Member_Records")), &QAction::triggered, this,
            [this] { openRecords(QStringLiteral("form_member_records")); });
    connect(menuItem(QStringLiteral("MenuItem_member_payment")), &QAction::triggered, this,
            [this] { openRecords(QStringLiteral("form_member_payment")); });
    // Availability is asked once, while the window is being built. An entry whose target window is
    // not available stays disabled.
    menuItem(QStringLiteral("MenuItem_Member_Records"))
        ->setEnabled(openers.available(QStringLiteral("form_member_records")));
    menuItem(QStringLiteral("MenuItem_member_payment"))
        ->setEnabled(openers.available(QStringLiteral("form_member_payment")));
    QAction* byLevel = menuItem(QStringLiteral("MenuItem_LEIXING_List"));
    byLevel->setEnabled(openers.available(QStringLiteral("form_filter")));
    connect(byLevel, &QAction::triggered, this,
            [this] { Openers(context()).Open_Filter_Window(QStringLiteral("leixing")); });
    QToolButton* birthdays = toolButton(QStringLiteral("SpeedButton_Birthday_Remind"));
    birthdays->setEnabled(openers.available(QStringLiteral("form_birthday_remind")));
    connect(birthdays, &QToolButton::clicked, this,
            [this] { Openers(context()).Open_Birthday_Remind(QStringLiteral("ZQuery_HUI_YUAN_BIAO")); });
    // The click goes straight to the page, which is also the receiver, so Qt drops the connection
    // when the page is deleted.
    connect(toolButton(QStringLiteral("SpeedButton_Member_Charge")), &QToolButton::clicked,
            TabSheet_CHONG_ZHI_JIAO_FEI, &MemberRechargePage::SpeedButton_Member_ChargeClick);
    connect(toolButton(QStringLiteral("SpeedButton_Point_Charge")), &QToolButton::clicked,
            TabSheet_JI_FEN_DUI_HUAN, &MemberPointsPage::SpeedButton_Point_ChargeClick);
}

// The recharge and points exchange pages: the list's current member, the way back to the list
// and the list's row of the member read again after a posting.
void Tform_members::addBalancePages() {
    // The callbacks let the pages work with the list without knowing this window's class. They
    // capture this, so they must not be called after the window is gone. Each one is set before
    // the links go to the page constructors below.
    MemberPageLinks links;
    // nullopt means that there is no current member, because the list is closed or no row is
    // selected. That differs from a row whose card number is empty, which gives an empty string.
    links.currentCard = [this]() -> std::optional<QString> {
        if (!list().isOpen() || list().currentRow() < 0)
            return std::nullopt;
        return list().currentValue(QStringLiteral("KA_HAO")).toString();
    };
    links.showPage = [this](QWidget* page) {
        InputHelpers::Hide_Tab_Sheets(this);
        // Setting a page that is already current changes nothing in Qt, so the page would not be
        // set up again. In that case pageShown is called directly, and a second click on the same
        // tool button starts the page afresh.
        if (pages()->currentWidget() != page)
            pages()->setCurrentWidget(page);
        else
            pageShown(page);
    };
    // The grid columns are laid out again just when the page asks for it, and after the list page
    // is in front.
    links.showList = [this](bool relayout) {
        showListPage();
        if (relayout)
            Set_Grid_Columns();
    };
    links.reopenOn = [this](qint64 id) {
        // A failed read is reported here and does not reach the page that called. The read covers
        // one row by its id, so the rest of the list is not fetched again.
        try {
            list().refreshRow(id);
        } catch (const DbError& error) {
            context().prompts().message(Shown_Error_Text(error), QStringLiteral("错误"));
        }
    };
    TabSheet_CHONG_ZHI_JIAO_FEI = new MemberRechargePage(context(), links);
    addPage(TabSheet_CHONG_ZHI_JIAO_FEI, QStringLiteral("会员充值"));
    TabSheet_JI_FEN_DUI_HUAN = new MemberPointsPage(context(), links);
    addPage(TabSheet_JI_FEN_DUI_HUAN, QStringLiteral("积分兑换"));
}

// The service pages set themselves up each time the window switches to them.
void Tform_members::pageShown(QWidget* page) {
    // The balance pages run their own set-up first, then the frame does its part for whichever
    // page was shown. Leaving out the base call would skip the frame's handling for every page.
    if (page == TabSheet_CHONG_ZHI_JIAO_FEI)
        TabSheet_CHONG_ZHI_JIAO_FEI->TabSheet_CHONG_ZHI_JIAO_FEIShow();
    else if (page == TabSheet_JI_FEN_DUI_HUAN)
        TabSheet_JI_FEN_DUI_HUAN->TabSheet_JI_FEN_DUI_HUANShow();
    RegisterWindow::pageShown(page);
}

void Tform_members::showEvent(QShowEvent* event) {
    // The settings are loaded before FormActivate, which writes the employee's discount limit into
    // them; in the other order the load could replace that limit. A database error is shown in a
    // message and the window still opens.
    try {
        if (context().db().isOpen())
            context().Load_Station_Settings();
    } catch (const DbError& error) {
        context().prompts().message(QStringLiteral("读取站点设置失败：") + error.message(),
                                    QStringLiteral("错误"));
    }
    RegisterWindow::showEvent(event);
    FormActivate();
}

// On the grid, Delete deletes the current member and Enter moves on to the next control.
bool Tform_members::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        // Both handled keys return true, so the grid does not see them. Other keys go on to the
        // frame.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            // Going through the button keeps one path for deleting, and click() does nothing while
            // the button is disabled.
            toolButton(QStringLiteral("SpeedButton_Delete"))->click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return RegisterWindow::eventFilter(watched, event);
}

// Every activation: the employee's discount limit and the sex and level lists are read again.
void Tform_members::FormActivate() {
    // With the database closed, the limit and the lists stay as they are. The method runs at every
    // show and whenever the focus enters the window, so it may be called often and has to stay
    // cheap and repeatable.
    if (!context().db().isOpen())
        return;
    try {
        context().settings().User_Discount_Limit =
            MemberStore::Discount_Limit(context().db(), context().session().Current_User_Code);
    } catch (const DbError&) {
        // The limit keeps its value; the next activation reads it again.
    }
    // Of the five lists installed in the constructor, these two are refilled here; city, province
    // and country are not.
    LookupCombos::Refill(TabSheet_TIAN_JIA_HUI_YUAN->ComboBox_XING_BIE);
    LookupCombos::Refill(TabSheet_TIAN_JIA_HUI_YUAN->ComboBox_LEI_XING);
}

// Sends "0.00" to the customer display when it is enabled in the settings and a send function is
// set; an empty function would fail when called. The bit rate is stored as text: "9600" becomes
// 9600, and text that is no number becomes 0.
void Tform_members::sendDisplayZero() {
    const StationSettings& s = context().settings();
    if (s.Display_Enabled && context().devices().Send_To_Customer_Display)
        context().devices().Send_To_Customer_Display(s.Display_Port, QStringLiteral("0.00"), 2,
                                                     s.Display_Bit_Rate.toInt());
}

// When the list is already in front, the button also triggers the command that shows all members.
// Coming from another page it just returns to the list, so a search result is not discarded by
// that step.
void Tform_members::SpeedButton_ListClick() {
    if (pages()->currentWidget() == listPage())
        toolButton(QStringLiteral("SpeedButton_All"))->click();
    showListPage();
}

// Opens the purchase or recharge records of the current member. It does nothing when the list is
// closed, empty or without a current row, so no records window is opened without a member.
void Tform_members::openRecords(const QString& window) {
    const TableQuery& q = list();
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return;
    // Spaces around the stored card number are removed before it is passed on: " 1001 " becomes
    // "1001".
    const QString card = q.currentValue(QStringLiteral("KA_HAO")).toString().trimmed();
    // Any name other than form_member_records leads to the recharge records. A third records
    // window would need a branch of its own here.
    if (window == u"form_member_records")
        Openers(context()).Open_Member_Records(card);
    else
        Openers(context()).Open_Member_Payment(card);
}
