/*
 * Holds the fixed table of ways to browse items and members, and builds the list of choices for
 * one of them. Find turns a word into a table entry, which Entries then uses to read the choices
 * from a reference list or from the items themselves.
 */
#include "merchandise/items/FilterKinds.h"

#include "core/db/Database.h"
#include "core/logic/ReferenceLists.h"

namespace FilterKinds {

namespace {

// Defined ahead of Kinds, which copies both names: objects in one source file are initialised in
// the order they appear.
const QString Items = QStringLiteral("form_items");
const QString Members = QStringLiteral("form_members");

const FilterKind Kinds[] = {
    {QStringLiteral("leibie"), QStringLiteral("按类别浏览"), QStringLiteral("点击选择要浏览的类别："),
     QStringLiteral("所有类别"), QStringLiteral("LEI_BIE"), Items, QStringLiteral("LEI_BIE")},
    {QStringLiteral("danwei"), QStringLiteral("按单位浏览"), QStringLiteral("点击选择要浏览的单位："),
     QStringLiteral("所有单位"), QStringLiteral("DAN_WEI"), Items, QStringLiteral("DAN_WEI")},
    {QStringLiteral("guige"), QStringLiteral("按规格浏览"), QStringLiteral("点击选择要浏览的规格："),
     QStringLiteral("所有规格"), QStringLiteral("GUI_GE"), Items, QStringLiteral("GUI_GE")},
    {QStringLiteral("gongyingshang"), QStringLiteral("按供应商浏览"),
     QStringLiteral("点击选择要浏览的供应商："), QStringLiteral("所有供应商"), QString(), Items,
     QStringLiteral("GONG_YING_SHANG")},
    {QStringLiteral("leixing"), QStringLiteral("按类型浏览"), QStringLiteral("点击选择要浏览的类型："),
     QStringLiteral("所有类型"), QStringLiteral("LEI_XING"), Members, QStringLiteral("LEI_XING")},
    {QStringLiteral("xingbie"), QStringLiteral("按性别浏览"), QStringLiteral("点击选择要浏览的性别："),
     QStringLiteral("所有性别"), QStringLiteral("XING_BIE"), Members, QStringLiteral("XING_BIE")},
};

}  // namespace

// The pointer leads into the static table, so the caller must not delete it. Letter case counts,
// and an unknown word gives null.
const FilterKind* Find(const QString& kind) {
    const QString word = kind.trimmed();
    for (const FilterKind& k : Kinds) {
        if (k.kind == word)
            return &k;
    }
    return nullptr;
}

QStringList Entries(const Database& db, const FilterKind& kind) {
    QStringList entries{kind.firstEntry};
    // Suppliers have no list column; their choices are the distinct names that items carry.
    if (!kind.listColumn.isEmpty()) {
        entries << ReferenceLists::Lines_Of(ReferenceLists::Read_Text(db, kind.listColumn));
    } else {
        const QVariantList names =
            db.column(QStringLiteral("SELECT DISTINCT GONG_YING_SHANG FROM SHANG_PIN_BIAO WHERE "
                                     "GONG_YING_SHANG IS NOT NULL ORDER BY 1"));
        for (const QVariant& name : names) {
            // Names of blanks alone are dropped, but the others are added untrimmed, exactly as
            // the items hold them.
            if (!name.toString().trimmed().isEmpty())
                entries << name.toString();
        }
    }
    // Even without any names the result has two entries, the "all" entry and this empty one, so it
    // is never an empty list.
    entries << QString();
    return entries;
}

}  // namespace FilterKinds
