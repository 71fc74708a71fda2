#include "statistics/reports/windows/ReportPage.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/lists/WholeList.h"
#include "core/logic/DateRangePresets.h"
#include "core/report/Report.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/FlowStrip.h"
#include "statistics/history/logic/HistoryList.h"
#include "statistics/reports/logic/PagePortions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReportPages;

namespace {

// The grid's view of the list: the rate column followed by "%".
class PercentColumn : public QIdentityProxyModel {
public:
    PercentColumn(const TableQuery& list, const QString& field, QObject* parent)
        : QIdentityProxyModel(parent), m_list(list), m_field(field) {}
    QVariant data(const QModelIndex& index, int role) const override {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole || m_field.isEmpty() || v.toString().isEmpty() ||
            index.column() != m_list.fieldIndex(m_field))
            return v;
        return QVariant(v.toString() + u'%');
    }

private:
    const TableQuery& m_list;
    QString m_field;
};

// The record counts take digits only from the keyboard.
class DigitKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit();
    }
};

// A windowed list (the stock page without a record count) reads this many rows at a time and
// holds at most the capacity.
constexpr int Window_Portion = 500;
constexpr int Window_Capacity = 5000;

// The record count's box takes typed digits. Its edit is made once, with the box, so that it sits
// next to the box in Tab order (an edit made later comes last, and moving a box's own edit in the
// focus chain by setTabOrder left the chain pointing at the edit once it was deleted).
void makeTypable(QComboBox* combo) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The combo box holds the focus and hands its keys to the line edit directly, past the
    // line edit's filters: the filter sits on both.
    auto* digits = new DigitKeys(combo->lineEdit());
    combo->installEventFilter(digits);
    combo->lineEdit()->installEventFilter(digits);
}

// A typable box whose edit takes no keys while it shows an entry that is only picked.
void setTyping(QComboBox* combo, bool typing) {
    combo->lineEdit()->setReadOnly(!typing);
}

int inputWidth(Input::Kind kind) {
    switch (kind) {
        case Input::Kind::DateRange:
            return 90;
        case Input::Kind::MinDate:
        case Input::Kind::MaxDate:
            return 110;
        case Input::Kind::Count:
            return 70;
        default:
            return 110;
    }
}

}  // namespace

ReportPage::ReportPage(AppContext& context, const Page& page, QWidget* parent)
    : QWidget(parent), m_context(context), m_page(page), m_portion(Window_Portion) {
    setObjectName(page.tabSheet);
    m_query = new TableQuery(context.db(), page.table, this);
    m_query->setObjectName(page.query);
    // No statement before the first search: a list reopened from elsewhere (after a backup or a
    // restore) before the page has searched stays closed instead of reading the whole table.
    m_query->setSql(QString());
    QStringList shown;
    for (const Column& c : page.columns) {
        shown << c.field;
        m_query->setDisplayLabel(c.field, c.label);
        if (c.right)
            m_query->setAlignment(c.field, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_query->setVisibleFields(shown);
    setWindowSize(Window_Portion, Window_Capacity);

    // The filters above the grid come first in Tab order, as on the screen.
    QWidget* filters = buildFilterStrip();
    m_grid = new QTableView(this);
    m_grid->setObjectName(page.grid);
    auto* view = new PercentColumn(*m_query, page.percentField, m_grid);
    view->setSourceModel(m_query);
    m_grid->setModel(view);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setAlternatingRowColors(true);
    m_grid->horizontalHeader()->setHighlightSections(false);

    m_popup = new QMenu(this);
    m_popup->setObjectName(page.popupMenu);
    QAction* exportItem = m_popup->addAction(u"导出数据"_s);
    m_popup->addSeparator();
    QAction* printItem = m_popup->addAction(u"打印报表"_s);
    connect(exportItem, &QAction::triggered, this, &ReportPage::exportList);
    connect(printItem, &QAction::triggered, this, &ReportPage::printList);
    // The menu is there once a search has opened the list.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_query->isOpen())
            m_popup->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(filters);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildTotalsStrip());

    connect(m_query, &TableQuery::opened, this, &ReportPage::listOpened);
    // A list closed (a search about to read again, or a reopen from elsewhere that failed) shows
    // no rows: no total or status figure may describe the rows it had.
    connect(m_query, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_query->isOpen())
            showNoRows();
    });
    connect(m_query, &TableQuery::readFailed, this,
            [this](const QString& message) { m_context.prompts().message(message, u"错误"_s); });
    ListGrid::Follow_Window(m_grid, *m_query);
    connect(m_query, &TableQuery::currentRowChanged, this, &ReportPage::updateStatus);
}

