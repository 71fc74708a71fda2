#include "core/logic/ReferenceLists.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/logic/TextLists.h"

#include <stdexcept>

namespace {

const QStringList List_Columns = {
    QStringLiteral("DAN_WEI"), QStringLiteral("GUI_GE"),       QStringLiteral("LEI_BIE"),
    QStringLiteral("PIN_PAI"), QStringLiteral("YAN_SE"),       QStringLiteral("CHI_MA"),
    QStringLiteral("CHAN_DI"), QStringLiteral("CAI_ZHI"),      QStringLiteral("LEI_XING"),
    QStringLiteral("ZHI_WU"),  QStringLiteral("SHENG_FEN"),    QStringLiteral("CHENG_SHI"),
    QStringLiteral("GUO_JIA"), QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("GONG_SI_MING_CHENG"),
    QStringLiteral("XING_BIE")};

QString listColumn(const QString& column) {
    const QString upper = column.trimmed().toUpper();
    return List_Columns.contains(upper) ? upper : QString();
}

QStringList entriesOf(const QString& text) {
    QStringList entries;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            entries << line.trimmed();
    }
    return entries;
}

}  // namespace

namespace ReferenceLists {

bool Is_List_Column(const QString& column) {
    return !listColumn(column).isEmpty();
}

QStringList Read_List(const Database& db, const QString& column) {
    const QString name = listColumn(column);
    if (name.isEmpty())
        return {};
    return entriesOf(
        db.scalar(QStringLiteral("SELECT FIRST 1 ") + name + QStringLiteral(" FROM SHU_XING_BIAO"))
            .toString());
}

void Extend_List(Database& db, const QString& column, const QStringList& values) {
    const QString name = listColumn(column);
    if (name.isEmpty())
        throw std::invalid_argument("not a reference list column");
    runPosting(db, [&] {
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT FIRST 1 ") + name + QStringLiteral(" FROM SHU_XING_BIAO"));
        QStringList entries = rows.isEmpty() ? QStringList() : entriesOf(rows.first().value(0).toString());
        bool added = false;
        for (const QString& value : values) {
            if (value.trimmed().isEmpty() || TextLists::List_Contains(value, entries))
                continue;
            entries << value.trimmed();
            added = true;
        }
        if (!added)
            return;
        const QString text = entries.join(QStringLiteral("\r\n"));
        if (rows.isEmpty())
            db.exec(QStringLiteral("INSERT INTO SHU_XING_BIAO (") + name + QStringLiteral(") VALUES (?)"),
                    {text});
        else
            db.exec(QStringLiteral("UPDATE SHU_XING_BIAO SET ") + name + QStringLiteral("=?"), {text});
    });
}

}  // namespace ReferenceLists
