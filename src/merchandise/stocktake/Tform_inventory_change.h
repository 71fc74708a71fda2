#pragma once

#include "core/windows/KeyPreview.h"

#include <QWidget>

class AppContext;
class QPushButton;
class QTabWidget;
class QTableView;
class TableQuery;

// The stock movement viewer form_inventory_change ("库存异动"): the rows of YI_DONG_BIAO, every
// column under its own name, read once when the window opens. Nothing here writes the table.
class Tform_inventory_change : public QWidget {
    Q_OBJECT
public:
    explicit Tform_inventory_change(AppContext& context, QWidget* parent = nullptr);
    ~Tform_inventory_change() override;

    TableQuery& ZQuery_YI_DONG_BIAO() { return *m_list; }

    QTabWidget* PageControl1;
    QWidget* TabSheet_List;
    QTableView* DBGrid_YI_DONG_BIAO;
    QPushButton* BitBtn_Close;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& m_context;
    TableQuery* m_list;
    KeyPreview m_keyPreview;
};
