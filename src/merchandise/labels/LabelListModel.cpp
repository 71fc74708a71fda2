/*
 * Shows one label list in two ways: as a Qt table model for a grid, and through the nested Rows
 * class as a Dataset for a report. Both work on the same m_list, so a row appended through the
 * dataset also appears in the grid. Changes to the list are wrapped in the matching model signals,
 * which keeps attached views in step. Cell edits go through Check_Label_Entry, the same check as
 * the edit page.
 */
#include "merchandise/labels/LabelListModel.h"

#include "core/base/Formats.h"
#include "core/base/NumberHelpers.h"
#include "core/base/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace {

// The numbers match the field order of LabelList::fieldNames(), except that column 0 shows a
// running number in place of ID.
enum Column { Position, Barcode, Name, Price, Column_Count };

}  // namespace

// The list as a dataset for the report's data band; rows appended here are labels too.
class LabelListModel::Rows : public Dataset {
public:
    explicit Rows(LabelListModel& model) : m_model(model) {}
    int fieldCount() const override { return 4; }
    FieldDef field(int index) const override {
        FieldDef f;
        f.name = LabelList::fieldNames().at(index);
        f.kind = index == 3 ? FieldKind::Float : FieldKind::Text;
        return f;
    }
    int rowCount() const override { return int(m_model.m_list.rows.size()); }
    // A field without a value comes back as an invalid QVariant, which keeps it apart from an
    // empty text. Field numbers other than 0 to 2 land on the price.
    QVariant value(int row, int field) const override {
        const LabelRow& r = m_model.m_list.rows.at(row);
        switch (field) {
            case 0:
                return r.id.isNull() ? QVariant() : QVariant(r.id);
            case 1:
                return r.barcode.isNull() ? QVariant() : QVariant(r.barcode);
            case 2:
                return r.name.isNull() ? QVariant() : QVariant(r.name);
            default:
                return r.price ? QVariant(*r.price) : QVariant();
        }
    }
    QString appendRow(const QVector<QVariant>& values) override {
        // Values are taken by field position, and value() yields an invalid QVariant past the end,
        // so a short list is accepted. The ID at position 0 is not taken over.
        LabelRow row =
            LabelList::makeRow(values.value(1).toString(), values.value(2).toString(), std::nullopt);
        if (values.value(3).isValid())
            row.price = values.value(3).toDouble();
        const int at = rowCount();
        // Both ends are the old row count, since exactly one row is added at the end; Qt needs
        // this call before the list changes.
        m_model.beginInsertRows({}, at, at);
        m_model.m_list.rows << row;
        m_model.endInsertRows();
        return {};
    }

private:
    LabelListModel& m_model;
};

// Rows only stores the reference here, so it may be created while the model is still being
// constructed.
LabelListModel::LabelListModel(QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::make_unique<Rows>(*this)) {}

// Defined here, where Rows is a complete type, because the unique_ptr needs that to delete it.
LabelListModel::~LabelListModel() = default;

Dataset& LabelListModel::dataset() {
    return *m_rows;
}

int LabelListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_list.rows.size());
}

int LabelListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column_Count;
}

QVariant LabelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_list.rows.size())
        return {};
    const LabelRow& r = m_list.rows.at(index.row());
    const int column = index.column();
    // Answered before the role filter below, which lets only display and edit text through.
    if (role == Qt::TextAlignmentRole)
        return column == Position || column == Price ? int(Qt::AlignCenter)
                                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (column) {
        case Position:
            // Computed from the position, so the numbers run from 1 without gaps after a sort or a
            // removal.
            return index.row() + 1;
        case Barcode:
            return r.barcode;
        case Name:
            return r.name;
        default:
            if (!r.price)
                return QString();
            // The cell editor starts from the plain number, the grid shows the money format.
            return role == Qt::EditRole ? Float_To_Text(*r.price)
                                        : Safe_Format_Float(Formats::Money_Format, *r.price);
    }
}

QVariant LabelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= Column_Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return section == Position || section == Price ? int(Qt::AlignCenter)
                                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
    // Gives the internal field name of a column, in the form fieldText and sortBy take; column 0
    // answers ID although its title is the running number.
    if (role == Qt::UserRole)
        return LabelList::fieldNames().at(section);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList titles{u"序号"_s, u"条码"_s, u"品名"_s, u"零售价"_s};
    return titles.at(section);
}

Qt::ItemFlags LabelListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && index.column() != Position)
        f |= Qt::ItemIsEditable;
    return f;
}

// A cell is checked as the edit page checks its input; the other fields are not looked at.
bool LabelListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_editable || !index.isValid() || index.column() == Position ||
        index.row() >= m_list.rows.size())
        return false;
    const int column = index.column();
    const QString text = value.toString();
    const LabelEntryCheck check =
        Check_Label_Entry({column == Barcode ? text : u"-"_s, column == Name ? text : u"-"_s,
                           column == Price ? text : u"0"_s, QString(), false});
    // The list is still untouched at this point, so the cell keeps its old value and the listener
    // gets the message.
    if (!check.ok()) {
        emit editRefused(check.message);
        return false;
    }
    LabelRow& row = m_list.rows[index.row()];
    if (column == Barcode)
        row.barcode = check.row.barcode;
    else if (column == Name)
        row.name = check.row.name;
    else
        row.price = check.row.price;
    emit dataChanged(index, index);
    return true;
}

void LabelListModel::replaceRows(const QList<LabelRow>& rows) {
    beginResetModel();
    m_list.rows = rows;
    endResetModel();
}

int LabelListModel::applyEntry(const LabelEntryCheck& check, bool addMode, int current) {
    // An entry may overwrite one row or append several, and a reset covers both cases. Views lose
    // their current index and selection through it, so the returned row tells the caller where to
    // go next.
    beginResetModel();
    const int last = Apply_Label_Entry(m_list, check, addMode, current);
    endResetModel();
    return last;
}

void LabelListModel::removeLabel(int row) {
    // Also covers -1, the row of an invalid index; the range has to be valid before Qt is told of
    // a removal.
    if (row < 0 || row >= m_list.rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_list.rows.removeAt(row);
    endRemoveRows();
}

void LabelListModel::empty() {
    beginResetModel();
    Empty_Memory_Dataset(m_list);
    endResetModel();
}

void LabelListModel::sortBy(const QString& fields, int mode) {
    // Sorting reorders rows without changing their number, so it is announced as a layout change
    // and not as a reset.
    emit layoutAboutToBeChanged();
    Sort_Dataset_By_Fields(m_list, fields, mode);
    emit layoutChanged();
}