QWidget* ReportPage::buildFilterStrip() {
    auto* strip = new QWidget(this);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (int row = 0; row < 2; ++row) {
        auto* line = new QWidget(strip);
        auto* flow = new FlowStrip(line);
        for (const Input& in : m_page.inputs) {
            if (in.row != row)
                continue;
            QWidget* input = nullptr;
            if (in.kind == Input::Kind::MinDate || in.kind == Input::Kind::MaxDate) {
                auto* edit = new QDateEdit(line);
                DatePresetInputs::Setup_Date_Edit(edit);
                (in.kind == Input::Kind::MinDate ? m_min : m_max) = edit;
                input = edit;
            } else {
                auto* combo = new QComboBox(line);
                combo->setInsertPolicy(QComboBox::NoInsert);
                // The record count may be typed (digits only); the other inputs are picked.
                if (in.kind == Input::Kind::Count)
                    makeTypable(combo);
                input = combo;
            }
            input->setObjectName(in.name);
            input->setFixedWidth(inputWidth(in.kind));
            if (!in.help.isEmpty())
                input->setProperty("help", in.help);
            m_inputs.insert(in.name, input);
            auto* group = new QWidget(line);
            auto* pair = new QHBoxLayout(group);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(3);
            if (!in.label.isEmpty())
                pair->addWidget(new QLabel(in.label, group));
            pair->addWidget(input);
            group->setVisible(in.visible);
            flow->addWidget(group);
        }
        if (flow->count() > 0)
            rows->addWidget(line);
        else
            delete line;
    }
    for (const Input& in : m_page.inputs) {
        if (in.kind == Input::Kind::DateRange)
            DatePresetInputs::Connect(qobject_cast<QComboBox*>(m_inputs.value(in.name)), m_min, m_max);
    }
    // The top-selling count is picked only while it shows "所有", and typed for any other entry.
    if (auto* count = qobject_cast<QComboBox*>(m_inputs.value(u"ComboBox_Record_Count"_s))) {
        connect(count, &QComboBox::activated, count, [count](int index) {
            const QString text = count->itemText(index);
            setTyping(count, index != 0);
            count->setCurrentIndex(index);
            count->setEditText(text);
        });
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    auto button = [this, strip, buttons](const QString& name, const QString& caption, const QString& help) {
        auto* b = new QPushButton(caption, strip);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setProperty("help", help);
        buttons->addWidget(b, 0, Qt::AlignTop);
        return b;
    };
    m_search = button(m_page.searchButton, u"查询"_s, m_page.searchHelp);
    connect(m_search, &QPushButton::clicked, this, &ReportPage::search);
    connect(button(m_page.printButton, u"打印"_s, m_page.printHelp), &QPushButton::clicked, this,
            &ReportPage::printList);
    connect(button(m_page.exportButton, u"导出"_s, m_page.exportHelp), &QPushButton::clicked, this,
            &ReportPage::exportList);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(rows, 1);
    layout->addLayout(buttons);
    return strip;
}

QWidget* ReportPage::buildTotalsStrip() {
    auto* strip = new QWidget(this);
    auto* flow = new FlowStrip(strip, true);
    for (const Total& t : m_page.totals) {
        auto* group = new QWidget(strip);
        auto* pair = new QHBoxLayout(group);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(2);
        auto* edit = new QLineEdit(u"0.00"_s, group);
        edit->setObjectName(t.edit);
        edit->setReadOnly(true);
        edit->setFixedWidth(100);
        edit->setAlignment(Qt::AlignRight);
        edit->setFocusPolicy(Qt::ClickFocus);
        QPalette face = edit->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        edit->setPalette(face);
        QFont font = edit->font();
        font.setBold(t.bold);
        edit->setFont(font);
        if (!t.help.isEmpty())
            edit->setProperty("help", t.help);
        pair->addWidget(new QLabel(t.caption, group));
        pair->addWidget(edit);
        group->setVisible(t.visible);
        flow->addWidget(group);
        m_totals << edit;
    }
    return strip;
}

bool ReportPage::isFilterInput(const QWidget* w) const {
    for (const QWidget* input : m_inputs) {
        if (input == w || input->isAncestorOf(w))
            return true;
    }
    return false;
}

void ReportPage::pageShown() {
    emit captionShown(m_page.windowCaption());
    if (!m_query->isOpen() && fillFilters())
        search();
    layoutColumns();
    updateStatus();
}

bool ReportPage::fillFilters() {
    for (const Input& in : m_page.inputs) {
        auto* combo = qobject_cast<QComboBox*>(m_inputs.value(in.name));
        if (!combo)
            continue;
        try {
            fillCombo(combo, in);
        } catch (const DbError& e) {
            // The page keeps what was filled and does not search; its next showing tries again.
            m_context.prompts().message(u"读取查询条件列表失败："_s + e.message(), u"错误"_s);
            return false;
        }
    }
    return true;
}

void ReportPage::fillCombo(QComboBox* combo, const Input& in) {
    const QSignalBlocker block(combo);
    if (in.kind == Input::Kind::DateRange) {
        DatePresetInputs::Fill(combo, DateRangePresets::ThisMonth);
        DatePresetInputs::Apply(DateRangePresets::ThisMonth, m_min, m_max);
        return;
    }
    combo->clear();
    QStringList items = in.items;
    if (in.kind == Input::Kind::Count) {
        items = Count_Items();
    } else if (in.kind == Input::Kind::PropertyList) {
        items = {in.allEntry};
        // The column's name comes from the page description, never from the user.
        const QString list =
            m_context.db().scalar(u"SELECT FIRST 1 "_s + in.column + u" FROM SHU_XING_BIAO"_s).toString();
        for (const QString& line : list.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                items << line.trimmed();
        }
    } else if (in.kind == Input::Kind::EmployeeCodes) {
        items = {in.allEntry};
        for (const QVariant& code : m_context.db().column(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s)) {
            if (!code.toString().trimmed().isEmpty())
                items << code.toString();
        }
    }
    combo->addItems(items);
    combo->setCurrentIndex(0);
}

ReportPages::FilterValues ReportPage::filterValues() const {
    FilterValues v;
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        if (const auto* combo = qobject_cast<const QComboBox*>(it.value())) {
            v.texts.insert(it.key(), combo->currentText());
            v.indexes.insert(it.key(), combo->currentIndex());
        }
    }
    if (m_min)
        v.min = m_min->date();
    if (m_max)
        v.max = m_max->date();
    return v;
}

