#pragma once

#include "core/windows/KeyPreview.h"
#include "statistics/history/logic/HistoryList.h"

#include <QHash>
#include <QVector>
#include <QWidget>

class AppContext;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class ListLoader;
class Report;
class TableQuery;

// The embedded list window of the dated histories: date presets and filter inputs on top, the
// list, the totals under it and a status bar; F1 searches, Esc closes; export and print from
// the list's menu. What a list shows and how it searches comes from its HistoryList::Spec.
class HistoryListFrame : public QWidget {
    Q_OBJECT
public:
    HistoryListFrame(AppContext& context, const HistoryList::Spec& spec, QWidget* parent = nullptr);
    ~HistoryListFrame() override;

    TableQuery& list() { return *m_query; }
    const HistoryList::Spec& spec() const { return m_spec; }

    // The search with the filters as they stand (BitBtn_Search).
    void BitBtn_SearchClick();
    // The filters as they stand.
    HistoryList::FilterState filterState() const;
    // Whether a long filter list is still being read in the background.
    bool listsLoading() const;
    // Loads the list's template with its memos and the rows shown; false when the template is
    // missing (the message has been shown).
    bool prepareReport(Report& report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Keys of the window beyond F1 and Esc; true when the key was used.
    virtual bool extraKey(int key);
    // A button placed before 关闭 in the button strip.
    QPushButton* addButton(const QString& name, const QString& caption, const QString& help);
    QMenu* popupMenu() const { return m_popup; }
    AppContext& context() { return m_context; }
    // Rewrites the totals from the rows shown.
    void updateTotals();

private:
    void buildTopStrip();
    void buildGrid();
    void buildBottomStrip();
    QWidget* buildStatusBar();
    void fillFilterLists();
    void layoutColumns();
    void listOpened();
    void updateStatus();
    void restoreHint();
    void exportList();
    void printList();

    AppContext& m_context;
    const HistoryList::Spec& m_spec;
    TableQuery* m_query;
    QWidget* m_top = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QComboBox* ComboBox_Date = nullptr;
    QDateEdit* DateEdit_Min = nullptr;
    QDateEdit* DateEdit_Max = nullptr;
    QHash<QString, QWidget*> m_inputs;  // the filter inputs by name
    QPushButton* BitBtn_Search = nullptr;
    QPushButton* BitBtn_Close = nullptr;
    QTableView* m_grid = nullptr;
    QWidget* m_bottom = nullptr;
    QHash<QString, QLineEdit*> m_totals;
    QLabel* m_statusCount = nullptr;  // StatusBar1 panel 0
    QLabel* m_statusText = nullptr;   // StatusBar1 panel 1
    QMenu* m_popup = nullptr;
    bool m_shown = false;
    QVector<ListLoader*> m_loaders;
    KeyPreview m_keyPreview;
};
