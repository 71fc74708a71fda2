#include "checkout/dialogs/windows/Tform_select_member.h"

#include "checkout/dialogs/logic/PagedRows.h"
#include "checkout/dialogs/logic/PickerQueries.h"
#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/windows/InputHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

const std::pair<PagedRows::Column, double> Member_Columns[] = {
    {{QStringLiteral("ID"), QStringLiteral("序号"), false, Qt::AlignCenter}, 0.05},
    {{QStringLiteral("KA_HAO"), QStringLiteral("会员卡号")}, 0.1},
    {{QStringLiteral("XING_MING"), QStringLiteral("会员姓名")}, 0.085},
    {{QStringLiteral("XING_BIE"), QStringLiteral("性别")}, 0.05},
    {{QStringLiteral("SHENG_RI"), QStringLiteral("生日")}, 0.08},
    {{QStringLiteral("LEI_XING"), QStringLiteral("级别")}, 0.08},
    {{QStringLiteral("ZHE_KOU_LV"), QStringLiteral("折扣%"), true, Right}, 0.065},
    {{QStringLiteral("XIAO_FEI_CI_SHU"), QStringLiteral("总次数"), true, Right}, 0.065},
    {{QStringLiteral("XIAO_FEI_SHU_LIANG"), QStringLiteral("总数量"), true, Right}, 0.065},
    {{QStringLiteral("XIAO_FEI_JIN_E"), QStringLiteral("总金额"), true, Right}, 0.065},
    {{QStringLiteral("JI_FEN"), QStringLiteral("总积分"), true, Right}, 0.065},
    {{QStringLiteral("JIN_E"), QStringLiteral("余额"), true, Right}, 0.065},
    {{QStringLiteral("CI_SHU"), QStringLiteral("次数"), true, Right}, 0.065},
};

QVector<PagedRows::Column> memberColumns() {
    QVector<PagedRows::Column> c;
    for (const auto& [column, width] : Member_Columns)
        c << column;
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString panelIni() {
    return QStringLiteral("Privates\\panelshow1.ini");
}

}  // namespace

Tform_select_member::Tform_select_member(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_select_member"),
                     QStringLiteral("选择会员(用上下↑↓方向键选择会员，按回车键确认)")) {
    buildLayout();
    sizeLikePicker(960, 453);
    guarded(QStringLiteral("读取会员列表失败。"), [this] { openList(PickerQueries::Enabled().where, {}); });
}

void Tform_select_member::buildLayout() {
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* prompt = new QLabel(QStringLiteral("输入要查询的文字(F1)："), top);
    Edit_Search_Text = new QLineEdit(top);
    Edit_Search_Text->setObjectName(QStringLiteral("Edit_Search_Text"));
    Edit_Search_Text->setMaxLength(255);
    prompt->setBuddy(Edit_Search_Text);
    BitBtn_Search = button(top, "BitBtn_Search", QStringLiteral("查找(Enter)"));
    BitBtn_Show_All = button(top, "BitBtn_Show_All", QStringLiteral("显示所有(F12)"));
    BitBtn_Close = button(top, "BitBtn_Close", QStringLiteral("关闭(Esc)"));
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(prompt);
    topRow->addWidget(Edit_Search_Text, 1);
    topRow->addWidget(BitBtn_Search);
    topRow->addWidget(BitBtn_Show_All);
    topRow->addStretch();
    topRow->addWidget(BitBtn_Close);

    m_members = new PagedRows(m_context.db(), QStringLiteral("HUI_YUAN_BIAO"), memberColumns(), this);
    m_members->setRowNumberField(QStringLiteral("ID"));
    DBGrid_HUI_YUAN_BIAO = new QTableView(this);
    DBGrid_HUI_YUAN_BIAO->setObjectName(QStringLiteral("DBGrid_HUI_YUAN_BIAO"));
    DBGrid_HUI_YUAN_BIAO->setModel(m_members);
    DBGrid_HUI_YUAN_BIAO->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_HUI_YUAN_BIAO->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_HUI_YUAN_BIAO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_HUI_YUAN_BIAO->verticalHeader()->hide();
    DBGrid_HUI_YUAN_BIAO->verticalHeader()->setDefaultSectionSize(
        DBGrid_HUI_YUAN_BIAO->fontMetrics().height() + 6);
    DBGrid_HUI_YUAN_BIAO->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel_Left = new QWidget(this);
    Panel_Left->setObjectName(QStringLiteral("Panel_Left"));
    ListBox_Type = new QListWidget(Panel_Left);
    ListBox_Type->setObjectName(QStringLiteral("ListBox_Type"));
    ListBox_Sex = new QListWidget(Panel_Left);
    ListBox_Sex->setObjectName(QStringLiteral("ListBox_Sex"));
    ListBox_Sex->hide();
    auto* left = new QVBoxLayout(Panel_Left);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(ListBox_Type);
    left->addWidget(ListBox_Sex);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(DBGrid_HUI_YUAN_BIAO);
    splitter->addWidget(Panel_Left);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({790, 170});

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    BitBtn_OK = button(bottom, "BitBtn_OK", QStringLiteral("选择会员(Enter)"));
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
    layout->addWidget(top);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottom);
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_Search, &QPushButton::clicked, this, &Tform_select_member::BitBtn_SearchClick);
    connect(BitBtn_Show_All, &QPushButton::clicked, this, &Tform_select_member::BitBtn_Show_AllClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_select_member::BitBtn_OKClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(select, &QAction::triggered, BitBtn_OK, &QPushButton::click);
    connect(hide, &QAction::triggered, this, &Tform_select_member::MenuItem_Hide_CategoryClick);
    connect(DBGrid_HUI_YUAN_BIAO, &QTableView::doubleClicked, BitBtn_OK, &QPushButton::click);
    connect(DBGrid_HUI_YUAN_BIAO, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu_DBGrid->popup(DBGrid_HUI_YUAN_BIAO->viewport()->mapToGlobal(at));
    });
    connect(ListBox_Type, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Type, QStringLiteral("LEI_XING")); });
    connect(ListBox_Sex, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Sex, QStringLiteral("XING_BIE")); });
}

