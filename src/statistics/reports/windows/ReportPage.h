#pragma once

#include "statistics/reports/logic/ReportPages.h"

#include <QHash>
#include <QVector>
#include <QWidget>

#include <memory>

class AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class Report;
class TableQuery;

// One page of the statistics window, as its page description says: the filter strip with
// its search, print and export buttons, the list, and the totals under it.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    ReportPage(AppContext& context, const ReportPages::Page& page, QWidget* parent = nullptr);

    const ReportPages::Page& page() const { return m_page; }
    TableQuery& list() { return *m_query; }
    QPushButton* searchButton() const { return m_search; }
    // Whether a filter input of the strip holds the widget.
    bool isFilterInput(const QWidget* w) const;

    // Shown as the window's current page: the first time (or after a failed search) the
    // filters are filled and the search runs; every time the columns are laid out again.
    void pageShown();
    // The search with the filters as they stand.
    void search();
    // Loads the page's template with its memos and every row of the last search (read while
    // the report is prepared, the rows being kept until the next report); false when the
    // template is missing (the message has been shown).
    bool prepareReport(Report& report);
    void layoutColumns();
    // The portion a windowed list reads at a time and the most rows it holds (from the next
    // search on).
    void setWindowSize(int portion, int capacity);

signals:
    // The window's caption while this page is shown.
    void captionShown(const QString& caption);
    // The two status-bar panels; empty texts put back the window's default hints.
    void statusChanged(const QString& count, const QString& row);

private:
    QWidget* buildFilterStrip();
    QWidget* buildTotalsStrip();
    // False when a list could not be read (the message has been shown).
    bool fillFilters();
    void fillCombo(QComboBox* combo, const ReportPages::Input& input);
    ReportPages::FilterValues filterValues() const;
    void listOpened();
    void showTotals(const QVector<Money>& sums);
    // Every total 0.00 and the window's default hints: the list shows no rows.
    void showNoRows();
    void updateStatus();
    void printList();
    void exportList();

    AppContext& m_context;
    const ReportPages::Page& m_page;
    TableQuery* m_query;
    QTableView* m_grid = nullptr;
    QMenu* m_popup = nullptr;
    QPushButton* m_search = nullptr;
    QHash<QString, QWidget*> m_inputs;
    QVector<QLineEdit*> m_totals;  // in the order of the page's totals
    QDateEdit* m_min = nullptr;
    QDateEdit* m_max = nullptr;
    int m_portion;
    std::unique_ptr<Dataset> m_whole;  // the rows of the report being prepared or shown
};
