/*
 * Runs a typed SQL statement in the background and shows its rows in a grid that can be filtered,
 * sorted and exported. BitBtn_SearchClick checks the statement and starts a SqlSearchRun; its
 * finished, failed and cancelled signals all pass through runEnded before anything else is shown.
 * A finished result is put into ZQuery1, which the grid reads through ResultModel, and the query's
 * opened signal fits the columns and rebuilds the sort menu. m_run is the shared state: while it
 * is set, a new search is refused and Esc cancels instead of closing.
 */
#include "administration/maintenance/windows/Tform_sql_search.h"

#include "administration/maintenance/logic/SqlSearch.h"
#include "administration/maintenance/logic/SqlSearchRun.h"
#include "core/app/AppContext.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ProductTexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Decides both the alignment of the cells and that of the column titles, so the two agree. Other
// kinds keep the alignment of the source model.
bool isNumber(FieldKind kind) {
    return kind == FieldKind::Float || kind == FieldKind::Currency;
}

// The result as the grid shows it: floating-point values with the money format, numbers
// and their titles right aligned.
class ResultModel : public QIdentityProxyModel {
public:
    // The query is the source model and is also kept under its own type, because field kinds and
    // raw values are not part of the general model interface.
    ResultModel(TableQuery* query, QObject* parent) : QIdentityProxyModel(parent), m_query(query) {
        setSourceModel(query);
    }

    // An identity proxy keeps the row and column numbers of its source, so the index can be used
    // on the query directly. Roles and kinds not handled here fall through to the source model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() < m_query->fieldCount()) {
            const FieldKind kind = m_query->field(index.column()).kind;
            if (role == Qt::DisplayRole && kind == FieldKind::Float) {
                // A null stays blank and is not shown as 0.00. A value of 12.5 is shown as 12.50;
                // this changes the display text alone, not the value in the query.
                const QVariant v = m_query->value(index.row(), index.column());
                return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
            }
            if (role == Qt::TextAlignmentRole && isNumber(kind))
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole &&
            section < m_query->fieldCount() && isNumber(m_query->field(section).kind))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    TableQuery* m_query;
};

}  // namespace

Tform_sql_search::Tform_sql_search(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("form_sql_search"));
    setWindowTitle(QStringLiteral("SQL数据查询"));
    // The query has to exist before buildControls, which wraps it in the grid's model.
    ZQuery1 = new TableQuery(context.db(), QString(), this);
    ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
    buildControls();
    connect(ZQuery1, &TableQuery::opened, this, &Tform_sql_search::ZQuery1AfterOpen);
    // The grid gets its selection model when its model is set, so this connection must come after
    // buildControls. It keeps the query's current row in step with the grid's.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ZQuery1->setCurrentRow(current.row()); });
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &Tform_sql_search::showRunning);
    // A filter on the application is offered the events of every widget, those of other windows
    // included, so eventFilter has to pick out its own.
    qApp->installEventFilter(this);
}

Tform_sql_search::~Tform_sql_search() {
    // The filter goes first, so that no key reaches eventFilter while the window is being taken
    // down. Deleting a null m_run does nothing.
    qApp->removeEventFilter(this);
    // A statement still running is cancelled; its thread is waited for.
    delete m_run;
}

