#pragma once

#include <QElapsedTimer>
#include <QWidget>

class AppContext;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class SqlSearchRun;
class TableQuery;

// The SQL search window form_sql_search (SQL数据查询): an administrator's select runs
// read-only and its rows can be narrowed by a value, sorted by a column and exported. The
// select runs on a connection of its own while the window answers: the status line says so,
// and Esc cancels it.
class Tform_sql_search : public QWidget {
    Q_OBJECT
public:
    explicit Tform_sql_search(AppContext& context, QWidget* parent = nullptr);
    ~Tform_sql_search() override;

    TableQuery& result() { return *ZQuery1; }
    // The grid's context menu for the result as it is now; nullptr when the result has no rows.
    QMenu* contextMenu() const;

    void BitBtn_SearchClick();
    // A statement is running; Esc cancels it.
    bool running() const { return m_run != nullptr; }
    void cancelRun();
    void MenuItem_FindClick();
    void MenuItem_ExportClick();
    void sortBy(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void ZQuery1AfterOpen();
    void Fit_Result_Grid_Columns();
    void restoreHint();
    void runEnded();
    void showRunning();

    AppContext& m_context;
    TableQuery* ZQuery1;
    QLineEdit* Edit_SQL;
    QPushButton* BitBtn_Search;
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QMenu* MenuItem_Sort;
    QLabel* m_status0;  // StatusBar1 panel 0
    QLabel* m_status1;  // StatusBar1 panel 1
    bool m_truncated = false;
    SqlSearchRun* m_run = nullptr;
    QString m_statement;  // of the run
    QTimer* m_clock;      // the running time in the status line
    QElapsedTimer m_elapsed;
};
