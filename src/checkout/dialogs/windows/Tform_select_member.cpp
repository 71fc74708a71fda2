/*
 * Lists the members in a grid beside a level list and passes the chosen card number to the sale.
 * ListPicker supplies the grid, the search and the filtering; the code here sets the columns,
 * fills the filter lists and handles OK. The button and the menu entry both reach BitBtn_OKClick,
 * which closes the window and then has the sale look the member up by card. It needs a sale from
 * takeSale(); without one OK does nothing.
 */
#include "checkout/dialogs/windows/Tform_select_member.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

ListPicker::Setup memberSetup() {
    // Builds a right-aligned number column with a width share of 0.065. Seven of these take 0.455
    // and the six text columns 0.445, so the shares come to 0.9 of the grid.
    const auto money = [](const char* field, const QString& title) {
        return std::pair<PagedRows::Column, double>{{QString::fromLatin1(field), title, true, Right}, 0.065};
    };
    return {QStringLiteral("form_select_member"),
            QStringLiteral("选择会员(用上下↑↓方向键选择会员，按回车键确认)"),
            QStringLiteral("HUI_YUAN_BIAO"),
            QStringLiteral("DBGrid_HUI_YUAN_BIAO"),
            {{{QStringLiteral("ID"), QStringLiteral("序号"), false, Qt::AlignCenter}, 0.05},
             {{QStringLiteral("KA_HAO"), QStringLiteral("会员卡号")}, 0.1},
             {{QStringLiteral("XING_MING"), QStringLiteral("会员姓名")}, 0.085},
             {{QStringLiteral("XING_BIE"), QStringLiteral("性别")}, 0.05},
             {{QStringLiteral("SHENG_RI"), QStringLiteral("生日")}, 0.08},
             {{QStringLiteral("LEI_XING"), QStringLiteral("级别")}, 0.08},
             money("ZHE_KOU_LV", QStringLiteral("折扣%")),
             money("XIAO_FEI_CI_SHU", QStringLiteral("总次数")),
             money("XIAO_FEI_SHU_LIANG", QStringLiteral("总数量")),
             money("XIAO_FEI_JIN_E", QStringLiteral("总金额")),
             money("JI_FEN", QStringLiteral("总积分")),
             money("JIN_E", QStringLiteral("余额")),
             money("CI_SHU", QStringLiteral("次数"))},
            QStringLiteral("Privates\\panelshow1.ini"),
            QStringLiteral("找不到此会员。")};
}

}  // namespace

Tform_select_member::Tform_select_member(AppContext& context) : ListPicker(context, memberSetup()) {
    ListBox_Type = new QListWidget(this);
    ListBox_Type->setObjectName(QStringLiteral("ListBox_Type"));
    ListBox_Sex = new QListWidget(this);
    ListBox_Sex->setObjectName(QStringLiteral("ListBox_Sex"));
    // Hidden at first, but filled and connected like the level list.
    ListBox_Sex->hide();
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    BitBtn_OK->setText(QStringLiteral("选择会员(Enter)"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addStretch();
    bottomRow->addWidget(BitBtn_OK);

    PopupMenu_DBGrid = new QMenu(this);
    PopupMenu_DBGrid->setObjectName(QStringLiteral("PopupMenu_DBGrid_HUI_YUAN_BIAO"));
    QAction* select = PopupMenu_DBGrid->addAction(QStringLiteral("选择会员"));
    select->setObjectName(QStringLiteral("MenuItem_Select_Item"));
    PopupMenu_DBGrid->addSeparator();
    QAction* hide = PopupMenu_DBGrid->addAction(QStringLiteral("隐藏/显示级别"));
    hide->setObjectName(QStringLiteral("MenuItem_Hide_Category"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(searchRow());
    layout->addWidget(listArea({ListBox_Type, ListBox_Sex}), 1);
    layout->addWidget(bottom);
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_select_member::BitBtn_OKClick);
    // The entry clicks the button instead of calling the handler, so it follows the button's
    // enabled state.
    connect(select, &QAction::triggered, BitBtn_OK, &QPushButton::click);
    connect(hide, &QAction::triggered, this, &ListPicker::togglePanel);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu_DBGrid->popup(grid->viewport()->mapToGlobal(at)); });
    connect(ListBox_Type, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Type, QStringLiteral("LEI_XING")); });
    connect(ListBox_Sex, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Sex, QStringLiteral("XING_BIE")); });
    sizeLikePicker(960, 453);
    // The list is opened last, when the widgets and connections are in place.
    BitBtn_Show_AllClick();
}

void Tform_select_member::search(const QString& text) {
    Edit_Search_Text->setText(text);
    BitBtn_SearchClick();
}

// The distinct values of a member column that are not blank, then an empty entry.
void Tform_select_member::fillList(QListWidget* list, const QString& column, const QString& first) {
    list->clear();
    list->addItem(first);
    guarded(QStringLiteral("读取会员列表失败。"), [&] {
        // The column name becomes part of the SQL text, since a name cannot be bound as a value.
        // It must be a fixed name from the code, as in showEvent(), and not user input.
        const QVariantList values = m_context.db().column(QStringLiteral("SELECT DISTINCT ") + column +
                                                          QStringLiteral(" FROM HUI_YUAN_BIAO"));
        for (const QVariant& v : values) {
            // Trimming serves only the blank test; the entry keeps the text as stored.
            if (!v.toString().trimmed().isEmpty())
                list->addItem(v.toString());
        }
    });
    // Added outside the guarded read, so the first and the empty entry are there even if the query
    // fails. Selecting the row in code emits no itemClicked and starts no filter.
    list->addItem(QString());
    list->setCurrentRow(0);
}

// Both lists are read again at each showing, so levels added since then appear. The focus goes to
// the search box, ready for typing.
void Tform_select_member::showEvent(QShowEvent* event) {
    ListPicker::showEvent(event);
    fillList(ListBox_Type, QStringLiteral("LEI_XING"), QStringLiteral("所有级别"));
    fillList(ListBox_Sex, QStringLiteral("XING_BIE"), QStringLiteral("所有性别"));
    Edit_Search_Text->setFocus();
}

void Tform_select_member::BitBtn_OKClick() {
    if (!members().isOpen())
        BitBtn_Show_AllClick();
    if (members().rowCount() == 0 || !m_sale)
        return;
    // The card number is copied out while the list is still in use. The dialog is accepted before
    // the look-up, so anything findMember() shows does not appear on top of an open picker.
    const QString card = members().value(currentRow(), QStringLiteral("KA_HAO")).toString();
    accept();
    m_sale->sale().findMember(card);
    m_sale->clearEntry();
}
