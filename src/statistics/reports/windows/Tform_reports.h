#pragma once

#include "core/windows/KeyPreview.h"

#include <QVector>
#include <QWidget>

class AppContext;
class QLabel;
class QPushButton;
class QTabWidget;
class ReportPage;

// The statistics window form_reports: a row of page buttons over the seven pages (top-selling
// and top-returned items, top members and employees, profit and income by day, stock value),
// whose tabs are hidden, and a status bar with the record count and the current row.
class Tform_reports : public QWidget {
    Q_OBJECT
public:
    explicit Tform_reports(AppContext& context, QWidget* parent = nullptr);
    ~Tform_reports() override;

    ReportPage* page(int index) const { return m_pages.value(index); }
    ReportPage* currentPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTopBar();
    // The current page's show handler runs once the page switches of this turn of the event
    // loop are done, so a window opened on page 3 never fills page 0 on its way.
    void schedulePageShown();
    bool FormKeyDown(QWidget* focus, int key);
    void setStatus(const QString& count, const QString& row);
    void restoreHint();

    AppContext& m_context;
    QTabWidget* PageControl1;
    QVector<ReportPage*> m_pages;
    QPushButton* BitBtn_Close1;
    QLabel* m_statusCount;  // StatusBar1 panel 0
    QLabel* m_statusText;   // StatusBar1 panel 1
    bool m_showScheduled = false;
    KeyPreview m_keyPreview;
};