void Tform_sql_search::buildControls() {
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* label1 = new QLabel(QStringLiteral("输入SQL语句："), panel1);
    label1->setObjectName(QStringLiteral("Label1"));
    Edit_SQL = new QLineEdit(panel1);
    Edit_SQL->setObjectName(QStringLiteral("Edit_SQL"));
    QFont big = Edit_SQL->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    Edit_SQL->setFont(big);
    label1->setBuddy(Edit_SQL);
    BitBtn_Search = new QPushButton(QStringLiteral("查询(&F1)"), panel1);
    BitBtn_Search->setObjectName(QStringLiteral("BitBtn_Search"));
    BitBtn_Search->setMinimumSize(100, 36);
    auto* top = new QHBoxLayout(panel1);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(label1);
    top->addWidget(Edit_SQL, 1);
    top->addWidget(BitBtn_Search);
    connect(BitBtn_Search, &QPushButton::clicked, this, &Tform_sql_search::BitBtn_SearchClick);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A view does not take ownership of its model, so the grid is made the parent to have the
    // model deleted with it.
    DBGrid1->setModel(new ResultModel(ZQuery1, DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->horizontalHeader()->setHighlightSections(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* find = PopupMenu1->addAction(QStringLiteral("查找内容"));
    find->setObjectName(QStringLiteral("MenuItem_Find"));
    QAction* exportRows = PopupMenu1->addAction(QStringLiteral("导出数据"));
    exportRows->setObjectName(QStringLiteral("MenuItem_Export"));
    // The submenu starts empty; ZQuery1AfterOpen fills it from the fields of each result.
    MenuItem_Sort = PopupMenu1->addMenu(QStringLiteral("数据排序"));
    MenuItem_Sort->setObjectName(QStringLiteral("MenuItem_Sort"));
    connect(find, &QAction::triggered, this, &Tform_sql_search::MenuItem_FindClick);
    connect(exportRows, &QAction::triggered, this, &Tform_sql_search::MenuItem_ExportClick);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = contextMenu())
            menu->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    m_status0 = new QLabel(status);
    m_status0->setObjectName(QStringLiteral("StatusBar1_Panel0"));
    m_status1 = new QLabel(status);
    m_status1->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(2);
    // Panel 0 takes a tenth of the width, panel 1 eight tenths.
    for (QLabel* l : {m_status0, m_status1}) {
        l->setFrameShape(QFrame::StyledPanel);
        // Ignored makes the widths follow the stretch factors and not the text, so a long status
        // message cannot widen the window.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    statusLayout->addWidget(m_status0, 1);
    statusLayout->addWidget(m_status1, 8);
    // The empty stretch brings the factors to 1 + 8 + 1 = 10, which is what makes them tenths.
    statusLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panel1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(status);
    restoreHint();
}

QMenu* Tform_sql_search::contextMenu() const {
    return ZQuery1->isOpen() && !ZQuery1->isEmpty() ? PopupMenu1 : nullptr;
}

void Tform_sql_search::restoreHint() {
    m_status0->setText(ProductTexts::Hint_Caption);
    m_status1->setText(ProductTexts::Default_Hint_Text());
}

// Checks the statement, then starts the run and returns without waiting for it. The rows or the
// error arrive later through the connections made here.
void Tform_sql_search::BitBtn_SearchClick() {
    // One run at a time: a click or F1 during a run changes nothing.
    if (m_run)
        return;
    if (Edit_SQL->text().trimmed().isEmpty()) {
        m_context.prompts().message(SqlSearch::Empty_Statement);
        Edit_SQL->setFocus();
        return;
    }
    // The old rows go before the new statement is checked, so they never stand under a statement
    // that failed. A blank statement returns earlier and leaves them in place.
    ZQuery1->close();
    std::optional<QString> statement;
    try {
        // A refused statement gives no value and a database error throws; both leave the optional
        // empty and end in the same message.
        statement = SqlSearch::Checked_Statement(m_context.db(), Edit_SQL->text());
    } catch (const DbError&) {
    }
    if (!statement) {
        restoreHint();
        m_context.prompts().message(SqlSearch::Statement_Error);
        return;
    }
    // Kept in a member because the finished handler needs it after this method has returned.
    m_statement = *statement;
    m_run = new SqlSearchRun(m_context.db(), m_statement, SqlSearch::Row_Limit, this);
    connect(m_run, &SqlSearchRun::finished, this, [this](const SqlSearch::Result& result) {
        m_truncated = result.truncated;
        // runEnded puts the usual hint back in the status line, so it must come before the text
        // about cut-off rows, which would otherwise be overwritten.
        runEnded();
        SqlSearch::Show_Result(*ZQuery1, m_statement, result);
        if (m_truncated)
            m_status1->setText(
                QStringLiteral("只显示了前%1条记录，其余的没有读取。").arg(SqlSearch::Row_Limit));
    });
    connect(m_run, &SqlSearchRun::failed, this, [this] {
        // Ending the run before the message stops the clock, so the status line does not go on
        // counting behind it.
        runEnded();
        m_context.prompts().message(SqlSearch::Statement_Error);
    });
    connect(m_run, &SqlSearchRun::cancelled, this, [this] {
        runEnded();
        m_status1->setText(SqlSearch::Cancelled_Text);
    });
    m_elapsed.start();
    m_clock->start();
    DBGrid1->setCursor(Qt::BusyCursor);
    // Shows 0 seconds at once; the clock's first tick comes a second later.
    showRunning();
}

void Tform_sql_search::showRunning() {
    m_status0->setText(QStringLiteral("正在查询"));
    // The elapsed milliseconds are divided as whole numbers, so 2999 shows as 2 seconds.
    m_status1->setText(QStringLiteral("正在查询，已用%1秒。按Esc取消查询。").arg(m_elapsed.elapsed() / 1000));
}

// Passes the request on and leaves m_run set; runEnded clears it once the run has signalled its
// end.
void Tform_sql_search::cancelRun() {
    if (m_run)
        m_run->cancel();
}

// The common end of all three outcomes. Callers set their own status text afterwards, since this
// one restores the hint.
void Tform_sql_search::runEnded() {
    m_clock->stop();
    DBGrid1->unsetCursor();
    // This is called from a slot of the run's own signal, so the object must outlive the call and
    // is deleted later by the event loop.
    if (m_run)
        m_run->deleteLater();
    m_run = nullptr;
    restoreHint();
}

void Tform_sql_search::ZQuery1AfterOpen() {
    Fit_Result_Grid_Columns();
    // Clearing removes the entries of the previous result, whose columns may be quite different.
    MenuItem_Sort->clear();
    for (int i = 0; i < ZQuery1->fieldCount(); ++i) {
        const FieldDef field = ZQuery1->field(i);
        if (!field.visible)
            continue;
        QAction* item = MenuItem_Sort->addAction(field.displayLabel());
        item->setObjectName(QStringLiteral("MenuItem_Sort1__") + field.name);
        // The name is copied into the handler because field ends with this pass of the loop, while
        // the menu entry stays until the next result.
        connect(item, &QAction::triggered, this, [this, name = field.name] { sortBy(name); });
    }
}

// Columns fit their contents but none is wider than a tenth of the screen.
void Tform_sql_search::Fit_Result_Grid_Columns() {
    if (!ZQuery1->isOpen() || ZQuery1->fieldCount() == 0)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A screen 1920 pixels wide allows 192 per column; 136 stands in when no screen is known.
    const int widest = screen ? screen->size().width() / 10 : 136;
    // Painting is held back so that the columns do not appear at full width before they are cut
    // down.
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->resizeColumnsToContents();
    for (int c = 0; c < ZQuery1->fieldCount(); ++c) {
        if (DBGrid1->columnWidth(c) > widest)
            DBGrid1->setColumnWidth(c, widest);
    }
    DBGrid1->setUpdatesEnabled(true);
}

void Tform_sql_search::MenuItem_FindClick() {
    if (!ZQuery1->isOpen())
        return;
    const auto answer =
        m_context.prompts().input(QStringLiteral("输入"), QStringLiteral("请输入查找的文字："));
    // No value means the prompt was cancelled, which leaves the present filter as it is.
    if (!answer)
        return;
    if (answer->trimmed().isEmpty()) {
        m_context.prompts().message(QStringLiteral("输入不能为空。"));
        return;
    }
    QVector<FieldDef> fields;
    for (int i = 0; i < ZQuery1->fieldCount(); ++i)
        fields << ZQuery1->field(i);
    // The filter is kept by the query beyond this call, so it holds its own copies of the fields
    // and the text. The text is passed as typed: trimming served just the blank test.
    ZQuery1->setFilter([fields, text = *answer](const QVector<QVariant>& row) {
        return SqlSearch::Row_Matches(fields, row, text);
    });
}

void Tform_sql_search::MenuItem_ExportClick() {
    ListCommands::Export_CSV(m_context.prompts(), *ZQuery1, 0);
}

void Tform_sql_search::sortBy(const QString& field) {
    if (ZQuery1->isOpen() && !ZQuery1->isEmpty() && !field.isEmpty())
        ZQuery1->setSortField(field, true);
}

// Closing the window ends a statement still running.
void Tform_sql_search::closeEvent(QCloseEvent* event) {
    cancelRun();
    QWidget::closeEvent(event);
}

void Tform_sql_search::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Clears a cancelled or cut-off message left from the last time the window was shown.
    restoreHint();
    Edit_SQL->setFocus();
}

// The window sees keys first: F1 runs the statement, Esc cancels a running statement or
// else closes the window, and Enter in the statement box runs it when it holds a statement.
bool Tform_sql_search::eventFilter(QObject* watched, QEvent* event) {
    // While a modal dialog is open, the keys belong to it.
    if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget())
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // A key that a widget ignores is offered to its parents too, and this filter sees each of
    // those deliveries. Accepting the window's focus widget alone handles a key once and leaves
    // other windows' keys untouched.
    if (!w || w != focusWidget() || !isVisible())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F1) {
        BitBtn_Search->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (m_run)
            cancelRun();
        else
            close();
        return true;
    }
    if (w == Edit_SQL && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Enter in a blank box is swallowed without the message about an empty statement that the
        // button would give.
        if (!Edit_SQL->text().trimmed().isEmpty())
            BitBtn_Search->click();
        return true;
    }
    return false;
}
