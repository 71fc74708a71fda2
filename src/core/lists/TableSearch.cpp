#include "core/lists/TableSearch.h"

#include "core/lists/TableQuery.h"

SearchStatement Build_Search_Statement(const TableQuery& target, const QStringList& checkedTitles,
                                       const QString& text) {
    SearchStatement s;
    QStringList terms;
    const QString value = text.trimmed();
    for (const QString& title : checkedTitles) {
        for (int i = 0; i < target.fieldCount(); ++i) {
            const FieldDef f = target.field(i);
            if (f.displayLabel() != title)
                continue;
            // Numbers and dates are searched in their text form, in the connection's character set,
            // so that a Chinese text compares with them instead of failing while rows are read.
            const QString column =
                f.kind == FieldKind::Text || f.kind == FieldKind::Blob
                    ? f.name
                    : QStringLiteral("CAST(") + f.name + QStringLiteral(" AS VARCHAR(64))");
            terms << u'(' + column + QStringLiteral(" containing ?)");
            s.values << value;
        }
    }
    if (!terms.isEmpty())
        s.sql = QStringLiteral("select * from ") + target.table() + QStringLiteral(" where ") +
                terms.join(QStringLiteral(" or "));
    return s;
}
