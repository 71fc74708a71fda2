#pragma once

#include <QString>
#include <QStringList>

class Database;

// The kinds of the filter picker: what it lists and which window and column it narrows.
struct FilterKind {
    QString kind;          // the word the opener passes ("leibie")
    QString caption;       // "按类别浏览"
    QString instruction;   // "点击选择要浏览的类别："
    QString firstEntry;    // "所有类别": show all
    QString listColumn;    // the reference list of SHU_XING_BIAO; empty: the items' suppliers
    QString targetWindow;  // form_items, form_members
    QString column;        // the target list's column that the filter compares
};

namespace FilterKinds {

inline const QString Default_Caption = QStringLiteral("数据过滤");

// The kind for a word, trimmed and compared as written; nullptr for an unknown word.
const FilterKind* Find(const QString& kind);

// The picker's entries: the first entry, the values, and one empty entry last. A reference
// list gives its lines as stored (blank lines and blanks kept, so each picks what it holds);
// the suppliers are the distinct non-blank supplier names of the items, in name order.
// Throws DbError.
QStringList Entries(const Database& db, const FilterKind& kind);

}  // namespace FilterKinds
