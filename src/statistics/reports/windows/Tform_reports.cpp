/*
 * Builds one tab per page description and a row of buttons that switch between them, leaving the
 * searching to the pages. Neither a switch nor a showing of the window calls the page directly: a
 * zero timer runs pageShown on whichever page is current by then. Captions and status texts come
 * back through signals, the latter shown only for the current page. A filter on the whole
 * application handles Esc, Enter and focus keys and puts help texts into the status bar.
 */
#include "statistics/reports/windows/Tform_reports.h"

#include "core/app/AppContext.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/FlowStrip.h"
#include "core/windows/InputHelpers.h"
#include "statistics/reports/windows/ReportPage.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tform_reports::Tform_reports(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(u"form_reports"_s);
    setWindowTitle(u"统计查询"_s);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    for (const ReportPages::Page& p : ReportPages::Pages()) {
        // The page keeps a reference to p, so the descriptions from Pages() must outlive the
        // window.
        auto* page = new ReportPage(context, p);
        PageControl1->addTab(page, p.caption);
        m_pages << page;
        connect(page, &ReportPage::captionShown, this, &QWidget::setWindowTitle);
        connect(page, &ReportPage::statusChanged, this,
                [this, page](const QString& count, const QString& row) {
                    // A hidden page keeps its list, and that list can still be closed or reopened;
                    // its status must not replace that of the page on screen.
                    if (page == currentPage())
                        setStatus(count, row);
                });
    }
    InputHelpers::Hide_Tab_Sheets(this);
    // Connected after the tabs are added, since the first addTab already emits currentChanged; the
    // first page is scheduled by showEvent instead.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        PageControl1->update();
        schedulePageShown();
    });

    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusCount = status.panel0;
    m_statusText = status.panel1;
    // A long row never widens the window.
    m_statusText->setMinimumWidth(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // Makes a button for each entry of m_pages, so the pages must exist by now.
    layout->addWidget(buildTopBar());
    layout->addWidget(PageControl1, 1);
    layout->addWidget(status.bar);

    InputHelpers::Install_Input_Colors(this);
    restoreHint();
    qApp->installEventFilter(this);
}

Tform_reports::~Tform_reports() {
    // Filtering ends before the members are destroyed; the child widgets are deleted only later,
    // in the base destructor.
    qApp->removeEventFilter(this);
}

QWidget* Tform_reports::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(u"Panel1"_s);
    auto* buttons = new QWidget(bar);
    auto* flow = new FlowStrip(buttons);
    for (ReportPage* page : m_pages) {
        const ReportPages::Page& p = page->page();
        auto* b = new QPushButton(p.buttonCaption, buttons);
        b->setObjectName(p.button);
        b->setMinimumWidth(120);
        b->setAutoDefault(false);
        b->setProperty("help", p.buttonHelp);
        // Clicking the button of the page already shown changes no tab, so it neither schedules
        // pageShown nor searches again.
        connect(b, &QPushButton::clicked, this, [this, page] { PageControl1->setCurrentWidget(page); });
        flow->addWidget(b);
    }
    BitBtn_Close1 = new QPushButton(u"关闭(&Esc)"_s, bar);
    BitBtn_Close1->setObjectName(u"BitBtn_Close1"_s);
    BitBtn_Close1->setFixedWidth(79);
    BitBtn_Close1->setAutoDefault(false);
    BitBtn_Close1->setProperty("help", u"点击此按钮，关闭当前窗口。快捷键：Esc。"_s);
    // Esc closes; the underlined E of the caption must not take Alt+E from the employees page.
    BitBtn_Close1->setShortcut(QKeySequence());
    connect(BitBtn_Close1, &QPushButton::clicked, this, &QWidget::close);
    // Not seen (no width), last in the tab order.
    auto* hiddenClose = new QPushButton(u"关闭"_s, bar);
    hiddenClose->setObjectName(u"BitBtn_Close"_s);
    hiddenClose->setFixedWidth(0);
    hiddenClose->setAutoDefault(false);
    connect(hiddenClose, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buttons, 1);
    layout->addWidget(BitBtn_Close1, 0, Qt::AlignTop);
    layout->addWidget(hiddenClose, 0, Qt::AlignTop);
    return bar;
}

ReportPage* Tform_reports::currentPage() const {
    return qobject_cast<ReportPage*>(PageControl1->currentWidget());
}

void Tform_reports::schedulePageShown() {
    if (m_showScheduled)
        return;
    m_showScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the page runs, so that a switch made during pageShown, for example while
        // a message is open, can schedule another call.
        m_showScheduled = false;
        // If the window was hidden in the meantime nothing runs; the next showEvent schedules
        // again.
        if (isVisible() && currentPage())
            currentPage()->pageShown();
    });
}

void Tform_reports::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    schedulePageShown();
}

void Tform_reports::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the current page follows the new width; the others are laid out when pageShown next
    // runs for them.
    if (ReportPage* page = currentPage())
        page->layoutColumns();
}

void Tform_reports::setStatus(const QString& count, const QString& row) {
    // Two empty texts mean that there is no row to describe. If just one is empty, both are shown
    // as they are.
    if (count.isEmpty() && row.isEmpty()) {
        restoreHint();
        return;
    }
    m_statusCount->setText(count);
    m_statusText->setText(row);
}

void Tform_reports::restoreHint() {
    m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

// The window sees keys before its controls; it also writes the help line of the control
// under the mouse into the status bar.
bool Tform_reports::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keyPreview.filter(
            watched, event,
            [this](QKeyEvent* key, QWidget* w) {
                // Keys stay with an open modal dialog, so Esc there does not close this window,
                // and keys for widgets outside this window pass through.
                if (QApplication::activeModalWidget() || (w != this && !isAncestorOf(w)))
                    return false;
                return FormKeyDown(w, key->key());
            },
            this);
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sees the events of every object in the application; those that are not widgets of
    // this window pass untouched.
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Date inputs are no text inputs to the shared colour filter.
            if (qobject_cast<QDateEdit*>(w)) {
                if (event->type() == QEvent::FocusIn)
                    InputHelpers::Set_Enter_Color(w, InputHelpers::Focus_Color());
                else
                    InputHelpers::Set_Exit_Color(w, InputHelpers::Normal_Color());
            }
            return false;
        case QEvent::Enter:
            if (w->property("help").isValid())
                m_statusText->setText(w->property("help").toString());
            return false;
        case QEvent::Leave:
            // Resets both panels, so the count and row text return only with the page's next
            // statusChanged.
            if (w->property("help").isValid())
                restoreHint();
            return false;
        default:
            return false;
    }
}

// Returns true when the key is used up. Esc closes from any control, while moving the focus by key
// is limited to the filter inputs, so the grid and the buttons keep their arrow keys.
bool Tform_reports::FormKeyDown(QWidget* focus, int key) {
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    ReportPage* page = currentPage();
    const bool input = page && page->isFilterInput(focus);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The click runs the search to its end, including any message, before the focus moves on.
        if (page && page->searchButton()->isVisible() && page->searchButton()->isEnabled())
            page->searchButton()->click();
        if (input)
            InputHelpers::Move_Focus_By_Key(this, key, true);
        return true;
    }
    return input && InputHelpers::Move_Focus_By_Key(this, key, true);
}
