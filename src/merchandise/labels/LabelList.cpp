/*
 * Holds the label rows and the field-name based operations on them: reading a field as text,
 * searching and sorting. Field lists arrive as one text separated by ";" and are taken apart by
 * the two token functions. Search and sort both see a row only through fieldText, so they compare
 * text, prices included, and a null field counts as empty. The sort entry points all end in
 * Sort_Range, which prepares the keys for Quick_Sort.
 */
#include "merchandise/labels/LabelList.h"

#include "core/base/TextHelpers.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

const QStringList& LabelList::fieldNames() {
    static const QStringList names{u"ID"_s, u"TIAO_MA"_s, u"PIN_MING"_s, u"LING_SHOU_JIA"_s};
    return names;
}

LabelRow LabelList::makeRow(const QString& barcode, const QString& name, std::optional<double> price) {
    // The id stays null; both texts are cut here, so a new label already has the length the file
    // can hold.
    return LabelRow{QString(), Cut_To_Utf8_Bytes(barcode, barcodeWidth), Cut_To_Utf8_Bytes(name, nameWidth),
                    price};
}

QString LabelList::fieldText(int row, const QString& field) const {
    const LabelRow& r = rows.at(row);
    if (field == u"ID"_s)
        return r.id.isNull() ? QString(u""_s) : r.id;
    if (field == u"TIAO_MA"_s)
        return r.barcode.isNull() ? QString(u""_s) : r.barcode;
    if (field == u"PIN_MING"_s)
        return r.name.isNull() ? QString(u""_s) : r.name;
    if (field == u"LING_SHOU_JIA"_s)
        return r.price ? Float_To_Text(*r.price) : QString(u""_s);
    throw std::invalid_argument("Field not found: " + field.toStdString());
}

QString Get_Delimited_Token(const QString& text, const QString& delimiter, int n) {
    if (text.isEmpty() || n < 1)
        return {};
    const QString delim = delimiter.isEmpty() ? u","_s : delimiter;
    qsizetype start = 0;
    // For "a;b" and n = 2 the first pass finds the delimiter at 1 and moves start to 2; the second
    // finds none and returns the rest, "b". With n = 3 the same pass returns an empty text.
    for (int token = 1;; ++token) {
        const qsizetype at = text.indexOf(delim, start);
        if (at < 0)
            return token == n ? text.mid(start) : QString();
        if (token == n)
            return text.mid(start, at - start);
        start = at + delim.size();
    }
}

int Count_Delimited_Tokens(const QString& text, const QString& delimiter) {
    if (text.isEmpty())
        return 0;
    const QString delim = delimiter.isEmpty() ? u","_s : delimiter;
    // Empty tokens count as well: "a;;b" has three.
    int count = 1;
    for (qsizetype at = text.indexOf(delim); at >= 0; at = text.indexOf(delim, at + delim.size()))
        ++count;
    return count;
}

int Locate_By_Fields(const LabelList& list, const QString& fields, const QString& values) {
    // An empty fields text gives a count of 0, so nothing can differ and the first row, if there
    // is one, is the match.
    const int count = Count_Delimited_Tokens(fields, u";"_s);
    for (int row = 0; row < list.rows.size(); ++row) {
        bool found = true;
        for (int i = 1; i <= count; ++i) {
            if (list.fieldText(row, Get_Delimited_Token(fields, u";"_s, i)) !=
                Get_Delimited_Token(values, u";"_s, i))
                found = false;
        }
        if (found)
            return row;
    }
    return -1;
}

namespace {

// The texts are joined without a separator. Comparison is by bytes, so a key "10" comes before
// "9".
QByteArray Sort_Key(const LabelList& list, const QStringList& fields, int row) {
    QString key;
    for (const QString& field : fields)
        key += list.fieldText(row, field);
    return key.toUtf8();
}

// The partition-exchange sort over precomputed keys; rows and keys change places together.
// Recurses into the smaller part and loops over the larger, so equal keys cannot run the
// stack deep.
void Quick_Sort(LabelList& list, QList<QByteArray>& keys, int lo, int hi, bool ascending) {
    // Equal keys count as in order on both sides, so the scans step over them and do not swap them
    // forever.
    const auto before = [ascending](const QByteArray& a, const QByteArray& b) {
        return ascending ? a <= b : a >= b;
    };
    while (lo < hi) {
        // A copy, because the swaps below move the keys while the pivot is still compared.
        const QByteArray pivot = keys.at(lo);
        int i = lo + 1;
        int j = hi;
        while (i <= j) {
            while (i <= hi && before(keys.at(i), pivot))
                ++i;
            while (j > lo && before(pivot, keys.at(j)))
                --j;
            if (i < j) {
                list.rows.swapItemsAt(i, j);
                keys.swapItemsAt(i, j);
            }
        }
        // Here j is the last place of the front part, so this swap puts the pivot in its final
        // place. Keys b, c, a become b, a, c in the loop and a, b, c here. Rows with equal keys
        // may change their order.
        list.rows.swapItemsAt(lo, j);
        keys.swapItemsAt(lo, j);
        if (j - lo < hi - j) {
            Quick_Sort(list, keys, lo, j - 1, ascending);
            lo = j + 1;
        } else {
            Quick_Sort(list, keys, j + 1, hi, ascending);
            hi = j - 1;
        }
    }
}

void Sort_Range(LabelList& list, const QString& fields, int lo, int hi, bool ascending) {
    if (lo >= hi)
        return;
    QStringList names;
    for (int i = 1, n = Count_Delimited_Tokens(fields, u";"_s); i <= n; ++i)
        names << Get_Delimited_Token(fields, u";"_s, i);
    // The list is as long as the rows so that one index serves both; rows outside lo..hi get an
    // empty placeholder. Building the keys first also means an unknown field name throws before a
    // row has moved.
    QList<QByteArray> keys;
    keys.reserve(list.rows.size());
    for (int row = 0; row < list.rows.size(); ++row)
        keys << (row >= lo && row <= hi ? Sort_Key(list, names, row) : QByteArray());
    Quick_Sort(list, keys, lo, hi, ascending);
}

}  // namespace

void Quick_Sort_Ascending(LabelList& list, const QString& fields, int lo, int hi) {
    Sort_Range(list, fields, lo, hi, true);
}

void Quick_Sort_Descending(LabelList& list, const QString& fields, int lo, int hi) {
    Sort_Range(list, fields, lo, hi, false);
}

void Sort_Dataset_By_Fields(LabelList& list, const QString& fields, int mode) {
    // An empty list gives -1, which Sort_Range returns on at once.
    const int last = int(list.rows.size()) - 1;
    if (mode == 0)
        Quick_Sort_Ascending(list, fields, 0, last);
    else
        Quick_Sort_Descending(list, fields, 0, last);
}

void Empty_Memory_Dataset(LabelList& list) {
    list.rows.clear();
}
