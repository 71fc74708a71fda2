/*
 * Holds the rows of a batch import in memory as a table model, one value per import column, with
 * an unstored position column in front, so model column n is import column n - 1. Pasting the key
 * column makes the rows; pasting another column fills rows that already exist, so keys have to
 * come first. A number cell normally holds Money; pasted text that cannot be read stays there as a
 * QString, and that type alone marks the row as unreadable for the tooltip, the unread list and
 * keepUnreadableRows. Grid edits go through setData, which refuses such text instead of storing
 * it.
 */
#include "core/lists/ImportTable.h"

#include "core/base/NumberHelpers.h"
#include "core/base/TextHelpers.h"

const QString ImportTable::Paste_Empty = QStringLiteral("要忖入的数据为空，请添加");
const QString ImportTable::Paste_Too_Few_Lines = QStringLiteral("要导入的数据行小于首列数据行，请重新输入");
const QString ImportTable::Paste_Unread_Head =
    QStringLiteral("以下数据不是数字，所在的行不会导入（可在编辑模式下改正）：");

QString ImportTable::Not_A_Number(const QString& text) {
    return QStringLiteral("“%1”不是数字，请重新输入").arg(text);
}

QString ImportTable::Unread_Number(int row, const QString& title, const QString& text) {
    // A long text is told by its beginning.
    constexpr int Shown = 20;
    // Only a text of more than 20 characters is shortened: one of 25 gives its first 20 and the
    // ellipsis, one of exactly 20 is shown whole.
    const QString shown = text.size() > Shown ? text.left(Shown) + u'…' : text;
    // The row comes in counted from 0 and is told from 1. Title and cell text are filled in by one
    // arg call, so a pasted "%3" is not taken for a place marker.
    return QStringLiteral("第%1行“%2”的“%3”不是数字").arg(row + 1).arg(title, shown);
}

namespace {

QVariant textValue(const QString& line) {
    // Trimming comes first, so blanks around the text do not use up the byte limit. The limit
    // counts UTF-8 bytes: Chinese characters of 3 bytes each reach 255 after 85 of them.
    return Cut_To_Utf8_Bytes(line.trimmed(), ImportTable::Text_Bytes);
}

// A number cell holding the text it was pasted as, which is no number.
bool unreadNumber(const ImportColumn& column, const QVariant& value) {
    // The stored type is the only mark. A readable or blank pasted line is stored as Money and a
    // number cell emptied in the grid is invalid, so neither counts as unread.
    return column.kind == ImportColumn::Number && value.metaType() == QMetaType::fromType<QString>();
}

}  // namespace

ImportTable::ImportTable(QVector<ImportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

int ImportTable::columnOf(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        // The result is a model column, one more than the index in m_columns; callers that index a
        // row with it have to take the 1 off again.
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return -1;
}

QVariant ImportTable::cell(int row, const QString& field) const {
    const int column = columnOf(field);
    if (column < 0 || row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).at(column - 1);
}

QString ImportTable::cellText(int row, const QString& field) const {
    const QVariant v = cell(row, field);
    if (!v.isValid())
        return QString();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlainString();
    return v.toString();
}

QString ImportTable::pasteColumn(const QString& word, const QString& text, QStringList* unread) {
    int column = -1;
    for (int i = 0; i < m_columns.size() && column < 0; ++i) {
        // Columns without a word are passed over, so that an empty `word` cannot match one that is
        // filled by grid editing only.
        if (!m_columns.at(i).word.isEmpty() && m_columns.at(i).word == word)
            column = i;
    }
    if (column < 0)
        return QString();
    if (text.trimmed().isEmpty())
        return Paste_Empty;
    const QStringList lines = Split_Text_Lines(text);
    // Tested before anything is written, and for key pastes too. The fill loop below relies on it,
    // as it takes one line for each row: with 3 rows, 2 lines are refused, while of 5 lines the
    // last two go unused.
    if (lines.size() < m_rows.size())
        return Paste_Too_Few_Lines;
    const ImportColumn& c = m_columns.at(column);
    if (c.kind == ImportColumn::Key) {
        // The last row number is inclusive: 4 lines added to 3 rows announce rows 3 to 6. There is
        // at least one line here, because blank text was refused above.
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + lines.size()) - 1);
        for (const QString& line : lines) {
            // Cells other than the key start as invalid values, which is how a cell that was never
            // filled is told from an empty text.
            QVector<QVariant> row(m_columns.size());
            row[column] = textValue(line);
            m_rows.push_back(row);
        }
        endInsertRows();
        return QString();
    }
    // A number line that is no number ("abc", "1-2", "12元5") keeps its text, so that its row
    // is not imported as 0; the other rows take their numbers.
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QString line = lines.at(r).trimmed();
        if (c.kind == ImportColumn::Text) {
            m_rows[r][column] = textValue(line);
        } else if (line.isEmpty()) {
            m_rows[r][column] = QVariant::fromValue(Money());
        } else if (const std::optional<Money> number = Read_Number_Text(line)) {
            m_rows[r][column] = QVariant::fromValue(*number);
        } else {
            // Storing a QString in a number column is what makes rowReadable return false for this
            // row.
            m_rows[r][column] = textValue(line);
            if (unread)
                *unread << Unread_Number(int(r), c.title, line);
        }
    }
    // Without rows there is no last index to report. Pasting such a column into an empty table
    // thus changes nothing and still returns the empty string.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, column + 1), index(int(m_rows.size()) - 1, column + 1));
    return QString();
}

