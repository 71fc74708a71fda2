/*
 * Presents a sale-line table to Qt's item views through a column profile that fixes the fields,
 * titles, width fractions and alignment. Signals of the table become model resets or a
 * dataChanged, and the views then read the cells again through data(), which goes to the table on
 * each call, so no text is cached here. The way from a stored value to its text is shared by the
 * grid cells and the details text. Fitting the columns to the grid is separate arithmetic on the
 * profile and touches neither table nor model.
 */
#include "sales/windows/SaleLinesModel.h"

#include "core/base/Formats.h"

#include <QColor>

SaleGridProfile SaleGridProfile::sales() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    SaleGridProfile p;
    const auto f = [](const char* name) { return SaleLineFields::indexOf(QString::fromLatin1(name)); };
    // The fractions add up to 0.978, not 1: a grid 1000 pixels wide gives its columns 978 before
    // their needs are looked at.
    p.columns = {
        {f("ID"), QStringLiteral("序号"), 0.05, centre},
        {f("TIAO_MA"), QStringLiteral("条码"), 0.15, left},
        {f("PIN_MING"), QStringLiteral("品名"), 0.25, left},
        {f("DAN_WEI"), QStringLiteral("单位"), 0.08, left},
        {f("GUI_GE"), QStringLiteral("规格"), 0.08, left},
        {f("SHU_LIANG"), QStringLiteral("数量"), 0.06, right},
        {f("YUAN_JIA"), QStringLiteral("零售价"), 0.06, right},
        {f("ZHE_KOU_LV"), QStringLiteral("折扣%"), 0.06, right},
        {f("SHOU_JIA"), QStringLiteral("售价"), 0.06, right},
        {f("SHI_SHOU_JIN_E"), QStringLiteral("金额"), 0.06, right},
        {f("KU_CUN_SHU_LIANG"), QStringLiteral("库存"), 0.068, centre},
    };
    return p;
}

QVector<int> SaleGridProfile::fitWidths(int width, const QVector<int>& needs) const {
    QVector<int> w(columns.size());
    int total = 0;
    int flexible = -1;
    for (int c = 0; c < columns.size(); ++c) {
        // value(c) yields 0 for a column missing from needs, so a short or empty list simply sets
        // no lower bound.
        w[c] = qMax(qRound(width * columns[c].width), needs.value(c));
        total += w[c];
        if (SaleLineFields::name(columns[c].field) == u"PIN_MING")
            flexible = c;
    }
    if (total > width && flexible >= 0) {
        // With width 400, a total of 430 and a name column of 100 that needs 70, take is 30 and
        // the row fits exactly. If the name needed 90, only 10 would go here and 20 would be left
        // for the steps below.
        const int take = qMin(total - width, w[flexible] - needs.value(flexible));
        if (take > 0) {
            w[flexible] -= take;
            total -= take;
        }
    }
    // The text columns give way before a figure is cut, a cut digit being a wrong amount: the
    // code, unit and size first (the code is read in the line's details and the status bar),
    // the name, by which the cashier knows the line, last.
    const auto shrinkTexts = [&](bool name) {
        const auto gives = [&](int c) {
            return (columns[c].alignment & Qt::AlignLeft) && (c == flexible) == name;
        };
        int texts = 0;
        for (int c = 0; c < columns.size(); ++c) {
            if (gives(c))
                texts += qMax(0, w[c] - Least_Column_Width);
        }
        if (total <= width || texts <= 0)
            return;
        const int take = qMin(total - width, texts);
        int taken = 0;
        for (int c = 0; c < columns.size(); ++c) {
            if (gives(c)) {
                const int spare = qMax(0, w[c] - Least_Column_Width);
                // Each column gives in proportion to its spare width, and the +1 makes up for the
                // division rounding down. Three columns with 10 spare each and 20 to take give 7,
                // 7 and then 6, the limit by take - taken stopping the last. The 64-bit product
                // avoids overflow.
                const int part = qMin(spare, int(qint64(take) * spare / texts) + 1);
                const int now = qMin(part, take - taken);
                w[c] -= now;
                taken += now;
            }
        }
        total -= taken;
    };
    shrinkTexts(false);
    shrinkTexts(true);
    if (total > width && total > 0) {
        // Last resort, in which figures shrink too and Least_Column_Width no longer holds.
        // Rounding down keeps the sum within width: at total 500 and width 400 a column of 100
        // becomes 80.
        for (int& column : w)
            column = column * width / total;
    }
    return w;
}

// The table is held by reference and must outlive the model; the profile is the model's own.
SaleLinesModel::SaleLinesModel(const SaleLineTable& table, SaleGridProfile profile, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_profile(std::move(profile)) {
    // Rows below an inserted or removed line change their numbers: the whole model resets.
    connect(&table, &SaleLineTable::rowInserted, this, [this] {
        // A reset makes attached views drop their selection and current cell, so a caller that
        // wants a line selected has to select it after the table has changed.
        beginResetModel();
        endResetModel();
    });
    connect(&table, &SaleLineTable::rowRemoved, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&table, &SaleLineTable::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The whole row is reported because one value can affect every cell: a quantity that becomes 0
    // turns the full line red.
    connect(&table, &SaleLineTable::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

int SaleLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.count();
}

int SaleLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_profile.columns.size());
}

QString SaleLinesModel::fieldText(const SaleLine& line, int field) {
    const QVariant v = line.value(field);
    if (SaleLineFields::showsMoneyFormat(field)) {
        const Money m =
            v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
        return m.toString(2);
    }
    switch (SaleLineFields::kind(field)) {
        case FieldKind::Currency:
            return v.value<Money>().toPlainString();
        case FieldKind::DateTime:
            return v.toDateTime().toString(Formats::Date_Time);
        case FieldKind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

QString SaleLinesModel::detailsText(const SaleLine& line, const SaleGridProfile& profile) {
    QStringList text;
    for (const SaleGridProfile::Column& c : profile.columns) {
        // Doubles get two decimals here even where the grid shows them plainly, so 2.5 reads
        // "2.50". The ID is the stored one, as no row number is known here.
        const QVariant v = line.value(c.field);
        const QString value = v.typeId() == QMetaType::Double ? Money::fromDouble(v.toDouble()).toString(2)
                                                              : fieldText(line, c.field);
        text << c.title + QStringLiteral(" : ") + value;
    }
    return text.join(QStringLiteral("\r\n"));
}

QVariant SaleLinesModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the table as it is now, since an index may have been made before
    // lines were removed.
    if (!index.isValid() || index.row() >= m_table.count() || index.column() >= columnCount())
        return {};
    const SaleGridProfile::Column& c = m_profile.columns.at(index.column());
    const SaleLine& line = m_table.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            // The number comes from the row, so the lines stay numbered 1, 2, 3 without gaps after
            // a deletion.
            if (m_profile.numbersInIdColumn && c.field == 0)
                return QString::number(index.row() + 1);
            return fieldText(line, c.field);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.alignment);
        case Qt::ForegroundRole:
            if (m_profile.redZeroQuantity && line.SHU_LIANG == 0)
                return QColor(Qt::red);
            return {};
        default:
            return {};
    }
}

QVariant SaleLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header and sections out of range get Qt's default answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const SaleGridProfile::Column& c = m_profile.columns.at(section);
    switch (role) {
        case Qt::DisplayRole:
            return c.title;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.alignment);
        case Qt::UserRole:
            return SaleLineFields::name(c.field);  // the field name the layout file stores
        default:
            return {};
    }
}