void Tform_select_member::search(const QString& text) {
    Edit_Search_Text->setText(text);
    BitBtn_SearchClick();
}

void Tform_select_member::openList(const QString& where, const QVariantList& values) {
    m_members->open(where, values);
    if (m_members->rowCount() > 0)
        DBGrid_HUI_YUAN_BIAO->setCurrentIndex(m_members->index(0, 0));
    layoutColumns();
}

void Tform_select_member::fillList(QListWidget* list, const QString& column, const QString& first) {
    list->clear();
    list->addItem(first);
    guarded(QStringLiteral("读取会员列表失败。"), [&] {
        const QVariantList values = m_context.db().column(QStringLiteral("SELECT DISTINCT ") + column +
                                                          QStringLiteral(" FROM HUI_YUAN_BIAO"));
        for (const QVariant& v : values) {
            if (!v.toString().trimmed().isEmpty())
                list->addItem(v.toString());
        }
    });
    list->addItem(QString());
    list->setCurrentRow(0);
}

void Tform_select_member::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    const IniFile ini(m_context.paths().path(panelIni()));
    Panel_Left->setVisible(ini.readBool(QStringLiteral("set"), QStringLiteral("Panel_Left"), true));
    fillList(ListBox_Type, QStringLiteral("LEI_XING"), QStringLiteral("所有级别"));
    fillList(ListBox_Sex, QStringLiteral("XING_BIE"), QStringLiteral("所有性别"));
    layoutColumns();
    Edit_Search_Text->setFocus();
}

void Tform_select_member::resizeEvent(QResizeEvent* event) {
    SaleDialogBase::resizeEvent(event);
    layoutColumns();
}

void Tform_select_member::layoutColumns() {
    QVector<double> fractions;
    for (const auto& [column, fraction] : Member_Columns)
        fractions << fraction;
    spreadColumns(DBGrid_HUI_YUAN_BIAO, *m_members, fractions);
}

bool Tform_select_member::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_Search_Text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int rows = m_members->rowCount();
        const int at = DBGrid_HUI_YUAN_BIAO->currentIndex().row();
        if (key == Qt::Key_Up && rows > 0) {
            DBGrid_HUI_YUAN_BIAO->setCurrentIndex(m_members->index(qMax(0, at - 1), 0));
        } else if (key == Qt::Key_Down && rows > 0) {
            if (at + 1 >= rows && m_members->canFetchMore({}))
                m_members->fetchMore({});
            DBGrid_HUI_YUAN_BIAO->setCurrentIndex(
                m_members->index(at + 1 < m_members->rowCount() ? at + 1 : 0, 0));
        }
    }
    return SaleDialogBase::eventFilter(watched, event);
}

bool Tform_select_member::previewKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Insert:
            BitBtn_OK->click();
            return true;
        case Qt::Key_F1:
            Edit_Search_Text->setFocus();
            return true;
        case Qt::Key_F12:
            BitBtn_Show_All->click();
            return true;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BitBtn_Search->click();
            return true;
        case Qt::Key_Escape:
            BitBtn_Close->click();
            return true;
        default:
            return false;
    }
}

void Tform_select_member::BitBtn_SearchClick() {
    const QString text = Edit_Search_Text->text().trimmed();
    if (text.isEmpty()) {
        BitBtn_OK->click();
        return;
    }
    QStringList texts, numbers;
    for (const PagedRows::Column& c : m_members->columns().mid(1))
        (c.money ? numbers : texts) << c.field;
    const PickerQueries::Condition condition = PickerQueries::Containing(texts, numbers, text);
    guarded(QStringLiteral("查找会员失败。"), [&] { openList(condition.where, condition.values); });
    Edit_Search_Text->clear();
    if (m_members->rowCount() == 0)
        m_context.prompts().message(QStringLiteral("找不到此会员。"));
}

void Tform_select_member::BitBtn_Show_AllClick() {
    guarded(QStringLiteral("读取会员列表失败。"), [this] { openList(PickerQueries::Enabled().where, {}); });
}

void Tform_select_member::BitBtn_OKClick() {
    if (!m_members->isOpen())
        BitBtn_Show_AllClick();
    if (m_members->rowCount() == 0 || !m_sale)
        return;
    const QModelIndex current = DBGrid_HUI_YUAN_BIAO->currentIndex();
    const QString card =
        m_members->value(current.isValid() ? current.row() : 0, QStringLiteral("KA_HAO")).toString();
    accept();
    m_sale->sale().findMember(card);
    m_sale->clearEntry();
}

void Tform_select_member::filterBy(QListWidget* list, const QString& column) {
    const int entry = list->currentRow();
    if (entry < 0)
        return;
    if (entry == 0) {
        BitBtn_Show_All->click();
        return;
    }
    const PickerQueries::Condition c = PickerQueries::Enabled_Equal(column, list->currentItem()->text());
    guarded(QStringLiteral("读取会员列表失败。"), [&] { openList(c.where, c.values); });
}

void Tform_select_member::MenuItem_Hide_CategoryClick() {
    Panel_Left->setVisible(Panel_Left->isHidden());
    IniFile(m_context.paths().path(panelIni()))
        .writeBool(QStringLiteral("set"), QStringLiteral("Panel_Left"), !Panel_Left->isHidden());
    layoutColumns();
}
