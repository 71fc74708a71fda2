#pragma once

#include "core/base/Dataset.h"
#include "merchandise/labels/LabelEntry.h"
#include "merchandise/labels/LabelList.h"

#include <QAbstractTableModel>

#include <memory>

// The label list as the label window's grid shows it: the row's position under "序号" (the
// stored ID is never shown), the barcode, the name and the price in the money format. Every
// change of the list goes through the model, so the grid and the status line follow. In edit
// mode the three fields can be edited in the cells, each checked as the edit page checks it.
class LabelListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LabelListModel(QObject* parent = nullptr);
    ~LabelListModel() override;

    const LabelList& list() const { return m_list; }
    // The label list as a report's rows (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA).
    Dataset& dataset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }

    // Replaces every row (a file read whole).
    void replaceRows(const QList<LabelRow>& rows);
    // Saves the edit page's checked entry (Apply_Label_Entry); the position of the last row written.
    int applyEntry(const LabelEntryCheck& check, bool addMode, int current);
    void removeLabel(int row);
    // Empty_Memory_Dataset: no rows, the same fields.
    void empty();
    // Sort_Dataset_By_Fields over the whole list.
    void sortBy(const QString& fields, int mode);

signals:
    // A cell edit was refused; nothing changed.
    void editRefused(const QString& message);

private:
    LabelList m_list;
    bool m_editable = false;
    class Rows;
    std::unique_ptr<Rows> m_rows;
};
