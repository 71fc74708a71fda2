#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The field types a dataset holds. Currency fields hold Money; Float fields hold double.
enum class FieldKind { Text, Integer, Float, Currency, Boolean, DateTime, Date, Time, Blob };

struct FieldDef {
    QString name;
    QString label;  // display label; the name when empty
    FieldKind kind = FieldKind::Text;
    bool visible = true;
    int length = 0;  // the most characters a text field holds; 0 when not limited

    QString displayLabel() const { return label.isEmpty() ? name : label; }
};

// Rows with typed fields, as list windows and in-memory sale tables hold them.
// A NULL value is an invalid QVariant.
class Dataset {
public:
    virtual ~Dataset() = default;
    virtual int fieldCount() const = 0;
    virtual FieldDef field(int index) const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Appends a row (one value per field, NULL where missing). Returns an error text, empty
    // on success.
    virtual QString appendRow(const QVector<QVariant>& values) = 0;
    // Room for this many more rows before they are appended (a big import).
    virtual void reserveRows(int /*rows*/) {}
    // Why some rows could not be read (a list read from the database a portion at a time);
    // empty when every row was.
    virtual QString readError() const { return {}; }

    int fieldIndex(const QString& name) const;
};

// Converts a field's text to its type; false when the text does not convert.
bool fieldFromText(FieldKind kind, const QString& text, QVariant* out);
// The text a field gives of its value (booleans True/False, currency with four decimals,
// dates in the short date and long time formats).
QString fieldToText(FieldKind kind, const QVariant& value);

// Text fields of the given names, for in-memory tables such as label rows.
QVector<FieldDef> Text_Fields(const QStringList& names);

// An in-memory dataset over a vector of records.
class MemDataset : public Dataset {
public:
    explicit MemDataset(QVector<FieldDef> fields = {});

    int fieldCount() const override { return int(m_fields.size()); }
    FieldDef field(int index) const override { return m_fields.at(index); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows.at(row).at(field); }
    QString appendRow(const QVector<QVariant>& values) override;

    void setValue(int row, int field, const QVariant& v) { m_rows[row][field] = v; }
    void removeRow(int row) { m_rows.removeAt(row); }
    void clear() { m_rows.clear(); }
    QVector<FieldDef>& fields() { return m_fields; }
    const QVector<QVector<QVariant>>& rows() const { return m_rows; }

    // Called before a row is appended; a non-empty text refuses it.
    std::function<QString(const QVector<QVariant>&)> beforePost;

private:
    QVector<FieldDef> m_fields;
    QVector<QVector<QVariant>> m_rows;
};