void ReportPage::search() {
    const FilterValues values = filterValues();
    const SearchClauses::Statement statement = Page_Statement(m_page, values);
    if (!statement.ok()) {
        m_context.prompts().message(statement.error);
        return;
    }
    m_query->close();
    m_query->setSql(statement.sql, statement.values);
    m_query->setRowReader(Row_Reader(m_page, statement, Sort_Key(m_page, values), m_portion));
    try {
        m_query->open();
    } catch (const DbError& e) {
        // The list stays closed and empty; no figure may describe rows that are not shown.
        if (m_page.showsErrors)
            m_context.prompts().message(u"查询失败："_s + e.message(), u"错误"_s);
        showNoRows();
    }
}

void ReportPage::showNoRows() {
    showTotals(QVector<Money>(m_page.totals.size()));
    emit statusChanged(QString(), QString());
}

void ReportPage::listOpened() {
    layoutColumns();
    // A windowed list holds some of its rows: the database summed them all.
    const auto* portions = dynamic_cast<const PagePortions*>(m_query->source());
    showTotals(portions ? portions->totals() : Page_Totals(m_page, *m_query));
    updateStatus();
}

void ReportPage::showTotals(const QVector<Money>& sums) {
    for (int i = 0; i < m_totals.size(); ++i)
        m_totals.at(i)->setText(sums.value(i).toString(2));
}

void ReportPage::updateStatus() {
    if (!m_query->isOpen())
        return;
    if (m_query->isEmpty() || m_query->currentRow() < 0) {
        emit statusChanged(QString(), QString());
        return;
    }
    emit statusChanged(HistoryList::Count_Text(m_query->total(), u"条"_s),
                       Status_Text(m_page, *m_query, m_query->currentRow()));
}

void ReportPage::layoutColumns() {
    if (!m_query->isOpen() || m_query->fieldCount() == 0)
        return;
    const int width = m_grid->viewport()->width();
    ListGrid::Hide_Unshown_Fields(m_grid, *m_query);
    for (const Column& c : m_page.columns) {
        const int column = m_query->fieldIndex(c.field);
        if (column >= 0)
            ListGrid::Set_Share_Width(m_grid, column, c.share, width);
    }
}

void ReportPage::setWindowSize(int portion, int capacity) {
    m_portion = portion;
    m_query->setWindowSize(portion, capacity);
}

bool ReportPage::prepareReport(Report& report) {
    if (!report.load(m_context.paths(), m_page.reportFile, m_context.prompts()))
        return false;
    QStringList totals;
    for (const QLineEdit* edit : m_totals)
        totals << edit->text();
    for (const Memo& m :
         Report_Memos(m_page, totals, m_min ? m_min->text() : QString(), m_max ? m_max->text() : QString()))
        report.setMemo(m.name, m.text);
    for (const QString& memo : m_page.valueMemos)
        report.setMemoFormat(memo, u"0.00"_s);
    // Every row of the list, also of a windowed one.
    m_whole = Whole_List(*m_query);
    report.setDataset(m_whole ? m_whole.get() : static_cast<const Dataset*>(m_query));
    return true;
}

void ReportPage::printList() {
    Report report;
    QString error;
    if (prepareReport(report) && !report.preview(this, &error))
        m_context.prompts().message(u"打印失败："_s + error, u"错误"_s);
    m_whole.reset();
}

void ReportPage::exportList() {
    if (!m_query->isOpen())
        return;
    const std::unique_ptr<Dataset> whole = Whole_List(*m_query);
    ListCommands::Export_CSV(m_context.prompts(), whole ? *whole : static_cast<const Dataset&>(*m_query), 0);
}
