#include "core/lists/TableSearch.h"

#include "core/lists/TableQuery.h"

SearchStatement Build_Search_Statement(const TableQuery& target, const QStringList& checkedTitles,
                                       const QString& text) {
    SearchStatement s;
    QStringList terms;
    bool matched = false;
    const QString value = text.trimmed();
    for (const QString& title : checkedTitles) {
        for (int i = 0; i < target.fieldCount(); ++i) {
            const FieldDef f = target.field(i);
            if (f.displayLabel() != title)
                continue;
            matched = true;
            // Numbers and dates are searched in their text form, in the connection's character set,
            // so that a Chinese text compares with them instead of failing while rows are read.
            const bool plain = f.kind == FieldKind::Text || f.kind == FieldKind::Blob;
            const QString column =
                plain ? f.name : QStringLiteral("CAST(") + f.name + QStringLiteral(" AS VARCHAR(64))");
            // A column too short for the text cannot contain it, and the engine refuses a bound
            // value longer than the column: leave that column out.
            const int length = plain ? f.length : 64;
            if (length > 0 && value.size() > length)
                continue;
            terms << u'(' + column + QStringLiteral(" containing ?)");
            s.values << value;
        }
    }
    if (!matched)
        return s;
    if (terms.isEmpty())
        terms << QStringLiteral("(1=0)");
    s.sql = QStringLiteral("select * from ") + target.table() + QStringLiteral(" where ") +
            terms.join(QStringLiteral(" or "));
    return s;
}