// The row must exist, as it is not checked here. A number cell never filled does not make the row
// unreadable.
bool ImportTable::rowReadable(int row) const {
    for (int c = 0; c < m_columns.size(); ++c) {
        if (unreadNumber(m_columns.at(c), m_rows.at(row).at(c)))
            return false;
    }
    return true;
}

// Collected afresh from the cells at each call, so mended cells drop out and the row numbers fit
// the table as it is after deletions.
QStringList ImportTable::unreadCells() const {
    QStringList cells;
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const QVariant& v = m_rows.at(r).at(c);
            if (unreadNumber(m_columns.at(c), v))
                cells << Unread_Number(r, m_columns.at(c).title, v.toString());
        }
    }
    return cells;
}

void ImportTable::keepUnreadableRows() {
    // Rows can go from several places at once, so the change is told to the views as a reset
    // rather than as separate removals; the kept rows stay in their order.
    beginResetModel();
    QVector<QVector<QVariant>> kept;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (!rowReadable(r))
            kept.push_back(m_rows.at(r));
    }
    m_rows = std::move(kept);
    endResetModel();
}

void ImportTable::removeRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The position column of the rows below changes.
    if (row < m_rows.size())
        emit dataChanged(index(row, 0), index(int(m_rows.size()) - 1, 0));
}

void ImportTable::clear() {
    beginResetModel();
    // Only the rows go; the columns and the edit mode stay as they are.
    m_rows.clear();
    endResetModel();
}

// The position column centred, numbers to the right, texts to the left (titles as cells).
int ImportTable::alignment(int column) const {
    if (column == 0)
        return int(Qt::AlignCenter);
    const bool number = m_columns.at(column - 1).kind == ImportColumn::Number;
    return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

int ImportTable::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children, which keeps the model a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant ImportTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return alignment(column);
    const QVariant v = column == 0 ? QVariant() : m_rows.at(index.row()).at(column - 1);
    // Has to stand before the role test below, which returns nothing for the tooltip role.
    if (role == Qt::ToolTipRole && column > 0 && unreadNumber(m_columns.at(column - 1), v))
        return QStringLiteral("不是数字，本行不会导入");
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    // The position is worked out from the index and not stored, so rows below a removed one
    // renumber themselves. There is no value for editing.
    if (column == 0)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    if (!v.isValid())
        return QString();
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        // The two decimals are for display only; an editor opens on the plain form of the same
        // amount.
        return m_columns.at(column - 1).amountFormat && role == Qt::DisplayRole ? m.toString(2)
                                                                                : m.toPlainString();
    }
    return v;
}

QVariant ImportTable::headerData(int section, Qt::Orientation orientation, int role) const {
    // The bound is > and not >=, because the position column adds one: 5 import columns have
    // sections 0 to 5.
    if (orientation != Qt::Horizontal || section < 0 || section > m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("序号") : m_columns.at(section - 1).title;
    // Gives the field name behind a grid column, so a caller can identify the column without
    // relying on its title.
    if (role == Qt::UserRole)
        return section == 0 ? QStringLiteral("ID") : m_columns.at(section - 1).field;
    if (role == Qt::TextAlignmentRole)
        return alignment(section);
    return QVariant();
}

Qt::ItemFlags ImportTable::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ImportTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_editable || !index.isValid() || index.column() == 0)
        return false;
    const ImportColumn& c = m_columns.at(index.column() - 1);
    const QString text = value.toString().trimmed();
    QVariant stored;
    // An emptied number cell matches neither branch and is stored as an invalid value, as if never
    // filled, whereas a blank pasted line stores a Money.
    if (c.kind == ImportColumn::Number && !text.isEmpty()) {
        const std::optional<Money> number = Read_Number_Text(text);
        if (!number) {
            // Returning before the store keeps the old value in the cell; the signal carries the
            // reason to whoever shows it.
            emit editRefused(Not_A_Number(text));
            return false;
        }
        stored = QVariant::fromValue(*number);
    } else if (c.kind != ImportColumn::Number) {
        stored = textValue(text);
    }
    m_rows[index.row()][index.column() - 1] = stored;
    emit dataChanged(index, index);
    return true;
}
