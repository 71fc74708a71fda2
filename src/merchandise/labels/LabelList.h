#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One barcode label: the row of the in-memory label list. A null text (QString()) or an empty
// price is a field without a value; the list never fills ID itself but keeps what a file holds.
struct LabelRow {
    QString id;
    QString barcode;
    QString name;
    std::optional<double> price;

    bool operator==(const LabelRow&) const = default;
};

// The label list with its four fields ID, TIAO_MA, PIN_MING and LING_SHOU_JIA.
class LabelList {
public:
    static const QStringList& fieldNames();
    // Byte widths of the text fields; longer texts are cut at the last whole character.
    static constexpr int idWidth = 15;
    static constexpr int barcodeWidth = 20;
    static constexpr int nameWidth = 40;

    // A label cut to the field widths; an item without name or price still gets one.
    static LabelRow makeRow(const QString& barcode, const QString& name, std::optional<double> price);

    // The text form of a field as the grid and the search see it ("" for a null field);
    // an unknown field name throws std::invalid_argument.
    QString fieldText(int row, const QString& field) const;

    QList<LabelRow> rows;
};

// The n-th token (1-based) of a text split at a delimiter ("" means ","); empty when there is
// no such token. Tokens are not trimmed.
QString Get_Delimited_Token(const QString& text, const QString& delimiter, int n);
// The number of tokens: 0 for an empty text, otherwise occurrences of the delimiter + 1.
int Count_Delimited_Tokens(const QString& text, const QString& delimiter);
// The first row whose listed fields (";"-separated) have exactly the listed values; missing
// values compare as empty text. Returns the row's position or -1.
int Locate_By_Fields(const LabelList& list, const QString& fields, const QString& values);
// Sorts rows lo..hi by the concatenated text of the listed fields, compared as UTF-8 bytes.
void Quick_Sort_Ascending(LabelList& list, const QString& fields, int lo, int hi);
void Quick_Sort_Descending(LabelList& list, const QString& fields, int lo, int hi);
// The whole list: mode 0 ascending, any other mode descending.
void Sort_Dataset_By_Fields(LabelList& list, const QString& fields, int mode);
void Empty_Memory_Dataset(LabelList& list);
